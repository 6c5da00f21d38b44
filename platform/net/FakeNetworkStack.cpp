#include "platform/net/FakeNetworkStack.h"

#include "platform/net/AddressChangeWatch.h"
#include "platform/net/TcpIpParameters.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace platform::net {

namespace {

void applyLease(FakeAdapter& adapter) {
    adapter.addresses.clear();
    adapter.gateways.clear();
    adapter.dnsServers.clear();
    if (!adapter.lease) return;
    adapter.addresses.push_back({adapter.lease->address, adapter.lease->mask});
    if (!adapter.lease->gateway.empty()) adapter.gateways.push_back(adapter.lease->gateway);
    adapter.dnsServers = adapter.lease->dnsServers;
}

void applyStatic(FakeAdapter& adapter, const IpConfiguration& config) {
    adapter.addresses.clear();
    adapter.gateways.clear();
    adapter.dnsServers.clear();
    if (config.address != 0) adapter.addresses.push_back({dottedText(config.address), maskText(config.prefixLength)});
    if (config.gateway != 0) adapter.gateways.push_back(dottedText(config.gateway));
    for (std::uint32_t server : config.dnsServers) adapter.dnsServers.push_back(dottedText(server));
}

}  // namespace

FakeNetwork& FakeNetwork::instance() {
    static FakeNetwork network;
    return network;
}

FakeNetwork::FakeNetwork() {
    const char* names = std::getenv("PRINTER_NET_FAKE_ADAPTERS");
    std::istringstream list(names != nullptr ? names : "");
    std::uint8_t n = 0;
    for (std::string name; std::getline(list, name, ',');) {
        if (name.empty()) continue;
        ++n;
        FakeAdapter adapter;
        adapter.name = name;
        adapter.hardwareAddress = {0x02, 0x00, 0x5E, 0x00, 0x00, n};
        // The module's lease comes with its join.
        if (isModuleAdapterName(name))
            adapter.connected = false;
        else
            adapter.lease =
                FakeLease{"198.51.100." + std::to_string(100 + n), "255.255.255.0", "198.51.100.1", {"198.51.100.53"}};
        adapters_.push_back(std::move(adapter));
    }
}

void FakeNetwork::clear() {
    std::lock_guard guard(lock_);
    adapters_.clear();
}

void FakeNetwork::addAdapter(FakeAdapter adapter) {
    std::lock_guard guard(lock_);
    adapters_.push_back(std::move(adapter));
}

bool FakeNetwork::change(const std::string& name, const std::function<void(FakeAdapter&)>& edit) {
    {
        std::lock_guard guard(lock_);
        auto it =
            std::find_if(adapters_.begin(), adapters_.end(), [&](const FakeAdapter& a) { return a.name == name; });
        if (it == adapters_.end()) return false;
        edit(*it);
    }
    notifyFakeAddressChange();
    return true;
}

void FakeNetwork::setModuleLink(const std::string& name, bool connected, const std::optional<FakeLease>& lease) {
    bool changed = false;
    {
        std::lock_guard guard(lock_);
        auto it =
            std::find_if(adapters_.begin(), adapters_.end(), [&](const FakeAdapter& a) { return a.name == name; });
        if (it == adapters_.end()) return;
        FakeAdapter& a = *it;
        const bool wasConnected = a.connected;
        const std::vector<AddressEntry> before = a.addresses;
        a.connected = connected;
        a.lease = connected ? lease : std::nullopt;
        if (a.dhcpEnabled) applyLease(a);
        changed = wasConnected != a.connected || before.size() != a.addresses.size() ||
                  !std::equal(before.begin(), before.end(), a.addresses.begin(),
                              [](const auto& x, const auto& y) { return x.address == y.address && x.mask == y.mask; });
    }
    if (changed) notifyFakeAddressChange();
}

std::optional<FakeAdapter> FakeNetwork::adapter(const std::string& name) const {
    std::lock_guard guard(lock_);
    for (const FakeAdapter& a : adapters_)
        if (a.name == name) return a;
    return std::nullopt;
}

std::vector<FakeAdapter> FakeNetwork::adapters() const {
    std::lock_guard guard(lock_);
    return adapters_;
}

FakeNetworkStack::FakeNetworkStack(std::shared_ptr<registry::Database> registry) : registry_(std::move(registry)) {}

FakeNetworkStack::~FakeNetworkStack() = default;

void FakeNetworkStack::followModuleLinks() {
    linkWatch_ =
        std::make_unique<platform::ndis::AdapterLinkWatch>([this](const platform::ndis::AdapterLinkChange& change) {
            std::optional<FakeLease> lease;
            if (change.lease && change.lease->address != 0) {
                const auto& l = *change.lease;
                lease = FakeLease{dottedText(l.address),
                                  dottedText(l.mask),
                                  l.gateway != 0 ? dottedText(l.gateway) : std::string(),
                                  {}};
                if (l.dnsServer != 0) lease->dnsServers.push_back(dottedText(l.dnsServer));
            }
            FakeNetwork::instance().setModuleLink(change.adapter, change.connected, lease);
            // A link that comes up binds the adapter anew, with the parameters it has by then.
            if (change.connected) rebind(change.adapter);
        });
}

bool FakeNetworkStack::adapters(std::vector<AdapterInfo>& out) {
    out.clear();
    std::uint32_t index = 0;
    for (const FakeAdapter& a : FakeNetwork::instance().adapters()) {
        ++index;
        if (a.hasTcpIpKey) provisionTcpIpKey(registry_, a.name);
        AdapterInfo info;
        info.name = a.name;
        info.index = index;
        info.hardwareAddress = a.hardwareAddress;
        info.dhcpEnabled = a.dhcpEnabled;
        info.hasCurrentAddress = !a.addresses.empty();
        info.addresses = a.addresses;
        info.gateways = a.gateways;
        info.dnsServers = a.dnsServers;
        out.push_back(std::move(info));
    }
    return true;
}

bool FakeNetworkStack::addressTable(std::vector<AddressRow>& out) {
    out.clear();
    std::uint32_t index = 0;
    for (const FakeAdapter& a : FakeNetwork::instance().adapters()) {
        ++index;
        if (a.addresses.empty()) out.push_back({index, "0.0.0.0", !a.connected});
        for (const AddressEntry& e : a.addresses) out.push_back({index, e.address, !a.connected});
    }
    return true;
}

bool FakeNetworkStack::rebind(const std::string& adapter) {
    const auto current = FakeNetwork::instance().adapter(adapter);
    if (!current || current->refuseRebind || !current->hasTcpIpKey) return false;
    const auto config = readIpConfiguration(registry_, adapter);
    if (!config) return false;
    return FakeNetwork::instance().change(adapter, [&](FakeAdapter& a) {
        a.dhcpEnabled = config->dhcp;
        if (config->dhcp)
            applyLease(a);
        else
            applyStatic(a, *config);
        ++a.rebinds;
    });
}

}  // namespace platform::net
