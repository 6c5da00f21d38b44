#include "linkhold/NetworkAdapterSystem.h"

#include "linkhold/IPv4Text.h"
#include "platform/text/Conversions.h"
#include "platform/net/FakeNetworkStack.h"
#include "platform/net/TcpIpParameters.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include "linkhold/tests/TestFiles.h"

namespace {

using linkhold::toString;
using linkhold::WindowsNetworkAdapterSystem;
using platform::net::FakeAdapter;
using platform::net::FakeLease;
using platform::net::FakeNetwork;
using platform::net::FakeNetworkStack;
using registry::Access;
using registry::Hive;
using registry::Key;
using registry::Status;
using registry::Value;
using registry::ValueKind;

FakeAdapter wired(const std::string& name, std::vector<std::uint8_t> mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}) {
    FakeAdapter a;
    a.name = name;
    a.hardwareAddress = std::move(mac);
    a.addresses = {{"198.51.100.10", "255.255.255.0"}};
    a.gateways = {"198.51.100.1"};
    a.dnsServers = {"198.51.100.53", "203.0.113.53"};
    return a;
}

std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class NetworkAdapterSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeNetwork::instance().clear();
        ASSERT_TRUE(db);
    }
    void TearDown() override { FakeNetwork::instance().clear(); }

    // A value as stored, from a connection of its own (so only flushed writes are seen).
    std::optional<Value> stored(const std::string& adapter, const wchar_t* name) {
        auto reader = registry::Database::open(scratch.path() / "registry.db");
        Key key;
        Value value;
        if (Key::open(reader, Hive::LocalMachine, platform::net::tcpIpKeyPath(adapter), Access::Read, key) !=
                Status::Ok ||
            key.queryValue(name, value) != Status::Ok)
            return std::nullopt;
        return value;
    }
    void writeParameter(const std::string& adapter, const wchar_t* name, const std::wstring& text) {
        Key key;
        ASSERT_EQ(Key::create(db, Hive::LocalMachine, platform::net::tcpIpKeyPath(adapter), key), Status::Ok);
        ASSERT_EQ(key.setString(name, text), Status::Ok);
        ASSERT_EQ(key.flush(), Status::Ok);
    }

    // Address, mask, gateway, primary and secondary DNS server as the system reports them.
    std::vector<std::string> configuration(const std::string& name) {
        return {toString(system.ipAddress(name)), toString(system.subnetMask(name)), toString(system.gateway(name)),
                toString(system.primaryDns(name)), toString(system.secondaryDns(name))};
    }

    linkhold::testing::ScratchFolder scratch{"adapter-system"};
    std::shared_ptr<registry::Database> db = registry::Database::open(scratch.path() / "registry.db");
    WindowsNetworkAdapterSystem system{std::make_shared<FakeNetworkStack>(db), db};
};

