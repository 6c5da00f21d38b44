// The simulator as a peer sees it: the record it writes, the events it sets, its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc/NamedEvent.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/SharedMemory.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "skiffpane/link/UpgradeSharedMemory.h"
#include "tools/upgrader-sim/testing/UpgraderSimProcess.h"

namespace upgrader_sim {
namespace {

using namespace std::chrono_literals;
using platform::ipc::NamedEvent;
using platform::ipc::NamedMutex;
using platform::ipc::SharedMemory;
using platform::ipc::WaitStatus;
using testing::UpgraderSimProcess;

constexpr auto kGenerous = 30s;

class UpgraderSimTest : public ::testing::Test {
protected:
    std::vector<std::string> objects() {
        auto names = scope_.existing();
        std::erase(names, "ipc-dispatch");
        std::sort(names.begin(), names.end());
        return names;
    }

    skiffpane::UpgradeSharedMemory* record(SharedMemory& memory) {
        memory = SharedMemory::open(skiffpane::kUpgradeSharedMemoryName, sizeof(skiffpane::UpgradeSharedMemory));
        return static_cast<skiffpane::UpgradeSharedMemory*>(memory.data());
    }

    platform::ipc::testing::ScopedIpcPrefix scope_;
};

const std::vector<std::string> kAllObjects = {"DLL_REQUEST_CLOSE",     "DLL_UI_START_CONFIRM", "UPGRADE_COM_EVENT",
                                              "UPGRADE_SHARED_MEMORY", "UPGRADE_SHMEM_MUTEX",  "UPGRADE_UI_ACK",
                                              "UPGRADE_UI_EVENT"};

TEST_F(UpgraderSimTest, WritesTheRecordAtTheAgreedPlacesAndRemovesItsObjectsAtTheEnd) {
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    EXPECT_EQ(objects(), kAllObjects);
    ASSERT_TRUE(sim.step("printer-info 1.2 XY EU"));
    ASSERT_TRUE(sim.step("package-info \"2.0 rc\" XZ US"));
    ASSERT_TRUE(sim.step("package-size 70000"));
    ASSERT_TRUE(sim.step("post 4 UpgradeInitiated 28"));

    SharedMemory memory;
    auto* shared = record(memory);
    ASSERT_NE(shared, nullptr);
    const auto* bytes = reinterpret_cast<const unsigned char*>(shared);
    EXPECT_EQ(bytes[0], 3);  // write index
    EXPECT_EQ(std::vector<int>(bytes + 1, bytes + 4), (std::vector<int>{4, 5, 28}));
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 26), "1.2");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 126), "EU");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 176), "2.0 rc");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 276), "US");
    EXPECT_EQ(std::vector<int>(bytes + 328, bytes + 332), (std::vector<int>{0x70, 0x11, 0x01, 0x00}));
    NamedEvent uiEvent = NamedEvent::open(skiffpane::kUpgradeUiEventName);
    EXPECT_EQ(uiEvent.wait(0ms).status, WaitStatus::Signalled);

    EXPECT_EQ(sim.finish(), 0);
    EXPECT_EQ(objects(), std::vector<std::string>{});
}

TEST_F(UpgraderSimTest, ExpectCommandWaitsForTheOneNamedAndFailsTheRunOtherwise) {
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    SharedMemory memory;
    auto* shared = record(memory);
    NamedMutex mutex = NamedMutex::open(skiffpane::kUpgradeMutexName);
    NamedEvent com = NamedEvent::open(skiffpane::kUpgradeComEventName);
    auto send = [&](std::uint8_t command) {
        platform::ipc::NamedMutexLock guard(mutex);
        shared->command = command;
        com.set();
    };

    send(31);
    EXPECT_TRUE(sim.step("expect-command MsgRebootPrinter 30000"));
    send(2);
    EXPECT_FALSE(sim.step("expect-command 31 100"));
    ASSERT_FALSE(sim.notes().empty());
    EXPECT_NE(sim.notes().back().find("seen: 2 MsgCancelUpgrade"), std::string::npos) << sim.notes().back();
    EXPECT_EQ(sim.finish(), 1);
}

TEST_F(UpgraderSimTest, CloseAndConfirmWaitForTheAcknowledge) {
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    NamedEvent close = NamedEvent::open(skiffpane::kRequestCloseEventName);
    NamedEvent ack = NamedEvent::open(skiffpane::kUpgradeUiAckName);
    std::thread screens([&] {
        if (close.wait(kGenerous).status == WaitStatus::Signalled) ack.set();
    });
    EXPECT_TRUE(sim.step("request-close 30000"));
    screens.join();
    EXPECT_FALSE(sim.step("start-confirm 50"));
    EXPECT_EQ(sim.finish(), 1);
}

TEST_F(UpgraderSimTest, HeldMutexKeepsThePeerOut) {
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    NamedMutex mutex = NamedMutex::open(skiffpane::kUpgradeMutexName);
    ASSERT_TRUE(sim.step("hold-mutex"));
    ASSERT_TRUE(sim.step("post 15"));  // written under the hold it has
    EXPECT_EQ(mutex.lockFor(20ms), platform::ipc::LockResult::TimedOut);
    ASSERT_TRUE(sim.step("release-mutex"));
    EXPECT_EQ(mutex.lockFor(kGenerous), platform::ipc::LockResult::Acquired);
    mutex.unlock();
    EXPECT_FALSE(sim.step("release-mutex"));
}

TEST_F(UpgraderSimTest, AttachContinuesWhatExistsAndRemovesOnlyWhatItMade) {
    // As Skiffpane leaves it when it starts first: record and mutex, no events.
    SharedMemory memory =
        SharedMemory::createOrOpen(skiffpane::kUpgradeSharedMemoryName, sizeof(skiffpane::UpgradeSharedMemory));
    NamedMutex mutex = NamedMutex::createOrOpen(skiffpane::kUpgradeMutexName);
    auto* shared = static_cast<skiffpane::UpgradeSharedMemory*>(memory.data());
    shared->writeIndex = 24;

    UpgraderSimProcess sim({"--attach"});
    ASSERT_TRUE(sim.ready());
    ASSERT_TRUE(sim.step("post 17 20"));
    EXPECT_EQ(shared->messageRing[24], 17);
    EXPECT_EQ(shared->messageRing[0], 20);
    EXPECT_EQ(shared->writeIndex, 1);
    EXPECT_EQ(sim.finish(), 0);
    EXPECT_EQ(objects(), (std::vector<std::string>{"UPGRADE_SHARED_MEMORY", "UPGRADE_SHMEM_MUTEX"}));
}

TEST_F(UpgraderSimTest, ScriptFileIsCheckedWholeBeforeAnythingIsCreated) {
    std::string path = ::testing::TempDir() + "upgrader-sim-" + scope_.prefix() + ".txt";
    std::ofstream(path) << "post 4\nbogus\nexpect-command 1 -3\n";
    std::vector<std::string> output;
    EXPECT_EQ(UpgraderSimProcess::run({path}, &output), 2);
    EXPECT_EQ(output, std::vector<std::string>{});  // errors go to standard error
    EXPECT_EQ(scope_.existing(), std::vector<std::string>{});

    std::ofstream(path) << "# a demo\npost 4\n\necho done\nwait-command 10\n";
    EXPECT_EQ(UpgraderSimProcess::run({path}, &output), 1);
    EXPECT_EQ(output, (std::vector<std::string>{"ready", "ok 2: post 4", "  done", "ok 4: echo done",
                                                "FAILED 5: wait-command 10: no command within 10 ms"}));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace upgrader_sim
