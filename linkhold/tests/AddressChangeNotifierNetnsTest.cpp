#include "linkhold/AddressChangeNotifier.h"

#include "platform/net/testing/TestNetworkNamespace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {

using linkhold::WindowsAddressChangeNotifier;
using platform::net::testing::EnterNetworkNamespace;
using platform::net::testing::TestNetworkNamespace;
using namespace std::chrono_literals;

TEST(AddressChangeNotifierNetns, AddressAddedInsideTheNamespaceCallsTheCallback) {
    TestNetworkNamespace ns;
    if (!ns.ok()) GTEST_SKIP() << ns.why();
    auto factory = std::make_shared<ThreadFactory>(253);

    std::mutex lock;
    std::condition_variable changed;
    int calls = 0;
    std::unique_ptr<WindowsAddressChangeNotifier> notifier;
    {
        // The monitor is built inside the namespace; the test thread then goes home.
        EnterNetworkNamespace inside(ns.name());
        ASSERT_TRUE(inside.ok());
        ::setenv("PRINTER_NET_BACKEND", "rtnetlink", 1);
        notifier = std::make_unique<WindowsAddressChangeNotifier>(factory);
        ::unsetenv("PRINTER_NET_BACKEND");
    }
    notifier->setCallback([&] {
        std::lock_guard guard(lock);
        ++calls;
        changed.notify_all();
    });

    ASSERT_TRUE(ns.ip({"addr", "add", "203.0.113.5/24", "dev", "va"}));
    std::unique_lock guard(lock);
    EXPECT_TRUE(changed.wait_for(guard, 30s, [&] { return calls > 0; }));
    guard.unlock();
    notifier->clearCallback();
    notifier.reset();
}

}  // namespace
