#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "AgentTestSupport.h"
#include "framework/picl/tests/MemoryStream.h"
#include "framework/props/BoolProperty.h"
#include "framework/props/DebugZones.h"

namespace {

using namespace agenttest;

class AgentDispatchTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        manager->addProperty(alpha);
        manager->addProperty(number);
        manager->addProperty(flag);
        makeAgent();
        agent->attachStream(own);
    }

    // Dispatches the message as if it came in on the stream; the frames written after the full
    // send of attaching are returned.
    std::vector<JSONObject> dispatch(const std::string& json, std::shared_ptr<Stream> from = nullptr,
                                     bool expected = true) {
        const std::size_t before = own->frames().size();
        EXPECT_EQ(agent->dispatchMessage(from ? from : own, messageFrom(json), makeJSONPICL()), expected);
        auto frames = own->frames();
        return {frames.begin() + static_cast<std::ptrdiff_t>(before), frames.end()};
    }

    std::shared_ptr<StringProperty> alpha = makeStringProperty("alpha", "A", "Alpha", "G1", "Group One");
    std::shared_ptr<UInt32Property> number = makeUInt32Property(7u, "N", "Number", "G1", "Group One");
    std::shared_ptr<BoolProperty> flag = makeBoolProperty(false, "B", "Flag", "G2", "Group Two");
    std::shared_ptr<RecordingStream> own = std::make_shared<RecordingStream>();
};

TEST_F(AgentDispatchTest, AttachingSendsEveryPropertyBeforeAnythingElse) {
    const auto frames = own->frames();
    ASSERT_EQ(frames.size(), 1u);
    const auto responses = responsesOf(frames[0]);
    EXPECT_EQ(keysOf(responses), allKeys());
    for (const auto& r : responses) {
        EXPECT_EQ(r.status, "Successful");
        EXPECT_EQ(r.componentGUID, kComponentGuid);
        EXPECT_EQ(r.componentName, kComponentName);
    }
    EXPECT_NE(std::find(responses.begin(), responses.end(),
                        PropertyGetResponse(kComponentGuid, kComponentName, "G1", "Group One", "N", "Number", "7")),
              responses.end());
}

TEST_F(AgentDispatchTest, SetRequestsApplyOnTheDispatchingThreadBeforeGetsAreAnswered) {
    std::thread::id notifiedOn;
    alpha->addSubscriber([&](std::shared_ptr<Property>) { notifiedOn = std::this_thread::get_id(); });

    const auto frames = dispatch(R"({"PropertyGetRequests": [{"Component": "x", "GUID": "G1:A"}],
        "PropertySetRequests": [{"Component": "x", "GUID": "G1:A", "Value": "beta"}]})");

    EXPECT_EQ(notifiedOn, std::this_thread::get_id());
    ASSERT_EQ(frames.size(), 1u);
    const auto responses = responsesOf(frames[0]);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].value, "beta");
}

TEST_F(AgentDispatchTest, RefusedOrUnknownSetRequestsAreSkippedAndTheRestApplied) {
    const auto frames = dispatch(R"({"PropertySetRequests": [
        {"Component": "x", "GUID": "G1:N", "Value": "twelve"},
        {"Component": "x", "GUID": "G1:NOPE", "Value": "1"},
        {"Component": "someone else", "GUID": "G1:A", "Value": "gamma"}]})");
    EXPECT_TRUE(frames.empty());  // set requests get no reply
    EXPECT_EQ(number->getValue(), 7u);
    EXPECT_EQ(alpha->getValue(), "gamma");
}

