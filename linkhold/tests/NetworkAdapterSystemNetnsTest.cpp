#include "linkhold/NetworkAdapterSystem.h"

#include "linkhold/IPv4Text.h"
#include "platform/net/NetBackend.h"
#include "platform/net/NetlinkNetworkStack.h"
#include "platform/net/testing/TestNetworkNamespace.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include "linkhold/tests/TestFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using linkhold::toString;
using linkhold::WindowsNetworkAdapterSystem;
using platform::net::NetlinkNetworkStack;
using platform::net::testing::BackgroundProgram;
using platform::net::testing::EnterNetworkNamespace;
using platform::net::testing::TestNetworkNamespace;
using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::string platformMac(std::string ipText) {
    std::transform(ipText.begin(), ipText.end(), ipText.begin(),
                   [](char c) { return c == ':' ? '-' : static_cast<char>(std::toupper(c)); });
    return ipText;
}

// The real backend opened inside the namespace, its files in a scratch folder.
class RealBackend {
public:
    explicit RealBackend(const TestNetworkNamespace& ns) {
        ::setenv("PRINTER_NET_RUN_DIR", (scratch.path() / "run").c_str(), 1);
        ::setenv("PRINTER_NET_RESOLV_CONF", resolver().c_str(), 1);
        db = registry::Database::open(scratch.path() / "registry.db");
        {
            EnterNetworkNamespace inside(ns.name());
            if (inside.ok()) stack = NetlinkNetworkStack::open(db);
        }
        ::unsetenv("PRINTER_NET_RUN_DIR");
        ::unsetenv("PRINTER_NET_RESOLV_CONF");
        system = std::make_unique<WindowsNetworkAdapterSystem>(stack, db);
    }
    std::string resolver() const { return (scratch.path() / "resolv.conf").string(); }

    linkhold::testing::ScratchFolder scratch{"adapter-netns"};
    std::shared_ptr<registry::Database> db;
    std::shared_ptr<NetlinkNetworkStack> stack;
    std::unique_ptr<WindowsNetworkAdapterSystem> system;
};

TEST(NetworkAdapterSystemNetns, RealBackendRefusesTheMachinesOwnNamespace) {
    if (platform::net::inPrivateNetworkNamespace())
        GTEST_SKIP() << "the test itself runs in a private network namespace";
    linkhold::testing::ScratchFolder scratch{"adapter-host"};
    auto db = registry::Database::open(scratch.path() / "registry.db");
    EXPECT_EQ(NetlinkNetworkStack::open(db), nullptr);
    ::setenv("PRINTER_NET_BACKEND", "rtnetlink", 1);
    WindowsNetworkAdapterSystem system;
    ::unsetenv("PRINTER_NET_BACKEND");
    EXPECT_FALSE(system.available());
    EXPECT_TRUE(system.adapterNames().empty());
}

TEST(NetworkAdapterSystemNetns, StaticConfigurationIsPutOnTheLinkInPlaceOfTheOldOne) {
    TestNetworkNamespace ns;
    if (!ns.ok()) GTEST_SKIP() << ns.why();
    RealBackend real(ns);
    ASSERT_TRUE(real.stack);
    WindowsNetworkAdapterSystem& system = *real.system;

    auto names = system.adapterNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"va", "vb"}));  // loopback is no adapter
    EXPECT_EQ(system.macAddress("va"), platformMac(ns.hardwareAddress("va")));
    EXPECT_TRUE(system.isConnected("va"));
    EXPECT_FALSE(system.isDhcpEnabled("va"));

    ASSERT_TRUE(ns.ip({"addr", "add", "198.51.100.9/24", "dev", "va"}));
    for (const char* address : {"203.0.113.7", "203.0.113.8"}) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(system.setDnsServers("va", IPv4Address("203.0.113.53"), IPv4Address("203.0.113.54")));
        ASSERT_TRUE(system.setGateway("va", IPv4Address("203.0.113.1")));
        ASSERT_TRUE(system.setStaticAddress("va", IPv4Address(address), IPv4Address("255.255.255.0")));
        ASSERT_TRUE(system.rebind("va"));
        EXPECT_EQ(ns.addresses("va"), std::vector<std::string>{std::string(address) + "/24"});
        EXPECT_EQ(ns.defaultRoutes(), std::vector<std::string>{"via 203.0.113.1 dev va"});
        EXPECT_EQ(toString(system.ipAddress("va")), address);
        EXPECT_EQ(toString(system.subnetMask("va")), "255.255.255.0");
        EXPECT_EQ(toString(system.gateway("va")), "203.0.113.1");
        EXPECT_EQ(toString(system.primaryDns("va")), "203.0.113.53");
        EXPECT_EQ(toString(system.secondaryDns("va")), "203.0.113.54");
        EXPECT_EQ(linkhold::testing::readFile(real.resolver()), "nameserver 203.0.113.53\nnameserver 203.0.113.54\n");
    }

    // No gateway and one server: the route and the second server go.
    ASSERT_TRUE(system.setGateway("va", linkhold::ipv4FromValue(0)));
    ASSERT_TRUE(system.setPrimaryDns("va", IPv4Address("203.0.113.53")));
    ASSERT_TRUE(system.rebind("va"));
    EXPECT_TRUE(ns.defaultRoutes().empty());
    EXPECT_EQ(linkhold::testing::readFile(real.resolver()), "nameserver 203.0.113.53\n");

    // A peer that goes away takes the carrier with it.
    ASSERT_TRUE(ns.ip({"link", "set", "vb", "down"}));
    EXPECT_TRUE(eventually([&] { return !system.isConnected("va"); }));
}

