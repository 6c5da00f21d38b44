// Skiffpane: the printer's firmware-upgrade screens. Runs until the upgrade reaches the state that
// ends the screens, or until SIGTERM or SIGINT, which end it the same way; a second start brings the
// running one to the front and ends.

#include <QGuiApplication>

#include "cli/CommonOptions.h"
#include "skiffpane/app/KWUpgradeApp.h"
#include "skiffpane/app/SingleInstance.h"
#include "skiffpane/app/Startup.h"
#include "skiffpane/app/StopSignals.h"
#include "skiffpane/qml/UpgradeScreens.h"

namespace {

const cli::ProgramText kProgram{
    "skiffpane",
    "Usage: skiffpane [QT-OPTION...]\n"
    "   or: skiffpane --help | --version\n",
    "The printer's firmware-upgrade screens: shows what the upgrader reports (an upgrade file found, the\n"
    "stages of a running upgrade, success, the failures) and sends the user's answers back to it, in the\n"
    "display size and language of its preferences. It runs until the upgrade reaches the state that ends\n"
    "the screens, or until SIGTERM or SIGINT; a second start brings the running one to the front and ends.\n"
    "Qt's own options (-platform NAME, -display DISPLAY, ...) are taken as Qt takes them.\n",
    "  PRINTER_ROOT        the printer's file system: its preferences and the saved printer address\n"
    "                      (default printer-root beside the program)\n"
    "  UPGRADE_IPC_PREFIX  prefix of the shared-memory names of the upgrader's objects, the same for\n"
    "                      Skiffpane and the upgrader (default empty)\n"
    "  DISPLAY, QT_QPA_PLATFORM, QT_QUICK_BACKEND\n"
    "                      Qt's: the X display, or offscreen and software without one\n"};

}  // namespace

int main(int argc, char** argv) {
    // Before the instance lock and Qt, which would take these for their own.
    if (const auto done = cli::answerCommonOptions(kProgram, cli::Arguments::Own, argc, argv)) return *done;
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
