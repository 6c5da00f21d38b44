// What the program sets up before its application object.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "framework/client/PICLIFConfig.h"
#include "framework/props/tests/TempPrinterRoot.h"
#include "platform/text/Conversions.h"
#include "skiffpane/app/Startup.h"
#include "skiffpane/tests/QtTestSupport.h"

namespace skiffpane {
namespace {

class StartupTest : public TempPrinterRoot {};

TEST_F(StartupTest, OnlyPlainFilesOfTheFontsFolderAreOffered) {
    const auto fonts = root_ / "fonts";
    std::filesystem::create_directories(fonts / "Bold.ttf");  // a folder, whatever its name says
    for (const char* file : {"Sans.ttf", "Mono.otf", "README"}) std::ofstream(fonts / file) << "x";
    const std::wstring folder = platform::text::toWide(fonts.string() + "/");

    QStringList files = applicationFontFiles(folder);
    files.sort();
    const QString base = QString::fromStdString(fonts.string() + "/");
    EXPECT_EQ(files, (QStringList{base + "Mono.otf", base + "README", base + "Sans.ttf"}));
    EXPECT_TRUE(applicationFontFiles(platform::text::toWide((root_ / "missing/").string())).isEmpty());
}

TEST_F(StartupTest, ConfigurationAndFoldersLieBelowThePrinterRoot) {
    std::filesystem::create_directories(root_ / "hard disk" / "qt" / "plugins");
    setupConfiguration("Name", "GUID", "Display");
    const PICLIFConfig& config = PICLIFConfig::instance();
    EXPECT_FALSE(config.isWindowsCE());
    EXPECT_EQ(config.componentName(), "Name");
    EXPECT_EQ(config.componentGUID(), "GUID");
    EXPECT_EQ(config.componentDisplayName(), "Display");
    EXPECT_EQ(config.remoteRequestTimeout(), 100);

    const QString root = QString::fromStdString(root_.string());
    EXPECT_TRUE(QCoreApplication::libraryPaths().contains(root + "/hard disk/qt/plugins"));
    EXPECT_EQ(qmlImportPaths(), (QStringList{root + "/hard disk/qtdev", root + "/hard disk/qt/qml",
                                             root + "/boot/qt/qml", "../../../../QtCommon"}));
    EXPECT_EQ(platform::fs::hostPath(appPreferencesPath()), root_.string() + "/store/apppreferences.ini");
    EXPECT_EQ(platform::fs::hostPath(appPreferencesOverridePath()),
              root_.string() + "/boot/apppreferencesoverride.ini");
}

}  // namespace
}  // namespace skiffpane
