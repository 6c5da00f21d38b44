/*
 * Tests getRemoteProperty, which asks another component for a property over the agent's stream and
 * returns a weak pointer to a local copy. Each test starts the call on another thread through
 * fetch. requestSent then waits for the combined get-and-subscribe frame on the RecordingStream,
 * and receive injects the owner's answer by calling dispatchMessage directly. The copy follows
 * later responses and is released when the owner reports it no longer available. Unanswered or
 * mismatched requests leave the call expired after its time-out.
 */
#include <gtest/gtest.h>

#include <future>

#include "AgentTestSupport.h"

namespace {

using namespace agenttest;

constexpr char kOwner[] = "0F0F0F0F-1111-2222-3333-444444444444";

// Builds one PropertyGetResponses entry from kOwner. The GUID field is "OG:" plus guid and the
// name is "Name " plus guid, so response("P", "42") names the property "Name P".
std::string response(const std::string& guid, const std::string& value, const std::string& status = "Successful",
                     const std::string& owner = kOwner) {
    return R"({"Component": ")" + owner + R"(", "ComponentString": "Owner", "GUID": "OG:)" + guid +
           R"(", "GroupString": "Owner Group", "NameString": "Name )" + guid + R"(", "Status": ")" + status +
           R"(", "Value": ")" + value + R"("})";
}

// Joins entries with ", " inside one PropertyGetResponses array, so several answers can come in
// one message.
std::string responses(std::initializer_list<std::string> entries) {
    std::string text = R"({"PropertyGetResponses": [)";
    bool first = true;
    for (const auto& e : entries) {
        text += (first ? "" : ", ") + e;
        first = false;
    }
    return text + "]}";
}

class RemotePropertyTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        makeAgent();
        agent->attachStream(own);
    }

    // getRemoteProperty blocks until an answer or the time-out, so it runs under std::async while
    // the test answers from this thread.
    std::future<std::weak_ptr<UInt32Property>> fetch(const std::string& guid, int timeoutMs = 10000) {
        return std::async(std::launch::async, [this, guid, timeoutMs] {
            return agent->getRemoteProperty<UInt32Property>(kOwner, "OG", guid, timeoutMs);
        });
    }

    // Waits for the next remote get request the agent sends (a get and a subscribe in one frame).
    bool requestSent(const std::string& guid) {
        // Searches from seen_ on, so a frame matched by an earlier call is not matched again.
        const auto frame = own->waitForFrame(
            seen_,
            [&](const JSONObject& f) {
                JSONPICL m;
                m.document() = f;
                PropertyGetRequestList gets;
                m.readGetRequests(gets);
                // The frame must carry a subscribe request and exactly one get request, for
                // kOwner, group "OG" and this guid.
                return f.contains(keyPropertySubscribeRequests) &&
                       gets == PropertyGetRequestList{PropertyGetRequest(kOwner, "OG", guid)};
            },
            10s);
        // Moves past every frame recorded so far, whether it matched or not.
        seen_ = own->frames().size();
        return frame.has_value();
    }

    void receive(const std::string& json) {
        EXPECT_TRUE(agent->dispatchMessage(own, messageFrom(json), makeJSONPICL()));
    }

    std::shared_ptr<RecordingStream> own = std::make_shared<RecordingStream>();
    // Starts at 1, so the first recorded frame is never taken for a request.
    std::size_t seen_ = 1;
};

TEST_F(RemotePropertyTest, ACopyIsFetchedOnceAndFollowsItsOwner) {
    auto pending = fetch("P");
    ASSERT_TRUE(requestSent("P"));
    receive(responses({response("P", "42")}));
    // pending.get() returns once the answer has been applied, and lock turns the weak pointer into
    // a usable copy.
    const auto copy = pending.get().lock();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getValue(), 42u);
    EXPECT_EQ(copy->getName(), "Name P");
    EXPECT_EQ(copy->getGroupName(), "Owner Group");

    // Held: asked again, the copy is handed out without a request.
    const int writes = own->writeCalls();
    // A copy that is already held is returned without a write to the stream, as the unchanged
    // writeCalls count shows.
    EXPECT_EQ(agent->getRemoteProperty<UInt32Property>(kOwner, "OG", "P", 10000).lock(), copy);
    EXPECT_EQ(own->writeCalls(), writes);

    std::vector<std::uint32_t> heard;
    copy->addSubscriber(
        [&](std::shared_ptr<Property> p) { heard.push_back(static_cast<UInt32Property&>(*p).getValue()); });
    // Later responses for the same GUID update the copy and notify its subscribers.
    receive(responses({response("P", "43")}));
    EXPECT_EQ(heard, std::vector<std::uint32_t>{43});

    // The copy is the agent's, not the component's: never answered for.
    EXPECT_FALSE(manager->findProperty("P", "OG"));
}