// A text that is not UTF-8 after unescaping, kept, would go out in every later publication and cut
// the component off from a strict server; a surrogate pair is one character and is kept.
TEST_F(AgentDispatchTest, ASetOfATextThatIsNotUtf8IsRefusedAndTheRestApplied) {
    const struct {
        std::string value;  // as it stands in the frame's text
        std::optional<std::string> kept;
    } cases[] = {
        {"a\xff\xfez", std::nullopt},             // raw bytes
        {R"(a\ud800b)", std::nullopt},            // a lone high surrogate
        {R"(\udc00)", std::nullopt},              // a lone low one
        {R"(\ud800\u0041)", std::nullopt},        // a high one before a non-surrogate
        {R"(x\ud83d)", std::nullopt},             // a high one at the end
        {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},  // a pair: its 4-byte form
    };
    int notified = 0;
    alpha->addSubscriber([&](std::shared_ptr<Property>) { ++notified; });
    std::uint32_t next = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        alpha->setValue("alpha");
        notified = 0;
        ::testing::internal::CaptureStderr();
        const auto frames =
            dispatch(R"({"PropertySetRequests": [{"Component": "x", "GUID": "G1:A", "Value": ")" + c.value +
                     R"("}, {"Component": "x", "GUID": "G1:N", "Value": ")" + std::to_string(++next) + R"("}]})");
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(frames.empty());
        EXPECT_EQ(alpha->getValue(), c.kept.value_or("alpha"));
        EXPECT_EQ(notified, c.kept ? 1 : 0);
        EXPECT_EQ(said, c.kept
                            ? ""
                            : "picl: the set of G1:A brings a text that is not UTF-8; the property keeps its value\n");
        EXPECT_EQ(number->getValue(), next);
    }
}

struct GetCase {
    const char* requestKey;
    // key, status, value of each response
    std::vector<std::tuple<std::string, std::string, std::string>> expected;
};

TEST_F(AgentDispatchTest, GetRequestsAreAnsweredFromTheTable) {
    const std::vector<GetCase> cases = {
        {"G1:A", {{"G1:A", "Successful", "alpha"}}},
        {"G1:", {{"G1:A", "Successful", "alpha"}, {"G1:N", "Successful", "7"}}},  // added order
        {"EMPTY:", {}},
        {"G1:MISSING", {{"G1:MISSING", "Property Not Found", "Invalid Value"}}},
        {"NOCOLON", {{"NOCOLON:NOCOLON", "Property Not Found", "Invalid Value"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requestKey);
        const auto frames = dispatch(std::string(R"({"PropertyGetRequests": [{"Component": "ASKED", "GUID": ")") +
                                     c.requestKey + R"("}]})");
        ASSERT_EQ(frames.size(), 1u);
        const auto responses = responsesOf(frames[0]);
        ASSERT_EQ(responses.size(), c.expected.size());
        for (std::size_t i = 0; i < responses.size(); ++i) {
            EXPECT_EQ(makePropertyKey(responses[i].GUID, responses[i].groupGUID), std::get<0>(c.expected[i]));
            EXPECT_EQ(responses[i].status, std::get<1>(c.expected[i]));
            EXPECT_EQ(responses[i].value, std::get<2>(c.expected[i]));
        }
    }
}

TEST_F(AgentDispatchTest, NotFoundAnswerRepeatsTheRequestAndFillsTheRest) {
    const auto frames = dispatch(R"({"PropertyGetRequests": [{"Component": "ASKED", "GUID": "G9:Q"}]})");
    ASSERT_EQ(frames.size(), 1u);
    const auto responses = responsesOf(frames[0]);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0], PropertyGetResponse("ASKED", "Unknown Group", "G9", "Unknown Group", "Q",
                                                "Unknown Property", "Invalid Value", "Property Not Found"));
}

TEST_F(AgentDispatchTest, GetAllBesideGetRequestsAnswersEveryPropertyOnce) {
    const auto frames = dispatch(R"({"GetAllProperties": "True",
        "PropertyGetRequests": [{"Component": "x", "GUID": "G1:A"}, {"Component": "x", "GUID": "G9:Q"}]})");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(keysOf(responsesOf(frames[0])), allKeys());
}

TEST_F(AgentDispatchTest, SubscribingSendsEverythingThenTheReply) {
    const auto alone = dispatch(R"({"SubscribeAllCurrentAndNewProperties": "True"})");
    ASSERT_EQ(alone.size(), 1u);  // the full send, and no reply
    EXPECT_EQ(keysOf(responsesOf(alone[0])), allKeys());

    const auto both = dispatch(R"({"SubscribeAllCurrentAndNewProperties": "True",
        "PropertyGetRequests": [{"Component": "x", "GUID": "G1:N"}],
        "PropertySetRequests": [{"Component": "x", "GUID": "G1:N", "Value": "9"}]})");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(keysOf(responsesOf(both[0])), allKeys());
    const auto reply = responsesOf(both[1]);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].value, "9");
    // Entries of "PropertySubscribeRequests" are not read: any subscription takes everything.
    const auto some = dispatch(R"({"PropertySubscribeRequests": [{"Component": "x", "GUID": "G1:A"}]})");
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(keysOf(responsesOf(some[0])), allKeys());
}

