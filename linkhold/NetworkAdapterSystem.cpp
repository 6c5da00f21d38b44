#include "linkhold/NetworkAdapterSystem.h"

#include <cstdio>
#include <optional>

#include "linkhold/IPv4Text.h"
#include "platform/text/Conversions.h"
#include "platform/net/NetworkStack.h"
#include "platform/net/TcpIpParameters.h"
#include "platform/registry/Registry.h"

namespace linkhold {

namespace {

using platform::text::toUtf8;
using platform::text::toWide;
using registry::Access;
using registry::Hive;
using registry::Key;
using registry::Status;

const IPv4Address kNoAddress = ipv4FromValue(0);

std::optional<platform::net::AdapterInfo> findAdapter(platform::net::NetworkStack* stack, const std::string& name) {
    std::vector<platform::net::AdapterInfo> list;
    if (stack == nullptr || !stack->adapters(list)) return std::nullopt;
    for (auto& entry : list)
        if (entry.name == name) return std::move(entry);
    return std::nullopt;
}

IPv4Address dnsAt(platform::net::NetworkStack* stack, const std::string& name, std::size_t position) {
    const auto adapter = findAdapter(stack, name);
    if (!adapter || adapter->dnsServers.size() <= position) return kNoAddress;
    return IPv4Address(adapter->dnsServers[position]);
}

// Opens the adapter's key for writing (never creating it), writes one value, flushes and closes.
template <class Write>
bool writeTcpIpValue(const std::shared_ptr<registry::Database>& db, const std::string& adapter, Write write) {
    if (!db) return false;
    Key key;
    if (Key::open(db, Hive::LocalMachine, platform::net::tcpIpKeyPath(adapter), Access::Write, key) != Status::Ok)
        return false;
    const bool set = write(key) == Status::Ok;
    const bool flushed = key.flush() == Status::Ok;
    key.close();
    return set && flushed;
}

std::wstring wideText(const IPv4Address& address) {
    return toWide(toString(address));
}

// The text form of a DNS server: none for address 0.
std::wstring dnsText(const IPv4Address& address) {
    return address.address() == 0 ? std::wstring() : wideText(address);
}

}  // namespace

WindowsNetworkAdapterSystem::WindowsNetworkAdapterSystem()
    : registry_(registry::Database::open(registry::Database::defaultFile())) {
    stack_ = platform::net::openNetworkStack(registry_);
}

WindowsNetworkAdapterSystem::WindowsNetworkAdapterSystem(std::shared_ptr<platform::net::NetworkStack> stack,
                                                         std::shared_ptr<registry::Database> registry)
    : stack_(std::move(stack)), registry_(std::move(registry)) {}

std::vector<std::string> WindowsNetworkAdapterSystem::adapterNames() {
    std::vector<platform::net::AdapterInfo> list;
    std::vector<std::string> names;
    if (stack_ && stack_->adapters(list))
        for (const auto& entry : list) names.push_back(entry.name);
    return names;
}

std::string WindowsNetworkAdapterSystem::macAddress(const std::string& name) {
    const auto adapter = findAdapter(stack_.get(), name);
    std::string text;
    if (!adapter) return text;
    for (std::uint8_t byte : adapter->hardwareAddress) {
        char part[4];
        std::snprintf(part, sizeof part, "%.2X-", byte);
        text += part;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

bool WindowsNetworkAdapterSystem::isConnected(const std::string& name) {
    const auto adapter = findAdapter(stack_.get(), name);
    std::vector<platform::net::AddressRow> rows;
    if (!adapter || !stack_->addressTable(rows)) return false;
    for (const auto& row : rows)
        if (row.index == adapter->index) return !row.disconnected;
    return false;
}

bool WindowsNetworkAdapterSystem::isDhcpEnabled(const std::string& name) {
    const auto adapter = findAdapter(stack_.get(), name);
    return adapter && adapter->dhcpEnabled;
}

IPv4Address WindowsNetworkAdapterSystem::ipAddress(const std::string& name) {
    const auto adapter = findAdapter(stack_.get(), name);
    if (!adapter || !adapter->hasCurrentAddress || adapter->addresses.empty()) return kNoAddress;
    return IPv4Address(adapter->addresses.front().address);
}

IPv4Address WindowsNetworkAdapterSystem::subnetMask(const std::string& name) {
    const auto adapter = findAdapter(stack_.get(), name);
    if (!adapter || !adapter->hasCurrentAddress || adapter->addresses.empty()) return kNoAddress;
    return IPv4Address(adapter->addresses.front().mask);
}

IPv4Address WindowsNetworkAdapterSystem::gateway(const std::string& name) {
    const auto adapter = findAdapter(stack_.get(), name);
    if (!adapter || adapter->gateways.empty()) return kNoAddress;
    return IPv4Address(adapter->gateways.front());
}

IPv4Address WindowsNetworkAdapterSystem::primaryDns(const std::string& name) {
    return dnsAt(stack_.get(), name, 0);
}

IPv4Address WindowsNetworkAdapterSystem::secondaryDns(const std::string& name) {
    return dnsAt(stack_.get(), name, 1);
}

bool WindowsNetworkAdapterSystem::enableDhcp(const std::string& name) {
    return writeTcpIpValue(registry_, name, [](Key& key) { return key.setDword(L"EnableDHCP", 1); });
}

bool WindowsNetworkAdapterSystem::setStaticAddress(const std::string& name, const IPv4Address& address,
                                                   const IPv4Address& mask) {
    return writeTcpIpValue(registry_, name, [&](Key& key) { return key.setString(L"IpAddress", wideText(address)); }) &&
           writeTcpIpValue(registry_, name, [&](Key& key) { return key.setString(L"Subnetmask", wideText(mask)); }) &&
           writeTcpIpValue(registry_, name, [](Key& key) { return key.setDword(L"EnableDHCP", 0); });
}

bool WindowsNetworkAdapterSystem::setGateway(const std::string& name, const IPv4Address& gateway) {
    return writeTcpIpValue(registry_, name,
                           [&](Key& key) { return key.setString(L"DefaultGateway", wideText(gateway)); });
}

bool WindowsNetworkAdapterSystem::setDnsServers(const std::string& name, const IPv4Address& primary,
                                                const IPv4Address& secondary) {
    std::vector<std::wstring> servers;
    for (const IPv4Address* server : {&primary, &secondary})
        if (server->address() != 0) servers.push_back(wideText(*server));
    return writeTcpIpValue(registry_, name, [&](Key& key) { return key.setMultiString(L"DNS", servers); });
}

bool WindowsNetworkAdapterSystem::setPrimaryDns(const std::string& name, const IPv4Address& primary) {
    return writeTcpIpValue(registry_, name, [&](Key& key) { return key.setString(L"DNS", dnsText(primary)); });
}

bool WindowsNetworkAdapterSystem::rebind(const std::string& name) {
    return stack_ && name.size() <= kMaxAdapterName && stack_->rebind(name);
}

void WindowsNetworkAdapterSystem::setHostName(const std::string& hostName) {
    // An empty name would leave the device without one.
    if (!registry_ || hostName.empty() || hostName.size() > kMaxHostName) return;
    Key key;
    if (Key::open(registry_, Hive::LocalMachine, L"Ident", Access::Write, key) != Status::Ok) return;
    std::wstring stored;
    if (key.queryString(L"Name", stored) != Status::Ok || toUtf8(stored) == hostName) return;
    if (key.setString(L"Name", toWide(hostName)) == Status::Ok) key.flush();
}

}  // namespace linkhold
