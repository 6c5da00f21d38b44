#include "linkhold/AddressChangeNotifier.h"

#include "platform/net/AddressChangeWatch.h"
#include "platform/net/NetBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {

using linkhold::WindowsAddressChangeNotifier;
using namespace std::chrono_literals;

// Counts callbacks and lets a test wait for a count without sleeping.
class CallCounter {
public:
    // Notifies under the lock: a waiter that has seen its count may destroy the counter at once.
    void record() {
        std::lock_guard guard(lock_);
        ++calls_;
        changed_.notify_all();
    }
    bool waitFor(int calls) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, 20s, [&] { return calls_ >= calls; });
    }
    int calls() {
        std::lock_guard guard(lock_);
        return calls_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int calls_ = 0;
};

class AddressChangeNotifierTest : public ::testing::Test {
protected:
    void SetUp() override { ::unsetenv("PRINTER_NET_BACKEND"); }

    std::shared_ptr<ThreadFactory> factory = std::make_shared<ThreadFactory>(253);
    CallCounter counter;
};

TEST_F(AddressChangeNotifierTest, EveryReportedChangeCallsTheCallback) {
    WindowsAddressChangeNotifier notifier(factory);
    notifier.setCallback([&] { counter.record(); });
    platform::net::notifyFakeAddressChange();
    ASSERT_TRUE(counter.waitFor(1));
    platform::net::notifyFakeAddressChange();
    EXPECT_TRUE(counter.waitFor(2));
}

TEST_F(AddressChangeNotifierTest, ChangeDuringTheHandlingOfAnotherIsHandledInTheNextPass) {
    WindowsAddressChangeNotifier notifier(factory);
    notifier.setCallback([&] {
        if (counter.calls() == 0) platform::net::notifyFakeAddressChange();
        counter.record();
    });
    platform::net::notifyFakeAddressChange();
    EXPECT_TRUE(counter.waitFor(2));
}

TEST_F(AddressChangeNotifierTest, ClearedCallbackNeverRunsAndANewOneGetsLaterChanges) {
    WindowsAddressChangeNotifier notifier(factory);
    CallCounter skipped;
    notifier.setCallback([&] { skipped.record(); });
    notifier.clearCallback();
    platform::net::notifyFakeAddressChange();
    notifier.setCallback([&] { counter.record(); });
    platform::net::notifyFakeAddressChange();
    EXPECT_TRUE(counter.waitFor(1));
    EXPECT_EQ(skipped.calls(), 0);
}

TEST_F(AddressChangeNotifierTest, ClearingWaitsForTheRunningCallback) {
    WindowsAddressChangeNotifier notifier(factory);
    std::atomic<bool> running{false};
    std::atomic<bool> finished{false};
    notifier.setCallback([&] {
        running = true;
        counter.record();
        // Long enough that a clear which did not wait would return first.
        std::this_thread::sleep_for(200ms);
        running = false;
        finished = true;
    });
    platform::net::notifyFakeAddressChange();
    ASSERT_TRUE(counter.waitFor(1));
    notifier.clearCallback();
    EXPECT_FALSE(running);
    EXPECT_TRUE(finished);
}

TEST_F(AddressChangeNotifierTest, DestroyingWhileNothingChangesDoesNotWaitOutTheChangeWait) {
    auto notifier = std::make_unique<WindowsAddressChangeNotifier>(factory);
    notifier->setCallback([&] { counter.record(); });
    auto begin = std::chrono::steady_clock::now();
    notifier.reset();
    // The change wait is 5 s; a stop that is not woken would take that long.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 4s);
    EXPECT_EQ(counter.calls(), 0);
}

TEST_F(AddressChangeNotifierTest, WithoutAWatchNothingIsReportedAndDestructionIsPrompt) {
    // The real backend refuses the host's network namespace, so no watch can be had.
    if (platform::net::inPrivateNetworkNamespace()) GTEST_SKIP() << "the tests run inside a private namespace already";
    ::setenv("PRINTER_NET_BACKEND", "rtnetlink", 1);
    auto notifier = std::make_unique<WindowsAddressChangeNotifier>(factory);
    ::unsetenv("PRINTER_NET_BACKEND");
    notifier->setCallback([&] { counter.record(); });
    platform::net::notifyFakeAddressChange();
    notifier.reset();
    EXPECT_EQ(counter.calls(), 0);
}

TEST_F(AddressChangeNotifierTest, CallbackThatOutlivesTheNotifierTouchesNothingFreed) {
    struct Token {};
    auto token = std::make_shared<Token>();
    std::weak_ptr<Token> watchToken = token;
    std::mutex gate;
    auto notifier = std::make_unique<WindowsAddressChangeNotifier>(factory);
    notifier->setCallback([&, token] {
        counter.record();
        std::lock_guard wait(gate);  // held until the notifier is gone
    });
    std::unique_lock closed(gate);
    token.reset();
    platform::net::notifyFakeAddressChange();
    ASSERT_TRUE(counter.waitFor(1));
    notifier.reset();  // bounded although the callback still runs
    closed.unlock();
    // The monitor's state, callback included, goes when the left thread ends.
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!watchToken.expired() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(watchToken.expired());
}

}  // namespace
