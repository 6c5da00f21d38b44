#pragma once
// Stands in for the platform's IPv4 stack as Linkhold sees it: the adapter-information list, the
// address table and the per-adapter DNS servers (what the IP helper functions report), and the
// rebind request that makes the stack take an adapter's TCP/IP parameters from the registry and apply
// them (what the platform's rebind-adapter request does). Addresses travel as dotted texts.
//
// Two backends (NetBackend.h): the fake one keeps its adapters in memory (FakeNetworkStack.h); the
// real one reads and changes the links of the network namespace it was opened in, over rtnetlink,
// with a DHCP client started on a link switched to DHCP, and refuses to open anywhere but in a
// private namespace.
//
// Threading: any thread may call any operation; each one is complete in itself.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace registry {
class Database;
}

namespace platform::net {

enum class Backend;

struct AddressEntry {
    std::string address;
    std::string mask;
};

// One entry of the adapter-information list. Loopback is never listed.
struct AdapterInfo {
    std::string name;
    std::uint32_t index = 0;
    std::vector<std::uint8_t> hardwareAddress;
    bool dhcpEnabled = false;
    bool hasCurrentAddress = false;
    std::vector<AddressEntry> addresses;  // the first one is the current address
    std::vector<std::string> gateways;
    std::vector<std::string> dnsServers;  // in order, the primary first
};

// One row of the address table: an address of an adapter, or 0.0.0.0 for an adapter without one.
struct AddressRow {
    std::uint32_t index = 0;
    std::string address;
    bool disconnected = false;  // the adapter has no link (cable, carrier)
};

class NetworkStack {
public:
    virtual ~NetworkStack() = default;

    // In the order of the stack (interface index); false when the list cannot be read.
    virtual bool adapters(std::vector<AdapterInfo>& out) = 0;
    virtual bool addressTable(std::vector<AddressRow>& out) = 0;
    // Applies the adapter's TCP/IP parameters from the registry (TcpIpParameters.h). False when the
    // adapter is unknown, its parameters are missing or malformed (nothing is then changed), or a
    // change was refused.
    virtual bool rebind(const std::string& adapter) = 0;
};

// The Wi-Fi module's adapters ("GS2K_SD1", "GS2K_SPI1") are named "GS2K..."; their link is the
// module's join, which the module's driver reports.
bool isModuleAdapterName(const std::string& name);

// A stack on the selected backend, with its TCP/IP parameters in the given registry; empty when
// the backend cannot run here (the real one outside a private network namespace). Its module
// adapters follow the module's driver (platform/ndis/AdapterLinkWatch.h) while the stack lives.
std::shared_ptr<NetworkStack> openNetworkStack(const std::shared_ptr<registry::Database>& registry);
std::shared_ptr<NetworkStack> openNetworkStack(Backend backend, const std::shared_ptr<registry::Database>& registry);

}  // namespace platform::net
