/*
 * Runs the session API against a simulator process to check two things. Closing a session ends
 * within a bound even while the driver floods notifications, stops answering or is gone. Sessions
 * shared by several threads each get their own replies.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "linkhold/gs2k/Gs2kWlan.h"
#include "linkhold/gs2k/tests/ModuleProbe.h"
#include "platform/ndis/Win32Error.h"
#include "tools/gs2k-sim/testing/SimulatorProcess.h"

using namespace linkhold;
using namespace linkhold::testing;
using gs2ksim::testing::SimulatorProcess;
namespace win32 = platform::ndis::win32;
using namespace std::chrono_literals;

namespace {

// Far above the layer's own bounds (a few seconds), so that only a wait without a bound fails it.
constexpr auto kGenerous = 30s;

// Uses EXPECT rather than ASSERT so it can return; callers ASSERT on the null session that a
// failed open leaves.
Gs2kSession* open() {
    Gs2kSession* session = nullptr;
    EXPECT_EQ(gs2kOpenHandle(2, nullptr, nullptr, &session), win32::Success);
    return session;
}

}  // namespace

TEST(Gs2kShutdown, CloseEndsTheNotificationThreadWhileNotificationsKeepComing) {
    // A status line every millisecond keeps notifications arriving while each close runs.
    SimulatorProcess sim({"--status-every-ms=1"});
    ASSERT_TRUE(sim.ready());
    for (int i = 0; i < 5; ++i) {
        Gs2kSession* session = open();
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(gs2kCalibrate(session), win32::Success);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(gs2kCloseHandle(session), win32::Success);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerous);
    }
}

TEST(Gs2kShutdown, CloseIsBoundedWhenTheDriverStopsAnswering) {
    SimulatorProcess sim;
    ASSERT_TRUE(sim.ready());
    Gs2kSession* session = open();
    ASSERT_NE(session, nullptr);
    // With the simulator paused, nothing answers the close's requests.
    sim.pause();
    auto start = std::chrono::steady_clock::now();
    // The driver answers neither the end of the notifications nor their cancelling.
    EXPECT_EQ(gs2kCloseHandle(session), win32::InvalidParameter);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerous);
    sim.resume();
    // The failed close still removed the session, so closing it again finds no handle.
    EXPECT_EQ(gs2kCloseHandle(session), win32::InvalidHandle);
}

TEST(Gs2kShutdown, ADriverThatWentFailsEveryCallAndStillCloses) {
    SimulatorProcess sim;
    ASSERT_TRUE(sim.ready());
    Gs2kSession* session = open();
    ASSERT_NE(session, nullptr);
    sim.kill();
    // After the simulator is killed, calibration reports a bad command, while scanning and
    // enumeration report no memory.
    EXPECT_EQ(gs2kCalibrate(session), win32::BadCommand);
    EXPECT_EQ(gs2kScan(session, nullptr, nullptr, nullptr, nullptr), win32::NotEnoughMemory);
    Gs2kInterfaceInfoList* list = nullptr;
    EXPECT_EQ(gs2kEnumInterfaces(session, nullptr, &list), win32::NotEnoughMemory);
    // A failed enumeration leaves the output list null.
    EXPECT_EQ(list, nullptr);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(gs2kCloseHandle(session), win32::InvalidParameter);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerous);
}

TEST(Gs2kConcurrency, RequestsOfSeveralThreadsAndSessionsEachGetTheirOwnReply) {
    SimulatorProcess sim({"--odd-ssids"});
    ASSERT_TRUE(sim.ready());
    // Two sessions, each shared by two of the four threads (t % 2).
    Gs2kSession* sessions[2] = {open(), open()};
    ASSERT_NE(sessions[0], nullptr);
    ASSERT_NE(sessions[1], nullptr);

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Each thread runs 20 rounds of calibration, domain change, scan and list fetch. Any wrong
    // reply counts as a failure.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            Gs2kSession* session = sessions[t % 2];
            for (int i = 0; i < 20; ++i) {
                if (gs2kCalibrate(session) != win32::Success ||
                    gs2kSetRegulatoryDomain(session, static_cast<std::uint32_t>(i % 3)) != win32::Success ||
                    gs2kScan(session, nullptr, nullptr, nullptr, nullptr) != win32::Success)
                    ++failures;
                Gs2kAvailableNetworkList* raw = nullptr;
                if (gs2kGetAvailableNetworkList(session, nullptr, 3, nullptr, &raw) != win32::Success) {
                    ++failures;
                    continue;
                }
                NetworkList list(raw);
                // The simulator's odd-SSID list has 16 networks with "VORNE-LAB" first; any reply
                // mixed up with another request would miss this.
                if (list->numberOfItems != 16 || ssidOf(list->items()[0]) != "VORNE-LAB") ++failures;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(gs2kCloseHandle(sessions[0]), win32::Success);
    EXPECT_EQ(gs2kCloseHandle(sessions[1]), win32::Success);
}

TEST(Gs2kConcurrency, ClosingASessionInUseEndsItsCallsWithErrors) {
    SimulatorProcess sim;
    ASSERT_TRUE(sim.ready());
    Gs2kSession* session = open();
    ASSERT_NE(session, nullptr);
    std::atomic<int> calls{0};
    std::set<std::uint32_t> results;
    std::thread user([&] {
        // Calibrates until a call sees the closed handle, which ends the thread.
        for (int i = 0; i < 100000; ++i) {
            std::uint32_t result = gs2kCalibrate(session);
            results.insert(result);
            ++calls;
            if (result == win32::InvalidHandle) return;
        }
    });
    while (calls.load() < 3) std::this_thread::yield();
    EXPECT_EQ(gs2kCloseHandle(session), win32::Success);
    user.join();
    EXPECT_TRUE(results.count(win32::InvalidHandle));
    // A call cut off by the close may report a bad command; no other result is allowed.
    for (std::uint32_t r : results)
        EXPECT_TRUE(r == win32::Success || r == win32::BadCommand || r == win32::InvalidHandle) << r;
}