TEST_F(AgentDispatchTest, RepliesGoToTheRequesterAndSubscribingRebindsTheAgent) {
    auto other = std::make_shared<RecordingStream>();
    EXPECT_TRUE(dispatch(R"({"PropertyGetRequests": [{"Component": "x", "GUID": "G1:A"}]})", other).empty());
    ASSERT_EQ(other->frames().size(), 1u);
    EXPECT_EQ(responsesOf(other->frames()[0])[0].value, "alpha");

    dispatch(R"({"SubscribeAllCurrentAndNewProperties": "True"})", other);
    ASSERT_EQ(other->frames().size(), 2u);
    EXPECT_TRUE(agent->sendSetRequest("OWNER", "G", "P", "v"));
    ASSERT_EQ(other->frames().size(), 3u);
    EXPECT_EQ(own->frames().size(), 1u);  // the first stream hears nothing more
    EXPECT_TRUE(other->frames()[2].contains(keyPropertySetRequests));
}

TEST_F(AgentDispatchTest, AReplyNotWrittenWholeFails) {
    own->scriptWrites({StreamBroken});
    dispatch(R"({"PropertyGetRequests": [{"Component": "x", "GUID": "G1:A"}]})", own, false);
    auto other = std::make_shared<RecordingStream>();
    other->scriptWrites({10, StreamBroken});  // a short write, then broken
    dispatch(R"({"GetAllProperties": 1})", other, false);
}

TEST_F(AgentDispatchTest, OtherKeysAndDisconnectAreIgnored) {
    EXPECT_TRUE(dispatch(R"({"Disconnect": "True", "Surprise": [1, 2]})").empty());
    EXPECT_EQ(own->writeCalls(), 1);
}

TEST_F(AgentDispatchTest, AFrameWithNoKnownMessageIsIgnoredAndThePiclZoneSaysSo) {
    registerDebugZones(manager);
    const struct {
        const char* frame;
        bool zoneOn;
        const char* said;
    } cases[] = {
        {R"({"Surprise": [1, 2], "Other": 3})", true,
         "Debug Zone PICL: ignored a frame with no known message: Other, Surprise\n"},
        {R"({})", true, "Debug Zone PICL: ignored a frame with no known message: {}\n"},
        {R"({"Surprise": 1})", false, ""},
        {R"({"Disconnect": "True"})", true, ""},  // known, and ignored without a word
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        setPiclZone(c.zoneOn);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(dispatch(c.frame).empty());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
    }
    setPiclZone(false);
}

TEST_F(AgentDispatchTest, ReadMessageDispatchesOneFrameAndFailsOnABadOne) {
    auto incoming = std::make_shared<MemoryStream>(
        frameOf(R"({"PropertySetRequests": [{"Component": "x", "GUID": "G1:A", "Value": "read"}]})") +
        frameOf("[1, 2]"));
    EXPECT_TRUE(agent->readMessage(incoming));
    EXPECT_EQ(alpha->getValue(), "read");
    EXPECT_FALSE(agent->readMessage(incoming));  // not an object
    EXPECT_FALSE(agent->readMessage(incoming));  // nothing left
}

TEST_F(AgentDispatchTest, SetRequestsToOtherComponentsNeedAStream) {
    EXPECT_TRUE(agent->sendSetRequest("OWNER", "G", "P", "new value"));
    const auto frames = own->frames();
    ASSERT_EQ(frames.size(), 2u);
    JSONPICL sent;
    sent.document() = frames[1];
    PropertySetRequestList requests;
    sent.readSetRequests(requests);
    EXPECT_EQ(requests, PropertySetRequestList{PropertySetRequest("OWNER", "G", "P", "new value")});

    agent->attachStream(nullptr);
    EXPECT_FALSE(agent->sendSetRequest("OWNER", "G", "P", "lost"));
    EXPECT_EQ(own->writeCalls(), 2);
}

TEST_F(AgentDispatchTest, DestructionSaysDisconnectOnce) {
    agent.reset();
    const auto frames = own->frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], messageFrom(R"({"Disconnect": "True"})")->document());
}

}  // namespace
