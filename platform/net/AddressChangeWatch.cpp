#include "platform/net/AddressChangeWatch.h"

#include "platform/net/FakeAddressChangeWatch.h"
#include "platform/net/NetBackend.h"
#include "platform/net/NetlinkAddressChangeWatch.h"

namespace platform::net {

std::unique_ptr<AddressChangeWatch> openAddressChangeWatch() {
    return openAddressChangeWatch(selectedBackend());
}

std::unique_ptr<AddressChangeWatch> openAddressChangeWatch(Backend backend) {
    if (backend == Backend::Netlink) return NetlinkAddressChangeWatch::open();
    return std::make_unique<FakeAddressChangeWatch>();
}

}  // namespace platform::net
