#include "platform/net/AddressChangeWatch.h"
#include "platform/net/NetBackend.h"
#include "platform/net/testing/TestNetworkNamespace.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace {

using platform::net::Backend;
using platform::net::inPrivateNetworkNamespace;
using platform::net::openAddressChangeWatch;
using platform::net::WatchResult;
using platform::net::testing::EnterNetworkNamespace;
using platform::net::testing::TestNetworkNamespace;

constexpr std::uint32_t kLong = 30000;

class NetlinkWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ns.ok()) GTEST_SKIP() << ns.why();
    }

    // A watch opened on a thread inside the test namespace; it keeps watching that namespace.
    std::unique_ptr<platform::net::AddressChangeWatch> openInside() {
        EnterNetworkNamespace inside(ns.name());
        EXPECT_TRUE(inside.ok());
        return openAddressChangeWatch(Backend::Netlink);
    }

    static void expectChange(platform::net::AddressChangeWatch& watch) {
        EXPECT_EQ(watch.waitForChange(kLong), WatchResult::Changed);
    }

    TestNetworkNamespace ns;
};

TEST_F(NetlinkWatchTest, RefusedOutsideAPrivateNamespace) {
    if (inPrivateNetworkNamespace()) GTEST_SKIP() << "the tests run inside a private namespace already";
    EXPECT_FALSE(openAddressChangeWatch(Backend::Netlink));

    // A namespace nobody registered is not one made for us either.
    bool refused = false;
    std::thread([&] {
        if (::unshare(CLONE_NEWNET) == 0)
            refused = !inPrivateNetworkNamespace() && !openAddressChangeWatch(Backend::Netlink);
        else
            refused = true;
    }).join();
    EXPECT_TRUE(refused);
}

TEST_F(NetlinkWatchTest, ReportsAddressesAddedAndRemovedInsideTheNamespace) {
    auto watch = openInside();
    ASSERT_TRUE(watch);

    ASSERT_TRUE(ns.ip({"addr", "add", "198.51.100.7/24", "dev", "va"}));
    expectChange(*watch);
    ASSERT_TRUE(ns.ip({"addr", "del", "198.51.100.7/24", "dev", "va"}));
    expectChange(*watch);
    ASSERT_TRUE(ns.ip({"link", "set", "vb", "down"}));
    expectChange(*watch);
}

TEST_F(NetlinkWatchTest, QuietNamespaceTimesOutAndInterruptEndsTheWait) {
    auto watch = openInside();
    ASSERT_TRUE(watch);
    // A fresh namespace may still announce its links settling (IPv6 link-local addresses): let those
    // pass, then a wait on the quiet namespace must time out.
    WatchResult result = WatchResult::Changed;
    for (int i = 0; i < 100 && result == WatchResult::Changed; ++i) result = watch->waitForChange(100);
    EXPECT_EQ(result, WatchResult::TimedOut);
    std::thread waiter([&] { EXPECT_EQ(watch->waitForChange(kLong), WatchResult::Interrupted); });
    watch->interrupt();
    waiter.join();
}

}  // namespace
