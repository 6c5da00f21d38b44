#include "framework/core/Thread.h"

#include <cstdio>
#include <mutex>

namespace {

// A host that refuses one thread its priority refuses the others too (platform/README.md): said once
// per program, not once per thread.
void reportPriorityNotApplied() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::fprintf(stderr,
                     "thread: this host does not allow the threads' priorities (raising one needs "
                     "CAP_SYS_NICE); they run at the default priority\n");
    });
}

}  // namespace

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
    if (!setPriority(priority_)) reportPriorityNotApplied();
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
