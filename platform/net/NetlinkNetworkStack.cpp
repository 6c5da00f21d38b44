#include "platform/net/NetlinkNetworkStack.h"

#include "platform/net/NetBackend.h"

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/if_arp.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {

namespace {

bool readU32(std::span<const std::uint8_t> data, std::uint32_t& out) {
    if (data.size() < sizeof out) return false;
    std::memcpy(&out, data.data(), sizeof out);
    return true;
}

// Connected: switched on and with a carrier (cable, peer).
bool hasCarrier(unsigned flags) {
    return (flags & IFF_UP) != 0 && (flags & IFF_LOWER_UP) != 0;
}

}  // namespace

std::shared_ptr<NetlinkNetworkStack> NetlinkNetworkStack::open(std::shared_ptr<registry::Database> registry) {
    const std::string name = privateNetworkNamespaceName();
    if (name.empty() || !registry) return nullptr;
    auto files = LinkFiles::forNamespace(name);
    auto socket = RtnetlinkSocket::open();
    if (!files || !socket) return nullptr;
    const int namespaceFd = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (namespaceFd < 0) return nullptr;
    return std::shared_ptr<NetlinkNetworkStack>(
        new NetlinkNetworkStack(std::move(socket), namespaceFd, std::move(*files), std::move(registry)));
}

NetlinkNetworkStack::NetlinkNetworkStack(std::unique_ptr<RtnetlinkSocket> socket, int namespaceFd, LinkFiles files,
                                         std::shared_ptr<registry::Database> registry)
    : socket_(std::move(socket)),
      namespaceFd_(namespaceFd),
      files_(std::move(files)),
      dhcp_(files_, namespaceFd_),
      registry_(std::move(registry)) {}

NetlinkNetworkStack::~NetlinkNetworkStack() {
    linkWatch_.reset();
    endDhcpClients();
    ::close(namespaceFd_);
}

void NetlinkNetworkStack::endDhcpClients() {
    std::lock_guard guard(rebindLock_);
    std::vector<Link> found;
    if (!links(found)) return;
    for (const Link& link : found) dhcp_.stop(link.name);
}

void NetlinkNetworkStack::followModuleLinks() {
    followingModules_ = true;
    linkWatch_ = std::make_unique<platform::ndis::AdapterLinkWatch>(
        [this](const platform::ndis::AdapterLinkChange& change) { applyModuleLink(change.adapter, change.connected); });
}

void NetlinkNetworkStack::applyModuleLink(const std::string& name, bool joined) {
    if (!isModuleAdapterName(name)) return;
    {
        std::lock_guard guard(rebindLock_);
        if (!joined) {
            joinedModules_.erase(name);
            std::vector<Link> found;
            if (!links(found)) return;
            const auto link = std::find_if(found.begin(), found.end(), [&](const Link& l) { return l.name == name; });
            if (link != found.end()) setLinkState(link->index, false);
            return;
        }
        joinedModules_.insert(name);
    }
    // A link that comes up binds the adapter anew, with the parameters it has by then; a DHCP client
    // that has been asking into a link without carrier starts afresh and asks at once.
    rebind(name);
}

bool NetlinkNetworkStack::links(std::vector<Link>& out) {
    out.clear();
    NetlinkMessage request(RTM_GETLINK, 0);
    ifinfomsg info{};
    info.ifi_family = AF_UNSPEC;
    request.putFixed(info);
    return socket_->dump(request, [&](const NetlinkReply& reply) {
        ifinfomsg link{};
        if (reply.header().nlmsg_type != RTM_NEWLINK || !reply.fixed(link)) return;
        // Adapters are the Ethernet links; loopback, tunnels and the like are none.
        if (link.ifi_type != ARPHRD_ETHER || (link.ifi_flags & IFF_LOOPBACK) != 0) return;
        Link entry;
        entry.index = static_cast<std::uint32_t>(link.ifi_index);
        entry.flags = link.ifi_flags;
        reply.forEachAttribute(sizeof link, [&](std::uint16_t type, std::span<const std::uint8_t> data) {
            if (type == IFLA_IFNAME)
                entry.name.assign(data.begin(), std::find(data.begin(), data.end(), 0));
            else if (type == IFLA_ADDRESS)
                entry.hardwareAddress.assign(data.begin(), data.end());
        });
        if (!entry.name.empty()) out.push_back(std::move(entry));
    });
}

bool NetlinkNetworkStack::addresses(std::vector<Address>& out) {
    out.clear();
    NetlinkMessage request(RTM_GETADDR, 0);
    ifaddrmsg info{};
    info.ifa_family = AF_INET;
    request.putFixed(info);
    return socket_->dump(request, [&](const NetlinkReply& reply) {
        ifaddrmsg address{};
        if (reply.header().nlmsg_type != RTM_NEWADDR || !reply.fixed(address) || address.ifa_family != AF_INET) return;
        Address entry;
        entry.index = address.ifa_index;
        entry.prefixLength = address.ifa_prefixlen;
        bool local = false, any = false;
        reply.forEachAttribute(sizeof address, [&](std::uint16_t type, std::span<const std::uint8_t> data) {
            std::uint32_t value = 0;
            if (type == IFA_LOCAL && readU32(data, value)) {
                entry.address = value;
                local = true;
            } else if (type == IFA_ADDRESS && !local && readU32(data, value)) {
                entry.address = value;
                any = true;
            }
        });
        if (local || any) out.push_back(entry);
    });
}

bool NetlinkNetworkStack::defaultRoutes(std::vector<std::pair<std::uint32_t, std::uint32_t>>& out) {
    out.clear();
    NetlinkMessage request(RTM_GETROUTE, 0);
    rtmsg info{};
    info.rtm_family = AF_INET;
    request.putFixed(info);
    return socket_->dump(request, [&](const NetlinkReply& reply) {
        rtmsg route{};
        if (reply.header().nlmsg_type != RTM_NEWROUTE || !reply.fixed(route) || route.rtm_family != AF_INET ||
            route.rtm_dst_len != 0 || route.rtm_type != RTN_UNICAST)
            return;
        std::uint32_t table = route.rtm_table, oif = 0, gateway = 0;
        reply.forEachAttribute(sizeof route, [&](std::uint16_t type, std::span<const std::uint8_t> data) {
            if (type == RTA_TABLE)
                readU32(data, table);
            else if (type == RTA_OIF)
                readU32(data, oif);
            else if (type == RTA_GATEWAY)
                readU32(data, gateway);
        });
        if (table == RT_TABLE_MAIN && oif != 0) out.emplace_back(oif, gateway);
    });
}

bool NetlinkNetworkStack::adapters(std::vector<AdapterInfo>& out) {
    out.clear();
    std::vector<Link> found;
    std::vector<Address> addressList;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> routes;
    if (!links(found) || !addresses(addressList) || !defaultRoutes(routes)) return false;
    for (const Link& link : found) {
        provisionTcpIpKey(registry_, link.name);
        AdapterInfo info;
        info.name = link.name;
        info.index = link.index;
        info.hardwareAddress = link.hardwareAddress;
        info.dhcpEnabled = dhcp_.running(link.name);
        for (const Address& a : addressList)
            if (a.index == link.index) info.addresses.push_back({dottedText(a.address), maskText(a.prefixLength)});
        info.hasCurrentAddress = !info.addresses.empty();
        for (const auto& [oif, gateway] : routes)
            if (oif == link.index && gateway != 0) info.gateways.push_back(dottedText(gateway));
        info.dnsServers = files_.dnsServers(link.name);
        out.push_back(std::move(info));
    }
    return true;
}

bool NetlinkNetworkStack::addressTable(std::vector<AddressRow>& out) {
    out.clear();
    std::vector<Link> found;
    std::vector<Address> addressList;
    if (!links(found) || !addresses(addressList)) return false;
    for (const Link& link : found) {
        const bool disconnected = !hasCarrier(link.flags);
        bool any = false;
        for (const Address& a : addressList)
            if (a.index == link.index) {
                out.push_back({link.index, dottedText(a.address), disconnected});
                any = true;
            }
        if (!any) out.push_back({link.index, "0.0.0.0", disconnected});
    }
    return true;
}

bool NetlinkNetworkStack::rebind(const std::string& adapter) {
    std::lock_guard guard(rebindLock_);
    std::vector<Link> found;
    if (!links(found)) return false;
    const auto link = std::find_if(found.begin(), found.end(), [&](const Link& l) { return l.name == adapter; });
    if (link == found.end()) return false;
    provisionTcpIpKey(registry_, adapter);
    const auto config = readIpConfiguration(registry_, adapter);
    if (!config) return false;
    return config->dhcp ? applyDhcp(*link) : applyStatic(*link, *config);
}

bool NetlinkNetworkStack::applyStatic(const Link& link, const IpConfiguration& config) {
    if (!dhcp_.stop(link.name)) return false;
    // The servers go first: whoever reads the adapter when its address appears finds them in place.
    std::vector<std::string> servers;
    for (std::uint32_t s : config.dnsServers) servers.push_back(dottedText(s));
    bool ok = files_.setDnsServers(link.name, servers);
    ok = clearLink(link.index) && raiseLink(link) && ok;
    if (ok && config.address != 0) ok = addAddress(link.index, config.address, config.prefixLength);
    if (ok && config.gateway != 0) ok = addDefaultRoute(link.index, config.gateway);
    return ok;
}

bool NetlinkNetworkStack::applyDhcp(const Link& link) {
    if (!dhcp_.stop(link.name)) return false;
    bool ok = clearLink(link.index);
    ok = files_.setDnsServers(link.name, {}) && ok;
    return ok && raiseLink(link) && dhcp_.start(link.name);
}

bool NetlinkNetworkStack::raiseLink(const Link& link) {
    if (followingModules_ && isModuleAdapterName(link.name) && joinedModules_.count(link.name) == 0) return true;
    return setLinkState(link.index, true);
}

bool NetlinkNetworkStack::setLinkState(std::uint32_t index, bool up) {
    NetlinkMessage request(RTM_NEWLINK, 0);
    ifinfomsg info{};
    info.ifi_family = AF_UNSPEC;
    info.ifi_index = static_cast<int>(index);
    info.ifi_flags = up ? IFF_UP : 0;
    info.ifi_change = IFF_UP;
    request.putFixed(info);
    return socket_->change(request) == 0;
}

bool NetlinkNetworkStack::clearLink(std::uint32_t index) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> routes;
    std::vector<Address> addressList;
    if (!defaultRoutes(routes) || !addresses(addressList)) return false;
    bool ok = true;
    for (const auto& [oif, gateway] : routes) {
        if (oif != index) continue;
        NetlinkMessage request(RTM_DELROUTE, 0);
        rtmsg route{};
        route.rtm_family = AF_INET;
        route.rtm_table = RT_TABLE_MAIN;
        route.rtm_scope = RT_SCOPE_NOWHERE;
        request.putFixed(route);
        request.putAttribute(RTA_OIF, oif);
        if (gateway != 0) request.putAttribute(RTA_GATEWAY, gateway);
        const int error = socket_->change(request);
        ok = ok && (error == 0 || error == ESRCH);
    }
    for (const Address& a : addressList) {
        if (a.index != index) continue;
        NetlinkMessage request(RTM_DELADDR, 0);
        ifaddrmsg address{};
        address.ifa_family = AF_INET;
        address.ifa_prefixlen = static_cast<unsigned char>(a.prefixLength);
        address.ifa_index = index;
        request.putFixed(address);
        request.putAttribute(IFA_LOCAL, a.address);
        // Removing a primary address may already have taken its secondaries with it.
        const int error = socket_->change(request);
        ok = ok && (error == 0 || error == EADDRNOTAVAIL);
    }
    return ok;
}

