#include <gtest/gtest.h>

#include <map>

#include "AgentTestSupport.h"

namespace {

using namespace agenttest;

class AgentPublisherTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        manager->addProperty(alpha);
        manager->addProperty(beta);
    }

    void start(std::uint32_t periodMs = 500, std::vector<SubscriptionKey> keys = {}) {
        agent = std::make_shared<PICLServerAgent>(manager, factory, 251, component);
        for (auto& key : keys) agent->addSubscriptionKey(key);
        agent->publishingPeriod()->setValue(periodMs);
        manager->setPublisher(agent);
        agent->attachStream(own);
        ASSERT_TRUE(agent->startPublisher());
        // Publishing a property queues its value: the first flush carries every property.
        ASSERT_TRUE(own->waitForFrameCount(2, 1000ms + kMargin));
        base_ = own->frames().size();
    }

    // Entries for the key in the publications after the first.
    std::vector<PropertyGetResponse> published(const std::string& key) const {
        std::vector<PropertyGetResponse> found;
        const auto frames = own->frames();
        for (std::size_t i = base_; i < frames.size(); ++i)
            for (const auto& r : responsesOf(frames[i]))
                if (makePropertyKey(r.GUID, r.groupGUID) == key) found.push_back(r);
        return found;
    }

    bool waitForPublished(const std::string& key, const std::string& value, std::chrono::milliseconds within) const {
        return own
            ->waitForFrame(
                base_,
                [&](const JSONObject& frame) {
                    for (const auto& r : responsesOf(frame))
                        if (makePropertyKey(r.GUID, r.groupGUID) == key && r.value == value) return true;
                    return false;
                },
                within)
            .has_value();
    }

    std::shared_ptr<StringProperty> alpha = makeStringProperty("a0", "A", "Alpha", "G", "Group");
    std::shared_ptr<StringProperty> beta = makeStringProperty("b0", "B", "Beta", "G", "Group");
    std::shared_ptr<RecordingStream> own = std::make_shared<RecordingStream>();
    std::size_t base_ = 0;
};

TEST_F(AgentPublisherTest, AChangeGoesOutWithinOnePeriod) {
    start();
    alpha->setValue("a1");
    ASSERT_TRUE(waitForPublished("G:A", "a1", 500ms + kMargin));
    const auto entries = published("G:A");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], PropertyGetResponse(kComponentGuid, kComponentName, "G", "Group", "A", "Alpha", "a1"));
    EXPECT_TRUE(published("G:B").empty());
}

TEST_F(AgentPublisherTest, EachChangeIsSentAndTheLastOneCarriesTheNewestValue) {
    start();
    for (const char* value : {"1", "2", "3"}) alpha->setValue(value);
    ASSERT_TRUE(waitUntil([&] { return published("G:A").size() >= 3; }));
    const auto entries = published("G:A");
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.back().value, "3");
}

TEST_F(AgentPublisherTest, AFullQueueNeverLosesAPropertysNewestValue) {
    std::vector<std::shared_ptr<StringProperty>> many;
    for (int i = 0; i < 600; ++i) {
        many.push_back(makeStringProperty("0", "P" + std::to_string(i), "P", "MANY", "Many"));
        manager->addProperty(many.back());
    }
    start();
    for (int round = 1; round <= 2; ++round)
        for (auto& p : many) p->setValue(std::to_string(round));

    ASSERT_TRUE(waitUntil([&] {
        const auto frames = own->frames();
        std::map<std::string, std::string> last;
        for (std::size_t i = base_; i < frames.size(); ++i)
            for (const auto& r : responsesOf(frames[i])) last[r.GUID] = r.value;
        return std::all_of(many.begin(), many.end(), [&](const auto& p) { return last[p->getGUID()] == "2"; });
    })) << "a change was dropped";
}

TEST_F(AgentPublisherTest, APublicationTooLargeForOneFrameIsSplit) {
    start();
    const std::string large(3u << 20, 'x');
    const std::string tooLarge(piclFrameMaxLength, 'y');
    auto huge = makeStringProperty("", "H", "Huge", "G", "Group");
    manager->addProperty(huge);
    alpha->setValue(large);
    beta->setValue(large);
    huge->setValue(tooLarge);  // no frame can carry it: left out, and nothing else suffers
    // Frames of megabytes take a while to write and read back in a sanitizer build: a generous time-out.
    ASSERT_TRUE(waitUntil([&] { return published("G:A").size() == 1 && published("G:B").size() == 1; }, 120s));
    EXPECT_TRUE(agent->hasStream());
    EXPECT_EQ(published("G:A")[0].value, large);
    // Its first, empty value may go out before the too-large one is set; the too-large one never does.
    for (const auto& response : published("G:H")) EXPECT_NE(response.value, tooLarge);
    alpha->setValue("small again");
    EXPECT_TRUE(waitForPublished("G:A", "small again", 30s));
}

struct Cadence {
    std::uint32_t periodMs;
    int ticks;
};

class AgentCadenceTest : public AgentPublisherTest, public ::testing::WithParamInterface<Cadence> {};

