#include "framework/core/Event.h"
#include "framework/core/SimpleEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

enum class Op { AnyFor, Any, AllFor, All, Until };

struct WaitCase {
    const char* what;
    std::uint32_t preset;
    bool autoReset;
    Op op;
    std::uint32_t mask;
    std::uint32_t result;      // flag word, or 1/0 for the all-waits
    std::uint32_t flagsAfter;  // what the event holds afterwards
};

std::uint32_t run(Event& event, Op op, std::uint32_t mask) {
    switch (op) {
        case Op::AnyFor:
            return event.waitAnyFor(mask, 0);
        case Op::Any:
            return event.waitAny(mask);
        case Op::AllFor:
            return event.waitAllFor(mask, 0) ? 1 : 0;
        case Op::All:
            return event.waitAll(mask) ? 1 : 0;
        case Op::Until:
            return event.waitUntil([mask](std::uint32_t f) { return (f & mask) != 0; });
    }
    return 0xDEAD;
}

// The whole word, read through a zero-time poll (clears it on an auto-reset event: read last).
std::uint32_t flagsOf(Event& event) {
    return event.waitAnyFor(~0u, 0);
}

}  // namespace

TEST(Event, WaitsThatNeedNoBlocking) {
    const WaitCase cases[] = {
        {"poll hit returns whole word", 0x6, false, Op::AnyFor, 0x2, 0x6, 0x6},
        {"poll miss returns 0", 0x4, false, Op::AnyFor, 0x3, 0, 0x4},
        {"mask 0 never hits", 0x7, false, Op::AnyFor, 0, 0, 0x7},
        {"auto any clears only its mask", 0x5, true, Op::Any, 0x1, 0x5, 0x4},
        {"auto any-for clears only set mask bits", 0x5, true, Op::AnyFor, 0x3, 0x5, 0x4},
        {"manual any keeps flags", 0x5, false, Op::Any, 0x1, 0x5, 0x5},
        {"all with mask 0 succeeds", 0, true, Op::All, 0, 1, 0},
        {"all-for with mask 0 succeeds", 0x2, true, Op::AllFor, 0, 1, 0x2},
        {"auto all clears its mask", 0x7, true, Op::All, 0x3, 1, 0x4},
        {"all-for miss clears nothing", 0x1, true, Op::AllFor, 0x3, 0, 0x1},
        {"auto until clears the whole word", 0x9, true, Op::Until, 0x8, 0x9, 0},
        {"manual until keeps the word", 0x9, false, Op::Until, 0x8, 0x9, 0x9},
    };
    for (const auto& c : cases) {
        auto event = makeEvent(c.autoReset);
        event->setBits(c.preset);
        EXPECT_EQ(run(*event, c.op, c.mask), c.result) << c.what;
        EXPECT_EQ(flagsOf(*event), c.flagsAfter) << c.what;
    }
}

TEST(Event, ClearBitsClearsOnlyItsMask) {
    auto event = makeEvent(false);
    event->setBits(0xF0F0);
    event->clearBits(0x00F0);
    EXPECT_EQ(flagsOf(*event), 0xF000u);
}

TEST(Event, TimedWaitRunsOutItsTimeAndKeepsFlags) {
    auto event = makeEvent(true);
    event->setBits(0x1);
    const auto begin = Clock::now();
    EXPECT_FALSE(event->waitAllFor(0x3, 100));
    EXPECT_GE(Clock::now() - begin, 100ms);
    EXPECT_EQ(event->waitAnyFor(0x2, 50), 0u);
    EXPECT_EQ(flagsOf(*event), 0x1u);
}

TEST(Event, WaitAllCollectsBitsSetByOtherThreads) {
    auto event = makeEvent(true);
    std::thread setter([&] {
        event->setBits(0x1);
        event->setBits(0x2);
        event->setBits(0x8);
    });
    EXPECT_TRUE(event->waitAll(0x3));
    setter.join();
    EXPECT_EQ(flagsOf(*event) & 0x3, 0u);
}

TEST(Event, TimedWaitWokenBeforeDeadline) {
    auto event = makeEvent(false);
    std::thread setter([&] { event->setBits(0x10); });
    EXPECT_EQ(event->waitAnyFor(0x10, 60000), 0x10u);
    setter.join();
}

TEST(SimpleEvent, SignalGivenBeforeWaitIsKept) {
    auto once = makeSimpleEvent(true);
    once->set();
    once->set();  // merges with the first
    EXPECT_TRUE(once->waitFor(0));
    EXPECT_FALSE(once->waitFor(0));

    auto latched = makeSharedSimpleEvent(false);
    latched->set();
    EXPECT_TRUE(latched->wait());
    EXPECT_TRUE(latched->waitFor(0));
}

TEST(SimpleEvent, OneSetReleasesExactlyOneAutoResetWaiter) {
    auto event = makeSharedSimpleEvent(true);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            if (event->waitFor(3000)) ++released;
        });
    event->set();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released, 1);
}

TEST(SimpleEvent, WaiterMayDestroyTheEventOnceReleased) {
    // Each round's event lives on the waiter's side only until its wait returns.
    for (int round = 0; round < 200; ++round) {
        auto event = std::make_unique<SimpleEvent>(makeEvent(true));
        SimpleEvent* raw = event.get();
        std::thread setter([raw] { raw->set(); });
        EXPECT_TRUE(event->wait());
        event.reset();
        setter.join();
    }
}