TEST(NetworkAdapterSystemNetns, DhcpObtainsALeaseAndStaticEndsTheClient) {
    TestNetworkNamespace client;
    if (!client.ok()) GTEST_SKIP() << client.why();
    TestNetworkNamespace server;
    ASSERT_TRUE(server.ok()) << server.why();
    ASSERT_TRUE(server.ip({"link", "del", "va"}));  // its own pair is not needed
    ASSERT_TRUE(client.moveLink("vb", server));
    ASSERT_TRUE(server.ip({"addr", "add", "198.51.100.1/24", "dev", "vb"}));
    ASSERT_TRUE(server.ip({"link", "set", "vb", "up"}));

    RealBackend real(client);
    ASSERT_TRUE(real.stack);
    const std::string leases = (real.scratch.path() / "leases").string();
    BackgroundProgram dnsmasq(
        {"ip", "netns", "exec", server.name(), "dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null", "--port=0",
         "--user=root", "--interface=vb", "--bind-interfaces",
         "--dhcp-range=198.51.100.100,198.51.100.150,255.255.255.0,1h", "--dhcp-option=option:router,198.51.100.1",
         "--dhcp-option=option:dns-server,198.51.100.53", "--dhcp-leasefile=" + leases},
        (real.scratch.path() / "dnsmasq.log").string());
    ASSERT_TRUE(dnsmasq.running());
    WindowsNetworkAdapterSystem& system = *real.system;

    ASSERT_EQ(system.adapterNames(), std::vector<std::string>{"va"});
    ASSERT_TRUE(system.enableDhcp("va"));
    ASSERT_TRUE(system.rebind("va"));
    EXPECT_TRUE(system.isDhcpEnabled("va"));
    ASSERT_TRUE(eventually([&] { return client.addresses("va").size() == 1 && !client.defaultRoutes().empty(); }))
        << linkhold::testing::readFile(real.scratch.path() / "dnsmasq.log");
    const std::string leased = client.addresses("va").front();
    EXPECT_EQ(leased.rfind("198.51.100.1", 0), 0u) << leased;  // from the range 100..150
    EXPECT_EQ(client.defaultRoutes(), std::vector<std::string>{"via 198.51.100.1 dev va"});
    EXPECT_TRUE(eventually([&] { return toString(system.primaryDns("va")) == "198.51.100.53"; }));
    EXPECT_EQ(linkhold::testing::readFile(real.resolver()), "nameserver 198.51.100.53\n");
    EXPECT_NE(linkhold::testing::readFile(leases).find(client.hardwareAddress("va")), std::string::npos);

    ASSERT_TRUE(system.setGateway("va", linkhold::ipv4FromValue(0)));
    ASSERT_TRUE(system.setPrimaryDns("va", linkhold::ipv4FromValue(0)));
    ASSERT_TRUE(system.setStaticAddress("va", IPv4Address("198.51.100.20"), IPv4Address("255.255.255.0")));
    ASSERT_TRUE(system.rebind("va"));
    EXPECT_FALSE(system.isDhcpEnabled("va"));
    EXPECT_EQ(client.addresses("va"), std::vector<std::string>{"198.51.100.20/24"});
    EXPECT_TRUE(client.defaultRoutes().empty());
    EXPECT_EQ(linkhold::testing::readFile(real.resolver()), "");
    // The client is gone, so nothing puts the lease back.
    auto pids = platform::net::testing::programOutput({"ip", "netns", "pids", client.name()});
    EXPECT_EQ(pids.value_or("?"), "");
}

}  // namespace
