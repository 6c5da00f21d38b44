#pragma once
// Stands in for the address-change notification of the platform: tells a waiting thread that the
// device's IPv4 addresses or its links changed since the last report.
//
// Threading: one thread waits (waitForChange); any thread may interrupt it. A watch reports the
// changes of the network namespace it was opened in.

#include <cstdint>
#include <memory>

namespace platform::net {

enum class Backend;

enum class WatchResult {
    Changed,  // something changed since the last report (several changes may make one report)
    TimedOut,
    Interrupted,  // interrupt() was called since the last wait
    Failed,       // the watch no longer works
};

class AddressChangeWatch {
public:
    virtual ~AddressChangeWatch() = default;
    virtual WatchResult waitForChange(std::uint32_t ms) = 0;
    // Ends the current wait, or the next one when none is running.
    virtual void interrupt() = 0;
};

// A watch on the selected backend; empty when it cannot be made. The rtnetlink watch refuses a
// thread that is not in a private network namespace (see NetBackend.h).
std::unique_ptr<AddressChangeWatch> openAddressChangeWatch();
std::unique_ptr<AddressChangeWatch> openAddressChangeWatch(Backend backend);

// Reports a change to every watch of the fake backend; what changes the fake adapters calls it.
void notifyFakeAddressChange();

}  // namespace platform::net
