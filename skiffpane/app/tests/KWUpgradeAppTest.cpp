// The application object in the test process, without a property server.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>

#include "framework/props/tests/TempPrinterRoot.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "skiffpane/app/KWUpgradeApp.h"
#include "skiffpane/app/Startup.h"
#include "skiffpane/tests/QtTestSupport.h"

namespace skiffpane {
namespace {

class KWUpgradeAppTest : public TempPrinterRoot {
protected:
    void SetUp() override {
        TempPrinterRoot::SetUp();
        testing::guiApplication();
        setupConfiguration(kComponentName, kComponentGUID, kComponentDisplayName);
    }

    // A QML file of the test's own, in its printer root.
    QUrl qml(const std::string& text) {
        const auto path = root_ / "test.qml";
        std::ofstream(path) << text;
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    }

    platform::ipc::testing::ScopedIpcPrefix prefix_;
};

TEST_F(KWUpgradeAppTest, WithoutASavedAddressTheClientIsStoppedAndInitialisedAllTheSame) {
    KWUpgradeApp app;
    EXPECT_FALSE(app.client()->connected());
    ASSERT_TRUE(app.client()->displayPreferences());
    EXPECT_TRUE(app.client()->displayPreferences()->dotsPerInch()->usesFallback());
    EXPECT_TRUE(app.propertyManager()->findProperty(piclif::kFirmwareVersionGUID, general_group::kGuid));
    ASSERT_TRUE(app.localPreferences());
    EXPECT_EQ(app.localPreferences()->printerIPAddress(), "");
    EXPECT_TRUE(app.upgradeInterface());
}

TEST_F(KWUpgradeAppTest, TheScreensSeeEveryContextPropertyFromTheirFirstEvaluation) {
    KWUpgradeApp app;
    // Exits with 7 only when every binding saw the three objects as the engine was loading.
    const QUrl url = qml(R"(
        import QtQuick 2.0
        import KWUpgradeInterface 1.0
        QtObject {
            property bool display: KWDisplayPreferences.screenResolutionWidth === 1024
            property bool upgrade: QUpgradeModule.upgradeState === KWUpgradeInterface.StateIdle
            property bool language: KWLanguageSupport.currentLanguageIndex === 255
                                    && KWLanguageSupport.retranslate === ""
            Component.onCompleted: Qt.exit(display && upgrade && language ? 7 : 3)
        })");
    EXPECT_EQ(app.run(testing::guiApplication(), url), 7);
    EXPECT_TRUE(app.displayPreferences());
    EXPECT_TRUE(app.languageSupport());
}

TEST_F(KWUpgradeAppTest, ScreensThatDoNotLoadEndTheProgramWithAnError) {
    KWUpgradeApp app;
    EXPECT_EQ(app.run(testing::guiApplication(), QUrl(QStringLiteral("qrc:/qml/missing.qml"))), 1);
    EXPECT_EQ(app.run(testing::guiApplication(), qml("import QtQuick 2.0\nItem { width: }")), 1);
}

}  // namespace
}  // namespace skiffpane
