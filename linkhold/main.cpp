// Linkhold, the network configuration service: runs until another component sets its "Exit"
// property to true, or until SIGTERM or SIGINT, which end it the same way.

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "linkhold/LinkholdService.h"
#include "platform/kernel/StopSignals.h"

namespace {

constexpr int kReaperPriority = 253;

}  // namespace

int wmain() {
    namespace id = linkhold::service_identity;
    // Blocked before any thread exists, so every thread inherits the mask and the signals wait
    // for the waiter below, which ends the service by its own exit path (no work in a handler).
    const sigset_t stops = platform::kernel::blockStopSignals();
    auto threadFactory = std::make_shared<ThreadFactory>(kReaperPriority);
    auto service = linkhold::LinkholdService::create(id::kDisplayName, id::kDevice, id::kPropertyFile,
                                                     id::kOverrideFile, id::kLogFile, threadFactory);
    if (!service) return -1;
    std::thread waiter([&stops, &service] {
        int signal = 0;
        if (sigwait(&stops, &signal) == 0) service->requestExit();
    });
    service->run();
    // After "Exit" the waiter still waits: a signal of our own ends it.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    service.reset();
    return 0;
}

// Command-line arguments are not used.
int main() {
    return wmain();
}
