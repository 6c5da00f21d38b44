// A named object lives as long as some process holds a handle to it: the last handle to go, in
// whichever process, takes its name (and the events' dispatcher) out of /dev/shm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/ipc/NamedEvent.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/SharedMemory.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "platform/ipc/tests/ChildProcesses.h"

namespace platform::ipc {
namespace {

using namespace std::chrono_literals;

constexpr auto kGenerous = 30s;
constexpr char kHolderVariable[] = "IPC_LIFETIME_HOLDER";

class ObjectLifetimeTest : public ::testing::Test {
protected:
    std::vector<std::string> existing() const {
        auto names = scope_.existing();
        std::sort(names.begin(), names.end());
        return names;
    }

    // A child that opens the objects by name (a process of its own, not the parent's mappings),
    // says so on `ready` and waits to be killed.
    pid_t holder(NamedEvent& ready) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv(kHolderVariable, "1", 1);
            ::execl("/proc/self/exe", "holder", "--gtest_filter=ObjectLifetimeChild.*",
                    "--gtest_also_run_disabled_tests", nullptr);
            ::_exit(127);
        }
        children_.add(pid);
        if (ready.wait(kGenerous).status != WaitStatus::Signalled) return -1;
        return pid;
    }

    testing::ScopedIpcPrefix scope_;
    testing::ChildProcesses children_;
};

TEST_F(ObjectLifetimeTest, TheLastHandleOfEachKindRemovesItsName) {
    {
        NamedEvent event = NamedEvent::create("Global\\EVENT", true);
        NamedEvent again = NamedEvent::open("Global\\EVENT");
        NamedMutex mutex = NamedMutex::createOrOpen("Global\\MUTEX");
        SharedMemory memory = SharedMemory::createOrOpen("Global\\MEMORY", 336);
        ASSERT_TRUE(event && again && mutex && memory);
        EXPECT_EQ(existing(), (std::vector<std::string>{"EVENT", "MEMORY", "MUTEX", "ipc-dispatch"}));
        { NamedEvent gone = std::move(event); }
        EXPECT_EQ(existing(), (std::vector<std::string>{"EVENT", "MEMORY", "MUTEX", "ipc-dispatch"}))
            << "another handle still holds the event";
    }
    EXPECT_EQ(existing(), std::vector<std::string>{});

    // A name that is gone is made afresh.
    NamedEvent fresh = NamedEvent::create("Global\\EVENT", true);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh.created());
}

TEST_F(ObjectLifetimeTest, AnotherProcessKeepsTheObjectsUntilItEnds) {
    NamedEvent ready = NamedEvent::create("Global\\READY", true);
    {
        SharedMemory memory = SharedMemory::createOrOpen("Global\\MEMORY", 336);
        ASSERT_TRUE(memory);
        static_cast<char*>(memory.data())[0] = 'x';
        const pid_t child = holder(ready);
        ASSERT_GT(child, 0);
        // Closed here while the child holds it: it stays, contents and all.
        { SharedMemory gone = std::move(memory); }
        SharedMemory reopened = SharedMemory::open("Global\\MEMORY", 336);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(static_cast<char*>(reopened.data())[0], 'x');
        // A holder that is killed holds nothing any more: the last handle here removes it.
        children_.kill(child);
    }
    EXPECT_EQ(existing(), (std::vector<std::string>{"READY", "ipc-dispatch"}));
}

// Run by the test above in a process of its own, and only there.
TEST(ObjectLifetimeChild, DISABLED_HoldsTheObjectsUntilKilled) {
    if (!std::getenv(kHolderVariable)) GTEST_SKIP() << "started by ObjectLifetimeTest only";
    SharedMemory memory = SharedMemory::open("Global\\MEMORY", 336);
    NamedEvent ready = NamedEvent::open("Global\\READY");
    if (!memory || !ready) ::_exit(1);
    ready.set();
    for (;;) ::pause();
}

}  // namespace
}  // namespace platform::ipc
