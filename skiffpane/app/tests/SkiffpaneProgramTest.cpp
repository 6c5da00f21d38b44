// The program as it runs on the printer's display, against the property server (on its own port,
// 9102, inside a network namespace of the test's) and the upgrader simulator; and the application
// object's connection step in the test process.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <set>
#include <thread>

#include "framework/client/LocalPreferences.h"
#include "framework/picl/JSONPICL.h"
#include "framework/props/PropertyFile.h"
#include "framework/socket/TcpConnector.h"
#include "framework/socket/testing/SwampedListener.h"
#include "framework/agent/tests/PropertyServerProcess.h"
#include "framework/client/tests/ClientTestSupport.h"
#include "framework/props/tests/TempPrinterRoot.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "platform/net/testing/TestNetworkNamespace.h"
#include "platform/text/Conversions.h"
#include "skiffpane/app/KWUpgradeApp.h"
#include "skiffpane/app/Startup.h"
#include "skiffpane/app/tests/ChildProcess.h"
#include "skiffpane/tests/QtTestSupport.h"

namespace skiffpane {
namespace {

using namespace std::chrono_literals;
using clienttest::responseFor;
using platform::net::testing::EnterNetworkNamespace;
using platform::net::testing::TestNetworkNamespace;
using testing::Program;
using upgrader_sim::testing::UpgraderSimProcess;

bool fromComponent(const JSONObject& message) {
    const auto it = message.find(keyPropertyGetResponses);
    if (it == message.end() || !it->second.isArray()) return false;
    for (const auto& entry : it->second.arrayValue)
        if (entry.isObject()) {
            const auto component = entry.objectValue.find("Component");
            if (component != entry.objectValue.end() && component->second.isString() &&
                component->second.stringValue == kComponentGUID)
                return true;
        }
    return false;
}

// The test inside a network namespace of its own, where port 9102 is free.
class InNamespaceTest : public TempPrinterRoot {
protected:
    void SetUp() override {
        TempPrinterRoot::SetUp();
        temp_.emplace();  // after the root, whose sockets' paths must stay short
        testing::guiApplication();
        setupConfiguration(kComponentName, kComponentGUID, kComponentDisplayName);
        ns_ = std::make_unique<TestNetworkNamespace>();
        if (!ns_->ok()) GTEST_SKIP() << ns_->why();
        ASSERT_TRUE(ns_->ip({"link", "set", "lo", "up"}));
        inside_ = std::make_unique<EnterNetworkNamespace>(ns_->name());
        ASSERT_TRUE(inside_->ok());
    }
    void TearDown() override {
        inside_.reset();
        ns_.reset();
        TempPrinterRoot::TearDown();
    }

    void saveAddress(const std::string& address) {
        using namespace localprefs;
        ASSERT_TRUE(writePropertyFile(appPreferencesPath(), makePropertyKey(kPrinterIPAddressGUID, kGroupGUID) + "|" +
                                                                kGroupName +
                                                                ":Connected Printer IP Address=" + address + "\n"));
    }

    std::string output() const { return (root_ / "skiffpane.out").string(); }
    std::string outputText() const { return readBytes(platform::text::toWide(output())); }

    platform::ipc::testing::ScopedIpcPrefix prefix_;
    std::optional<testing::TestTempFolder> temp_;
    std::unique_ptr<TestNetworkNamespace> ns_;
    std::unique_ptr<EnterNetworkNamespace> inside_;
};

class ProgramTest : public InNamespaceTest {
protected:
    void SetUp() override {
        InNamespaceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        server_ = std::make_unique<PropertyServerProcess>(root_.string(), "", piclTcpPort);
        ASSERT_TRUE(server_->start()) << server_->error();
    }
    void TearDown() override {
        if (server_) server_->stop();
        server_.reset();
        InNamespaceTest::TearDown();
    }

    // The server's connection number of a new connection made now: 1 when nobody connected before.
    int nextConnection() {
        auto socket = TcpConnector().connect(IPv4Address("127.0.0.1"), piclTcpPort);
        if (!socket) return 0;
        const std::size_t since = server_->frameCount();
        JSONPICL hello;
        auto responses = std::make_unique<PropertyGetResponseList>();
        responses->emplace_back("5E5E5E5E-0000-4000-8000-00000000AAAA", "Probe", "G", "Group", "P", "Probe", "1");
        hello.addGetResponses(std::move(responses));
        hello.exportFrame(*socket);
        const auto frame = server_->waitFrame([](const JSONObject&) { return true; }, since);
        return frame ? frame->connection : 0;
    }

