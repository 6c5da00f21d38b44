// The agent against the property-server simulator, over the "PRN0:" device and over TCP.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AgentTestSupport.h"
#include "PropertyServerProcess.h"
#include "framework/agent/PICLReaderThread.h"
#include "framework/json/JSONWriter.h"
#include "framework/picl/tests/MemoryStream.h"
#include "framework/props/BoolProperty.h"
#include "framework/socket/TcpConnector.h"
#include "framework/streams/OMTAStreamDriverInterface.h"

namespace {

using namespace agenttest;

// The group of the three test properties; key() builds their keys in it, and a request for this
// group followed by a colon asks for the whole group.
constexpr char kGroup[] = "7A1B2C3D-0000-4000-8000-0000000000E2";
// A component and group that the agent does not own; the simulator holds the remote property "R"
// under them.
constexpr char kOther[] = "0F0F0F0F-1111-2222-3333-444444444444";
constexpr char kOtherGroup[] = "5E5E5E5E-0000-4000-8000-000000000005";

// Every test property lives in kGroup, so a bare GUID is enough to name one in the tests below.
std::string key(const char* guid) {
    return makePropertyKey(guid, kGroup);
}

// Whether the message carries a response for the key with the value (any value when empty).
bool carries(const JSONObject& message, const std::string& wantedKey, const std::string& value = "",
             const std::string& status = "Successful") {
    // The responses are parsed out of the message's document; a key matches only with the wanted
    // status, so a "Property Not Found" answer for the key counts only when that status is asked
    // for.
    for (const auto& r : responsesOf(message))
        if (makePropertyKey(r.GUID, r.groupGUID) == wantedKey && r.status == status &&
            (value.empty() || r.value == value))
            return true;
    return false;
}

// The script step that sends the text as one frame, whatever bytes it holds.
std::string frameStep(const std::string& text) {
    // The frame is sent as hex so that bytes which are not UTF-8, or which JSON escaping would
    // change, reach the agent exactly as written.
    std::string step = std::string("send-bytes ") + kComponentGuid + " ";
    static constexpr char hex[] = "0123456789abcdef";
    for (const char byte : frameOf(text)) {
        // Without the cast, char may be signed and a byte such as 0xFF would shift to a negative
        // index into hex.
        const auto b = static_cast<unsigned char>(byte);
        // High nibble first: 0xFF becomes "ff" and 0x0A becomes "0a", two digits for each byte of
        // the framed text.
        step += hex[b >> 4];
        step += hex[b & 0xF];
    }
    return step;
}

// Each EndToEndTest runs once for each transport (see the instantiation below).
enum class Transport { Device, Tcp };

class EndToEndTest : public AgentTest, public ::testing::WithParamInterface<Transport> {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        // The simulator runs in the test's own printer root.
        server = std::make_unique<PropertyServerProcess>(root_.string());
        ASSERT_TRUE(server->start()) << server->error();
        // Device names are looked up in the simulator's folder, so "PRN0:" opens it; this must be
        // set before connect().
        setenv("PRINTER_DEVICE_DIR", server->deviceFolder().c_str(), 1);
        // The properties are added before any connection, so the full send on attach already
        // carries them.
        for (const auto& p : {std::static_pointer_cast<Property>(counter), std::static_pointer_cast<Property>(name),
                              std::static_pointer_cast<Property>(flag)})
            manager->addProperty(p);
    }
    void TearDown() override {
        // The agent is released while the server still runs, so its "Disconnect" frame has a live
        // peer; stop() must then return 0.
        disconnect();
        if (server) {
            EXPECT_EQ(server->stop(), 0) << server->error();
        }
        // Cleared so that later tests do not inherit the simulator's folder.
        unsetenv("PRINTER_DEVICE_DIR");
        AgentTest::TearDown();
    }

