// The QML-facing upgrade object over a link whose reports the test makes itself.
#include <gtest/gtest.h>

#include <QThread>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "skiffpane/tests/QtTestSupport.h"
#include "skiffpane/ui/KWUpgradeInterface.h"

namespace skiffpane {
namespace {

using testing::deliverPosted;
using testing::waitUntil;
using Ui = KWUpgradeInterface;

// What the fake link was given; it outlives the link, so reports can come after the link is gone.
struct LinkProbe {
    DisplayCallback display;
    ProgressCallback progress;
    InfoCallback printerInfo;
    InfoCallback packageInfo;
    PackageSizeCallback packageSize;
    RepairCallback repair;
    std::vector<UserAction> actions;
    bool started = false;
};

class FakeLink : public UpgradeInterface {
public:
    explicit FakeLink(std::shared_ptr<LinkProbe> probe) : probe_(std::move(probe)) {}
    void start() override { probe_->started = true; }
    void userAction(UserAction action) override { probe_->actions.push_back(action); }
    void setDisplayCallback(DisplayCallback callback) override { probe_->display = std::move(callback); }
    void setProgressCallback(ProgressCallback callback) override { probe_->progress = std::move(callback); }
    void setPrinterInfoCallback(InfoCallback callback) override { probe_->printerInfo = std::move(callback); }
    void setPackageInfoCallback(InfoCallback callback) override { probe_->packageInfo = std::move(callback); }
    void setPackageSizeCallback(PackageSizeCallback callback) override { probe_->packageSize = std::move(callback); }
    void setRepairCallback(RepairCallback callback) override { probe_->repair = std::move(callback); }

private:
    std::shared_ptr<LinkProbe> probe_;
};

// Each emission of the object's signals as "name value", with the thread it ran on.
class SignalLog {
public:
    explicit SignalLog(Ui& ui) {
        add(ui, &Ui::upgradeStateChanged, "state", [&ui] { return QString::number(ui.upgradeState()); });
        add(ui, &Ui::upgradeInProgChanged, "stage", [&ui] { return QString::number(ui.upgradeInProg()); });
        add(ui, &Ui::enableRepairChanged, "repair", [&ui] { return QString::number(ui.enableRepair()); });
        add(ui, &Ui::printerVersionChanged, "printerVersion", [&ui] { return ui.printerVersion(); });
        add(ui, &Ui::printerDeviceNameChanged, "printerDeviceName", [&ui] { return ui.printerDeviceName(); });
        add(ui, &Ui::printerRegionChanged, "printerRegion", [&ui] { return ui.printerRegion(); });
        add(ui, &Ui::packageVersionChanged, "packageVersion", [&ui] { return ui.packageVersion(); });
        add(ui, &Ui::packageDeviceNameChanged, "packageDeviceName", [&ui] { return ui.packageDeviceName(); });
        add(ui, &Ui::packageRegionChanged, "packageRegion", [&ui] { return ui.packageRegion(); });
        add(ui, &Ui::packageSizeChanged, "size", [&ui] { return QString::number(ui.packageSize()); });
    }

    std::vector<std::string> lines;
    std::vector<QThread*> threads;

private:
    template <typename Signal, typename Value>
    void add(Ui& ui, Signal signal, const char* name, Value value) {
        QObject::connect(&ui, signal, &ui, [this, name, value] {
            lines.push_back(std::string(name) + " " + value().toStdString());
            threads.push_back(QThread::currentThread());
        });
    }
};

class KWUpgradeInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::guiApplication();
        ui_ = Ui::create(std::make_unique<FakeLink>(probe_));
        log_ = std::make_unique<SignalLog>(*ui_);
    }

    // Runs `report` as the link's reader thread would, and waits until `count` signals arrived.
    bool fromReader(const std::function<void()>& report, std::size_t count) {
        std::thread reader(report);
        reader.join();
        bool arrived = waitUntil([&] { return log_->lines.size() >= count; });
        deliverPosted();
        return arrived;
    }

    std::shared_ptr<LinkProbe> probe_ = std::make_shared<LinkProbe>();
    std::shared_ptr<Ui> ui_;
    std::unique_ptr<SignalLog> log_;
};

TEST_F(KWUpgradeInterfaceTest, CreateWiresEveryCallbackBeforeStartingTheLink) {
    EXPECT_TRUE(probe_->started);
    EXPECT_TRUE(probe_->display && probe_->progress && probe_->printerInfo && probe_->packageInfo &&
                probe_->packageSize && probe_->repair);
    EXPECT_EQ(ui_->upgradeState(), Ui::StateIdle);
    EXPECT_EQ(ui_->upgradeInProg(), Ui::UpgradeInitiated);
    EXPECT_FALSE(ui_->enableRepair());
    EXPECT_EQ(ui_->packageSize(), 0u);
}

TEST_F(KWUpgradeInterfaceTest, EveryDisplayStateMapsToItsScreenStateAndAnUnknownOneKeepsTheLast) {
    struct Case {
        int display;
        Ui::StateUpgrade state;
    };
    const Case cases[] = {
        {0, Ui::StateUpgradeFileFound},
        {1, Ui::StateUpgradeInProgress},
        {2, Ui::StateUpgradeCompleted},
        {3, Ui::StateUpgradeFileCorrupted},
        {4, Ui::StateUpgradeFileIncompatible},
        {5, Ui::StateUpgradeFailed},
        {6, Ui::StateSysIntegrityFailed},
        {7, Ui::StateUpgradeFileNotFound},
        {8, Ui::StateNextBootSafe},
        {9, Ui::StateIdle},
        // The link numbers its last two the other way round.
        {10, Ui::StateUpgradeCompletedNoReboot},
        {11, Ui::StateExitUi},
        // Unknown values keep the state (the one before) and still notify.
        {12, Ui::StateExitUi},
        {255, Ui::StateExitUi},
        // The same value again notifies again.
        {11, Ui::StateExitUi},
    };
    for (const Case& c : cases) {
        log_->lines.clear();
        ASSERT_TRUE(fromReader([&] { probe_->display(static_cast<UpgradeDisplay>(c.display)); }, 1));
        EXPECT_EQ(log_->lines, std::vector<std::string>{"state " + std::to_string(c.state)}) << c.display;
    }
}