// A subscribed property is republished at every flush, which makes each flush visible.
TEST_P(AgentCadenceTest, PublishesOncePerPeriodRoundedToTicks) {
    start(GetParam().periodMs, {{"G", "A"}});
    ASSERT_TRUE(own->waitForFrameCount(5, 4 * (GetParam().ticks * 250ms + kMargin)));
    const auto times = own->writeTimes();
    const auto least = GetParam().ticks * 250ms - 5ms;
    for (std::size_t i = 2; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], least);
    for (const auto& frame : own->frames()) EXPECT_FALSE(responsesOf(frame).empty());
}

INSTANTIATE_TEST_SUITE_P(Periods, AgentCadenceTest,
                         ::testing::Values(Cadence{100, 1}, Cadence{500, 2}, Cadence{750, 3}),
                         [](const auto& info) { return std::to_string(info.param.periodMs) + "ms"; });

TEST_F(AgentPublisherTest, ANewPeriodTakesEffectAfterTheNextFlush) {
    start(250, {{"G", "A"}});
    ASSERT_TRUE(own->waitForFrameCount(2, 250ms + kMargin));
    agent->publishingPeriod()->setValueString("1000");
    const std::size_t seen = own->writeTimes().size();
    ASSERT_TRUE(own->waitForFrameCount(seen + 3, 3 * (1000ms + kMargin)));
    const auto times = own->writeTimes();
    // The flush right after the change may still come at the old cadence; the ones after cannot.
    for (std::size_t i = seen + 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 995ms);
}

TEST_F(AgentPublisherTest, TheStoredPeriodAppliesAndALaterAgentSharesIt) {
    auto first = std::make_shared<PICLServerAgent>(manager, factory, 251, component);
    first->publishingPeriod()->setValue(750);
    first.reset();
    manager.reset();  // writes what it has queued

    manager = std::make_shared<PublishingPropertyManager>(factory, 251, 251, L"\\Store\\AgentTest.txt",
                                                          L"\\Store\\AgentTestOverride.txt");
    auto second = std::make_shared<PICLServerAgent>(manager, factory, 251, component);
    EXPECT_EQ(second->publishingPeriod()->getValue(), 750u);
    second.reset();
    // A later agent on the same manager uses the registered period, which set requests reach.
    auto third = std::make_shared<PICLServerAgent>(manager, factory, 251, component);
    const auto registered = manager->findProperty(kPeriodGuid, kGeneralGroup);
    EXPECT_EQ(third->publishingPeriod(), registered);
    registered->setValueString("1000");
    EXPECT_EQ(third->publishingPeriod()->getValue(), 1000u);
}

TEST_F(AgentPublisherTest, AWithdrawnPropertyIsReportedGoneOnce) {
    start(250, {{"G", "B"}});
    alpha->setValue("last");
    manager->removeProperty(alpha, nullptr);
    ASSERT_TRUE(waitUntil([&] { return own->frames().size() >= base_ + 3 && !published("G:A").empty(); }));
    std::size_t gone = 0;
    for (const auto& r : published("G:A"))
        if (r.status == "Property No Longer Available") {
            ++gone;
            EXPECT_EQ(r.value, "last");
        }
    EXPECT_EQ(gone, 1u);
}

struct WriteTrouble {
    const char* name;
    std::vector<int> results;
    bool streamKept;
};

class AgentWriteTroubleTest : public AgentPublisherTest, public ::testing::WithParamInterface<WriteTrouble> {};

TEST_P(AgentWriteTroubleTest, OnlyABrokenStreamIsDropped) {
    start();
    const int before = own->writeCalls();
    for (int result : GetParam().results) own->scriptWrites({result});
    alpha->setValue("a1");
    ASSERT_TRUE(waitUntil([&] {
        return own->writeCalls() >= before + static_cast<int>(GetParam().results.size()) &&
               (!agent->hasStream() || !published("G:A").empty());
    }));
    EXPECT_EQ(agent->hasStream(), GetParam().streamKept);
    EXPECT_EQ(published("G:A").size(), GetParam().streamKept ? 1u : 0u);
    EXPECT_EQ(agent->sendSetRequest("OWNER", "G", "P", "v"), GetParam().streamKept);
}

INSTANTIATE_TEST_SUITE_P(Troubles, AgentWriteTroubleTest,
                         ::testing::Values(WriteTrouble{"TwoTemporaryFailures", {-1, -1}, true},
                                           WriteTrouble{"ShortWriteThenTheRest", {12}, true},
                                           WriteTrouble{"TemporaryFailuresThatLast", {-1, -1, -1, -1, -1, -1}, false},
                                           WriteTrouble{"Broken", {-2}, false},
                                           WriteTrouble{"BrokenAfterAShortWrite", {30, -2}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgentPublisherTest, AgentGoesEvenWhenItsPublisherIsStuckInAWrite) {
    start();
    const int before = own->writeCalls();
    own->scriptWrites({RecordingStream::kBlockUntilClosed});
    alpha->setValue("a1");
    ASSERT_TRUE(waitUntil([&] { return own->writeCalls() > before; }));
    agent.reset();  // must not wait for ever, nor leave the thread using a freed agent
    EXPECT_TRUE(own->closed());
}

}  // namespace