    // What a program does at start-up: open the connection, make the agent and attach it to the
    // manager, bind it to the stream (which sends every property), start the publisher and the
    // reader.
    void connect(std::uint32_t periodMs = 500) {
        // Taken before opening, so every frame of this connection has an index of at least
        // connectedAt; the period test connects several times and needs a fresh start each round.
        connectedAt = server->frameCount();
        if (GetParam() == Transport::Device) {
            auto device = std::make_shared<OMTAStreamDriverInterface>(L"PRN0:");
            ASSERT_NE(device->handle(), platform::device::InvalidHandle);
            stream = device;
        } else {
            // TCP goes to the simulator's port on the loopback address.
            stream = TcpConnector().connect(IPv4Address("127.0.0.1"), server->port());
            ASSERT_TRUE(stream);
        }
        agent = std::make_shared<PICLServerAgent>(manager, factory, 251, component);
        // Set before the publisher starts, so the very first period already uses it.
        agent->publishingPeriod()->setValue(periodMs);
        manager->setPublisher(agent);
        agent->attachStream(stream);
        ASSERT_TRUE(agent->startPublisher());
        ASSERT_TRUE(reader.start(agent, stream));
        // The first frame with responses is the full send made by attachStream; its connection id
        // is what waitClosed later checks.
        const auto first = server->waitFrame([](const JSONObject& m) { return hasResponses(m); }, connectedAt);
        ASSERT_TRUE(first);
        connection = first->connection;
    }
    // What a program does at the end: release the agent (it says "Disconnect"), then stop reading.
    void disconnect() {
        // The agent goes first so that its "Disconnect" is written while the reader and the stream
        // are still there; only then is the reader stopped and the stream dropped.
        agent.reset();
        reader.stop();
        stream.reset();
    }

    std::unique_ptr<PropertyServerProcess> server;
    std::shared_ptr<Stream> stream;
    PICLReaderThread reader{factory, 251};
    int connection = 0;
    // The server's frame count just before connect() opened this connection.
    std::size_t connectedAt = 0;  // frames the server had received before the connection
    std::shared_ptr<UInt32Property> counter =
        makeUInt32Property(1u, "C0C0C0C0-0000-4000-8000-000000000001", "Counter", kGroup, "Test Group");
    std::shared_ptr<StringProperty> name =
        makeStringProperty("first", "C0C0C0C0-0000-4000-8000-000000000002", "Name", kGroup, "Test Group");
    std::shared_ptr<BoolProperty> flag =
        makeBoolProperty(false, "C0C0C0C0-0000-4000-8000-000000000003", "Flag", kGroup, "Test Group");
};

// The first frame the server saw must hold every property, in the same order as getAllProperties.
TEST_P(EndToEndTest, EveryPropertyIsSentOnAttach) {
    connect();
    const auto frames = server->frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(keysOf(responsesOf(frames.front().message)), allKeys());
    // The simulator reports the device path as "unix" and the socket path as "tcp".
    EXPECT_EQ(frames.front().transport, GetParam() == Transport::Device ? "unix" : "tcp");
}

TEST_P(EndToEndTest, ASetRequestReachesTheSubscriberOnTheReaderThreadAndIsPublished) {
    std::atomic<bool> onAnotherThread{false};
    const auto testThread = std::this_thread::get_id();
    // The subscriber records whether the set was applied on a thread other than the test's, which
    // for this set is the reader thread.
    counter->addSubscriber(
        [&](std::shared_ptr<Property>) { onAnotherThread = std::this_thread::get_id() != testThread; });
    connect();
    const std::size_t since = server->frameCount();
    ASSERT_TRUE(
        server->step(std::string("set ") + kComponentGuid + " " + key("C0C0C0C0-0000-4000-8000-000000000001") + " 77"));
    // The change must then be published within one 500 ms period plus the margin.
    EXPECT_TRUE(server->waitFrame(
        [](const JSONObject& m) { return carries(m, key("C0C0C0C0-0000-4000-8000-000000000001"), "77"); }, since,
        500ms + kMargin));
    EXPECT_EQ(counter->getValue(), 77u);
    EXPECT_TRUE(onAnotherThread);
}