TEST_F(KWUpgradeInterfaceTest, EveryProgressCodeMapsToItsStage) {
    std::vector<std::string> expected;
    for (int code = 0; code <= 255; ++code) {
        int stage = code >= 6 && code <= 14 ? code - 5 : 0;
        expected.push_back("stage " + std::to_string(stage));
    }
    ASSERT_TRUE(fromReader(
        [&] {
            for (int code = 0; code <= 255; ++code) probe_->progress(static_cast<UpgradeProgressMsg>(code));
        },
        expected.size()));
    EXPECT_EQ(log_->lines, expected);
    EXPECT_EQ(Ui::stageFor(UpgradeProgressMsg::MsgExtractingPkg), Ui::ExtractingPkg);
    EXPECT_EQ(Ui::stageFor(UpgradeProgressMsg::MsgUpgradeInitiated), Ui::UpgradeInitiated);
}

TEST_F(KWUpgradeInterfaceTest, ReportsFromTheReaderChangeTheObjectOnItsOwnThreadOneSignalEach) {
    ASSERT_TRUE(fromReader(
        [&] {
            probe_->printerInfo("1.2.0", "XY-200", "EU");
            probe_->packageInfo("1.3.0", "XY-200", "R\xc3\xa9gion");  // UTF-8 bytes
            probe_->packageSize(4000000000u);
            probe_->repair(true);
            probe_->repair(true);
            probe_->display(UpgradeDisplay::DisplayUpgradeInProgress);
            probe_->progress(UpgradeProgressMsg::MsgValidatingPkg);
        },
        11));
    EXPECT_EQ(log_->lines, (std::vector<std::string>{"printerVersion 1.2.0", "printerDeviceName XY-200",
                                                     "printerRegion EU", "packageVersion 1.3.0",
                                                     "packageDeviceName XY-200", "packageRegion R\xc3\xa9gion",
                                                     "size 4000000000", "repair 1", "repair 1", "state 1", "stage 3"}));
    EXPECT_EQ(ui_->packageRegion(), QString::fromUtf8("R\xc3\xa9gion"));
    for (QThread* thread : log_->threads) EXPECT_EQ(thread, ui_->thread());
}

TEST_F(KWUpgradeInterfaceTest, ReportsMadeOnTheGuiThreadAreQueuedBehindEarlierOnes) {
    // As during a slot: the link reports on the GUI thread, after what its reader reported.
    std::thread reader([&] { probe_->display(UpgradeDisplay::DisplayUpgradeFileFound); });
    reader.join();
    probe_->repair(false);
    probe_->display(UpgradeDisplay::DisplayUpgradeInProgress);
    EXPECT_EQ(ui_->upgradeState(), Ui::StateIdle) << "changed before the queue was run";
    ASSERT_TRUE(waitUntil([&] { return log_->lines.size() >= 3; }));
    EXPECT_EQ(log_->lines, (std::vector<std::string>{"state 0", "repair 0", "state 1"}));
}

TEST_F(KWUpgradeInterfaceTest, EachSlotPerformsItsAction) {
    struct Case {
        void (Ui::*slot)();
        UserAction action;
    };
    const Case cases[] = {
        {&Ui::userClickedUpgrade, UserAction::ActionUpgrade}, {&Ui::userClickedCancel, UserAction::ActionCancel},
        {&Ui::userClickedRepair, UserAction::ActionRepair},   {&Ui::rebootPrinter, UserAction::ActionReboot},
        {&Ui::uiExiting, UserAction::ActionUiExiting},        {&Ui::userClickedOK, UserAction::ActionOK},
        {&Ui::userClickedClose, UserAction::ActionClose},
    };
    std::vector<UserAction> expected;
    for (const Case& c : cases) {
        (ui_.get()->*c.slot)();
        expected.push_back(c.action);
    }
    EXPECT_EQ(probe_->actions, expected);
}

TEST_F(KWUpgradeInterfaceTest, AnInstanceWithoutALinkIgnoresTheUser) {
    Ui bare;
    SignalLog log(bare);
    bare.userClickedUpgrade();
    bare.userClickedOK();
    bare.userClickedClose();
    deliverPosted();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(bare.upgradeState(), Ui::StateIdle);
}

TEST_F(KWUpgradeInterfaceTest, ReportsAfterTheInstanceIsGoneDoNothing) {
    // One report posted but not yet delivered when the instance goes, others after it went.
    probe_->display(UpgradeDisplay::DisplayUpgradeFailed);
    log_.reset();
    ui_.reset();
    probe_->printerInfo("1", "2", "3");
    std::thread reader([&] {
        probe_->display(UpgradeDisplay::DisplayUpgradeCompleted);
        probe_->repair(true);
    });
    reader.join();
    deliverPosted();
    SUCCEED();
}

}  // namespace
}  // namespace skiffpane
