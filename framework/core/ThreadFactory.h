#pragma once
// Makes the program's threads and runs the reaper, a thread of its own that deletes the thread
// objects handed to it (a thread cannot delete its own object, but it can hand it over).
//
// Threading contract: createThread and reap may be called from any thread. The factory must
// outlive the threads it made only if they hand themselves to it.

#include <atomic>
#include <deque>
#include <memory>

#include "framework/core/SimpleEvent.h"
#include "framework/core/Thread.h"
#include "framework/core/VorneMutex.h"

class ThreadFactory {
public:
    explicit ThreadFactory(int reaperPriority);
    ~ThreadFactory();
    ThreadFactory(const ThreadFactory&) = delete;
    ThreadFactory& operator=(const ThreadFactory&) = delete;

    // A new thread object, not started; the caller owns it.
    std::unique_ptr<Thread> createThread(ThreadProcedure procedure, int priority, std::uint8_t stack);
    // The reaper deletes the object (stopping its thread first) on its own thread.
    void reap(std::unique_ptr<Thread> thread);

private:
    static std::uint32_t reaperLoop(void* factory);

    std::atomic<bool> running_{true};
    std::unique_ptr<Thread> reaper_;
    VorneMutex mutex_;
    std::deque<Thread*> queue_;
    std::unique_ptr<SimpleEvent> wake_ = makeSimpleEvent(true);
    std::unique_ptr<SimpleEvent> done_ = makeSimpleEvent(true);
    bool reaperStarted_ = false;
};
