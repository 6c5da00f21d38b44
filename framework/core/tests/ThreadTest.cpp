#include "framework/core/Thread.h"
#include "framework/core/ThreadFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct Work {
    std::atomic<int> runs{0};
    std::atomic<int> nice{1000};
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
    std::unique_ptr<SimpleEvent> started = makeSimpleEvent(false);
};

std::uint32_t returnAtOnce(void* arg) {
    auto* work = static_cast<Work*>(arg);
    work->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    ++work->runs;
    work->started->set();
    return 0;
}

std::uint32_t untilStopRequested(void* arg) {
    auto* work = static_cast<Work*>(arg);
    ++work->runs;
    work->started->set();
    while (!platform::kernel::KernelThread::stopRequested()) std::this_thread::sleep_for(1ms);
    return 0;
}

// Ignores every stop request until the test lets it go.
std::uint32_t ignoreStop(void* arg) {
    auto* work = static_cast<Work*>(arg);
    ++work->runs;
    work->started->set();
    while (!work->release) std::this_thread::sleep_for(1ms);
    work->done = true;
    return 0;
}

}  // namespace

TEST(WindowsThread, StartsOnceAtItsPriority) {
    Work work;
    WindowsThread thread(returnAtOnce, 253, 0);
    EXPECT_FALSE(thread.started());
    ASSERT_TRUE(thread.start(&work));
    EXPECT_TRUE(thread.start(&work));
    EXPECT_TRUE(work.started->waitFor(60000));
    EXPECT_TRUE(thread.stop());
    EXPECT_FALSE(thread.started());
    EXPECT_EQ(work.runs, 1);
    EXPECT_EQ(work.nice, 2);
    EXPECT_EQ(thread.priority(), 253);
}

TEST(WindowsThread, RefusedPriorityKeepsTheStoredOne) {
    Work work;
    WindowsThread thread(untilStopRequested, 251, 0);
    EXPECT_FALSE(thread.setPriority(250));  // nothing to apply it to yet
    ASSERT_TRUE(thread.start(&work));
    EXPECT_FALSE(thread.setPriority(300));
    EXPECT_EQ(thread.priority(), 251);
    EXPECT_TRUE(thread.setPriority(252));
    EXPECT_EQ(thread.priority(), 252);
}

