#include "skiffpane/app/StopSignals.h"

#include <QSocketNotifier>
#include <cstdio>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/kernel/StopSignals.h"

namespace skiffpane {

StopSignals::StopSignals() {
    const sigset_t stops = platform::kernel::blockStopSignals();
    descriptor_ = ::signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
    if (descriptor_ < 0) std::fprintf(stderr, "skiffpane: SIGTERM and SIGINT cannot be taken; they are ignored\n");
}

StopSignals::~StopSignals() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void StopSignals::quitOnSignal(QCoreApplication& application) {
    if (descriptor_ < 0) return;
    // Owned by the application, so it goes before the application does.
    auto* notifier = new QSocketNotifier(descriptor_, QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [descriptor = descriptor_] {
        signalfd_siginfo info;
        while (::read(descriptor, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        QCoreApplication::quit();
    });
}

}  // namespace skiffpane
