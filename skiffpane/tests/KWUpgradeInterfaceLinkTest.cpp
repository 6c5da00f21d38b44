// The QML-facing upgrade object over the real upgrader link, against the upgrader simulator.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "skiffpane/tests/QtTestSupport.h"
#include "skiffpane/ui/KWUpgradeInterface.h"

namespace skiffpane {
namespace {

using testing::step;
using testing::waitUntil;
using upgrader_sim::testing::UpgraderSimProcess;
using Ui = KWUpgradeInterface;

class KWUpgradeInterfaceLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::guiApplication();
        ASSERT_TRUE(sim_.ready());
        ui_ = Ui::create();
    }

    bool shows(Ui::StateUpgrade state) {
        return waitUntil([&] { return ui_->upgradeState() == state; });
    }

    platform::ipc::testing::ScopedIpcPrefix scope_;
    UpgraderSimProcess sim_;
    std::shared_ptr<Ui> ui_;
};

TEST_F(KWUpgradeInterfaceLinkTest, AnUpgradeFromFileFoundToRebootAsTheUpgraderReportsIt) {
    ASSERT_TRUE(step(sim_, "printer-info 1.2.0 XY-200 EU"));
    ASSERT_TRUE(step(sim_, "package-info \"1.3.0 beta\" XY-200 \"EU west\""));
    ASSERT_TRUE(step(sim_, "package-size 18874368"));
    ASSERT_TRUE(step(sim_, "post PrinterInfo PackageInfo UpgradeFileFound"));
    ASSERT_TRUE(shows(Ui::StateUpgradeFileFound));
    EXPECT_EQ(ui_->printerVersion(), "1.2.0");
    EXPECT_EQ(ui_->printerDeviceName(), "XY-200");
    EXPECT_EQ(ui_->printerRegion(), "EU");
    EXPECT_EQ(ui_->packageVersion(), "1.3.0 beta");
    EXPECT_EQ(ui_->packageRegion(), "EU west");
    EXPECT_EQ(ui_->packageSize(), 0u) << "the size is read with the preparing stage";

    ui_->userClickedUpgrade();
    ASSERT_TRUE(step(sim_, "expect-command StartUpgrade"));
    ASSERT_TRUE(shows(Ui::StateUpgradeInProgress));
    ASSERT_TRUE(step(sim_, "post UpgradeInitiated PreparingFolderTemp ExtractPkgTemp"));
    ASSERT_TRUE(waitUntil([&] { return ui_->upgradeInProg() == Ui::ExtractPkgTemp; }));
    EXPECT_EQ(ui_->packageSize(), 18874368u);
    ASSERT_TRUE(step(sim_, "start-confirm"));
    ASSERT_TRUE(waitUntil([&] { return ui_->upgradeInProg() == Ui::ExtractingPkg; }));
    ASSERT_TRUE(step(sim_, "post VerifyingFile FinalOperation UpgradeCompleted"));
    ASSERT_TRUE(shows(Ui::StateUpgradeCompleted));
    EXPECT_EQ(ui_->upgradeInProg(), Ui::FinalOperation);

    ui_->rebootPrinter();
    EXPECT_TRUE(step(sim_, "expect-command RebootPrinter"));
}

TEST_F(KWUpgradeInterfaceLinkTest, EachSlotReachesTheUpgraderAsItsCommand) {
    ASSERT_TRUE(step(sim_, "post UpgradeFileFound"));
    ASSERT_TRUE(shows(Ui::StateUpgradeFileFound));
    struct Case {
        void (Ui::*slot)();
        const char* command;
    };
    const Case cases[] = {
        // On the file-found screen, closing cancels.
        {&Ui::userClickedClose, "CancelUpgrade"},  {&Ui::userClickedCancel, "CancelUpgrade"},
        {&Ui::rebootPrinter, "RebootPrinter"},     {&Ui::uiExiting, "UiExiting"},
        {&Ui::userClickedUpgrade, "StartUpgrade"},
    };
    for (const Case& c : cases) {
        (ui_.get()->*c.slot)();
        EXPECT_TRUE(step(sim_, std::string("expect-command ") + c.command)) << c.command;
    }
}

TEST_F(KWUpgradeInterfaceLinkTest, RepairIsOfferedAfterAnIntegrityFailureAndStartsTheUpgrade) {
    ASSERT_TRUE(step(sim_, "post SysIntegrityFailed"));
    ASSERT_TRUE(shows(Ui::StateSysIntegrityFailed));
    EXPECT_FALSE(ui_->enableRepair());
    ASSERT_TRUE(step(sim_, "post UpgradeFileFound"));
    ASSERT_TRUE(waitUntil([&] { return ui_->enableRepair(); }));
    EXPECT_EQ(ui_->upgradeState(), Ui::StateSysIntegrityFailed);

    ui_->userClickedRepair();
    ASSERT_TRUE(step(sim_, "expect-command StartUpgrade"));
    ASSERT_TRUE(shows(Ui::StateUpgradeInProgress));
    EXPECT_FALSE(ui_->enableRepair());
}

TEST_F(KWUpgradeInterfaceLinkTest, TheInstanceCanGoWhileTheUpgraderIsReporting) {
    ASSERT_TRUE(step(sim_, "post UpgradeFileFound"));
    ASSERT_TRUE(shows(Ui::StateUpgradeFileFound));
    // Reports keep arriving while the instance, and with it the link, is released.
    ASSERT_TRUE(step(sim_, "post 5 6 7 8 9 10 11 12 13 14 5 6 7 8 9 10 11 12 13 14 15"));
    ui_.reset();
    testing::deliverPosted();
    ASSERT_TRUE(step(sim_, "post UpgradeFailed"));
    testing::deliverPosted();
    EXPECT_EQ(sim_.finish(), 0);
}

}  // namespace
}  // namespace skiffpane
