#include "linkhold/dnssd/DnsServiceAdvertiser.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "linkhold/dnssd/tests/FakeDnssdModule.h"

namespace {

// The address-change monitor and the receive thread both call the advertiser; its calls must
// never overlap, or a reference is registered twice or deallocated twice.
TEST(DnsServiceAdvertiserThreads, CallsFromSeveralThreadsNeverOverlap) {
    ASSERT_TRUE(fake_dnssd::fakeLibrary().loaded());
    fake_dnssd::State& fake = fake_dnssd::fakeState();
    fake.reset();
    {
        linkhold::WindowsDnsServiceAdvertiser advertiser(fake_dnssd::fakeLibrary(), nullptr);
        std::vector<std::thread> callers;
        for (int t = 0; t < 3; ++t)
            callers.emplace_back([&advertiser, t] {
                for (int i = 0; i < 200; ++i) {
                    if ((i + t) % 2 == 0)
                        advertiser.advertise("P");
                    else
                        advertiser.withdraw();
                }
            });
        for (auto& caller : callers) caller.join();
        EXPECT_LE(fake.live, 1);
    }
    EXPECT_EQ(fake.live, 0);
    EXPECT_EQ(fake.registrations.size(), fake.deallocated.size());
}

}  // namespace
