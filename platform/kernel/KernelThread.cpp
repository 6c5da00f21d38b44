#include "platform/kernel/KernelThread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include <limits.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform::kernel {

struct KernelThread::Control {
    ThreadProcedure procedure = nullptr;
    void* argument = nullptr;
    pthread_t handle{};

    std::mutex mutex;
    std::condition_variable changed;
    pid_t tid = 0;  // known once the thread runs
    bool resumed = false;
    bool cancelled = false;  // released before it was resumed
    bool finished = false;
    std::atomic<bool> stopRequested{false};
};

namespace {

thread_local KernelThread::Control* currentControl = nullptr;

void* threadMain(void* raw) {
    // The thread owns one reference to its state, so a detached thread never outlives it.
    std::unique_ptr<std::shared_ptr<KernelThread::Control>> owned(
        static_cast<std::shared_ptr<KernelThread::Control>*>(raw));
    std::shared_ptr<KernelThread::Control> control = *owned;
    owned.reset();
    currentControl = control.get();

    bool run;
    {
        std::unique_lock lock(control->mutex);
        control->tid = gettid();
        control->changed.notify_all();
        control->changed.wait(lock, [&] { return control->resumed || control->cancelled; });
        run = !control->cancelled;
    }
    if (run) control->procedure(control->argument);
    {
        std::lock_guard lock(control->mutex);
        control->finished = true;
    }
    control->changed.notify_all();
    currentControl = nullptr;
    return nullptr;
}

}  // namespace

int niceForPriority(int priority) {
    return std::clamp(priority - 251, -20, 19);
}

std::unique_ptr<KernelThread> KernelThread::createSuspended(ThreadProcedure procedure, void* argument,
                                                            std::size_t stackBytes) {
    if (procedure == nullptr) return nullptr;
    auto control = std::make_shared<Control>();
    control->procedure = procedure;
    control->argument = argument;

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return nullptr;
    if (stackBytes != 0) pthread_attr_setstacksize(&attr, std::max<std::size_t>(stackBytes, PTHREAD_STACK_MIN));
    auto* handOver = new std::shared_ptr<Control>(control);
    const int rc = pthread_create(&control->handle, &attr, threadMain, handOver);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete handOver;
        return nullptr;
    }
    return std::unique_ptr<KernelThread>(new KernelThread(std::move(control)));
}

KernelThread::KernelThread(std::shared_ptr<Control> control) : control_(std::move(control)) {}

KernelThread::~KernelThread() {
    {
        std::lock_guard lock(control_->mutex);
        if (!control_->resumed) control_->cancelled = true;
    }
    control_->changed.notify_all();
    if (!released_) detach();
}

bool KernelThread::setPriority(int priority) {
    if (priority < 0 || priority > 255) return false;
    pid_t tid;
    {
        std::unique_lock lock(control_->mutex);
        control_->changed.wait(lock, [&] { return control_->tid != 0; });
        if (control_->finished) return false;
        tid = control_->tid;
    }
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceForPriority(priority)) == 0;
}

void KernelThread::resume() {
    {
        std::lock_guard lock(control_->mutex);
        control_->resumed = true;
    }
    control_->changed.notify_all();
}

void KernelThread::requestStop() {
    control_->stopRequested.store(true);
}

bool KernelThread::waitForExit(std::chrono::milliseconds timeout) {
    if (released_) {
        std::lock_guard lock(control_->mutex);
        return control_->finished;
    }
    {
        std::unique_lock lock(control_->mutex);
        if (!control_->changed.wait_for(lock, timeout, [&] { return control_->finished; })) return false;
    }
    pthread_join(control_->handle, nullptr);
    released_ = true;
    return true;
}

void KernelThread::detach() {
    if (released_) return;
    pthread_detach(control_->handle);
    released_ = true;
}

bool KernelThread::isCurrentThread() const {
    return currentControl == control_.get();
}

bool KernelThread::stopRequested() {
    return currentControl != nullptr && currentControl->stopRequested.load();
}

}  // namespace platform::kernel
