#include "linkhold/NetworkAdapter.h"

#include "platform/net/FakeNetworkStack.h"
#include "platform/net/TcpIpParameters.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include "linkhold/tests/TestFiles.h"

#include <cstdlib>

namespace {

namespace guid = linkhold::adapter_guid;
using linkhold::NetworkAdapter;
using linkhold::WindowsNetworkAdapterSystem;
using platform::net::FakeAdapter;
using platform::net::FakeLease;
using platform::net::FakeNetwork;
using platform::net::FakeNetworkStack;

const std::wstring kPropertyFile = L"/Store/LinkholdProperties.ini";
const std::wstring kOverrideFile = L"/Store/LinkholdOverrideProperties.ini";
const std::string kGroup = "Adaptereth0";

FakeAdapter eth0() {
    FakeAdapter a;
    a.name = "eth0";
    a.hardwareAddress = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01};
    a.addresses = {{"198.51.100.10", "255.255.255.0"}};
    a.gateways = {"198.51.100.1"};
    a.dnsServers = {"198.51.100.53"};
    return a;
}

class NetworkAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("PRINTER_ROOT", scratch.path().c_str(), 1);
        FakeNetwork::instance().clear();
        startManager();
    }
    void TearDown() override {
        adapter.reset();
        manager.reset();
        FakeNetwork::instance().clear();
        ::unsetenv("PRINTER_ROOT");
    }

    // A start of the service as far as one adapter goes: the manager loads the property file.
    void startManager() {
        adapter.reset();
        if (manager) manager->flushStores();
        manager.reset();
        manager = std::make_shared<PropertyManager>(factory, 251, 251, kPropertyFile, kOverrideFile);
    }
    void makeAdapter() { adapter = NetworkAdapter::make("eth0", manager, kGroup, system); }

    std::shared_ptr<Property> property(const char* id, const std::string& group = kGroup) {
        auto p = manager->findProperty(id, group);
        EXPECT_TRUE(p) << id;
        return p;
    }
    std::string value(const char* id, const std::string& group = kGroup) {
        auto p = property(id, group);
        return p ? p->getValueString() : "<none>";
    }
    void set(const char* id, const std::string& text) { property(id)->setValueString(text); }
    void requestStatic(const std::string& address, const std::string& mask, const std::string& gateway,
                       const std::string& primary, const std::string& secondary) {
        set(guid::kIsDhcpEnable, "False");
        set(guid::kIpAddress, address);
        set(guid::kSubnetMask, mask);
        set(guid::kGateway, gateway);
        set(guid::kPrimaryDns, primary);
        set(guid::kSecondaryDns, secondary);
    }
    void submit() { set(guid::kSubmitConfig, "True"); }

    std::optional<registry::Value> stored(const wchar_t* name) {
        registry::Key key;
        registry::Value v;
        if (registry::Key::open(db, registry::Hive::LocalMachine, platform::net::tcpIpKeyPath("eth0"),
                                registry::Access::Read, key) != registry::Status::Ok ||
            key.queryValue(name, v) != registry::Status::Ok)
            return std::nullopt;
        return v;
    }
    unsigned rebinds() { return FakeNetwork::instance().adapter("eth0")->rebinds; }
    std::string currentAddress() {
        auto a = FakeNetwork::instance().adapter("eth0");
        return a->addresses.empty() ? "" : a->addresses.front().address;
    }

    linkhold::testing::ScratchFolder scratch{"adapter"};
    std::shared_ptr<ThreadFactory> factory = std::make_shared<ThreadFactory>(253);
    std::shared_ptr<registry::Database> db = registry::Database::open(scratch.path() / "registry.db");
    std::shared_ptr<WindowsNetworkAdapterSystem> system =
        std::make_shared<WindowsNetworkAdapterSystem>(std::make_shared<FakeNetworkStack>(db), db);
    std::shared_ptr<PropertyManager> manager;
    std::shared_ptr<NetworkAdapter> adapter;
};

