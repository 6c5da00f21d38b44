#include "framework/agent/AnswerSignal.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

}  // namespace

void AnswerSignal::set() {
    if (state_.exchange(kSet, std::memory_order_acq_rel) != kAsleep) return;
    // Taken so that the wake cannot fall between the waiter's look at the flag and its sleep.
    { std::lock_guard lock(mutex_); }
    woken_.notify_one();
}

bool AnswerSignal::waitFor(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto spinUntil = started + std::min<Clock::duration>(kSpin, timeout);
    do {
        for (int i = 0; i < 64; ++i) {
            if (state_.load(std::memory_order_acquire) == kSet) return true;
            relax();
        }
    } while (Clock::now() < spinUntil);

    std::unique_lock lock(mutex_);
    std::uint32_t expected = kWaiting;
    if (!state_.compare_exchange_strong(expected, kAsleep, std::memory_order_acq_rel)) return true;
    return woken_.wait_until(lock, started + timeout,
                             [this] { return state_.load(std::memory_order_acquire) == kSet; });
}