TEST_F(NetworkAdapterSystemTest, AdaptersAreListedInTheStacksOrderAndFoundOnlyByTheirExactName) {
    EXPECT_TRUE(system.adapterNames().empty());
    FakeNetwork::instance().addAdapter(wired("eth01", {0xAA, 0xBB}));
    FakeNetwork::instance().addAdapter(wired("eth0"));
    FakeNetwork::instance().addAdapter(wired("GS2K0"));
    EXPECT_EQ(system.adapterNames(), (std::vector<std::string>{"eth01", "eth0", "GS2K0"}));

    EXPECT_EQ(system.macAddress("eth0"), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(system.macAddress("eth01"), "AA-BB");
    // A name that is only a prefix of another adapter's, or has one as its prefix, is unknown.
    for (const char* unknown : {"eth", "eth0 ", "ETH0", ""}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(system.macAddress(unknown), "");
        EXPECT_FALSE(system.isConnected(unknown));
        EXPECT_FALSE(system.isDhcpEnabled(unknown));
        EXPECT_EQ(toString(system.ipAddress(unknown)), "0.0.0.0");
        EXPECT_EQ(toString(system.gateway(unknown)), "0.0.0.0");
        EXPECT_EQ(toString(system.primaryDns(unknown)), "0.0.0.0");
        EXPECT_FALSE(system.rebind(unknown));
    }
}

TEST_F(NetworkAdapterSystemTest, CurrentConfigurationIsReported) {
    FakeAdapter a = wired("eth0");
    a.dhcpEnabled = true;
    FakeNetwork::instance().addAdapter(a);
    EXPECT_TRUE(system.isConnected("eth0"));
    EXPECT_TRUE(system.isDhcpEnabled("eth0"));
    EXPECT_EQ(configuration("eth0"), (std::vector<std::string>{"198.51.100.10", "255.255.255.0", "198.51.100.1",
                                                               "198.51.100.53", "203.0.113.53"}));
}

TEST_F(NetworkAdapterSystemTest, AnAdapterWithoutAddressReportsZeroButItsGatewayAndIsConnectedByItsLink) {
    FakeAdapter a = wired("eth0", {});
    a.addresses.clear();
    a.dnsServers = {"198.51.100.53"};
    FakeNetwork::instance().addAdapter(a);
    EXPECT_EQ(toString(system.ipAddress("eth0")), "0.0.0.0");
    EXPECT_EQ(toString(system.subnetMask("eth0")), "0.0.0.0");
    EXPECT_EQ(toString(system.gateway("eth0")), "198.51.100.1");
    EXPECT_EQ(toString(system.secondaryDns("eth0")), "0.0.0.0");
    EXPECT_EQ(system.macAddress("eth0"), "");
    EXPECT_TRUE(system.isConnected("eth0"));

    FakeNetwork::instance().change("eth0", [](FakeAdapter& x) { x.connected = false; });
    EXPECT_FALSE(system.isConnected("eth0"));
}

TEST_F(NetworkAdapterSystemTest, SettersWriteTheTcpIpParametersFlushed) {
    FakeNetwork::instance().addAdapter(wired("eth0"));
    system.adapterNames();  // the stack keeps parameters for every adapter it lists

    ASSERT_TRUE(system.enableDhcp("eth0"));
    EXPECT_EQ(stored("eth0", L"EnableDHCP")->bytes, (std::vector<std::uint8_t>{1, 0, 0, 0}));

    ASSERT_TRUE(system.setStaticAddress("eth0", IPv4Address("203.0.113.7"), IPv4Address("255.255.255.128")));
    EXPECT_EQ(stored("eth0", L"IpAddress")->kind, ValueKind::String);
    EXPECT_EQ(stored("eth0", L"IpAddress")->bytes, bytes(std::string("203.0.113.7") + '\0'));
    EXPECT_EQ(stored("eth0", L"Subnetmask")->bytes, bytes(std::string("255.255.255.128") + '\0'));
    EXPECT_EQ(stored("eth0", L"EnableDHCP")->bytes, (std::vector<std::uint8_t>{0, 0, 0, 0}));

    ASSERT_TRUE(system.setGateway("eth0", IPv4Address("203.0.113.1")));
    EXPECT_EQ(stored("eth0", L"DefaultGateway")->bytes, bytes(std::string("203.0.113.1") + '\0'));
}

TEST_F(NetworkAdapterSystemTest, DnsServersAreATextOrAMultiStringOfTheNonZeroAddresses) {
    FakeNetwork::instance().addAdapter(wired("eth0"));
    system.adapterNames();
    const IPv4Address none = linkhold::ipv4FromValue(0);
    const IPv4Address a("198.51.100.53"), b("203.0.113.53");
    struct Case {
        const char* what;
        bool multi;
        IPv4Address primary, secondary;
        ValueKind kind;
        std::string stored;
    };
    const Case cases[] = {
        {"primary alone", false, a, none, ValueKind::String, std::string("198.51.100.53") + '\0'},
        {"primary 0", false, none, none, ValueKind::String, std::string(1, '\0')},
        {"both", true, a, b, ValueKind::MultiString,
         std::string("198.51.100.53") + '\0' + "203.0.113.53" + '\0' + '\0'},
        {"secondary alone", true, none, b, ValueKind::MultiString, std::string("203.0.113.53\0\0", 14)},
        {"both 0", true, none, none, ValueKind::MultiString, std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.multi ? system.setDnsServers("eth0", c.primary, c.secondary)
                            : system.setPrimaryDns("eth0", c.primary));
        auto value = stored("eth0", L"DNS");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->kind, c.kind);
        EXPECT_EQ(value->bytes, bytes(c.stored));
    }
}

TEST_F(NetworkAdapterSystemTest, SettersFailWithoutTheAdaptersKeyAndNeverCreateIt) {
    FakeAdapter a = wired("eth0");
    a.hasTcpIpKey = false;
    FakeNetwork::instance().addAdapter(a);
    system.adapterNames();
    const IPv4Address address("198.51.100.20");
    EXPECT_FALSE(system.enableDhcp("eth0"));
    EXPECT_FALSE(system.setStaticAddress("eth0", address, IPv4Address("255.255.255.0")));
    EXPECT_FALSE(system.setGateway("eth0", address));
    EXPECT_FALSE(system.setPrimaryDns("eth0", address));
    EXPECT_FALSE(system.setDnsServers("eth0", address, address));
    EXPECT_FALSE(system.rebind("eth0"));
    Key key;
    EXPECT_EQ(Key::open(db, Hive::LocalMachine, platform::net::tcpIpKeyPath("eth0"), Access::Read, key),
              Status::NotFound);
}