TEST_F(NetworkAdapterTest, EnumerationMakesTheAdapterListAndTellsWirelessAdaptersByTheirNamesStart) {
    for (const char* name : {"eth0", "GS2K0", "xGS2K"}) {
        FakeAdapter a = eth0();
        a.name = name;
        FakeNetwork::instance().addAdapter(a);
    }
    std::vector<std::string> madeWireless;
    auto result = linkhold::enumerateAdapters(
        manager, system,
        [&](const std::string& name, const std::shared_ptr<PropertyManager>& m, const std::string& group,
            const std::shared_ptr<linkhold::NetworkAdapterSystem>& s) {
            madeWireless.push_back(name);
            return NetworkAdapter::make(name, m, group, s);
        });
    ASSERT_EQ(result.adapters.size(), 3u);
    EXPECT_EQ(result.adapters[1]->adapterName(), "GS2K0");
    EXPECT_EQ(madeWireless, std::vector<std::string>{"GS2K0"});
    EXPECT_EQ(result.wirelessGroups, std::vector<std::string>{"AdapterGS2K0"});

    PropertyList all;
    manager->getGroupProperties(all, guid::kAllAdaptersGroup);
    ASSERT_EQ(all.size(), 3u);
    for (const auto& [group, wireless] :
         {std::pair{"Adaptereth0", "False"}, {"AdapterGS2K0", "True"}, {"AdapterxGS2K", "False"}}) {
        SCOPED_TRACE(group);
        auto entry = property(group, guid::kAllAdaptersGroup);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->getValueString(), group);
        EXPECT_EQ(entry->getName(), group);
        EXPECT_EQ(entry->getGroupName(), "All Adapters Group");
        EXPECT_EQ(value(guid::kIsWireless, group), wireless);
        EXPECT_EQ(property(guid::kIsWireless, group)->getGroupName(), group);
    }
}

