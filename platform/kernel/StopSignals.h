#pragma once
// The signals by which a Linux user or service manager stops a program: SIGTERM and SIGINT. A
// program that ends on them as on its own exit blocks them before it starts any thread, so every
// thread inherits the mask and the signals wait for the one place that takes them (sigwait, a
// signal descriptor); no work then runs in a signal handler. (No variable here is named after them:
// Qt defines that word.)

#include <pthread.h>
#include <signal.h>

namespace platform::kernel {

inline sigset_t stopSignals() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    return stops;
}

// Blocks the stop signals in the calling thread (and the threads it starts from now on); gives them.
inline sigset_t blockStopSignals() {
    const sigset_t stops = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    return stops;
}

}  // namespace platform::kernel
