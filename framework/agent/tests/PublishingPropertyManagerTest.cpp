/*
 * Tests how a PublishingPropertyManager hands properties to an attached publisher. Properties
 * added before setPublisher are delivered in order when a publisher attaches, and later ones go
 * straight to it. Removal withdraws a property, and with the publisher dropped, new additions
 * reach the next one. RecordingAgent stands in for the publisher and only logs names under a
 * mutex.
 */
#include "framework/props/PublishingPropertyManager.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "AgentTestSupport.h"
#include "framework/agent/PICLInterface.h"

namespace {

using agenttest::AgentTest;

// An agent that only records what the manager hands it.
class RecordingAgent : public PICLInterface {
public:
    // The base is built from the fixture's thread factory and null for both pointers; none of the
    // overridden methods use them.
    explicit RecordingAgent(std::shared_ptr<ThreadFactory> factory)
        : PICLInterface(nullptr, std::move(factory), 251, nullptr) {}

    // Reading and dispatching are stubbed out, because these tests watch only publish and withdraw
    // calls.
    bool readMessage(std::shared_ptr<Stream>) override { return false; }
    void publishLoop() override {}
    bool dispatchMessage(std::shared_ptr<Stream>, std::unique_ptr<JSONPICL>, std::unique_ptr<JSONPICL>) override {
        return true;
    }
    void publishProperty(std::shared_ptr<Property> property) override {
        // The lock matters in the concurrent test, where setPublisher and four adding threads may
        // reach publishProperty at the same time.
        std::lock_guard lock(mutex);
        published.push_back(property->getName());
    }
    void withdrawProperty(std::shared_ptr<Property> property) override {
        std::lock_guard lock(mutex);
        withdrawn.push_back(property->getName());
    }

    std::mutex mutex;
    std::vector<std::string> published;
    std::vector<std::string> withdrawn;
};

// The GUID is "GUID-" plus the name, so findProperty("GUID-a", "GROUP") finds property("a").
std::shared_ptr<StringProperty> property(const std::string& name) {
    return makeStringProperty("v", "GUID-" + name, name, "GROUP", "Group");
}

class PublishingPropertyManagerTest : public AgentTest {
protected:
    // Each test gets a fresh recorder, which it may reset or join with more recorders to model
    // agents coming and going.
    std::shared_ptr<RecordingAgent> recorder = std::make_shared<RecordingAgent>(factory);
};

TEST_F(PublishingPropertyManagerTest, PendingPropertiesArePublishedInOrderWhenAttached) {
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(manager->addProperty(property(name)));
    EXPECT_TRUE(recorder->published.empty());

    manager->setPublisher(recorder);
    EXPECT_EQ(recorder->published, (std::vector<std::string>{"a", "b", "c"}));

    EXPECT_TRUE(manager->addProperty(property("d")));
    EXPECT_EQ(recorder->published.back(), "d");

    // The pending list is kept, without "d": a second agent gets the same three.
    auto second = std::make_shared<RecordingAgent>(factory);
    // Attaching does not clear the pending list, and "d", added while a publisher was attached,
    // never entered it.
    manager->setPublisher(second);
    EXPECT_EQ(second->published, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PublishingPropertyManagerTest, PersistentPropertiesArePublishedToo) {
    manager->setPublisher(recorder);
    EXPECT_TRUE(manager->addPersistentProperty(property("kept")));
    EXPECT_EQ(recorder->published, (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(manager->findProperty("GUID-kept", "GROUP"));
}

TEST_F(PublishingPropertyManagerTest, RefusedDuplicateIsNeitherPublishedNorKept) {
    auto original = property("same");
    EXPECT_TRUE(manager->addProperty(original));
    EXPECT_FALSE(manager->addProperty(property("same")));  // pending: refused before publishing
    manager->setPublisher(recorder);
    EXPECT_EQ(recorder->published, (std::vector<std::string>{"same"}));

    EXPECT_FALSE(manager->addProperty(property("same")));  // attached: the same
    EXPECT_EQ(recorder->published.size(), 1u);
    // The table still holds the first instance, not either refused copy.
    EXPECT_EQ(manager->findProperty("GUID-same", "GROUP"), original);
}

TEST_F(PublishingPropertyManagerTest, RemovingWithdrawsButLeavesTheTableAndTheEventAlone) {
    auto p = property("gone");
    manager->addProperty(p);
    auto done = makeSharedSimpleEvent(false);

    manager->removeProperty(p, done);  // no publisher: nothing at all
    manager->setPublisher(recorder);
    manager->removeProperty(p, done);

    EXPECT_EQ(recorder->withdrawn, (std::vector<std::string>{"gone"}));
    // Withdrawing leaves the property findable, and removeProperty does not set done.
    EXPECT_EQ(manager->findProperty("GUID-gone", "GROUP"), p);
    EXPECT_FALSE(done->waitFor(0));
}

TEST_F(PublishingPropertyManagerTest, AfterTheAgentIsGonePropertiesArePendingAgain) {
    manager->setPublisher(recorder);
    // Drops the test's reference; from here the manager is expected to treat the publisher as
    // gone.
    recorder.reset();
    auto p = property("later");
    EXPECT_TRUE(manager->addProperty(p));
    manager->removeProperty(p, nullptr);  // nobody to withdraw from

    auto next = std::make_shared<RecordingAgent>(factory);
    manager->setPublisher(next);
    // "later" reached the next publisher, so it was kept pending rather than handed to the dropped
    // one.
    EXPECT_EQ(next->published, (std::vector<std::string>{"later"}));
}

TEST_F(PublishingPropertyManagerTest, PropertiesAddedWhileAttachingArePublishedExactlyOnce) {
    // Each lands either in the pending list (handed over by setPublisher) or goes straight to the
    // agent, never both and never neither.
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            // Names run from "0-0" to "3-99", all distinct.
            for (int i = 0; i < kEach; ++i) manager->addProperty(property(std::to_string(t) + "-" + std::to_string(i)));
        });
    // Attaching runs while the threads add, so some names arrive through the pending list and some
    // directly.
    manager->setPublisher(recorder);
    for (auto& thread : threads) thread.join();

    std::map<std::string, int> times;
    for (const auto& name : recorder->published) ++times[name];
    // 4 × 100 = 400 distinct names are expected. A name never published shrinks the map, and a
    // name published twice shows up as a count of 2.
    EXPECT_EQ(times.size(), std::size_t{kThreads * kEach});
    for (const auto& [name, count] : times) EXPECT_EQ(count, 1) << name;
}

}  // namespace
