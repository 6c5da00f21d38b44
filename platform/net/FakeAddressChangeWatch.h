#pragma once

#include "platform/net/AddressChangeWatch.h"

namespace platform::net {

class FakeAddressChangeWatch : public AddressChangeWatch {
public:
    FakeAddressChangeWatch();
    WatchResult waitForChange(std::uint32_t ms) override;
    void interrupt() override;

private:
    std::uint64_t seen_;  // guarded by the board's lock, like the flag
    bool interrupted_ = false;
};

}  // namespace platform::net