TEST_F(NetworkAdapterSystemTest, RebindAppliesTheStaticParameters) {
    FakeNetwork::instance().addAdapter(wired("eth0"));
    system.adapterNames();
    ASSERT_TRUE(system.setDnsServers("eth0", IPv4Address("203.0.113.53"), IPv4Address("203.0.113.54")));
    ASSERT_TRUE(system.setGateway("eth0", IPv4Address("203.0.113.1")));
    ASSERT_TRUE(system.setStaticAddress("eth0", IPv4Address("203.0.113.7"), IPv4Address("255.255.255.0")));
    // Written, not yet applied.
    EXPECT_EQ(toString(system.ipAddress("eth0")), "198.51.100.10");

    ASSERT_TRUE(system.rebind("eth0"));
    EXPECT_FALSE(system.isDhcpEnabled("eth0"));
    EXPECT_EQ(configuration("eth0"), (std::vector<std::string>{"203.0.113.7", "255.255.255.0", "203.0.113.1",
                                                               "203.0.113.53", "203.0.113.54"}));
}

TEST_F(NetworkAdapterSystemTest, RebindToDhcpTakesTheLease) {
    FakeAdapter a = wired("eth0");
    a.lease = FakeLease{"198.51.100.77", "255.255.255.0", "198.51.100.1", {"198.51.100.2"}};
    FakeNetwork::instance().addAdapter(a);
    system.adapterNames();
    ASSERT_TRUE(system.enableDhcp("eth0"));
    ASSERT_TRUE(system.rebind("eth0"));
    EXPECT_TRUE(system.isDhcpEnabled("eth0"));
    EXPECT_EQ(toString(system.ipAddress("eth0")), "198.51.100.77");
    EXPECT_EQ(toString(system.primaryDns("eth0")), "198.51.100.2");
    EXPECT_EQ(toString(system.secondaryDns("eth0")), "0.0.0.0");
}

TEST_F(NetworkAdapterSystemTest, RebindRefusesMalformedParametersAndChangesNothing) {
    FakeNetwork::instance().addAdapter(wired("eth0"));
    system.adapterNames();
    ASSERT_TRUE(system.setStaticAddress("eth0", IPv4Address("203.0.113.7"), IPv4Address("255.255.255.0")));
    struct Case {
        const wchar_t* value;
        std::wstring text;
    };
    const Case cases[] = {
        {L"Subnetmask", L"255.0.255.0"},       // bits not contiguous
        {L"IpAddress", L"203.0.113"},          // not an address
        {L"DefaultGateway", L"198.51.100.1"},  // off the adapter's subnet
        {L"DNS", L"not a server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::text::toUtf8(c.text));
        ASSERT_TRUE(system.setStaticAddress("eth0", IPv4Address("203.0.113.7"), IPv4Address("255.255.255.0")));
        ASSERT_TRUE(system.setGateway("eth0", IPv4Address("203.0.113.1")));
        ASSERT_TRUE(system.setPrimaryDns("eth0", IPv4Address("203.0.113.53")));
        writeParameter("eth0", c.value, c.text);
        EXPECT_FALSE(system.rebind("eth0"));
        EXPECT_EQ(FakeNetwork::instance().adapter("eth0")->rebinds, 0u);
        EXPECT_EQ(toString(system.ipAddress("eth0")), "198.51.100.10");
    }
}

TEST_F(NetworkAdapterSystemTest, RebindReportsARefusalOfTheStackAndTooLongNames) {
    FakeAdapter a = wired("eth0");
    a.refuseRebind = true;
    FakeNetwork::instance().addAdapter(a);
    FakeNetwork::instance().addAdapter(wired(std::string(261, 'e')));
    system.adapterNames();
    EXPECT_FALSE(system.rebind("eth0"));
    EXPECT_FALSE(system.rebind(std::string(261, 'e')));
    EXPECT_EQ(FakeNetwork::instance().adapter(std::string(261, 'e'))->rebinds, 0u);
}

TEST_F(NetworkAdapterSystemTest, HostNameIsWrittenOnlyWhereTheIdentKeyHasOneAndItDiffers) {
    auto name = [&]() -> std::wstring {
        Key key;
        std::wstring value;
        if (Key::open(db, Hive::LocalMachine, L"Ident", Access::Read, key) != Status::Ok ||
            key.queryString(L"Name", value) != Status::Ok)
            return L"<none>";
        return value;
    };
    system.setHostName("printer-7");
    EXPECT_EQ(name(), L"<none>");  // no key: nothing made

    Key ident;
    ASSERT_EQ(Key::create(db, Hive::LocalMachine, L"Ident", ident), Status::Ok);
    ASSERT_EQ(ident.flush(), Status::Ok);
    system.setHostName("printer-7");
    EXPECT_EQ(name(), L"<none>");  // no name to read: nothing written

    ASSERT_EQ(ident.setString(L"Name", L"old"), Status::Ok);
    ASSERT_EQ(ident.flush(), Status::Ok);
    system.setHostName("printer-7");
    EXPECT_EQ(name(), L"printer-7");
    for (const std::string& refused : {std::string(500, 'h'), std::string()}) {
        system.setHostName(refused);
        EXPECT_EQ(name(), L"printer-7");
    }
    system.setHostName(std::string(499, 'h'));
    EXPECT_EQ(name(), std::wstring(499, L'h'));
}

}  // namespace
