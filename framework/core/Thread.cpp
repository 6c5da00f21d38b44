#include "framework/core/Thread.h"

#include <cstdio>

WindowsThread::WindowsThread(ThreadProcedure procedure, int priority, std::uint8_t stack)
    : procedure_(procedure), priority_(priority), stack_(stack) {}

WindowsThread::~WindowsThread() {
    stop();
}

bool WindowsThread::start(void* argument) {
    if (started_) return true;
    kernel_ = platform::kernel::KernelThread::createSuspended(procedure_, argument, stack_);
    if (!kernel_) {
        std::fprintf(stderr, "thread: the system refused to create a thread\n");
        return false;
    }
    if (!setPriority(priority_))
        std::fprintf(stderr, "thread: priority %d could not be applied; running at the default\n", priority_);
    kernel_->resume();
    started_ = true;
    return true;
}

bool WindowsThread::setPriority(int priority) {
    if (!kernel_ || !kernel_->setPriority(priority)) return false;
    priority_ = priority;
    return true;
}

bool WindowsThread::stop() {
    if (!started_) return true;
    started_ = false;
    kernel_->requestStop();
    bool ended = false;
    if (kernel_->isCurrentThread()) {
        std::fprintf(stderr, "thread: stopped by itself; left to end on its own\n");
    } else if (kernel_->waitForExit(kGracePeriod)) {
        ended = true;
    } else {
        std::fprintf(stderr, "thread: did not end within %lld ms of its stop; left running\n",
                     static_cast<long long>(kGracePeriod.count()));
    }
    kernel_.reset();  // detaches a thread that is still running
    return ended;
}
