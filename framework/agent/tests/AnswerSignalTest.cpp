#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/agent/AnswerSignal.h"

namespace {

using namespace std::chrono_literals;

TEST(AnswerSignalTest, ASetBeforeTheWaitIsSeenAndOneThatNeverComesTimesOut) {
    AnswerSignal early;
    early.set();
    EXPECT_TRUE(early.waitFor(0ms));

    AnswerSignal never;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(never.waitFor(20ms));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 20ms);
    never.set();  // an answer after the time-out wakes nobody and harms nothing
    EXPECT_TRUE(never.waitFor(0ms));
}

// Set while the waiter watches the flag, and long after it has gone to sleep.
TEST(AnswerSignalTest, ASetFromAnotherThreadEndsTheWait) {
    for (const auto delay : {0us, AnswerSignal::kWatch * 4, std::chrono::microseconds(50ms)}) {
        AnswerSignal signal;
        std::thread setter([&] {
            std::this_thread::sleep_for(delay);
            signal.set();
        });
        EXPECT_TRUE(signal.waitFor(60s)) << delay.count() << " us";
        setter.join();
    }
}

}  // namespace
