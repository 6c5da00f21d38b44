#include "skiffpane/app/Startup.h"

#include <QCoreApplication>
#include <QFontDatabase>

#include "framework/client/PICLIFConfig.h"
#include "framework/util/Paths.h"
#include "platform/fs/PrinterFileSystem.h"
#include "platform/text/Conversions.h"

namespace skiffpane {

namespace {

// The printer's folders as the host holds them (below the printer root).
QString hostFolder(const std::wstring& printerPath) {
    return QString::fromStdString(platform::fs::hostPath(printerPath));
}

}  // namespace

std::wstring appPreferencesPath() {
    return PICLIFConfig::storePath() + L"/AppPreferences.ini";
}

std::wstring appPreferencesOverridePath() {
    return PICLIFConfig::bootPath() + L"/AppPreferencesOverride.ini";
}

void setupConfiguration(std::string name, std::string guid, std::string displayName) {
    PICLIFConfig& config = PICLIFConfig::instance();
    config.setWindowsCE(kRunsOnWindowsCE);
    config.setComponent(std::move(name), std::move(guid), std::move(displayName));
    QCoreApplication::addLibraryPath(hostFolder(PICLIFConfig::hardDiskPath() + L"\\qt\\plugins"));
    QCoreApplication::addLibraryPath(hostFolder(PICLIFConfig::bootPath() + L"\\qt\\plugins"));
}

QStringList qmlImportPaths() {
    return {hostFolder(PICLIFConfig::hardDiskPath() + L"\\QtDev"),
            hostFolder(PICLIFConfig::hardDiskPath() + L"\\qt\\qml"),
            hostFolder(PICLIFConfig::bootPath() + L"\\qt\\qml"), hostFolder(L"..\\..\\..\\..\\QtCommon")};
}

QStringList applicationFontFiles(const std::wstring& folder) {
    QStringList files;
    for (const std::wstring& entry : listDirectory(folder)) {
        const std::wstring path = folder + entry;
        if (!isDirectory(path)) files << QString::fromStdString(platform::text::toUtf8(path));
    }
    return files;
}

void addApplicationFonts() {
    for (const QString& file : applicationFontFiles(absolutePath(L"fonts/"))) QFontDatabase::addApplicationFont(file);
}

}  // namespace skiffpane
