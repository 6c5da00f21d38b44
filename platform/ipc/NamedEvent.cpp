#include "platform/ipc/NamedEvent.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <utility>

#include "platform/ipc/IpcName.h"
#include "platform/ipc/RobustMutex.h"
#include "platform/ipc/Segment.h"

namespace platform::ipc {

namespace detail {
// Read and written only under the dispatcher's mutex.
struct EventState {
    std::uint32_t autoReset;
    std::uint32_t signalled;
};
}  // namespace detail

namespace {

constexpr std::uint32_t kEventKind = 0x45564e54;       // "EVNT"
constexpr std::uint32_t kDispatcherKind = 0x44535054;  // "DSPT"
constexpr std::string_view kDispatcherName = "ipc-dispatch";

struct EventShared {
    detail::SegmentHeader header;
    detail::EventState state;
};

// The condition is a futex on a change counter rather than a pthread condition variable: a
// process killed inside pthread_cond_wait leaves a reference behind on which every later broadcast
// blocks for ever (glibc 2.36), and the upgrader or Skiffpane may be killed at any time. A waiter
// here holds nothing while it sleeps.
struct DispatcherShared {
    detail::SegmentHeader header;
    pthread_mutex_t mutex;
    std::atomic<std::uint32_t> changes;
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

int initialiseDispatcher(void* data) {
    return detail::initialiseRobustMutex(&static_cast<DispatcherShared*>(data)->mutex);
}

// Sleeps while `word` still holds `expected`, until the CLOCK_MONOTONIC deadline if one is given.
int futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const timespec* deadline) {
    long rc = ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_BITSET, expected, deadline,
                        nullptr, FUTEX_BITSET_MATCH_ANY);
    return rc == 0 ? 0 : errno;
}

void futexWakeAll(std::atomic<std::uint32_t>& word) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

detail::SegmentResult acquireDispatcher() {
    auto path = objectPath(kDispatcherName);
    if (!path) {
        detail::SegmentResult result;
        result.error = EINVAL;
        return result;
    }
    return detail::acquireInitialisedSegment(*path, sizeof(DispatcherShared), kDispatcherKind,
                                             detail::Disposition::CreateOrOpen, initialiseDispatcher);
}

// The dispatcher's mutex for one scope; an owner that died holding it left only whole words behind.
class DispatcherLock {
public:
    explicit DispatcherLock(detail::Segment& segment)
        : dispatcher_(static_cast<DispatcherShared*>(segment.data())),
          held_(holds(detail::lockRobustMutex(&dispatcher_->mutex))) {}
    ~DispatcherLock() {
        if (held_) pthread_mutex_unlock(&dispatcher_->mutex);
    }
    DispatcherLock(const DispatcherLock&) = delete;
    DispatcherLock& operator=(const DispatcherLock&) = delete;

    bool held() const { return held_; }

    // Releases the lock until the next change of any flag (or the deadline), then takes it again.
    // A change made after the counter was read ends the sleep at once, so none is missed.
    WaitStatus waitForChange(const timespec* deadline) {
        std::uint32_t seen = dispatcher_->changes.load(std::memory_order_relaxed);
        pthread_mutex_unlock(&dispatcher_->mutex);
        int rc = futexWait(dispatcher_->changes, seen, deadline);
        held_ = holds(detail::lockRobustMutex(&dispatcher_->mutex));
        if (!held_) return WaitStatus::Failed;
        return rc == ETIMEDOUT ? WaitStatus::TimedOut : WaitStatus::Signalled;
    }

    void broadcast() {
        dispatcher_->changes.fetch_add(1, std::memory_order_relaxed);
        futexWakeAll(dispatcher_->changes);
    }

private:
    DispatcherShared* dispatcher_;
    bool held_;
};

}  // namespace

NamedEvent NamedEvent::acquire(std::string_view name, bool create, bool autoReset, bool initiallySet) {
    NamedEvent event;
    auto path = objectPath(name);
    if (!path) {
        event.fail(EINVAL);
        return event;
    }
    detail::SegmentResult dispatcher = acquireDispatcher();
    if (!dispatcher.segment) {
        event.fail(dispatcher.error);
        return event;
    }
    auto initialise = [&](void* data) {
        auto& state = static_cast<EventShared*>(data)->state;
        state.autoReset = autoReset ? 1 : 0;
        state.signalled = initiallySet ? 1 : 0;
        return 0;
    };
    detail::SegmentResult result = detail::acquireInitialisedSegment(
        *path, sizeof(EventShared), kEventKind,
        create ? detail::Disposition::CreateOrOpen : detail::Disposition::OpenExisting, initialise);
    if (!result.segment) {
        event.fail(result.error);
        return event;
    }
    void* state = &static_cast<EventShared*>(result.segment->data())->state;
    event.assign(std::move(result.segment), state, result.created);
    event.dispatcher_ = std::move(dispatcher.segment);
    return event;
}

NamedEvent NamedEvent::create(std::string_view name, bool autoReset, bool initiallySet) {
    return acquire(name, true, autoReset, initiallySet);
}

NamedEvent NamedEvent::open(std::string_view name) {
    return acquire(name, false, false, false);
}

NamedEvent NamedEvent::unnamed(bool autoReset) {
    NamedEvent event;
    detail::SegmentResult dispatcher = acquireDispatcher();
    if (!dispatcher.segment) {
        event.fail(dispatcher.error);
        return event;
    }
    auto state = std::make_shared<detail::EventState>();
    state->autoReset = autoReset ? 1 : 0;
    state->signalled = 0;
    void* address = state.get();
    event.assign(std::move(state), address, true);
    event.dispatcher_ = std::move(dispatcher.segment);
    return event;
}

bool NamedEvent::store(bool signalled) {
    if (!valid()) return false;
    DispatcherLock lock(*dispatcher_);
    if (!lock.held()) return false;
    state().signalled = signalled ? 1 : 0;
    // Clearing wakes nobody: no wait ends on a clear flag.
    if (signalled) lock.broadcast();
    return true;
}

bool NamedEvent::set() {
    return store(true);
}

bool NamedEvent::reset() {
    return store(false);
}

WaitResult NamedEvent::wait(std::optional<std::chrono::milliseconds> timeout) {
    NamedEvent* self = this;
    return waitAny(std::span<NamedEvent* const>(&self, 1), timeout);
}

WaitResult NamedEvent::waitAny(std::span<NamedEvent* const> events, std::optional<std::chrono::milliseconds> timeout) {
    WaitResult result;
    if (events.empty()) return result;
    for (NamedEvent* event : events) {
        if (!event || !event->valid() || event->dispatcher_ != events.front()->dispatcher_) return result;
    }
    timespec deadline{};
    if (timeout) deadline = detail::deadlineAfter(CLOCK_MONOTONIC, std::max<long long>(timeout->count(), 0));

    DispatcherLock lock(*events.front()->dispatcher_);
    if (!lock.held()) return result;
    // The flags are looked at once more after the deadline, so a set that raced it still counts.
    for (bool expired = false;;) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            detail::EventState& state = events[i]->state();
            if (state.signalled) {
                if (state.autoReset) state.signalled = 0;
                result.status = WaitStatus::Signalled;
                result.index = i;
                return result;
            }
        }
        if (expired) {
            result.status = WaitStatus::TimedOut;
            return result;
        }
        WaitStatus status = lock.waitForChange(timeout ? &deadline : nullptr);
        if (status == WaitStatus::Failed) return result;
        expired = status == WaitStatus::TimedOut;
    }
}

}  // namespace platform::ipc