namespace {

// Takes away both rights to raise a priority, CAP_SYS_NICE and an RLIMIT_NICE above 0, as on a host
// that grants neither: a user's limit (limits.conf) would otherwise let the threads rise.
bool dropNiceRights() {
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NICE, &none) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    data[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    return syscall(SYS_capset, &header, data) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts two raised threads as Linkhold does (248 and 240) on a host that allows neither, and ends
// with 0 when what they said is one line that the README quotes word for word.
[[noreturn]] void startRaisedThreadsAndEnd(const std::string& readme) {
    if (!dropNiceRights()) std::exit(2);
    // The death test reads this process's stderr itself: what the threads say goes to a file first.
    const int kept = dup(STDERR_FILENO);
    std::FILE* log = std::tmpfile();
    if (kept < 0 || log == nullptr || dup2(fileno(log), STDERR_FILENO) < 0) std::exit(2);
    Work first;
    Work second;
    WindowsThread errorLog(untilStopRequested, 248, 0);
    WindowsThread monitor(untilStopRequested, 240, 0);
    const bool started = errorLog.start(&first) && monitor.start(&second);
    errorLog.stop();
    monitor.stop();
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
    std::rewind(log);
    std::string said;
    for (int c; (c = std::fgetc(log)) != EOF;) said += static_cast<char>(c);
    const bool oneLine = std::count(said.begin(), said.end(), '\n') == 1 && said.ends_with('\n');
    const bool explained = oneLine && readme.find(said.substr(0, said.size() - 1)) != std::string::npos;
    std::fprintf(stderr, "said: %s", said.c_str());
    std::exit(started && explained ? 0 : 1);
}

}  // namespace

TEST(WindowsThreadDeathTest, APriorityTheHostRefusesIsSaidOncePerProgram) {
    const std::string readme = readFile(PRINTER_SOURCE_DIR "/platform/README.md");
    EXPECT_EXIT(startRaisedThreadsAndEnd(readme), testing::ExitedWithCode(0), "");
}

TEST(WindowsThread, StopOfUnstartedThreadDoesNothing) {
    WindowsThread thread(returnAtOnce, 251, 0);
    const auto begin = Clock::now();
    EXPECT_TRUE(thread.stop());
    EXPECT_LT(Clock::now() - begin, WindowsThread::kGracePeriod);
}

TEST(WindowsThread, StopWithinGracePeriod) {
    Work work;
    WindowsThread thread(untilStopRequested, 251, 0);
    ASSERT_TRUE(thread.start(&work));
    EXPECT_TRUE(work.started->waitFor(60000));
    EXPECT_TRUE(thread.stop());
    EXPECT_FALSE(thread.started());
}

TEST(WindowsThread, ThreadIgnoringStopIsLeftRunningNotKilled) {
    static Work work;  // outlives the thread that is left running
    auto thread = std::make_unique<WindowsThread>(ignoreStop, 251, 0);
    ASSERT_TRUE(thread->start(&work));
    EXPECT_TRUE(work.started->waitFor(60000));
    const auto begin = Clock::now();
    EXPECT_FALSE(thread->stop());
    EXPECT_GE(Clock::now() - begin, WindowsThread::kGracePeriod);
    EXPECT_FALSE(thread->started());
    thread.reset();
    EXPECT_FALSE(work.done);  // still running its procedure
    work.release = true;
    for (int i = 0; i < 60000 && !work.done; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(work.done);
}

namespace {

struct SelfStop {
    WindowsThread* thread = nullptr;
    std::atomic<int> result{-1};
    std::unique_ptr<SimpleEvent> ready = makeSimpleEvent(false);
    std::unique_ptr<SimpleEvent> finished = makeSimpleEvent(false);
};

std::uint32_t stopMyself(void* arg) {
    auto* self = static_cast<SelfStop*>(arg);
    self->ready->wait();
    self->result = self->thread->stop() ? 1 : 0;
    self->finished->set();
    return 0;
}

}  // namespace

TEST(WindowsThread, StopFromItsOwnThreadDoesNotWaitForItself) {
    static SelfStop self;
    WindowsThread thread(stopMyself, 251, 0);
    self.thread = &thread;
    ASSERT_TRUE(thread.start(&self));
    self.ready->set();
    ASSERT_TRUE(self.finished->waitFor(60000));
    EXPECT_EQ(self.result, 0);
    EXPECT_FALSE(thread.started());
}

namespace {

// Records the order in which the reaper deletes it.
class RecordingThread : public Thread {
public:
    RecordingThread(int id, std::vector<int>& order, std::mutex& mutex, SimpleEvent& deleted)
        : id_(id), order_(order), mutex_(mutex), deleted_(deleted) {}
    ~RecordingThread() override {
        {
            std::lock_guard lock(mutex_);
            order_.push_back(id_);
        }
        deleted_.set();
    }
    bool start(void*) override { return true; }
    bool setPriority(int) override { return true; }
    bool stop() override { return true; }

private:
    int id_;
    std::vector<int>& order_;
    std::mutex& mutex_;
    SimpleEvent& deleted_;
};

}  // namespace

TEST(ThreadFactory, ReaperDeletesHandedObjectsFrontFirst) {
    std::vector<int> order;
    std::mutex mutex;
    auto deleted = makeSimpleEvent(true);
    ThreadFactory factory(253);
    factory.reap(std::make_unique<RecordingThread>(1, order, mutex, *deleted));
    factory.reap(nullptr);
    factory.reap(std::make_unique<RecordingThread>(2, order, mutex, *deleted));
    // Sets of an auto-reset event merge: wait until both deletions are recorded.
    for (int round = 0; round < 600; ++round) {
        {
            std::lock_guard lock(mutex);
            if (order.size() == 2) break;
        }
        deleted->waitFor(100);
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ThreadFactory, ThreadsItMakesBelongToTheCaller) {
    Work work;
    {
        ThreadFactory factory(251);
        auto thread = factory.createThread(returnAtOnce, 252, 0);
        ASSERT_TRUE(thread->start(&work));
        EXPECT_TRUE(work.started->waitFor(60000));
        EXPECT_TRUE(thread->stop());
    }
    EXPECT_EQ(work.runs, 1);
    EXPECT_EQ(work.nice, 1);
}

TEST(ThreadFactory, DestroyedWithObjectsStillQueuedDeletesThem) {
    std::vector<int> order;
    std::mutex mutex;
    auto deleted = makeSimpleEvent(false);
    {
        ThreadFactory factory(251);
        for (int i = 0; i < 5; ++i) factory.reap(std::make_unique<RecordingThread>(i, order, mutex, *deleted));
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}
