#include "platform/net/FakeAddressChangeWatch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform::net {

namespace {

// Changes are counted, so a watch sees every change made after it last reported, however many
// watches there are and whenever they wait.
struct ChangeBoard {
    std::mutex lock;
    std::condition_variable changed;
    std::uint64_t generation = 0;
};

ChangeBoard& board() {
    static ChangeBoard instance;
    return instance;
}

}  // namespace

FakeAddressChangeWatch::FakeAddressChangeWatch() {
    std::lock_guard guard(board().lock);
    seen_ = board().generation;
}

WatchResult FakeAddressChangeWatch::waitForChange(std::uint32_t ms) {
    ChangeBoard& b = board();
    std::unique_lock guard(b.lock);
    bool woke =
        b.changed.wait_for(guard, std::chrono::milliseconds(ms), [&] { return interrupted_ || b.generation != seen_; });
    if (!woke) return WatchResult::TimedOut;
    if (interrupted_) {
        interrupted_ = false;
        return WatchResult::Interrupted;
    }
    seen_ = b.generation;
    return WatchResult::Changed;
}

void FakeAddressChangeWatch::interrupt() {
    ChangeBoard& b = board();
    {
        std::lock_guard guard(b.lock);
        interrupted_ = true;
    }
    b.changed.notify_all();
}

void notifyFakeAddressChange() {
    ChangeBoard& b = board();
    {
        std::lock_guard guard(b.lock);
        ++b.generation;
    }
    b.changed.notify_all();
}

}  // namespace platform::net
