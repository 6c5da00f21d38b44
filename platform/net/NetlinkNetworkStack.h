#pragma once
// The real backend: the Ethernet links of the network namespace it was opened in, read and changed
// over rtnetlink. A rebind to a static configuration puts the address, the default route and the
// DNS servers (LinkFiles.h) in place of the link's own; a rebind to DHCP starts the link's DHCP
// client (DhcpClient.h). An adapter's DHCP flag is whether its client runs. The stack's end ends
// every link's client, as the service that started them ends with it; an adapter on DHCP then has
// none until the next start finds it so and starts one.
//
// A link of the Wi-Fi module ("GS2K...") is up exactly while the module's driver reports it joined
// (followModuleLinks), so its carrier follows the join: a rebind leaves it down until then, and a
// join rebinds it (on DHCP its client starts afresh and asks for its lease at once).

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "platform/ndis/AdapterLinkWatch.h"
#include "platform/net/DhcpClient.h"
#include "platform/net/LinkFiles.h"
#include "platform/net/NetworkStack.h"
#include "platform/net/RtnetlinkSocket.h"
#include "platform/net/TcpIpParameters.h"

namespace platform::net {

class NetlinkNetworkStack : public NetworkStack {
public:
    // Empty outside a private network namespace, or when its socket or files cannot be had.
    static std::shared_ptr<NetlinkNetworkStack> open(std::shared_ptr<registry::Database> registry);
    ~NetlinkNetworkStack() override;
    NetlinkNetworkStack(const NetlinkNetworkStack&) = delete;
    NetlinkNetworkStack& operator=(const NetlinkNetworkStack&) = delete;

    bool adapters(std::vector<AdapterInfo>& out) override;
    bool addressTable(std::vector<AddressRow>& out) override;
    bool rebind(const std::string& adapter) override;

    const LinkFiles& files() const { return files_; }

    void followModuleLinks();

private:
    struct Link {
        std::uint32_t index = 0;
        std::string name;
        std::vector<std::uint8_t> hardwareAddress;
        unsigned flags = 0;
    };
    struct Address {
        std::uint32_t index = 0;
        std::uint32_t address = 0;
        int prefixLength = 0;
    };

    NetlinkNetworkStack(std::unique_ptr<RtnetlinkSocket> socket, int namespaceFd, LinkFiles files,
                        std::shared_ptr<registry::Database> registry);

    bool links(std::vector<Link>& out);
    bool addresses(std::vector<Address>& out);
    // Default routes of the main table: (output link, gateway) in the kernel's order.
    bool defaultRoutes(std::vector<std::pair<std::uint32_t, std::uint32_t>>& out);

    bool applyStatic(const Link& link, const IpConfiguration& config);
    bool applyDhcp(const Link& link);
    // Also the clients a run before this one left when it was killed: a link has one client, ours.
    void endDhcpClients();
    bool setLinkState(std::uint32_t index, bool up);
    // Up unless it is a module's link whose module has not joined.
    bool raiseLink(const Link& link);
    void applyModuleLink(const std::string& name, bool joined);
    bool clearLink(std::uint32_t index);
    bool addAddress(std::uint32_t index, std::uint32_t address, int prefixLength);
    bool addDefaultRoute(std::uint32_t index, std::uint32_t gateway);

    std::unique_ptr<RtnetlinkSocket> socket_;
    int namespaceFd_;
    LinkFiles files_;
    DhcpClient dhcp_;
    std::shared_ptr<registry::Database> registry_;
    std::mutex rebindLock_;  // one rebind at a time, so a link's DHCP client is started or stopped once
    std::atomic<bool> followingModules_{false};
    std::set<std::string> joinedModules_;                          // under rebindLock_
    std::unique_ptr<platform::ndis::AdapterLinkWatch> linkWatch_;  // last: it ends before the rest goes
};

}  // namespace platform::net