TEST_P(EndToEndTest, TextWithQuotesControlsAndAccentsTravelsUnchanged) {
    // Escaped once on the way out: the simulator's strict parser reads back exactly what was set.
    connect();
    const std::string raw = "He said \"hi\"\tthen \\ left\x01 caf\xc3\xa9 /";
    const std::size_t since = server->frameCount();
    ASSERT_TRUE(server->step(std::string("set ") + kComponentGuid + " " + name->propertyKey() +
                             R"( "He said \"hi\"\tthen \\ left\u0001 café /")"));
    EXPECT_TRUE(server->waitFrame([&](const JSONObject& m) { return carries(m, name->propertyKey(), raw); }, since,
                                  500ms + kMargin));
    EXPECT_EQ(name->getValue(), raw);
}

// A strict server ends the connection at the first frame that is not UTF-8, and the program never
// connects again: a text that is not UTF-8 is never taken, so no frame ever carries it.
TEST_P(EndToEndTest, ASetOfATextThatIsNotUtf8IsRefusedAndAPairIsTaken) {
    connect();
    // The start of a set entry for name; each use closes it with a value and the closing quote.
    const std::string entry = std::string(R"({"Component": ")") + kComponentGuid + R"(", "GUID": ")" +
                              name->propertyKey() + R"(", "Value": ")";
    const std::size_t since = server->frameCount();
    // The get in the same frame is answered after the sets were applied.
    ASSERT_TRUE(server->step(frameStep(R"({"PropertySetRequests": [)" + entry + "a\xff\xfe" + R"(b"}, )" + entry +
                                       R"(\ud800"}, )" + entry + R"(x\udc00\ud800y"}], "PropertyGetRequests": [)" +
                                       R"({"Component": "", "GUID": ")" + name->propertyKey() + R"("}]})")));
    // The get's answer is the frame whose only response is for name, which tells it apart from the
    // full send.
    const auto reply = server->waitFrame(
        [&](const JSONObject& m) { return keysOf(responsesOf(m)) == std::vector{name->propertyKey()}; }, since);
    ASSERT_TRUE(reply);
    // All three sets were refused, so the get sees the value name had from the start.
    EXPECT_TRUE(carries(reply->message, name->propertyKey(), "first"));
    // A proper surrogate pair, U+1F600, is taken; its UTF-8 bytes are F0 9F 98 80.
    ASSERT_TRUE(server->step(frameStep(R"({"PropertySetRequests": [)" + entry + R"(\ud83d\ude00"}]})")));
    const std::string pair = "\xF0\x9F\x98\x80";
    EXPECT_TRUE(server->waitFrame([&](const JSONObject& m) { return carries(m, name->propertyKey(), pair); }, since,
                                  500ms + kMargin));
    EXPECT_EQ(name->getValue(), pair);
    // Every frame the server received that answered for name held either the start value or the
    // pair, so no refused text ever got out.
    for (const auto& frame : server->frames())
        for (const auto& r : responsesOf(frame.message))
            if (frame.direction == "in" && r.GUID == name->getGUID()) {
                EXPECT_TRUE(r.value == "first" || r.value == pair) << r.value;
            }
}

// The not-found answer repeats the request's component and key: quoted escaped, as a strict peer
// reads them.
TEST_P(EndToEndTest, AGetWithAComponentThatIsNotUtf8IsAnsweredWithItEscaped) {
    connect();
    const std::size_t since = server->frameCount();
    // The first request's component has bytes FF FE and its key ends in a lone C3; the second
    // request's component is a lone surrogate.
    ASSERT_TRUE(server->step(frameStep(std::string(R"({"PropertyGetRequests": [)") + R"({"Component": "a)" +
                                       "\xff\xfe" + R"(b", "GUID": "G:)" + "\xc3" + R"("},)" +
                                       R"({"Component": "\ud800", "GUID": "G:P"}]})")));
    const auto reply = server->waitFrame([](const JSONObject& m) { return hasResponses(m); }, since);
    ASSERT_TRUE(reply);
    const auto responses = responsesOf(reply->message);
    ASSERT_EQ(responses.size(), 2u);
    // Each byte that is not UTF-8 comes back as a \x escape in the text of the string.
    EXPECT_EQ(responses[0].componentGUID, R"(a\xff\xfeb)");
    // Only the part of the key after the colon comes back in the GUID field, escaped.
    EXPECT_EQ(responses[0].GUID, R"(\xc3)");
    // The lone surrogate is answered as the three bytes it was read as, each escaped.
    EXPECT_EQ(responses[1].componentGUID, R"(\xed\xa0\x80)");
    for (const auto& r : responses) EXPECT_EQ(r.status, "Property Not Found");
}