bool NetlinkNetworkStack::addAddress(std::uint32_t index, std::uint32_t address, int prefixLength) {
    NetlinkMessage request(RTM_NEWADDR, NLM_F_CREATE | NLM_F_EXCL);
    ifaddrmsg info{};
    info.ifa_family = AF_INET;
    info.ifa_prefixlen = static_cast<unsigned char>(prefixLength);
    info.ifa_scope = RT_SCOPE_UNIVERSE;
    info.ifa_index = index;
    request.putFixed(info);
    request.putAttribute(IFA_LOCAL, address);
    request.putAttribute(IFA_ADDRESS, address);
    if (prefixLength < 31) {
        const std::uint32_t hostBits = prefixLength <= 0 ? 0xFFFFFFFFu : 0xFFFFFFFFu >> prefixLength;
        const std::uint32_t broadcast = address | htonl(hostBits);
        request.putAttribute(IFA_BROADCAST, broadcast);
    }
    return socket_->change(request) == 0;
}

bool NetlinkNetworkStack::addDefaultRoute(std::uint32_t index, std::uint32_t gateway) {
    // Appended, so that each adapter keeps a default route of its own.
    NetlinkMessage request(RTM_NEWROUTE, NLM_F_CREATE | NLM_F_APPEND);
    rtmsg route{};
    route.rtm_family = AF_INET;
    route.rtm_table = RT_TABLE_MAIN;
    route.rtm_protocol = RTPROT_BOOT;
    route.rtm_scope = RT_SCOPE_UNIVERSE;
    route.rtm_type = RTN_UNICAST;
    request.putFixed(route);
    request.putAttribute(RTA_GATEWAY, gateway);
    request.putAttribute(RTA_OIF, index);
    return socket_->change(request) == 0;
}

}  // namespace platform::net