TEST_F(RemotePropertyTest, NoLongerAvailableLetsTheCopyGo) {
    auto pending = fetch("P");
    ASSERT_TRUE(requestSent("P"));
    receive(responses({response("P", "1")}));
    std::weak_ptr<UInt32Property> weak = pending.get();
    ASSERT_FALSE(weak.expired());

    // This status releases the copy, so the weak pointer expires.
    receive(responses({response("P", "2", "Property No Longer Available")}));
    EXPECT_TRUE(weak.expired());
    // 50 ms keeps the unanswered call short, yet it still has to send a new request.
    auto again = fetch("P", 50);  // nothing held: a new request goes out
    EXPECT_TRUE(requestSent("P"));
    EXPECT_TRUE(again.get().expired());
}

TEST_F(RemotePropertyTest, AChangeRightAfterTheAnswerIsNotLost) {
    // The owner's answer and its next change can come in one message (or back to back, before
    // the waiting thread runs again).
    auto pending = fetch("P");
    ASSERT_TRUE(requestSent("P"));
    // Both entries are applied in order, so the copy ends with the second value, 2.
    receive(responses({response("P", "1"), response("P", "2")}));
    const auto copy = pending.get().lock();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getValue(), 2u);
}

TEST_F(RemotePropertyTest, TwoThreadsAskingForOnePropertyShareOneCopy) {
    auto first = fetch("P");
    ASSERT_TRUE(requestSent("P"));
    // The second caller sends its own request while the first is still open.
    auto second = fetch("P");
    ASSERT_TRUE(requestSent("P"));
    receive(responses({response("P", "5")}));
    // Two answers arrive, one per request, and both callers get the same object.
    receive(responses({response("P", "5")}));
    const auto a = first.get().lock();
    const auto b = second.get().lock();
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
}

struct Unanswered {
    const char* name;
    std::string answer;  // empty: no answer at all
};

class RemoteTimeoutTest : public RemotePropertyTest, public ::testing::WithParamInterface<Unanswered> {};

TEST_P(RemoteTimeoutTest, WaitsTheWholeTimeOutThenForgetsTheRequest) {
    constexpr int kTimeoutMs = 200;
    const auto started = std::chrono::steady_clock::now();
    auto pending = fetch("P", kTimeoutMs);
    ASSERT_TRUE(requestSent("P"));
    // Each parameter answers with something that must not satisfy the request: nothing, a
    // not-found status, another GUID or another component.
    if (!GetParam().answer.empty()) receive(GetParam().answer);
    EXPECT_TRUE(pending.get().expired());
    // The call waits out the full time-out, even when an unusable answer came earlier.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(kTimeoutMs));

    // A late answer finds no request and makes no copy; a second call asks again.
    receive(responses({response("P", "9")}));
    // A new call sends a fresh request, which is left unanswered and expires.
    auto again = fetch("P", kTimeoutMs);
    EXPECT_TRUE(requestSent("P"));
    EXPECT_TRUE(again.get().expired());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RemoteTimeoutTest,
    ::testing::Values(Unanswered{"None", ""},
                      Unanswered{"NotFound", responses({response("P", "Invalid Value", "Property Not Found")})},
                      Unanswered{"OtherProperty", responses({response("Q", "1")})},
                      Unanswered{"OtherComponent", responses({response("P", "1", "Successful", "SOMEONE")})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemotePropertyTest, WithoutAStreamNothingIsAsked) {
    // With no stream attached there is nothing to send on, and the call returns an expired
    // pointer.
    agent->attachStream(nullptr);
    const int writes = own->writeCalls();
    EXPECT_TRUE(agent->getRemoteProperty<StringProperty>(kOwner, "OG", "P", 10000).expired());
    EXPECT_EQ(own->writeCalls(), writes);
}

TEST_F(RemotePropertyTest, AFailedRequestWriteGivesUpAtOnce) {
    // The first write reports StreamBroken.
    own->scriptWrites({StreamBroken});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(agent->getRemoteProperty<StringProperty>(kOwner, "OG", "P", 60000).expired());
    // Well under the 60 s time-out: a failed write ends the wait instead of running it out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
}

TEST_F(RemotePropertyTest, StringCopiesKeepTheTextAsSent) {
    auto pending = std::async(std::launch::async,
                              [this] { return agent->getRemoteProperty<StringProperty>(kOwner, "OG", "S", 10000); });
    ASSERT_TRUE(requestSent("S"));
    // The raw JSON holds escaped quotes, and the copy stores them unescaped.
    receive(responses({response("S", R"(Printer \"A\")")}));
    const auto copy = pending.get().lock();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getValue(), "Printer \"A\"");
}

}  // namespace