TEST_P(EndToEndTest, GetRequestsAreAnsweredInOrder) {
    connect();
    struct Case {
        std::string requestKey;
        std::vector<std::string> keys;
        std::string status;
    };
    // One key gives one answer; the group with a colon gives all three in the group's order; an
    // unknown key is echoed back as not found.
    const std::vector<Case> cases = {
        {key("C0C0C0C0-0000-4000-8000-000000000002"), {key("C0C0C0C0-0000-4000-8000-000000000002")}, "Successful"},
        {std::string(kGroup) + ":",
         {key("C0C0C0C0-0000-4000-8000-000000000001"), key("C0C0C0C0-0000-4000-8000-000000000002"),
          key("C0C0C0C0-0000-4000-8000-000000000003")},
         "Successful"},
        {key("C0C0C0C0-0000-4000-8000-0000000000FF"),
         {key("C0C0C0C0-0000-4000-8000-0000000000FF")},
         "Property Not Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requestKey);
        // Each case counts from its own start, so an earlier reply cannot satisfy it.
        const std::size_t since = server->frameCount();
        ASSERT_TRUE(server->step(std::string("get ") + kComponentGuid + " " + c.requestKey));
        const auto reply = server->waitFrame([](const JSONObject& m) { return hasResponses(m); }, since);
        ASSERT_TRUE(reply);
        const auto responses = responsesOf(reply->message);
        EXPECT_EQ(keysOf(responses), c.keys);
        for (const auto& r : responses) EXPECT_EQ(r.status, c.status);
    }
}

TEST_P(EndToEndTest, SubscribeAllWithGetAllSendsEverythingThenTheReply) {
    connect();
    const std::size_t since = server->frameCount();
    ASSERT_TRUE(server->step("send " + std::string(kComponentGuid) +
                             R"( {"GetAllProperties": "True", "SubscribeAllCurrentAndNewProperties": "True"})"));
    // This waits for a second frame after since before sending the next message.
    ASSERT_TRUE(server->waitFrame([](const JSONObject&) { return true; }, since + 1));
    // A get request beside the subscription shows which of the two comes first.
    ASSERT_TRUE(
        server->step("send " + std::string(kComponentGuid) +
                     R"( {"SubscribeAllCurrentAndNewProperties": "True", "PropertyGetRequests": [{"Component": ")" +
                     kComponentGuid + R"(", "GUID": ")" + key("C0C0C0C0-0000-4000-8000-000000000003") + R"("}]})"));
    ASSERT_TRUE(server->waitFrame([](const JSONObject&) { return true; }, since + 3));

    auto frames = server->frames();
    std::vector<JSONObject> in;
    for (const auto& f : frames)
        if (f.direction == "in") in.push_back(f.message);
    // Only full sends and the one-key reply are kept; publications of single changes within the
    // period are skipped.
    const std::vector<std::string> all = allKeys();
    // Publications of the period may come between; the two answers to each message keep their order.
    std::vector<std::vector<std::string>> answers;
    for (std::size_t i = since; i < in.size(); ++i) {
        const auto keys = keysOf(responsesOf(in[i]));
        if (keys == all || keys == std::vector<std::string>{key("C0C0C0C0-0000-4000-8000-000000000003")})
            answers.push_back(keys);
    }
    // The expected order: the first message gives two full sends, and the second gives the
    // subscription's full send before the one-key get reply.
    ASSERT_GE(answers.size(), 4u);
    EXPECT_EQ(answers[0], all);
    EXPECT_EQ(answers[1], all);
    EXPECT_EQ(answers[2], all);
    EXPECT_EQ(answers[3], std::vector<std::string>{key("C0C0C0C0-0000-4000-8000-000000000003")});
}

TEST_P(EndToEndTest, ARemotePropertyIsFetchedFollowedAndLetGo) {
    connect();
    const std::string remoteKey = std::string(kOtherGroup) + ":R";
    ASSERT_TRUE(server->step(
        std::string(R"(hold {"Component": ")") + kOther + R"(", "GUID": ")" + remoteKey +
        R"(", "Value": "7", "NameString": "Remote", "GroupString": "Other Group", "ComponentString": "Other"})"));
    // A hold step has been taken in once a later step's effect is seen: fetch until it is there.
    std::shared_ptr<StringProperty> copy;
    // getRemoteProperty waits up to 1000 ms each try and is retried until the simulator has taken
    // in the hold.
    ASSERT_TRUE(waitUntil([&] {
        copy = agent->getRemoteProperty<StringProperty>(kOther, kOtherGroup, "R", 1000).lock();
        return copy != nullptr;
    }));
    EXPECT_EQ(copy->getValue(), "7");
    EXPECT_EQ(copy->getName(), "Remote");

    ASSERT_TRUE(server->step(std::string(R"(hold {"Component": ")") + kOther + R"(", "GUID": ")" + remoteKey +
                             R"(", "Value": "8"})"));
    // The copy follows the held value without being fetched again.
    EXPECT_TRUE(waitUntil([&] { return copy->getValue() == "8"; }));

    std::weak_ptr<StringProperty> weak = copy;
    // The test's own reference is dropped first, so that only the agent can keep the copy alive.
    copy.reset();
    ASSERT_TRUE(server->step(std::string(R"(hold {"Component": ")") + kOther + R"(", "GUID": ")" + remoteKey +
                             R"(", "Value": "8", "Status": "Property No Longer Available"})"));
    // After "Property No Longer Available" the agent lets go of its reference and the weak pointer
    // expires.
    EXPECT_TRUE(waitUntil([&] { return weak.expired(); }));
}

