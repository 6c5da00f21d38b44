#pragma once
// The event-flag group on any lockable guard and a condition variable that waits on it.
// Time-outs run against one deadline on a steady clock, so spurious wake-ups never lengthen a wait
// and a change of the wall clock never shortens or stretches it.

#include <chrono>
#include <mutex>

#include <boost/chrono.hpp>
#include <boost/thread/condition_variable.hpp>

#include "framework/core/Event.h"

// The steady clock that a condition-variable type takes its deadlines on.
template <typename ConditionVariable>
struct SteadyWaitClock {
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::milliseconds;
};

template <>
struct SteadyWaitClock<boost::condition_variable_any> {
    using Clock = boost::chrono::steady_clock;
    using Milliseconds = boost::chrono::milliseconds;
};

template <typename Mutex, typename ConditionVariable>
class AnyEvent : public Event {
public:
    explicit AnyEvent(bool autoReset) : Event(autoReset) {}

    std::uint32_t waitAnyFor(std::uint32_t mask, std::uint32_t ms) override {
        return timedWait(
            ms, [mask](std::uint32_t f) { return (f & mask) != 0; }, mask, flagsOr0);
    }

    std::uint32_t waitAny(std::uint32_t mask) override {
        return wait([mask](std::uint32_t f) { return (f & mask) != 0; }, mask);
    }

    std::uint32_t waitUntil(const Predicate& predicate) override { return wait(predicate, ~std::uint32_t{0}); }

    bool waitAllFor(std::uint32_t mask, std::uint32_t ms) override {
        return timedWait(
                   ms, [mask](std::uint32_t f) { return (f & mask) == mask; }, mask, asBool) != 0;
    }

    bool waitAll(std::uint32_t mask) override {
        wait([mask](std::uint32_t f) { return (f & mask) == mask; }, mask);
        return true;
    }

    void setBits(std::uint32_t mask) override {
        // Notified under the guard: a waiter can only return once the setter is done with the
        // event, so it may destroy the event as soon as its wait returns.
        std::lock_guard<Mutex> lock(guard_);
        flags_ |= mask;
        condition_.notify_all();
    }

    void clearBits(std::uint32_t mask) override {
        std::lock_guard<Mutex> lock(guard_);
        flags_ &= ~mask;
    }

private:
    static std::uint32_t flagsOr0(std::uint32_t flags) { return flags; }
    static std::uint32_t asBool(std::uint32_t) { return 1; }

    // Called with the guard held once the wait succeeded; returns the word before clearing.
    std::uint32_t consume(std::uint32_t clearMask) {
        const std::uint32_t word = flags_;
        if (autoReset_) flags_ &= ~clearMask;
        return word;
    }

    template <typename Holds>
    std::uint32_t wait(const Holds& holds, std::uint32_t clearMask) {
        std::unique_lock<Mutex> lock(guard_);
        condition_.wait(lock, [&] { return holds(flags_); });
        return consume(clearMask);
    }

    template <typename Holds, typename Result>
    std::uint32_t timedWait(std::uint32_t ms, const Holds& holds, std::uint32_t clearMask, Result result) {
        std::unique_lock<Mutex> lock(guard_);
        const auto deadline = Clock::Clock::now() + typename Clock::Milliseconds(ms);
        if (!condition_.wait_until(lock, deadline, [&] { return holds(flags_); })) return 0;
        return result(consume(clearMask));
    }

    using Clock = SteadyWaitClock<ConditionVariable>;

    Mutex guard_;
    ConditionVariable condition_;
};
