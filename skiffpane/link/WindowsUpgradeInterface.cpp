#include "skiffpane/link/WindowsUpgradeInterface.h"

#include <chrono>
#include <utility>

namespace skiffpane {

using platform::ipc::NamedEvent;
using platform::ipc::NamedMutex;
using platform::ipc::SharedMemory;
using platform::ipc::WaitStatus;

namespace {

// How often missing events are looked for, and how long a failed wait pauses before the next.
constexpr std::chrono::seconds kRetryPeriod{1};

void openIfMissing(NamedEvent& event, std::string_view name) {
    if (!event) event = NamedEvent::open(name);
}

}  // namespace

bool WindowsUpgradeInterface::MutexLock::lock() {
    // An upgrader that died holding the mutex leaves at worst a half-written text behind.
    return platform::ipc::holds(mutex_.lock());
}

void WindowsUpgradeInterface::MutexLock::unlock() {
    mutex_.unlock();
}

WindowsUpgradeInterface::WindowsUpgradeInterface()
    : uiEvent_(NamedEvent::open(kUpgradeUiEventName)),
      comEvent_(NamedEvent::open(kUpgradeComEventName)),
      uiAck_(NamedEvent::open(kUpgradeUiAckName)),
      requestClose_(NamedEvent::open(kRequestCloseEventName)),
      startConfirm_(NamedEvent::open(kStartConfirmEventName)),
      stop_(NamedEvent::unnamed(false)),
      mapping_(SharedMemory::createOrOpen(kUpgradeSharedMemoryName, sizeof(UpgradeSharedMemory))),
      mutex_(NamedMutex::createOrOpen(kUpgradeMutexName)) {
    if (mapping_ && mutex_) {
        record_.emplace(*static_cast<UpgradeSharedMemory*>(mapping_.data()), recordLock_);
        // Under the mutex like every other access: the upgrader may be reading it.
        record_->writeCommand(UpgradeProgressMsg::MsgNone);
    }
}

WindowsUpgradeInterface::~WindowsUpgradeInterface() {
    stopping_ = true;
    stop_.set();
    if (reader_.joinable()) reader_.join();
    // Objects that no upgrader made go with the link, as the kernel's go with their last handle.
    if (mapping_.created()) SharedMemory::remove(kUpgradeSharedMemoryName);
    if (mutex_.created()) NamedMutex::remove(kUpgradeMutexName);
}

void WindowsUpgradeInterface::start() {
    // Without a stop event the reader could never be ended.
    if (!active() || !stop_ || reader_.joinable()) return;
    reader_ = std::thread(&WindowsUpgradeInterface::messageLoop, this);
}

void WindowsUpgradeInterface::userAction(UserAction action) {
    if (auto command = handler_.userAction(action)) writeCommand(*command);
}

void WindowsUpgradeInterface::writeCommand(UpgradeProgressMsg command) {
    if (!record_ || !record_->writeCommand(command)) return;
    std::lock_guard guard(comLock_);
    openIfMissing(comEvent_, kUpgradeComEventName);
    comEvent_.set();
}

void WindowsUpgradeInterface::setDisplayCallback(DisplayCallback callback) {
    handler_.setDisplayCallback(std::move(callback));
}

void WindowsUpgradeInterface::setProgressCallback(ProgressCallback callback) {
    handler_.setProgressCallback(std::move(callback));
}

void WindowsUpgradeInterface::setPrinterInfoCallback(InfoCallback callback) {
    handler_.setPrinterInfoCallback(std::move(callback));
}

void WindowsUpgradeInterface::setPackageInfoCallback(InfoCallback callback) {
    handler_.setPackageInfoCallback(std::move(callback));
}

void WindowsUpgradeInterface::setPackageSizeCallback(PackageSizeCallback callback) {
    handler_.setPackageSizeCallback(std::move(callback));
}

void WindowsUpgradeInterface::setRepairCallback(RepairCallback callback) {
    handler_.setRepairCallback(std::move(callback));
}

bool WindowsUpgradeInterface::upgraderEventsOpen() {
    openIfMissing(uiEvent_, kUpgradeUiEventName);
    openIfMissing(requestClose_, kRequestCloseEventName);
    openIfMissing(startConfirm_, kStartConfirmEventName);
    return uiEvent_ && requestClose_ && startConfirm_;
}

bool WindowsUpgradeInterface::pauseUnlessStopping() {
    if (stop_.wait(kRetryPeriod).status == WaitStatus::Failed) std::this_thread::sleep_for(kRetryPeriod);
    return stopping_;
}

void WindowsUpgradeInterface::messageLoop() {
    auto acknowledge = [this] {
        openIfMissing(uiAck_, kUpgradeUiAckName);
        uiAck_.set();
    };
    while (!stopping_) {
        // A wait including a missing event fails at once: pause instead of spinning on it.
        if (!upgraderEventsOpen()) {
            if (pauseUnlessStopping()) return;
            continue;
        }
        // The stop event first; then the upgrader's events in the order it expects them taken.
        NamedEvent* events[] = {&stop_, &uiEvent_, &requestClose_, &startConfirm_};
        auto result = NamedEvent::waitAny(events, std::nullopt);
        if (result.status != WaitStatus::Signalled) {
            if (pauseUnlessStopping()) return;
            continue;
        }
        switch (result.index) {
            case 0:
                return;
            case 1:
                handler_.drainRing(*record_);
                break;
            case 2:
                handler_.requestClose(acknowledge);
                break;
            case 3:
                handler_.startConfirm(acknowledge);
                break;
        }
    }
}

}  // namespace skiffpane
