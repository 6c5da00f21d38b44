// Processes that end abruptly: a holder of the named mutex, a waiter on an event.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/ipc/NamedEvent.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "platform/ipc/tests/ChildProcesses.h"

namespace platform::ipc {
namespace {

using namespace std::chrono_literals;

constexpr auto kGenerous = 30s;

class AbandonedLockTest : public ::testing::Test {
protected:
    // Runs `body` in a child process that then waits to be killed.
    pid_t spawn(const std::function<void()>& body) {
        pid_t pid = ::fork();
        if (pid == 0) {
            body();
            for (;;) ::pause();
        }
        children_.add(pid);
        return pid;
    }

    void kill(pid_t pid) { children_.kill(pid); }

    testing::ScopedIpcPrefix scope_;
    testing::ChildProcesses children_;
};

TEST_F(AbandonedLockTest, MutexOfAKilledHolderIsTakenOverOnce) {
    NamedMutex mutex = NamedMutex::createOrOpen("Global\\SHMEM_MUTEX");
    NamedEvent held = NamedEvent::create("Global\\HELD", true);
    ASSERT_TRUE(mutex && held);
    pid_t holder = spawn([&] {
        NamedMutex::open("Global\\SHMEM_MUTEX").lock();
        held.set();
    });
    ASSERT_EQ(held.wait(kGenerous).status, WaitStatus::Signalled);
    EXPECT_EQ(mutex.lockFor(20ms), LockResult::TimedOut);
    kill(holder);

    EXPECT_EQ(mutex.lockFor(kGenerous), LockResult::Abandoned);
    EXPECT_TRUE(mutex.unlock());
    EXPECT_EQ(mutex.lockFor(kGenerous), LockResult::Acquired);
    EXPECT_TRUE(mutex.unlock());
}

TEST_F(AbandonedLockTest, MutexOfAThreadThatEndedHoldingItIsTakenOver) {
    NamedMutex mutex = NamedMutex::createOrOpen("Global\\SHMEM_MUTEX");
    std::thread([&] { mutex.lock(); }).join();
    EXPECT_EQ(mutex.lockFor(kGenerous), LockResult::Abandoned);
    EXPECT_TRUE(mutex.unlock());
}

TEST_F(AbandonedLockTest, EventSetByAnotherProcessWakesTheWaiter) {
    NamedEvent event = NamedEvent::create("Global\\UI_EVENT", true);
    spawn([] { NamedEvent::open("Global\\UI_EVENT").set(); });
    EXPECT_EQ(event.wait(kGenerous).status, WaitStatus::Signalled);
}

TEST_F(AbandonedLockTest, WaitersKilledInTheirWaitDoNotStopLaterWakeUps) {
    NamedEvent first = NamedEvent::create("Global\\FIRST", true);
    NamedEvent waiting = NamedEvent::create("Global\\WAITING", false);
    for (int i = 0; i < 3; ++i) {
        waiting.reset();
        pid_t waiter = spawn([&] {
            waiting.set();
            first.wait(std::nullopt);
        });
        ASSERT_EQ(waiting.wait(kGenerous).status, WaitStatus::Signalled);
        kill(waiter);
    }
    NamedEvent answer = NamedEvent::create("Global\\ANSWER", true);
    spawn([&] {
        if (first.wait(kGenerous).status == WaitStatus::Signalled) answer.set();
    });
    first.set();
    EXPECT_EQ(answer.wait(kGenerous).status, WaitStatus::Signalled);
}

}  // namespace
}  // namespace platform::ipc
