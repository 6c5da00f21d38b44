// The link against the upgrader simulator in a process of its own.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc/SharedMemory.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "skiffpane/link/WindowsUpgradeInterface.h"
#include "skiffpane/link/tests/UpgradeLinkTestSupport.h"
#include "tools/upgrader-sim/testing/UpgraderSimProcess.h"

namespace skiffpane {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using upgrader_sim::testing::UpgraderSimProcess;

constexpr auto kGenerous = 30s;

class UpgraderLinkProcessTest : public ::testing::Test {
protected:
    // The upgrader runs first, as on the printer; then the link starts listening.
    void startLink() {
        link_.emplace();
        log_.attach(*link_);
        link_->start();
    }

    // Posts a code and waits until the link has reported `shown`.
    void expectShown(UpgraderSimProcess& sim, const std::string& post, const std::string& shown) {
        ASSERT_TRUE(sim.step(post));
        ASSERT_TRUE(log_.waitFor(shown)) << post << " did not show " << shown;
    }

    void TearDown() override { link_.reset(); }

    platform::ipc::testing::ScopedIpcPrefix scope_;
    testing::CallbackLog log_;
    std::optional<WindowsUpgradeInterface> link_;
};

TEST_F(UpgraderLinkProcessTest, HappyPathFromFileFoundToReboot) {
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    startLink();
    ASSERT_TRUE(link_->active());
    ASSERT_TRUE(sim.step("printer-info 1.2 XY EU"));
    ASSERT_TRUE(sim.step("package-info 2.0 XY EU"));
    ASSERT_TRUE(sim.step("package-size 5000"));
    expectShown(sim, "post PrinterInfo PackageInfo UpgradeFileFound", "display FileFound");
    EXPECT_EQ(log_.take(), (Lines{"printer 1.2|XY|EU", "package 2.0|XY|EU", "display FileFound"}));

    link_->userAction(UserAction::ActionUpgrade);
    ASSERT_TRUE(sim.step("expect-command StartUpgrade 30000"));
    expectShown(sim, "post 5 6 7 8 9 10 11", "progress 11");
    ASSERT_TRUE(sim.step("start-confirm 30000"));
    expectShown(sim, "post 13 14 UpgradeCompleted", "display Completed");
    Lines expected = {"display InProgress"};
    for (int stage = 5; stage <= 14; ++stage) {
        if (stage == 6) expected.push_back("size 5000");
        expected.push_back("progress " + std::to_string(stage));
        expected.push_back("display InProgress");
    }
    expected.push_back("display Completed");
    EXPECT_EQ(log_.take(), expected);

    link_->userAction(UserAction::ActionReboot);
    EXPECT_TRUE(sim.step("expect-command RebootPrinter 30000"));
    EXPECT_EQ(sim.finish(), 0);
}

TEST_F(UpgraderLinkProcessTest, EachFailureAndEndScreenFollowsItsCode) {
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    startLink();
    struct Case {
        const char* code;
        const char* shown;
    };
    const Case cases[] = {
        {"UpgradeFileNotFound", "display NotFound"},
        {"UpgradeFailed", "display Failed"},
        {"UpgradeFailed2", "display Failed"},
        {"UpgradeFileNotFound2", "display NotFound"},
        {"UpgradeFileCorrupted", "display Corrupted"},
        {"UpgradeFileIncompatible", "display Incompatible"},
        {"UpgradeFailed3", "display Failed"},
        {"NextBootSafe", "display NextBootSafe"},
        {"NextBootSafe2", "display NextBootSafe"},
        {"NextBootSafe3", "display NextBootSafe"},
        {"NextBootSafe4", "display NextBootSafe"},
        {"UpgradeCompletedNoReboot", "display CompletedNoReboot"},
        {"ExitUi", "display ExitUi"},
        {"RequestClose", "display ExitUi"},
    };
    for (const Case& c : cases) {
        log_.take();
        expectShown(sim, std::string("post ") + c.code, c.shown);
        EXPECT_EQ(log_.take(), Lines{c.shown}) << c.code;
    }
}

TEST_F(UpgraderLinkProcessTest, IntegrityFailureThenRepair) {
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    startLink();
    expectShown(sim, "post SysIntegrityFailed", "display SysIntegrityFailed");
    link_->userAction(UserAction::ActionOK);
    EXPECT_EQ(log_.take(), (Lines{"display SysIntegrityFailed", "progress 5", "display SysIntegrityFailed"}));

    expectShown(sim, "post UpgradeFileFound", "repair on");
    link_->userAction(UserAction::ActionRepair);
    ASSERT_TRUE(sim.step("expect-command StartUpgrade 30000"));
    EXPECT_EQ(log_.take(), (Lines{"repair on", "repair off", "display InProgress"}));
    expectShown(sim, "post UpgradeInitiated UpgradeCompleted", "display Completed");
}

TEST_F(UpgraderLinkProcessTest, RequestCloseIsShownThenAcknowledgedThenTheScreensExit) {
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    startLink();
    ASSERT_TRUE(sim.step("request-close 30000"));
    // Shown before the acknowledge that the simulator has just received: no wait needed.
    EXPECT_EQ(log_.lines(), Lines{"display ExitUi"});
    link_->userAction(UserAction::ActionUiExiting);
    EXPECT_TRUE(sim.step("expect-command UiExiting 30000"));
    EXPECT_EQ(sim.finish(), 0);
}

TEST_F(UpgraderLinkProcessTest, AnUpgraderKilledWhileHoldingTheMutexDoesNotFreezeTheLink) {
    auto sim = std::make_unique<UpgraderSimProcess>();
    ASSERT_TRUE(sim->ready());
    startLink();
    expectShown(*sim, "post UpgradeFileFound", "display FileFound");
    ASSERT_TRUE(sim->step("hold-mutex"));
    // Both sides now wait for the mutex: the reader for the ring, the screens to send a command.
    ASSERT_TRUE(sim->step("post UpgradeFailed"));
    auto command = std::async(std::launch::async, [&] { link_->userAction(UserAction::ActionCancel); });
    sim->kill();

    ASSERT_TRUE(log_.waitFor("display Failed"));
    ASSERT_EQ(command.wait_for(kGenerous), std::future_status::ready);
    // A restarted upgrader finds the command and is heard in turn.
    UpgraderSimProcess restarted({"--attach"});
    ASSERT_TRUE(restarted.ready());
    EXPECT_TRUE(restarted.step("expect-command CancelUpgrade 30000"));
    expectShown(restarted, "post UpgradeFileCorrupted", "display Corrupted");
}

TEST_F(UpgraderLinkProcessTest, MoreThan24PendingCodesKeepOnlyTheNewestTheRingHolds) {
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    startLink();
    // Stages 7 to 14 over and over, and last the completion that shows the batch was read.
    auto batch = [](int count) {
        std::vector<int> codes;
        for (int i = 0; i + 1 < count; ++i) codes.push_back(7 + i % 8);
        codes.push_back(15);
        return codes;
    };
    auto write = [](const std::vector<int>& codes) {
        std::string line = "write";
        for (int code : codes) line += " " + std::to_string(code);
        return line;
    };
    auto reported = [](const std::vector<int>& codes) {
        Lines lines;
        for (int code : codes) {
            if (code == 15) {
                lines.push_back("display Completed");
            } else {
                lines.push_back("progress " + std::to_string(code));
                lines.push_back("display InProgress");
            }
        }
        return lines;
    };

    std::vector<int> full = batch(24);
    ASSERT_TRUE(sim.step(write(full)));
    expectShown(sim, "signal ui", "display Completed");
    EXPECT_EQ(log_.take(), reported(full));

    // 30 more before the reader looks: the ring keeps the newest five, which is all it reads.
    std::vector<int> overflow = batch(30);
    ASSERT_TRUE(sim.step(write(overflow)));
    EXPECT_FALSE(sim.notes().empty());
    expectShown(sim, "signal ui", "display Completed");
    EXPECT_EQ(log_.take(), reported(std::vector<int>(overflow.end() - 5, overflow.end())));
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST_F(UpgraderLinkProcessTest, WithoutTheUpgraderTheLinkWaitsQuietlyAndHearsItOnceItComes) {
    startLink();
    ASSERT_TRUE(link_->active());
    // A reader spinning on its failing wait would use the whole window.
    double before = processCpuSeconds();
    std::this_thread::sleep_for(1500ms);
    EXPECT_LT(processCpuSeconds() - before, 0.5);
    EXPECT_EQ(log_.lines(), Lines{});

    UpgraderSimProcess sim({"--attach"});
    ASSERT_TRUE(sim.ready());
    expectShown(sim, "post UpgradeFileFound", "display FileFound");
    link_->userAction(UserAction::ActionCancel);
    EXPECT_TRUE(sim.step("expect-command CancelUpgrade 30000"));
}

TEST_F(UpgraderLinkProcessTest, ARunLeavesNothingBehindWhicheverSideEndsFirst) {
    for (const bool upgraderFirst : {true, false}) {
        SCOPED_TRACE(upgraderFirst ? "the upgrader ends first" : "the link ends first");
        {
            UpgraderSimProcess sim;
            ASSERT_TRUE(sim.ready());
            startLink();
            expectShown(sim, "post UpgradeFileFound", "display FileFound");
            if (upgraderFirst) {
                EXPECT_EQ(sim.finish(), 0);
                EXPECT_FALSE(scope_.existing().empty()) << "the link still holds its objects";
            }
            link_.reset();
        }
        EXPECT_EQ(scope_.existing(), std::vector<std::string>{});
    }
    // Without the upgrader, the link alone makes the record, its mutex and the events' dispatcher.
    startLink();
    EXPECT_FALSE(scope_.existing().empty());
    link_.reset();
    EXPECT_EQ(scope_.existing(), std::vector<std::string>{});
}

TEST_F(UpgraderLinkProcessTest, RecordThatCannotBeMappedLeavesTheLinkInactive) {
    // Another object under the record's name, too small for the record.
    auto intruder = platform::ipc::SharedMemory::createOrOpen(kUpgradeSharedMemoryName, 16);
    ASSERT_TRUE(intruder);
    startLink();
    EXPECT_FALSE(link_->active());
    link_->userAction(UserAction::ActionReboot);
    link_->userAction(UserAction::ActionOK);
    EXPECT_EQ(log_.take(), (Lines{"progress 5", "display ExitUi"}));
    const auto* bytes = static_cast<const unsigned char*>(intruder.data());
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 16), std::vector<unsigned char>(16, 0));
}

}  // namespace
}  // namespace skiffpane
