#include "platform/net/NetworkStack.h"

#include "platform/net/FakeNetworkStack.h"
#include "platform/net/NetBackend.h"
#include "platform/net/NetlinkNetworkStack.h"

namespace platform::net {

bool isModuleAdapterName(const std::string& name) {
    return name.rfind("GS2K", 0) == 0;
}

std::shared_ptr<NetworkStack> openNetworkStack(const std::shared_ptr<registry::Database>& registry) {
    return openNetworkStack(selectedBackend(), registry);
}

std::shared_ptr<NetworkStack> openNetworkStack(Backend backend, const std::shared_ptr<registry::Database>& registry) {
    if (!registry) return nullptr;
    if (backend == Backend::Netlink) {
        auto stack = NetlinkNetworkStack::open(registry);
        if (stack) stack->followModuleLinks();
        return stack;
    }
    auto stack = std::make_shared<FakeNetworkStack>(registry);
    stack->followModuleLinks();
    return stack;
}

}  // namespace platform::net