TEST_F(NetworkAdapterTest, WithoutStoredConfigurationThePropertiesShowTheCurrentOneAndNothingIsApplied) {
    FakeNetwork::instance().addAdapter(eth0());
    makeAdapter();
    const std::pair<const char*, const char*> expected[] = {
        {guid::kIsConnected, "True"},
        {guid::kIsDhcpEnable, "False"},
        {guid::kName, "eth0"},
        {guid::kMacAddress, "02-00-5E-10-00-01"},
        {guid::kIpAddress, "198.51.100.10"},
        {guid::kSubnetMask, "255.255.255.0"},
        {guid::kGateway, "198.51.100.1"},
        {guid::kPrimaryDns, "198.51.100.53"},
        {guid::kSecondaryDns, ""},
        {guid::kSubmitConfig, "False"},
        {guid::kSubmittedConfigStatus, "True"},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(value(id), text) << id;
    EXPECT_EQ(property(guid::kIpAddress)->getName(), "IpAddress");
    EXPECT_EQ(rebinds(), 0u);
}

TEST_F(NetworkAdapterTest, StoredStaticConfigurationIsAppliedAtTheFirstStartThatFindsTheAdapterConnected) {
    FakeNetwork::instance().addAdapter(eth0());
    makeAdapter();
    requestStatic("203.0.113.7", "255.255.255.0", "203.0.113.1", "203.0.113.53", "203.0.113.54");

    FakeNetwork::instance().change("eth0", [](FakeAdapter& a) { a.connected = false; });
    startManager();
    makeAdapter();
    // Disconnected: the requested configuration waits in the properties.
    EXPECT_EQ(rebinds(), 0u);
    EXPECT_EQ(value(guid::kIpAddress), "203.0.113.7");
    EXPECT_EQ(value(guid::kIsConnected), "False");

    FakeNetwork::instance().change("eth0", [](FakeAdapter& a) { a.connected = true; });
    adapter->update();
    EXPECT_EQ(rebinds(), 1u);
    EXPECT_EQ(currentAddress(), "203.0.113.7");
    EXPECT_EQ(FakeNetwork::instance().adapter("eth0")->dnsServers,
              (std::vector<std::string>{"203.0.113.53", "203.0.113.54"}));
    EXPECT_EQ(value(guid::kIsConnected), "True");

    // Only once per run: later updates mirror the operating system.
    FakeNetwork::instance().change("eth0", [](FakeAdapter& a) { a.addresses = {{"203.0.113.99", "255.255.255.0"}}; });
    adapter->update();
    EXPECT_EQ(rebinds(), 1u);
    EXPECT_EQ(value(guid::kIpAddress), "203.0.113.99");
    startManager();
    makeAdapter();
    EXPECT_EQ(rebinds(), 1u);  // what was mirrored was also stored, so it is current
}

TEST_F(NetworkAdapterTest, ASubmittedConfigurationIsKeptWholeAlsoWhereItEqualsWhatWasShown) {
    FakeNetwork::instance().addAdapter(eth0());
    makeAdapter();
    // Only the address differs from what the adapter showed.
    requestStatic("198.51.100.20", "255.255.255.0", "198.51.100.1", "198.51.100.53", "");
    submit();
    ASSERT_EQ(value(guid::kSubmittedConfigStatus), "True");

    // The link loses its configuration while the service is down.
    FakeNetwork::instance().change("eth0", [](FakeAdapter& a) {
        a.addresses.clear();
        a.gateways.clear();
        a.dnsServers.clear();
    });
    startManager();
    makeAdapter();
    const auto now = FakeNetwork::instance().adapter("eth0");
    ASSERT_EQ(now->addresses.size(), 1u);
    EXPECT_EQ(now->addresses.front().address, "198.51.100.20");
    EXPECT_EQ(now->addresses.front().mask, "255.255.255.0");
    EXPECT_EQ(now->gateways, std::vector<std::string>{"198.51.100.1"});
    EXPECT_EQ(now->dnsServers, std::vector<std::string>{"198.51.100.53"});
}

TEST_F(NetworkAdapterTest, AConfigurationDifferingOnlyInTheGatewayIsCurrentAndTakesTheCurrentGateway) {
    FakeNetwork::instance().addAdapter(eth0());
    makeAdapter();
    set(guid::kGateway, "198.51.100.254");
    startManager();
    makeAdapter();
    EXPECT_EQ(rebinds(), 0u);
    EXPECT_EQ(value(guid::kGateway), "198.51.100.1");
}

TEST_F(NetworkAdapterTest, RequestedDhcpIsCurrentOnlyWhenTheAdapterRunsDhcp) {
    FakeAdapter a = eth0();
    a.lease = FakeLease{"198.51.100.150", "255.255.255.0", "198.51.100.1", {}};
    FakeNetwork::instance().addAdapter(a);
    makeAdapter();
    set(guid::kIsDhcpEnable, "True");
    EXPECT_FALSE(adapter->isConfigurationCurrent());
    startManager();
    makeAdapter();
    EXPECT_EQ(rebinds(), 1u);
    EXPECT_TRUE(FakeNetwork::instance().adapter("eth0")->dhcpEnabled);
    EXPECT_TRUE(adapter->isConfigurationCurrent());
    // Requested static against a running DHCP client is never current.
    set(guid::kIsDhcpEnable, "False");
    EXPECT_FALSE(adapter->isConfigurationCurrent());
}

TEST_F(NetworkAdapterTest, SubmitConfigWritesTheRequestedStaticConfigurationAndReportsTheOutcome) {
    FakeNetwork::instance().addAdapter(eth0());
    makeAdapter();
    struct Case {
        const char* what;
        std::string secondary;
        registry::ValueKind dnsKind;
    };
    for (const Case& c : {Case{"one server", "", registry::ValueKind::String},
                          Case{"two servers", "203.0.113.54", registry::ValueKind::MultiString}}) {
        SCOPED_TRACE(c.what);
        requestStatic("203.0.113.7", "255.255.255.128", "203.0.113.1", "203.0.113.53", c.secondary);
        const unsigned before = rebinds();
        submit();
        EXPECT_EQ(value(guid::kSubmittedConfigStatus), "True");
        EXPECT_EQ(rebinds(), before + 1);
        EXPECT_EQ(stored(L"DNS")->kind, c.dnsKind);
        EXPECT_EQ(stored(L"EnableDHCP")->bytes, (std::vector<std::uint8_t>{0, 0, 0, 0}));
        EXPECT_EQ(currentAddress(), "203.0.113.7");
        EXPECT_EQ(FakeNetwork::instance().adapter("eth0")->addresses.front().mask, "255.255.255.128");
        EXPECT_EQ(FakeNetwork::instance().adapter("eth0")->gateways, std::vector<std::string>{"203.0.113.1"});
    }
}

TEST_F(NetworkAdapterTest, SubmitConfigForDhcpSwitchesItOnAndKeepsTheStaticValues) {
    FakeAdapter a = eth0();
    a.lease = FakeLease{"198.51.100.150", "255.255.255.0", "198.51.100.1", {}};
    FakeNetwork::instance().addAdapter(a);
    makeAdapter();
    set(guid::kIsDhcpEnable, "True");
    submit();
    EXPECT_EQ(value(guid::kSubmittedConfigStatus), "True");
    EXPECT_EQ(stored(L"EnableDHCP")->bytes, (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_FALSE(stored(L"IpAddress"));
    EXPECT_EQ(currentAddress(), "198.51.100.150");
    EXPECT_EQ(value(guid::kIpAddress), "198.51.100.10");
    adapter->update();
    EXPECT_EQ(value(guid::kIpAddress), "198.51.100.150");
}

TEST_F(NetworkAdapterTest, AnAddressMaskOrGatewayThatDoesNotParseRefusesTheTaskBeforeAnythingIsWritten) {
    FakeNetwork::instance().addAdapter(eth0());
    makeAdapter();
    struct Case {
        const char* address;
        const char* mask;
        const char* gateway;
    };
    for (const Case& c :
         {Case{"203.0.113", "255.255.255.0", "203.0.113.1"}, Case{"203.0.113.7", "", "203.0.113.1"},
          Case{"", "255.255.255.0", "203.0.113.1"}, Case{"203.0.113.7", "255.255.255.256", "203.0.113.1"},
          Case{"203.0.113.7", "255.255.255.0", "198.51.100.x"}, Case{"203.0.113.7", "255.255.255.0", " "}}) {
        SCOPED_TRACE(std::string(c.address) + " " + c.mask + " " + c.gateway);
        requestStatic(c.address, c.mask, c.gateway, "203.0.113.53", "");
        submit();
        EXPECT_EQ(value(guid::kSubmittedConfigStatus), "False");
        EXPECT_FALSE(stored(L"IpAddress"));
        EXPECT_FALSE(stored(L"DefaultGateway"));
        EXPECT_FALSE(stored(L"DNS"));
        EXPECT_EQ(rebinds(), 0u);
        EXPECT_EQ(FakeNetwork::instance().adapter("eth0")->gateways, std::vector<std::string>{"198.51.100.1"});
        EXPECT_EQ(value(guid::kIpAddress), c.address);  // the request stays as it was given
    }
}

TEST_F(NetworkAdapterTest, AnEmptyGatewayIsAStaticConfigurationWithoutOne) {
    FakeNetwork::instance().addAdapter(eth0());
    makeAdapter();
    requestStatic("203.0.113.7", "255.255.255.0", "", "", "");
    submit();
    EXPECT_EQ(value(guid::kSubmittedConfigStatus), "True");
    EXPECT_EQ(currentAddress(), "203.0.113.7");
    EXPECT_TRUE(FakeNetwork::instance().adapter("eth0")->gateways.empty());
}

TEST_F(NetworkAdapterTest, AFailedStepReportsFalseAndTheNextSuccessTrue) {
    FakeNetwork::instance().addAdapter(eth0());
    makeAdapter();
    requestStatic("203.0.113.7", "255.255.255.0", "203.0.113.1", "", "");
    FakeNetwork::instance().change("eth0", [](FakeAdapter& a) { a.refuseRebind = true; });
    submit();
    EXPECT_EQ(value(guid::kSubmittedConfigStatus), "False");
    // What was written before the failing step stays written.
    EXPECT_EQ(stored(L"IpAddress")->bytes,
              (std::vector<std::uint8_t>{'2', '0', '3', '.', '0', '.', '1', '1', '3', '.', '7', 0}));

    FakeNetwork::instance().change("eth0", [](FakeAdapter& a) { a.refuseRebind = false; });
    submit();
    EXPECT_EQ(value(guid::kSubmittedConfigStatus), "True");
}

TEST_F(NetworkAdapterTest, ATriggerSetAfterTheAdapterIsGoneDoesNothing) {
    FakeNetwork::instance().addAdapter(eth0());
    makeAdapter();
    requestStatic("203.0.113.7", "", "", "", "");
    adapter.reset();
    submit();
    EXPECT_EQ(value(guid::kSubmittedConfigStatus), "True");
    EXPECT_EQ(rebinds(), 0u);
}

}  // namespace
