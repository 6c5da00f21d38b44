#pragma once
// Stand-in for named kernel events shared between processes, and for waiting on several at once.
//
// An event is set or clear. Setting wakes every waiter; an auto-reset event is cleared again by the
// one wait that it satisfies, a manual-reset event stays set until reset. waitAny takes the first
// signalled event in the order given, as a wait on several kernel objects does, and clears only
// that one. An unnamed event lives in this process only; it can be waited on together with named
// ones (a private stop signal beside an outside component's events).
//
// All events of one name prefix (IpcName.h) share one dispatch object, "<prefix>ipc-dispatch": a
// robust process-shared mutex under which every flag changes, and a change counter that waiters
// sleep on. It is created on first use and goes with the last event handle of its prefix, like every
// named object here (Segment.h); the name is reserved. A process that dies holding or waiting on it
// stops nobody else.
//
// Threading contract: a handle may be set and waited on by several threads at once, but not moved
// or destroyed while one of them uses it. An invalid handle (missing event) is never signalled:
// set and reset on it return false and a wait that includes it fails at once.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/ipc/ObjectHandle.h"

namespace platform::ipc {

namespace detail {
class Segment;
struct EventState;
}  // namespace detail

enum class WaitStatus { Signalled, TimedOut, Failed };

struct WaitResult {
    WaitStatus status = WaitStatus::Failed;
    std::size_t index = 0;  // the event taken, when Signalled
};

class NamedEvent : public detail::ObjectHandle {
public:
    // Creates the event, or opens it when it exists (its kind and state are then kept).
    static NamedEvent create(std::string_view name, bool autoReset, bool initiallySet = false);
    static NamedEvent open(std::string_view name);
    static NamedEvent unnamed(bool autoReset);
    // Removes the name; holders of the event keep it. False when it did not exist.
    static bool remove(std::string_view name) { return detail::removeObjectName(name); }

    bool set();
    bool reset();
    // Waits for this event alone; no timeout waits for ever.
    WaitResult wait(std::optional<std::chrono::milliseconds> timeout);

    // Waits until one of `events` is signalled. Fails at once when the list is empty, holds an
    // invalid handle, or mixes events of different prefixes.
    static WaitResult waitAny(std::span<NamedEvent* const> events, std::optional<std::chrono::milliseconds> timeout);

private:
    static NamedEvent acquire(std::string_view name, bool create, bool autoReset, bool initiallySet);
    detail::EventState& state() const { return *static_cast<detail::EventState*>(address()); }
    bool store(bool signalled);

    std::shared_ptr<detail::Segment> dispatcher_;
};

}  // namespace platform::ipc
