#pragma once
// The upgrader's half of the link, driven step by step: it owns the five events, writes the ring
// and the information fields of the shared record, and reads Skiffpane's commands.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ipc/NamedEvent.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/SharedMemory.h"
#include "skiffpane/link/UpgradeSharedMemory.h"
#include "tools/upgrader-sim/Script.h"

namespace upgrader_sim {

struct StepOutcome {
    bool ok = true;
    std::string reason;  // why it failed
};

class SimulatedUpgrader {
public:
    using Note = std::function<void(const std::string&)>;

    // Fresh: removes what an earlier run left and creates every object anew. Attach: creates what is
    // missing and opens the rest as it stands. False, with the reason, when an object cannot be had.
    bool setUp(bool attach, std::string& error);
    // Removes the names of the objects this run created.
    void removeCreatedNames() const;

    StepOutcome run(const Step& step, const Note& note);

private:
    struct Created {
        std::string_view name;
        bool (*remove)(std::string_view);
    };

    // Runs `access` on the record under the mutex (already held after hold-mutex).
    template <typename Access>
    bool withRecord(Access access, const Note& note);
    bool writeCodes(const std::vector<std::uint8_t>& codes, const Note& note);
    StepOutcome signalAndAwaitAck(platform::ipc::NamedEvent& event, std::chrono::milliseconds timeout);
    StepOutcome awaitCommand(std::optional<std::uint8_t> expected, std::chrono::milliseconds timeout, const Note& note);
    platform::ipc::NamedEvent& target(SignalTarget signal);

    platform::ipc::NamedEvent uiEvent_;
    platform::ipc::NamedEvent comEvent_;
    platform::ipc::NamedEvent uiAck_;
    platform::ipc::NamedEvent requestClose_;
    platform::ipc::NamedEvent startConfirm_;
    platform::ipc::SharedMemory mapping_;
    platform::ipc::NamedMutex mutex_;
    skiffpane::UpgradeSharedMemory* record_ = nullptr;
    bool holding_ = false;
    std::vector<Created> created_;
};

}  // namespace upgrader_sim
