#pragma once
// The one-shot signal that hands a get's answer to the thread waiting for it. An answer often
// comes within a hundred microseconds, and putting a thread to sleep and waking it again costs a
// good part of that, so the waiter first watches the flag for a short while, yielding the core
// between looks, and sleeps only after that; the setter takes the lock and wakes it only when it
// went to sleep.
//
// Threading contract: one thread sets, one thread waits; set may come before the wait. The
// setter must keep the signal alive until set returns (the agent holds it by the pending request).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class AnswerSignal {
public:
    // How long a waiter watches the flag before it sleeps.
    static constexpr std::chrono::microseconds kWatch{150};

    void set();
    // True when set before the time-out.
    bool waitFor(std::chrono::milliseconds timeout);

private:
    enum : std::uint32_t { kWaiting, kAsleep, kSet };

    std::atomic<std::uint32_t> state_{kWaiting};
    std::mutex mutex_;
    std::condition_variable woken_;
};
