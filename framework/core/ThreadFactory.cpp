#include "framework/core/ThreadFactory.h"

#include <mutex>

ThreadFactory::ThreadFactory(int reaperPriority) {
    reaper_ = createThread(reaperLoop, reaperPriority, 0);
    reaperStarted_ = reaper_->start(this);
}

ThreadFactory::~ThreadFactory() {
    running_ = false;
    wake_->set();
    if (reaperStarted_) done_->wait();
    reaper_.reset();
    // Objects handed over after the reaper's last pass, or with no reaper running at all.
    for (Thread* thread : queue_) delete thread;
    queue_.clear();
}

std::unique_ptr<Thread> ThreadFactory::createThread(ThreadProcedure procedure, int priority, std::uint8_t stack) {
    return std::make_unique<WindowsThread>(procedure, priority, stack);
}

void ThreadFactory::reap(std::unique_ptr<Thread> thread) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(thread.release());
    }
    wake_->set();
}

std::uint32_t ThreadFactory::reaperLoop(void* argument) {
    auto* factory = static_cast<ThreadFactory*>(argument);
    while (factory->running_) {
        factory->wake_->wait();
        std::deque<Thread*> taken;
        {
            std::lock_guard lock(factory->mutex_);
            taken.swap(factory->queue_);
        }
        // Deleted outside the lock: each may wait out its thread's grace period.
        for (Thread* thread : taken) delete thread;
    }
    factory->done_->set();
    return 0;
}