    // The first frame in which the program publishes the key, with the value when one is given.
    std::optional<PropertyServerProcess::Frame> published(const std::string& key, const std::string& value = {},
                                                          std::chrono::milliseconds timeout = 30s) {
        return server_->waitFrame(
            [&](const JSONObject& m) {
                const auto r = fromComponent(m) ? responseFor(m, key) : std::nullopt;
                return r && (value.empty() || r->value == value);
            },
            0, timeout);
    }

    std::unique_ptr<PropertyServerProcess> server_;
};

const std::string kAddressKey = makePropertyKey(localprefs::kPrinterIPAddressGUID, localprefs::kGroupGUID);

TEST_F(ProgramTest, OnlyAValidSavedAddressIsTried) {
    const struct {
        const char* address;
        bool connects;
    } cases[] = {
        {"", false},
        {"127.0.1", false},  // three numbers, which a lenient parser would take for 127.0.0.1
        {"127.0.0.1", true},
    };
    int connections = 0;  // that the server has seen
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        saveAddress(c.address);
        const std::size_t since = server_->frameCount();
        KWUpgradeApp app;
        EXPECT_EQ(app.client()->connected(), c.connects);
        EXPECT_TRUE(app.client()->displayPreferences());
        if (c.connects) {
            EXPECT_TRUE(server_->waitFrame(fromComponent, since));
        } else {
            // Had the program connected, the probe would come one later.
            EXPECT_EQ(nextConnection(), connections + 1);
        }
        ++connections;
    }
}

TEST_F(ProgramTest, TheProgramShowsTheUpgradeAndEndsWithIt) {
    saveAddress("127.0.0.1");
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    Program program(output());
    ASSERT_TRUE(program.started());

    // Its component is published, the saved address with the full send.
    const auto first = published(kAddressKey, "127.0.0.1");
    ASSERT_TRUE(first) << outputText();
    EXPECT_TRUE(published(makePropertyKey(displayprefs::kLanguageGUID, displayprefs::kGroupGUID), "english"));
    EXPECT_TRUE(
        published(makePropertyKey(piclif::kFirmwareVersionGUID, general_group::kGuid), piclif::kFirmwareVersion));

    // The completed upgrade's screen counts down and then asks for the reboot.
    ASSERT_TRUE(sim.step("package-info 1.3.0 XY-200 EU"));
    ASSERT_TRUE(sim.step("post PackageInfo UpgradeCompleted"));
    ASSERT_TRUE(sim.step("expect-command RebootPrinter 90000", 120s)) << outputText();

    // Asked to close, the screens say so and the program ends, saying goodbye to the server.
    ASSERT_TRUE(sim.step("request-close 30000"));
    ASSERT_TRUE(sim.step("expect-command UiExiting 30000"));
    EXPECT_EQ(program.wait(30s), 0) << outputText();
    EXPECT_TRUE(server_->waitFrame([](const JSONObject& m) { return m.contains(keyDisconnect); }));
    EXPECT_TRUE(server_->waitClosed(first->connection));
}

TEST_F(ProgramTest, ASecondStartEndsAndLeavesTheFirstRunning) {
    saveAddress("127.0.0.1");
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    Program first(output());
    ASSERT_TRUE(published(kAddressKey)) << outputText();

    Program second(output());
    EXPECT_EQ(second.wait(30s), 0) << outputText();
    EXPECT_EQ(first.wait(0ms), -1);  // still running

    std::set<int> connections;
    for (const auto& f : server_->frames())
        if (fromComponent(f.message)) connections.insert(f.connection);
    EXPECT_EQ(connections.size(), 1u);

    ASSERT_TRUE(sim.step("request-close 30000"));
    EXPECT_EQ(first.wait(30s), 0) << outputText();
    // Once it has ended, the program starts again.
    Program third(output());
    EXPECT_TRUE(server_->waitFrame([&](const JSONObject& m) { return fromComponent(m); }, server_->frameCount(), 30s));
}

// SIGTERM and SIGINT end the program as its screens do: the server floods it with sets, a stored
// value is published, then the signal; the program ends with 0, says "Disconnect" and has written
// the value into its property file, every time.
TEST_F(ProgramTest, SigtermAndSigintEndItAsItsScreensDo) {
    const std::string zones = "E96B0063-C2EF-4545-92E1-AC4990BA1B37:";
    const std::string flooded = zones + "1ACE8409-C525-41D7-89F7-023AD44BBA72";
    const std::string stored = zones + "8D6BC3E1-3943-4E0D-97E7-601690F93C1E";
    std::string flood = std::string("send Skiffpane {\"") + keyPropertySetRequests + "\": [";
    for (int i = 0; i < 50; ++i)
        flood += std::string(i ? ", " : "") + "{\"Component\": \"" + kComponentGUID + "\", \"GUID\": \"" + flooded +
                 "\", \"Value\": \"" + (i % 2 ? "True" : "False") + "\"}";
    flood += "]}";
    constexpr int kFloodFrames = 100;

    saveAddress("127.0.0.1");
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    int run = 0;
    for (const auto& [signal, runs] : {std::pair{SIGTERM, 20}, std::pair{SIGINT, 5}}) {
        for (int n = 0; n < runs; ++n, ++run) {
            SCOPED_TRACE(std::string(signal == SIGTERM ? "SIGTERM" : "SIGINT") + " run " + std::to_string(n));
            const std::size_t since = server_->frameCount();
            Program program(output());
            const auto attached = server_->waitFrame(fromComponent, since, 30s);
            ASSERT_TRUE(attached) << outputText();
            const std::string value = run % 2 ? "False" : "True";  // never the value stored before
            const std::size_t sent = server_->frameCount("out");
            for (int i = 0; i < kFloodFrames; ++i) ASSERT_TRUE(server_->step(flood));
            ASSERT_TRUE(server_->step("set Skiffpane " + stored + " " + value));
            for (int i = 0; i < kFloodFrames; ++i) ASSERT_TRUE(server_->step(flood));
            ASSERT_TRUE(
                server_->waitFrame([](const JSONObject&) { return true; }, sent + 2 * kFloodFrames, 60s, "out"));
            ASSERT_TRUE(server_->waitFrame(
                [&](const JSONObject& m) {
                    const auto r = fromComponent(m) ? responseFor(m, stored) : std::nullopt;
                    return r && r->value == value;
                },
                since, 30s));

            ASSERT_TRUE(program.signal(signal));
            EXPECT_EQ(program.wait(30s), 0) << outputText();
            EXPECT_TRUE(server_->waitClosed(attached->connection));
            int farewells = 0;
            for (const auto& f : server_->frames())
                farewells +=
                    f.connection == attached->connection && f.direction == "in" && f.message.contains(keyDisconnect);
            EXPECT_EQ(farewells, 1);
            PropertyFileMap file;
            EXPECT_TRUE(loadPropertyFile(appPreferencesPath(), file));
            EXPECT_EQ(file[stored].value, value);
        }
    }
}

// A saved printer address whose listener never answers: its queue is full, so the host drops the
// connect's every SYN, as for a printer that is switched off.
class UnansweredPrinterTest : public InNamespaceTest {
protected:
    void SetUp() override {
        InNamespaceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        printer_ = std::make_unique<sockettest::SwampedListener>(piclTcpPort);
        ASSERT_TRUE(printer_->full());
        saveAddress("127.0.0.1");
    }
    void TearDown() override {
        printer_.reset();
        InNamespaceTest::TearDown();
    }

    std::unique_ptr<sockettest::SwampedListener> printer_;
};

TEST_F(UnansweredPrinterTest, TheScreensComeUpAndFollowTheUpgraderAllTheSame) {
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    Program program(output());
    ASSERT_TRUE(program.started());
    // The host alone would wait for over two minutes; the connection gives up within seconds.
    ASSERT_TRUE(sim.step("request-close 60000", 70s)) << outputText();
    ASSERT_TRUE(sim.step("expect-command UiExiting 30000", 40s));
    EXPECT_EQ(program.wait(30s), 0) << outputText();

    // In the test process, likewise: the application object is made, not connected.
    auto app = std::async(std::launch::async, [] { return std::make_unique<KWUpgradeApp>(); });
    ASSERT_EQ(app.wait_for(60s), std::future_status::ready);
    EXPECT_FALSE(app.get()->client()->connected());
}

}  // namespace
}  // namespace skiffpane
