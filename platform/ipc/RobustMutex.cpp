#include "platform/ipc/RobustMutex.h"

#include <cerrno>

namespace platform::ipc::detail {
namespace {

LockResult fromLockCode(pthread_mutex_t* mutex, int rc) {
    switch (rc) {
        case 0:
            return LockResult::Acquired;
        case EOWNERDEAD:
            pthread_mutex_consistent(mutex);
            return LockResult::Abandoned;
        case ETIMEDOUT:
            return LockResult::TimedOut;
        default:
            return LockResult::Failed;
    }
}

}  // namespace

int initialiseRobustMutex(pthread_mutex_t* mutex) {
    pthread_mutexattr_t attributes;
    int rc = pthread_mutexattr_init(&attributes);
    if (rc != 0) return rc;
    rc = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    if (rc == 0) rc = pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    if (rc == 0) rc = pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    return rc;
}

LockResult lockRobustMutex(pthread_mutex_t* mutex, long long timeoutMs) {
    if (timeoutMs < 0) return fromLockCode(mutex, pthread_mutex_lock(mutex));
    // timedlock rather than clocklock, which ThreadSanitizer does not see. A jump of the wall
    // clock can stretch or cut this one wait, nothing more.
    timespec deadline = deadlineAfter(CLOCK_REALTIME, timeoutMs);
    return fromLockCode(mutex, pthread_mutex_timedlock(mutex, &deadline));
}

timespec deadlineAfter(clockid_t clock, long long ms) {
    timespec now{};
    clock_gettime(clock, &now);
    long long ns = now.tv_nsec + (ms % 1000) * 1000000LL;
    timespec deadline{};
    deadline.tv_sec = now.tv_sec + static_cast<time_t>(ms / 1000 + ns / 1000000000LL);
    deadline.tv_nsec = static_cast<long>(ns % 1000000000LL);
    return deadline;
}

}  // namespace platform::ipc::detail
