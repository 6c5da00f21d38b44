// Shows the upgrade screens over the upgrader link, without the rest of the application: for
// trying the screens against the upgrader simulator and for screenshots of them.
//
//   upgrade-screens-host [--screenshots DIR]
//
// With --screenshots, every screen shown is written to DIR as <state>.png. Ends when the screens
// do (on the upgrader's exit), with 1 when the screens do not load.

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QTimer>
#include <cstdio>

#include "skiffpane/host/UpgradeScreensHost.h"

using skiffpane::KWUpgradeInterface;
using skiffpane::UpgradeScreensHost;

namespace {

void saveScreenshot(UpgradeScreensHost& host, const QDir& folder) {
    QQuickWindow* window = host.window();
    if (!window || !window->isVisible()) return;
    const char* state =
        QMetaEnum::fromType<KWUpgradeInterface::StateUpgrade>().valueToKey(host.upgrade().upgradeState());
    QString path = folder.filePath(QString::fromLatin1(state ? state : "unknown") + QStringLiteral(".png"));
    if (!host.grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the upgrade screens over the upgrader link."));
    parser.addHelpOption();
    QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                   QStringLiteral("Writes every screen shown into <dir>."), QStringLiteral("dir"));
    parser.addOption(screenshots);
    parser.process(app);

    QDir folder(parser.value(screenshots));
    if (parser.isSet(screenshots) && !folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 2;
    }

    UpgradeScreensHost host(KWUpgradeInterface::create());
    if (!host.load()) {
        for (const QString& error : host.errors()) std::fprintf(stderr, "%s\n", qPrintable(error));
        std::fprintf(stderr, "the upgrade screens did not load\n");
        return 1;
    }
    if (parser.isSet(screenshots)) {
        QObject::connect(&host.upgrade(), &KWUpgradeInterface::upgradeStateChanged, &app,
                         [&] { QTimer::singleShot(0, &app, [&] { saveScreenshot(host, folder); }); });
    }
    return app.exec();
}