TEST_P(EndToEndTest, ARemoteGetNobodyAnswersTimesOut) {
    connect();
    const auto started = std::chrono::steady_clock::now();
    // Nobody answers, so the result is an expired pointer, and only after the full 300 ms.
    EXPECT_TRUE(agent->getRemoteProperty<UInt32Property>(kOther, kOtherGroup, "NOBODY", 300).expired());
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
}

TEST_P(EndToEndTest, TeardownSaysDisconnect) {
    connect();
    disconnect();
    // The frame must be exactly {"Disconnect": "True"}, and then the connection recorded at
    // connect() must close.
    EXPECT_TRUE(server->waitFrame(
        [](const JSONObject& m) { return m == messageFrom(R"({"Disconnect": "True"})")->document(); }));
    EXPECT_TRUE(server->waitClosed(connection));
}

TEST_P(EndToEndTest, ThePeerClosingEndsTheReader) {
    connect();
    ASSERT_TRUE(server->step("close " + std::string(kComponentGuid)));
    // The reader ends on its own within 10000 ms once the simulator closes the connection.
    EXPECT_TRUE(reader.waitForEnd(10000));
}

TEST_P(EndToEndTest, AFrameOfTheLargestSizeGoesBothWays) {
    // Added before connect() so that it is part of the full send.
    auto big = makeStringProperty("", "C0C0C0C0-0000-4000-8000-0000000000B1", "Big", kGroup, "Test Group");
    manager->addProperty(big);
    connect();
    // The publication of the value fills a frame to its limit; the set request that carries it
    // in is a little smaller.
    auto shape = std::make_unique<PropertyGetResponseList>();
    // A response for Big with an empty value is serialized to measure everything in the frame
    // except the value.
    shape->emplace_back(kComponentGuid, kComponentName, kGroup, "Test Group", big->getGUID(), "Big", "");
    JSONPICL empty;
    empty.addGetResponses(std::move(shape));
    std::string text;
    appendJSONObject(text, empty.document());
    // The value fills the rest of the frame: with a limit of 1000 and 180 bytes of frame text, it
    // would be 820 x's, which need no escaping.
    const std::string value(piclFrameMaxLength - text.size(), 'x');

    const std::size_t since = server->frameCount();
    ASSERT_TRUE(server->step(std::string("set ") + kComponentGuid + " " + big->propertyKey() + " " + value));
    const auto published = server->waitFrame([&](const JSONObject& m) { return carries(m, big->propertyKey(), value); },
                                             since, 500ms + 2 * kMargin);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->length, static_cast<std::int64_t>(piclFrameMaxLength));
    EXPECT_EQ(big->getValue(), value);
}

// The generator names each instance "Device" or "Tcp".
INSTANTIATE_TEST_SUITE_P(Transports, EndToEndTest, ::testing::Values(Transport::Device, Transport::Tcp),
                         [](const auto& info) { return info.param == Transport::Device ? "Device" : "Tcp"; });

struct Period {
    // The publishing period that is set; flushEvery is how long a change may take to appear, which
    // for a 100 ms period is 250 ms.
    std::uint32_t ms;
    std::chrono::milliseconds flushEvery;
};

class EndToEndPeriodTest : public EndToEndTest {};

TEST_P(EndToEndPeriodTest, AChangeIsPublishedWithinThePeriod) {
    // One test connects and disconnects three times, once for each period.
    for (const Period period : {Period{500, 500ms}, Period{750, 750ms}, Period{100, 250ms}}) {
        SCOPED_TRACE(period.ms);
        connect(period.ms);
        // The first publication carries every property; changes from then on come one period later.
        ASSERT_TRUE(
            server->waitFrame([&](const JSONObject& m) { return carries(m, name->propertyKey()); }, connectedAt + 1));
        const std::size_t since = server->frameCount();
        const std::string value = "changed " + std::to_string(period.ms);
        name->setValue(value);
        EXPECT_TRUE(server->waitFrame([&](const JSONObject& m) { return carries(m, name->propertyKey(), value); },
                                      since, period.flushEvery + kMargin));
        disconnect();
    }
}

// The period test runs over the device only.
INSTANTIATE_TEST_SUITE_P(Transports, EndToEndPeriodTest, ::testing::Values(Transport::Device));

}  // namespace
