// The client against the property-server simulator, over the "PRN0:" device and over TCP.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "ClientTestSupport.h"
#include "framework/client/PICLIF.h"
#include "framework/agent/tests/PropertyServerProcess.h"

namespace {

using namespace clienttest;
using namespace displayprefs;

enum class Transport { Device, Tcp };

// A loopback port that nothing listens on.
std::uint16_t closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool isDisconnect(const JSONObject& message) {
    return message.contains(keyDisconnect);
}

class PICLIFTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        server = std::make_unique<PropertyServerProcess>(root_.string());
        ASSERT_TRUE(server->start()) << server->error();
        setenv("PRINTER_DEVICE_DIR", server->deviceFolder().c_str(), 1);
        client = std::make_unique<PICLIF>(factory, manager);
    }
    void TearDown() override {
        client.reset();
        if (server) {
            EXPECT_EQ(server->stop(), 0) << server->error();
        }
        unsetenv("PRINTER_DEVICE_DIR");
        ClientTest::TearDown();
    }

    // Connects and waits until the server has the full send of the new connection, so that steps
    // aimed at the component reach it; the full send's frame, or nothing when that failed.
    std::optional<PropertyServerProcess::Frame> connect(Transport transport) {
        const std::size_t since = server->frameCount();
        const bool connected = transport == Transport::Device
                                   ? client->openStreamDevice(L"PRN0:")
                                   : client->connectTcp(IPv4Address("127.0.0.1"), server->port());
        if (!connected) return std::nullopt;
        return server->waitFrame([](const JSONObject& m) { return agenttest::hasResponses(m); }, since);
    }

    // The first frame from `since` on that carries a response for the key, with the value when given.
    std::optional<PropertyGetResponse> waitResponse(const std::string& key, std::size_t since,
                                                    const std::string& value = {}) {
        std::optional<PropertyGetResponse> found;
        server->waitFrame(
            [&](const JSONObject& m) {
                found = responseFor(m, key);
                return found && (value.empty() || found->value == value);
            },
            since);
        return found && (value.empty() || found->value == value) ? found : std::nullopt;
    }

    std::unique_ptr<PropertyServerProcess> server;
    std::unique_ptr<PICLIF> client;
};

class PICLIFTransportTest : public PICLIFTest, public ::testing::WithParamInterface<Transport> {};

TEST_P(PICLIFTransportTest, ConnectsAsTheComponentAndSendsEveryPropertyFirst) {
    // Added before the connection, as the program's start-up adds the printer address.
    auto early = makeStringProperty("x", "7C7C7C7C-0000-4000-8000-000000000001", "Early", kGroupGUID, kGroupName);
    manager->addProperty(early);
    const auto first = connect(GetParam());
    ASSERT_TRUE(first);
    EXPECT_TRUE(client->connected());
    ASSERT_TRUE(client->agent());
    EXPECT_EQ(first->transport, GetParam() == Transport::Device ? "unix" : "tcp");
    EXPECT_TRUE(responseFor(first->message, early->propertyKey()));
    EXPECT_TRUE(responseFor(first->message, client->agent()->publishingPeriod()->propertyKey()));
    for (const auto& r : responsesOf(first->message)) {
        EXPECT_EQ(r.componentGUID, kComponentGUID);
        EXPECT_EQ(r.componentName, kComponentName);
    }

    // What initialise registers afterwards is published at the agent's cadence.
    client->initialise();
    const std::string firmwareKey = makePropertyKey(piclif::kFirmwareVersionGUID, general_group::kGuid);
    EXPECT_TRUE(waitResponse(firmwareKey, 1, piclif::kFirmwareVersion));
    EXPECT_TRUE(waitResponse(makePropertyKey(kLanguageGUID, kGroupGUID), 1, "english"));
}

TEST_P(PICLIFTransportTest, ASetRequestFromTheServerReachesTheModelOnTheReaderThread) {
    ASSERT_TRUE(connect(GetParam()));
    client->initialise();
    struct Seen {
        std::atomic<bool> notified{false};
        std::atomic<bool> onOwnerThread{true};
    };
    // Shared, as the subscriber outlives this body.
    auto seen = std::make_shared<Seen>();
    const auto owner = std::this_thread::get_id();
    client->displayPreferences()->hourFormat24()->addSubscriber([seen, owner](std::shared_ptr<Property>) {
        seen->onOwnerThread = std::this_thread::get_id() == owner;
        seen->notified = true;
    });

    const std::string key = makePropertyKey(kHourFormat24GUID, kGroupGUID);
    const std::size_t since = server->frameCount();
    ASSERT_TRUE(server->step(std::string("set ") + kComponentGUID + " " + key + " True"));
    EXPECT_TRUE(waitResponse(key, since, "True"));
    EXPECT_TRUE(client->displayPreferences()->hourFormat24()->getValue());
    // The agent's subscriber came first: its publication may reach the server before this one runs.
    EXPECT_TRUE(waitUntil([&] { return seen->notified.load(); }));
    EXPECT_FALSE(seen->onOwnerThread);
}

TEST_P(PICLIFTransportTest, StopSaysDisconnectBeforeTheStreamCloses) {
    const auto first = connect(GetParam());
    ASSERT_TRUE(first);
    client->stop();
    EXPECT_FALSE(client->connected());
    EXPECT_FALSE(client->agent());
    EXPECT_TRUE(server->waitFrame(isDisconnect));
    EXPECT_TRUE(server->waitClosed(first->connection));
}

