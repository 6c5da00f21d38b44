#include "tools/upgrader-sim/SimulatedUpgrader.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <thread>

#include "skiffpane/link/UpgradeCodes.h"

namespace upgrader_sim {

using platform::ipc::LockResult;
using platform::ipc::NamedEvent;
using platform::ipc::NamedMutex;
using platform::ipc::SharedMemory;
using platform::ipc::WaitStatus;
namespace names = skiffpane;

namespace {

const std::string_view kEventNames[] = {names::kUpgradeUiEventName, names::kUpgradeComEventName,
                                        names::kUpgradeUiAckName, names::kRequestCloseEventName,
                                        names::kStartConfirmEventName};

std::string describe(std::string_view name, int error) {
    return std::string(name) + ": " + std::strerror(error);
}

std::string codeText(std::uint8_t code) {
    std::string text = std::to_string(code);
    auto name = skiffpane::upgradeProgressMsgName(static_cast<skiffpane::UpgradeProgressMsg>(code));
    if (!name.empty()) text += " " + std::string(name);
    return text;
}

const StepOutcome kMutexFailure{false, "the record's mutex could not be locked"};

void setText(char (&field)[skiffpane::kInfoTextSize], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
}

}  // namespace

bool SimulatedUpgrader::setUp(bool attach, std::string& error) {
    if (!attach) {
        for (std::string_view name : kEventNames) NamedEvent::remove(name);
        SharedMemory::remove(names::kUpgradeSharedMemoryName);
        NamedMutex::remove(names::kUpgradeMutexName);
    }
    NamedEvent* events[] = {&uiEvent_, &comEvent_, &uiAck_, &requestClose_, &startConfirm_};
    for (std::size_t i = 0; i < std::size(events); ++i) {
        *events[i] = NamedEvent::create(kEventNames[i], true);
        if (!*events[i]) {
            error = describe(kEventNames[i], events[i]->error());
            return false;
        }
        if (events[i]->created()) created_.push_back({kEventNames[i], &NamedEvent::remove});
    }
    mapping_ = SharedMemory::createOrOpen(names::kUpgradeSharedMemoryName, sizeof(skiffpane::UpgradeSharedMemory));
    if (!mapping_) {
        error = describe(names::kUpgradeSharedMemoryName, mapping_.error());
        return false;
    }
    if (mapping_.created()) created_.push_back({names::kUpgradeSharedMemoryName, &SharedMemory::remove});
    mutex_ = NamedMutex::createOrOpen(names::kUpgradeMutexName);
    if (!mutex_) {
        error = describe(names::kUpgradeMutexName, mutex_.error());
        return false;
    }
    if (mutex_.created()) created_.push_back({names::kUpgradeMutexName, &NamedMutex::remove});
    record_ = static_cast<skiffpane::UpgradeSharedMemory*>(mapping_.data());
    return true;
}

void SimulatedUpgrader::removeCreatedNames() const {
    for (const Created& object : created_) object.remove(object.name);
}

template <typename Access>
bool SimulatedUpgrader::withRecord(Access access, const Note& note) {
    if (holding_) {
        access(*record_);
        return true;
    }
    LockResult result = mutex_.lock();
    if (result == LockResult::Abandoned) note("the record's mutex was abandoned by its holder; taken over");
    if (!platform::ipc::holds(result)) return false;
    access(*record_);
    mutex_.unlock();
    return true;
}

bool SimulatedUpgrader::writeCodes(const std::vector<std::uint8_t>& codes, const Note& note) {
    // Entry and index together, so that the reader never finds an index past an unwritten entry.
    for (std::uint8_t code : codes) {
        bool written = withRecord(
            [code](skiffpane::UpgradeSharedMemory& record) {
                record.messageRing[record.writeIndex % skiffpane::kMessageRingSize] = code;
                record.writeIndex = skiffpane::nextRingIndex(record.writeIndex);
            },
            note);
        if (!written) return false;
    }
    if (codes.size() >= skiffpane::kMessageRingSize) {
        note(std::to_string(codes.size()) + " codes at once: the ring holds 24, older ones are overwritten");
    }
    return true;
}

NamedEvent& SimulatedUpgrader::target(SignalTarget signal) {
    switch (signal) {
        case SignalTarget::RequestClose:
            return requestClose_;
        case SignalTarget::StartConfirm:
            return startConfirm_;
        case SignalTarget::UiEvent:
            break;
    }
    return uiEvent_;
}

StepOutcome SimulatedUpgrader::signalAndAwaitAck(NamedEvent& event, std::chrono::milliseconds timeout) {
    // An acknowledge left over from an earlier step must not answer this one.
    uiAck_.reset();
    event.set();
    if (uiAck_.wait(timeout).status == WaitStatus::Signalled) return {};
    return {false, "no acknowledge within " + std::to_string(timeout.count()) + " ms"};
}

StepOutcome SimulatedUpgrader::awaitCommand(std::optional<std::uint8_t> expected, std::chrono::milliseconds timeout,
                                            const Note& note) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string seen;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (comEvent_.wait(std::max(left, std::chrono::milliseconds(0))).status != WaitStatus::Signalled) break;
        std::uint8_t command = 0;
        if (!withRecord([&](skiffpane::UpgradeSharedMemory& record) { command = record.command; }, note)) {
            return kMutexFailure;
        }
        note("command " + codeText(command));
        if (!expected || command == *expected) return {};
        seen += (seen.empty() ? "" : ", ") + codeText(command);
    }
    std::string reason = "no command";
    if (expected) reason += " " + codeText(*expected);
    reason += " within " + std::to_string(timeout.count()) + " ms";
    if (!seen.empty()) reason += " (seen: " + seen + ")";
    return {false, reason};
}

