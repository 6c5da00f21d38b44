#include "framework/agent/AnswerSignal.h"

#include <thread>

void AnswerSignal::set() {
    if (state_.exchange(kSet, std::memory_order_acq_rel) != kAsleep) return;
    // Taken so that the wake cannot fall between the waiter's look at the flag and its sleep.
    { std::lock_guard lock(mutex_); }
    woken_.notify_one();
}

bool AnswerSignal::waitFor(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto watchUntil = started + std::min<Clock::duration>(kWatch, timeout);
    do {
        if (state_.load(std::memory_order_acquire) == kSet) return true;
        // Yields rather than spins: the threads that bring the answer are often woken onto this
        // very core, and a spinning waiter would hold them off.
        std::this_thread::yield();
    } while (Clock::now() < watchUntil);

    std::unique_lock lock(mutex_);
    std::uint32_t expected = kWaiting;
    if (!state_.compare_exchange_strong(expected, kAsleep, std::memory_order_acq_rel)) return true;
    return woken_.wait_until(lock, started + timeout,
                             [this] { return state_.load(std::memory_order_acquire) == kSet; });
}
