#pragma once
// Tells the service that the device's IP addresses or links changed, so that the adapters' state and
// the DNS-SD advertisement follow.
//
// Threading: the callback runs on the monitor thread with the callback lock held; setCallback and
// clearCallback may be called from any thread and wait for a running callback to finish, so once
// clearCallback has returned the old callback never runs again. The callback must not call
// setCallback or clearCallback itself.

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/core/Event.h"
#include "framework/core/Thread.h"
#include "framework/core/ThreadFactory.h"
#include "framework/core/VorneMutex.h"
#include "platform/net/AddressChangeWatch.h"

namespace linkhold {

class AddressChangeNotifier {
public:
    using Callback = std::function<void()>;

    virtual void setCallback(Callback callback) = 0;
    virtual void clearCallback() = 0;
    virtual ~AddressChangeNotifier() = default;
};

// Watches the selected network backend on a thread of its own, started at construction.
class WindowsAddressChangeNotifier : public AddressChangeNotifier {
public:
    static constexpr int kMonitorPriority = 240;

    explicit WindowsAddressChangeNotifier(std::shared_ptr<ThreadFactory> threadFactory);
    // Stops the monitor within a bounded time, also while no change happens.
    ~WindowsAddressChangeNotifier() override;
    WindowsAddressChangeNotifier(const WindowsAddressChangeNotifier&) = delete;
    WindowsAddressChangeNotifier& operator=(const WindowsAddressChangeNotifier&) = delete;

    void setCallback(Callback callback) override;
    void clearCallback() override;

private:
    // What the monitor thread uses. The thread holds it too, so that a thread left running past its
    // grace period never touches freed memory.
    struct Monitor {
        VorneMutex callbackLock;
        Callback callback;
        std::unique_ptr<Event> stopEvent;                          // bit 1: stop; bit 2: the loop has ended
        std::unique_ptr<platform::net::AddressChangeWatch> watch;  // empty when it could not be had
    };

    static std::uint32_t threadProcedure(void* monitor);
    static void monitorLoop(Monitor& monitor);

    std::shared_ptr<Monitor> monitor_;
    std::unique_ptr<Thread> monitorThread_;
};

}  // namespace linkhold