StepOutcome SimulatedUpgrader::run(const Step& step, const Note& note) {
    switch (step.kind) {
        case StepKind::Post:
            if (!writeCodes(step.codes, note)) return kMutexFailure;
            uiEvent_.set();
            return {};
        case StepKind::Write:
            return writeCodes(step.codes, note) ? StepOutcome{} : kMutexFailure;
        case StepKind::Signal:
            target(step.signal).set();
            return {};
        case StepKind::PrinterInfo:
        case StepKind::PackageInfo: {
            bool printer = step.kind == StepKind::PrinterInfo;
            bool written = withRecord(
                [&](skiffpane::UpgradeSharedMemory& record) {
                    setText(printer ? record.printerVersion : record.packageVersion, step.texts[0]);
                    setText(printer ? record.printerDeviceName : record.packageDeviceName, step.texts[1]);
                    setText(printer ? record.printerRegion : record.packageRegion, step.texts[2]);
                },
                note);
            return written ? StepOutcome{} : kMutexFailure;
        }
        case StepKind::PackageSize: {
            bool written =
                withRecord([&](skiffpane::UpgradeSharedMemory& record) { record.packageSize = step.number; }, note);
            return written ? StepOutcome{} : kMutexFailure;
        }
        case StepKind::RequestClose:
            return signalAndAwaitAck(requestClose_, step.timeout);
        case StepKind::StartConfirm:
            return signalAndAwaitAck(startConfirm_, step.timeout);
        case StepKind::ExpectCommand:
            return awaitCommand(step.codes.front(), step.timeout, note);
        case StepKind::WaitCommand:
            return awaitCommand(std::nullopt, step.timeout, note);
        case StepKind::HoldMutex: {
            if (holding_) return {false, "the mutex is held already"};
            LockResult result = mutex_.lock();
            if (result == LockResult::Abandoned) note("the record's mutex was abandoned by its holder; taken over");
            holding_ = platform::ipc::holds(result);
            return holding_ ? StepOutcome{} : kMutexFailure;
        }
        case StepKind::ReleaseMutex:
            if (!holding_) return {false, "the mutex is not held"};
            mutex_.unlock();
            holding_ = false;
            return {};
        case StepKind::Sleep:
            std::this_thread::sleep_for(std::chrono::milliseconds(step.number));
            return {};
        case StepKind::Echo:
            note(step.text);
            return {};
    }
    return {false, "unknown step"};
}

}  // namespace upgrader_sim
