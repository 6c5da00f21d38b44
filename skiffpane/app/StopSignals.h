#pragma once
// SIGTERM and SIGINT end the program as its screens do, by quitting the event loop: everything is
// then released in order (the farewell to the property server sent, the property file written).
//
// The signals are blocked in every thread and read from a signal descriptor on the GUI thread, so
// no work runs in a signal handler. The object must therefore be made before any thread is, as
// the first thing main does.
//
// Threading contract: made and used on the program's main thread.

#include <QCoreApplication>

namespace skiffpane {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // From now on a signal quits the application's event loop (also one that came before).
    void quitOnSignal(QCoreApplication& application);

private:
    int descriptor_ = -1;
};

}  // namespace skiffpane
