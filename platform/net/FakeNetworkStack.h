#pragma once
// The fake backend's network: adapters kept in memory, shared by every fake stack of the process,
// set up and inspected by tests. A rebind applies the registry's parameters as the real stack would
// (a static address, gateway and DNS servers; or DHCP, which hands out the adapter's lease when it
// has one) and reports an address change to the fake watches.
//
// A program on the fake backend (a demo, an end-to-end test) finds the adapters that
// PRINTER_NET_FAKE_ADAPTERS names ("eth0,GS2K_SD1"): the n-th (from 1) without address, with
// hardware address 02-00-5E-00-00-0n. A wired one is connected, with a DHCP server on its link that
// hands out 198.51.100.(100+n)/24 with gateway 198.51.100.1 and DNS server 198.51.100.53. One whose
// name begins with "GS2K" is the Wi-Fi module's: it has a link exactly while the module's driver
// reports it joined, with the lease the driver reports (setModuleLink; a stack opened by
// openNetworkStack follows the driver, and rebinds the adapter whenever its link comes up, as the
// platform's stack takes an adapter's registry parameters on a media connect).
//
// Threading: every operation takes the network's lock; any thread may call.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/NetworkStack.h"
#include "platform/ndis/AdapterLinkWatch.h"

namespace platform::net {

struct FakeLease {
    std::string address;
    std::string mask;
    std::string gateway;
    std::vector<std::string> dnsServers;
};

struct FakeAdapter {
    std::string name;
    std::vector<std::uint8_t> hardwareAddress;
    bool connected = true;
    bool dhcpEnabled = false;
    std::vector<AddressEntry> addresses;
    std::vector<std::string> gateways;
    std::vector<std::string> dnsServers;
    std::optional<FakeLease> lease;  // what a DHCP server on its link would hand out
    bool hasTcpIpKey = true;         // the platform keeps TCP/IP parameters for it
    bool refuseRebind = false;       // the stack refuses to rebind it
    unsigned rebinds = 0;            // rebinds that changed it
};

class FakeNetwork {
public:
    static FakeNetwork& instance();

    void clear();
    // Appended at the end of the list; its index is its position from 1.
    void addAdapter(FakeAdapter adapter);
    // Changes an adapter in place; false when there is none of that name.
    bool change(const std::string& name, const std::function<void(FakeAdapter&)>& edit);
    std::optional<FakeAdapter> adapter(const std::string& name) const;
    std::vector<FakeAdapter> adapters() const;
    // The link of a Wi-Fi module's adapter as its driver reports it: connected with the lease its
    // network handed out (none for an access point of its own), or not. An adapter on DHCP takes
    // the lease, and loses it with the link; an address change is reported when anything changed.
    void setModuleLink(const std::string& name, bool connected, const std::optional<FakeLease>& lease);

private:
    FakeNetwork();

    mutable std::mutex lock_;
    std::vector<FakeAdapter> adapters_;
};

class FakeNetworkStack : public NetworkStack {
public:
    explicit FakeNetworkStack(std::shared_ptr<registry::Database> registry);
    ~FakeNetworkStack() override;

    bool adapters(std::vector<AdapterInfo>& out) override;
    bool addressTable(std::vector<AddressRow>& out) override;
    bool rebind(const std::string& adapter) override;

    // From now on the module adapters' links follow what the Wi-Fi module's driver reports.
    void followModuleLinks();

private:
    std::shared_ptr<registry::Database> registry_;
    std::unique_ptr<platform::ndis::AdapterLinkWatch> linkWatch_;
};

}  // namespace platform::net
