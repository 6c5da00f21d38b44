#include "skiffpane/link/UpgradeMessageHandler.h"

#include <utility>

namespace skiffpane {
namespace {

using Msg = UpgradeProgressMsg;
using Display = UpgradeDisplay;

constexpr std::uint8_t kLastCode = static_cast<std::uint8_t>(Msg::MsgUpgradeCompletedNoReboot);

// The screen a code leads to, for the codes that simply choose one.
std::optional<Display> displayFor(Msg code) {
    switch (code) {
        case Msg::MsgExitUi:
        case Msg::MsgRequestClose:
            return Display::DisplayExitUi;
        case Msg::MsgUpgradeCompleted:
            return Display::DisplayUpgradeCompleted;
        case Msg::MsgUpgradeFileNotFound:
        case Msg::MsgUpgradeFileNotFound2:
            return Display::DisplayUpgradeFileNotFound;
        case Msg::MsgUpgradeFailed:
        case Msg::MsgUpgradeFailed2:
        case Msg::MsgUpgradeFailed3:
            return Display::DisplayUpgradeFailed;
        case Msg::MsgUpgradeFileCorrupted:
            return Display::DisplayUpgradeFileCorrupted;
        case Msg::MsgUpgradeFileIncompatible:
            return Display::DisplayUpgradeFileIncompatible;
        case Msg::MsgNextBootSafe:
        case Msg::MsgNextBootSafe2:
        case Msg::MsgNextBootSafe3:
        case Msg::MsgNextBootSafe4:
            return Display::DisplayNextBootSafe;
        case Msg::MsgUpgradeCompletedNoReboot:
            return Display::DisplayUpgradeCompletedNoReboot;
        default:
            return std::nullopt;
    }
}

bool isProgressStage(Msg code) {
    return code >= Msg::MsgUpgradeInitiated && code <= Msg::MsgFinalOperation;
}

// Screens from which a newly found file offers the upgrade again.
bool offersUpgradeAgain(Display state) {
    return state == Display::DisplayUpgradeFileCorrupted || state == Display::DisplayUpgradeFileIncompatible ||
           state == Display::DisplayUpgradeFailed || state == Display::DisplayUpgradeFileNotFound;
}

}  // namespace

void UpgradeMessageHandler::setDisplayCallback(DisplayCallback callback) {
    std::lock_guard guard(lock_);
    display_ = std::move(callback);
}

void UpgradeMessageHandler::setProgressCallback(ProgressCallback callback) {
    std::lock_guard guard(lock_);
    progress_ = std::move(callback);
}

void UpgradeMessageHandler::setPrinterInfoCallback(InfoCallback callback) {
    std::lock_guard guard(lock_);
    printerInfo_ = std::move(callback);
}

void UpgradeMessageHandler::setPackageInfoCallback(InfoCallback callback) {
    std::lock_guard guard(lock_);
    packageInfo_ = std::move(callback);
}

void UpgradeMessageHandler::setPackageSizeCallback(PackageSizeCallback callback) {
    std::lock_guard guard(lock_);
    packageSize_ = std::move(callback);
}

void UpgradeMessageHandler::setRepairCallback(RepairCallback callback) {
    std::lock_guard guard(lock_);
    repair_ = std::move(callback);
}

void UpgradeMessageHandler::drainRing(UpgradeRecord& record) {
    auto writeIndex = record.writeIndex();
    if (!writeIndex) return;
    // Taken once: what the upgrader writes meanwhile comes with its next signal.
    std::uint8_t count = pendingRingCount(*writeIndex, readIndex_);
    for (std::uint8_t i = 0; i < count; ++i) {
        auto code = record.ringEntry(readIndex_);
        if (!code || !handleRingCode(*code, record)) return;
        readIndex_ = nextRingIndex(readIndex_);
    }
}

bool UpgradeMessageHandler::handleRingCode(std::uint8_t code, UpgradeRecord& record) {
    if (code == 0 || code > kLastCode) return true;
    auto message = static_cast<Msg>(code);
    if (message == Msg::MsgPrinterInfo || message == Msg::MsgPackageInfo) {
        bool printer = message == Msg::MsgPrinterInfo;
        auto texts = printer ? record.printerInfo() : record.packageInfo();
        if (!texts) return false;
        std::lock_guard guard(lock_);
        const InfoCallback& callback = printer ? printerInfo_ : packageInfo_;
        if (callback) callback(texts->version, texts->deviceName, texts->region);
        return true;
    }
    if (message == Msg::MsgPreparingFolderTemp) {
        auto size = record.packageSize();
        if (!size) return false;
        std::lock_guard guard(lock_);
        if (packageSize_) packageSize_(*size);
    }
    handleMessage(message);
    return true;
}

void UpgradeMessageHandler::handleMessage(UpgradeProgressMsg code) {
    std::lock_guard guard(lock_);
    if (code == Msg::MsgUpgradeFileFound) {
        if (displayState_ == Display::DisplayIdle) {
            displayState_ = Display::DisplayUpgradeFileFound;
        } else if (offersUpgradeAgain(displayState_) && !integrityFailed_) {
            reportProgress(Msg::MsgUpgradeInitiated);
            displayState_ = Display::DisplayUpgradeFileFound;
        } else {
            // A file found while another screen shows (or once integrity failed) only offers Repair.
            reportRepair(true);
            return;
        }
    } else if (isProgressStage(code)) {
        displayState_ = Display::DisplayUpgradeInProgress;
        reportProgress(code);
    } else if (code == Msg::MsgSysIntegrityFailed) {
        displayState_ = Display::DisplaySysIntegrityFailed;
        integrityFailed_ = true;
    } else if (auto display = displayFor(code)) {
        displayState_ = *display;
    }
    // Reported even when unchanged: the screens re-evaluate on every report.
    showDisplay();
}

void UpgradeMessageHandler::requestClose(const std::function<void()>& acknowledge) {
    handleMessage(Msg::MsgRequestClose);
    acknowledge();
}

void UpgradeMessageHandler::startConfirm(const std::function<void()>& acknowledge) {
    acknowledge();
    handleMessage(Msg::MsgExtractingPkg);
}

std::optional<UpgradeProgressMsg> UpgradeMessageHandler::userAction(UserAction action) {
    std::lock_guard guard(lock_);
    switch (action) {
        case UserAction::ActionUpgrade:
            upgrade();
            return Msg::MsgStartUpgrade;
        case UserAction::ActionCancel:
            return Msg::MsgCancelUpgrade;
        case UserAction::ActionRepair:
            reportRepair(false);
            upgrade();
            return Msg::MsgStartUpgrade;
        case UserAction::ActionOK:
            acknowledgeOk();
            return std::nullopt;
        case UserAction::ActionClose:
            if (displayState_ == Display::DisplayUpgradeFileFound) return Msg::MsgCancelUpgrade;
            acknowledgeOk();
            return std::nullopt;
        case UserAction::ActionReboot:
            return Msg::MsgRebootPrinter;
        case UserAction::ActionUiExiting:
            return Msg::MsgUiExiting;
    }
    return std::nullopt;
}

void UpgradeMessageHandler::upgrade() {
    displayState_ = Display::DisplayUpgradeInProgress;
    showDisplay();
}

void UpgradeMessageHandler::acknowledgeOk() {
    reportProgress(Msg::MsgUpgradeInitiated);
    // Once integrity failed, the screens come back to that failure instead of closing.
    displayState_ = integrityFailed_ ? Display::DisplaySysIntegrityFailed : Display::DisplayExitUi;
    showDisplay();
}

void UpgradeMessageHandler::showDisplay() {
    if (display_) display_(displayState_);
}

void UpgradeMessageHandler::reportProgress(UpgradeProgressMsg code) {
    if (progress_) progress_(code);
}

void UpgradeMessageHandler::reportRepair(bool enabled) {
    if (repair_) repair_(enabled);
}

}  // namespace skiffpane
