#include "linkhold/AddressChangeNotifier.h"

#include "linkhold/SharedThreadState.h"

#include <mutex>

namespace linkhold {

namespace {

constexpr std::uint32_t kStopBit = 1;
constexpr std::uint32_t kEndedBit = 2;
constexpr std::uint32_t kChangeWaitMs = 5000;
// Changes that come within this pause are reported together in the next pass.
constexpr std::uint32_t kStopCheckMs = 100;
// The stop makes the change wait return at once, so this is only reached by a callback that hangs.
constexpr std::uint32_t kEndWaitMs = 500;

}  // namespace

WindowsAddressChangeNotifier::WindowsAddressChangeNotifier(std::shared_ptr<ThreadFactory> threadFactory)
    : monitor_(std::make_shared<Monitor>()) {
    monitor_->stopEvent = makeEvent(true);
    // Opened here, on the constructing thread, whose network namespace the monitor thread shares.
    monitor_->watch = platform::net::openAddressChangeWatch();
    monitorThread_ = threadFactory->createThread(&WindowsAddressChangeNotifier::threadProcedure, kMonitorPriority, 0);
    if (!startWithSharedState(*monitorThread_, monitor_)) monitor_->stopEvent->setBits(kEndedBit);
}

WindowsAddressChangeNotifier::~WindowsAddressChangeNotifier() {
    monitor_->stopEvent->setBits(kStopBit);
    if (monitor_->watch) monitor_->watch->interrupt();
    monitor_->stopEvent->waitAnyFor(kEndedBit, kEndWaitMs);
    // Deleting the thread object waits its grace period once more and then leaves a thread that
    // still runs to end by itself; it keeps the monitor alive until then.
    monitorThread_.reset();
    monitor_.reset();
}

void WindowsAddressChangeNotifier::setCallback(Callback callback) {
    std::lock_guard guard(monitor_->callbackLock);
    monitor_->callback = std::move(callback);
}

void WindowsAddressChangeNotifier::clearCallback() {
    std::lock_guard guard(monitor_->callbackLock);
    monitor_->callback = nullptr;
}

std::uint32_t WindowsAddressChangeNotifier::threadProcedure(void* argument) {
    std::shared_ptr<Monitor> monitor = takeSharedState<Monitor>(argument);
    monitorLoop(*monitor);
    monitor->stopEvent->setBits(kEndedBit);
    return 0;
}

void WindowsAddressChangeNotifier::monitorLoop(Monitor& monitor) {
    // Without a watch no change is ever reported; the service then only knows what it changes itself.
    if (!monitor.watch) return;
    if (monitor.stopEvent->waitAnyFor(kStopBit, kStopCheckMs) != 0) return;
    for (;;) {
        platform::net::WatchResult result = monitor.watch->waitForChange(kChangeWaitMs);
        if (result == platform::net::WatchResult::Failed) return;
        if (result == platform::net::WatchResult::Changed) {
            std::lock_guard guard(monitor.callbackLock);
            if (monitor.callback) monitor.callback();
        }
        if (monitor.stopEvent->waitAnyFor(kStopBit, kStopCheckMs) != 0) return;
    }
}

}  // namespace linkhold
