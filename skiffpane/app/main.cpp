// Skiffpane: the printer's firmware-upgrade screens. Runs until the upgrade reaches the state that
// ends the screens, or until SIGTERM or SIGINT, which end it the same way; a second start brings the
// running one to the front and ends.

#include <QGuiApplication>

#include "skiffpane/app/KWUpgradeApp.h"
#include "skiffpane/app/SingleInstance.h"
#include "skiffpane/app/Startup.h"
#include "skiffpane/app/StopSignals.h"
#include "skiffpane/qml/UpgradeScreens.h"

int main(int argc, char** argv) {
    skiffpane::StopSignals stopSignals;  // before any thread
    skiffpane::SingleInstance instance(QString::fromLatin1(skiffpane::kComponentName));
    if (!instance.acquire()) return 0;

    skiffpane::setupConfiguration(skiffpane::kComponentName, skiffpane::kComponentGUID,
                                  skiffpane::kComponentDisplayName);
    QGuiApplication application(argc, argv);
    stopSignals.quitOnSignal(application);
    instance.listen(skiffpane::raiseWindows);
    skiffpane::addApplicationFonts();

    skiffpane::KWUpgradeApp upgradeApp;
    return upgradeApp.run(application, skiffpane::upgradeScreensUrl());
}
