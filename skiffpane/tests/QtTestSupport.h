#pragma once
// For tests: one Qt application per test process, on the offscreen platform with the software
// renderer unless the environment names others, and waits that keep Qt's events flowing.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtTest/QTest>
#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "platform/fs/tests/TempFolder.h"
#include "tools/upgrader-sim/testing/UpgraderSimProcess.h"

namespace skiffpane::testing {

inline constexpr int kGenerousMs = 30000;

inline QGuiApplication& guiApplication() {
    static QGuiApplication* app = [] {
        // Qt's runtime folder would otherwise stay behind in the temporary folder.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            static platform::fs::testing::TempFolder runtime("skiffpane-runtime");
            qputenv("XDG_RUNTIME_DIR", runtime.string().c_str());
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
        static int argc = 1;
        static char name[] = "skiffpane-tests";
        static char* argv[] = {name, nullptr};
        // Kept to the end of the process: Qt's own statics go after it.
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// Processes Qt's events until `done` holds; false when it did not within the time-out.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = kGenerousMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

// Lets every report already posted to the GUI thread arrive.
inline void deliverPosted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Runs one simulator step while Qt's events keep flowing, so that the screens' timers and the
// link's reports go on while the simulator waits.
inline bool step(upgrader_sim::testing::UpgraderSimProcess& sim, const std::string& line) {
    auto result = std::async(std::launch::async, [&] { return sim.step(line); });
    waitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 2 * kGenerousMs);
    return result.get();
}

}  // namespace skiffpane::testing
