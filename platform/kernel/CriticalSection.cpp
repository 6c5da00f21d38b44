#include "platform/kernel/CriticalSection.h"

namespace platform::kernel {

CriticalSection::CriticalSection() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex_, &attr);
    pthread_mutexattr_destroy(&attr);
}

CriticalSection::~CriticalSection() {
    pthread_mutex_destroy(&mutex_);
}

void CriticalSection::enter() {
    pthread_mutex_lock(&mutex_);
}

void CriticalSection::leave() {
    pthread_mutex_unlock(&mutex_);
}

bool CriticalSection::tryEnter() {
    return pthread_mutex_trylock(&mutex_) == 0;
}

}  // namespace platform::kernel