TEST_P(PICLIFTransportTest, ALaterConnectionHasAReaderOfItsOwn) {
    ASSERT_TRUE(connect(GetParam()));
    client->initialise();
    client->stop();
    ASSERT_TRUE(connect(GetParam()));

    // The new agent answers for what the first one published from the table.
    const std::string key = makePropertyKey(kMeasurementUnitGUID, kGroupGUID);
    ASSERT_TRUE(server->step(std::string("set ") + kComponentGUID + " " + key + " 2"));
    EXPECT_TRUE(waitUntil([&] { return client->displayPreferences()->measurementUnit()->getValue() == 2u; }));
    const std::size_t since = server->frameCount();
    ASSERT_TRUE(server->step(std::string("get ") + kComponentGUID + " " + key));
    EXPECT_TRUE(waitResponse(key, since, "2"));
}

INSTANTIATE_TEST_SUITE_P(Transports, PICLIFTransportTest, ::testing::Values(Transport::Device, Transport::Tcp),
                         [](const auto& info) { return info.param == Transport::Device ? "Device" : "Tcp"; });

TEST_F(PICLIFTest, AFailedAttemptLeavesNoConnectionAndEndsTheEarlierOne) {
    const auto first = connect(Transport::Tcp);
    ASSERT_TRUE(first);

    const std::uint16_t nobody = closedPort();
    struct Attempt {
        const char* what;
        std::function<bool()> connect;
    };
    const Attempt attempts[] = {
        {"missing device", [&] { return client->openStreamDevice(L"PRN7:"); }},
        {"refused TCP", [&] { return client->connectTcp(IPv4Address("127.0.0.1"), nobody); }},
        {"invalid address", [&] { return client->connectTcp(IPv4Address("127.0.1"), server->port()); }},
    };
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.what);
        EXPECT_FALSE(a.connect());
        EXPECT_FALSE(client->connected());
        EXPECT_FALSE(client->agent());
    }
    EXPECT_TRUE(server->waitFrame(isDisconnect));
    EXPECT_TRUE(server->waitClosed(first->connection));
}

TEST_F(PICLIFTest, WithoutAServerTheModelFallsBackAndIsPublishedOnceConnected) {
    client->stop();
    client->initialise();
    auto* dpi = client->displayPreferences()->dotsPerInch();
    ASSERT_TRUE(dpi);
    EXPECT_TRUE(dpi->usesFallback());
    EXPECT_EQ(dpi->getValue(), kFallbackDotsPerInch);
    dpi->setValue(600);
    EXPECT_EQ(dpi->getValue(), 600u);

    // The fallback is a property of this component, under the owner's GUID joined to its own.
    const std::string fallbackKey =
        makePropertyKey(std::string(kPrinterComponentGUID) + "-" + kDotsPerInchGUID, general_group::kGuid);
    ASSERT_TRUE(connect(Transport::Tcp));
    const auto sent = waitResponse(fallbackKey, 0, "600");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->name, "Dots Per Inch");
    EXPECT_EQ(sent->componentGUID, kComponentGUID);
    EXPECT_TRUE(waitResponse(makePropertyKey(piclif::kFirmwareBuildNumberGUID, general_group::kGuid), 0,
                             piclif::kFirmwareBuildNumber));
    for (const auto& f : server->frames()) EXPECT_FALSE(f.message.contains(keyPropertySetRequests));
}

TEST_F(PICLIFTest, TheRemoteDotsPerInchIsReadAndSetThroughItsOwner) {
    ASSERT_TRUE(connect(Transport::Tcp));
    ASSERT_TRUE(server->step(std::string(R"(hold {"Component": ")") + kPrinterComponentGUID + R"(", "GUID": ")" +
                             makePropertyKey(kDotsPerInchGUID, general_group::kGuid) +
                             R"(", "Value": "203", "NameString": "Dots Per Inch", "GroupString": "General"})"));
    // The hold is taken in some time after the step: fetch until the copy is there.
    ASSERT_TRUE(waitUntil([&] {
        return !client->agent()
                    ->getRemoteProperty<UInt32Property>(kPrinterComponentGUID, general_group::kGuid, kDotsPerInchGUID,
                                                        1000)
                    .expired();
    }));

    DisplayPreferences::DotsPerInch dpi(kFallbackDotsPerInch, client->agent(), manager, kPrinterComponentGUID,
                                        kDotsPerInchGUID, "Dots Per Inch", general_group::kGuid, general_group::kName,
                                        1000);
    EXPECT_FALSE(dpi.usesFallback());
    EXPECT_EQ(dpi.getValue(), 203u);

    const std::size_t since = server->frameCount();
    dpi.setValue(600);
    EXPECT_EQ(dpi.getValue(), 600u);
    const auto request =
        server->waitFrame([](const JSONObject& m) { return m.contains(keyPropertySetRequests); }, since);
    ASSERT_TRUE(request);
    PropertySetRequestList requests;
    JSONPICL message;
    message.document() = request->message;
    message.readSetRequests(requests);
    EXPECT_EQ(requests, (PropertySetRequestList{
                            PropertySetRequest(kPrinterComponentGUID, general_group::kGuid, kDotsPerInchGUID, "600")}));
}

TEST(IsIPv4Address, AcceptsOnlyFourDottedNumbersUpTo255) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"", false},       {"192.168.1.256", false}, {"192.168.1.10", true}, {"127.0.1", false},
        {"0.0.0.0", true}, {"1.2.3.4.5", false},     {"a.b.c.d", false},     {"255.255.255.255", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isIPv4Address(c.text), c.valid) << c.text;
}

}  // namespace
