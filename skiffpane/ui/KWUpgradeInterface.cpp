#include "skiffpane/ui/KWUpgradeInterface.h"

#include <QMetaObject>
#include <string>
#include <utility>

#include "skiffpane/link/WindowsUpgradeInterface.h"

namespace skiffpane {

namespace {

QString fromBytes(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Hands `apply` to the instance's own thread, unless the instance is gone. The plain pointer is
// used only while the weak one says the instance lives: the instance ends its link, and with it
// every caller of this, before the object itself goes, so the pointer stays good until the call is
// posted. A posted call whose object has gone is dropped by Qt.
template <typename Apply>
void post(const std::weak_ptr<KWUpgradeInterface>& weak, KWUpgradeInterface* self, Apply apply) {
    if (weak.expired()) return;
    QMetaObject::invokeMethod(
        self, [self, apply = std::move(apply)] { apply(*self); }, Qt::QueuedConnection);
}

}  // namespace

KWUpgradeInterface::KWUpgradeInterface(QObject* parent) : QObject(parent) {}

KWUpgradeInterface::KWUpgradeInterface(std::unique_ptr<UpgradeInterface> link, QObject* parent)
    : QObject(parent), link_(std::move(link)) {}

KWUpgradeInterface::~KWUpgradeInterface() {
    link_.reset();
}

std::shared_ptr<KWUpgradeInterface> KWUpgradeInterface::create() {
    return create(std::make_unique<WindowsUpgradeInterface>());
}

std::shared_ptr<KWUpgradeInterface> KWUpgradeInterface::create(std::unique_ptr<UpgradeInterface> link) {
    auto self = std::make_shared<KWUpgradeInterface>(std::move(link), nullptr);
    if (self->link_) {
        connectLink(self);
        self->link_->start();
    }
    return self;
}

void KWUpgradeInterface::connectLink(const std::shared_ptr<KWUpgradeInterface>& self) {
    std::weak_ptr<KWUpgradeInterface> weak = self;
    KWUpgradeInterface* raw = self.get();
    UpgradeInterface& link = *self->link_;
    link.setDisplayCallback([weak, raw](UpgradeDisplay display) {
        post(weak, raw, [display](KWUpgradeInterface& ui) { ui.setUpgradeState(display); });
    });
    link.setProgressCallback([weak, raw](UpgradeProgressMsg message) {
        post(weak, raw, [message](KWUpgradeInterface& ui) { ui.setUpgradeInProg(message); });
    });
    using InfoSetter = void (KWUpgradeInterface::*)(const QString&, const QString&, const QString&);
    auto info = [weak, raw](InfoSetter set) {
        return [weak, raw, set](const std::string& version, const std::string& deviceName, const std::string& region) {
            post(weak, raw,
                 [set, version = fromBytes(version), deviceName = fromBytes(deviceName),
                  region = fromBytes(region)](KWUpgradeInterface& ui) { (ui.*set)(version, deviceName, region); });
        };
    };
    link.setPrinterInfoCallback(info(&KWUpgradeInterface::setPrinterInfo));
    link.setPackageInfoCallback(info(&KWUpgradeInterface::setPackageInfo));
    link.setPackageSizeCallback([weak, raw](std::uint32_t size) {
        post(weak, raw, [size](KWUpgradeInterface& ui) { ui.setPackageSize(size); });
    });
    link.setRepairCallback([weak, raw](bool enabled) {
        post(weak, raw, [enabled](KWUpgradeInterface& ui) { ui.setEnableRepair(enabled); });
    });
}

std::optional<KWUpgradeInterface::StateUpgrade> KWUpgradeInterface::stateFor(UpgradeDisplay display) {
    // The link and the screens agree on 0 to 9 and number the last two the other way round.
    switch (display) {
        case UpgradeDisplay::DisplayUpgradeCompletedNoReboot:
            return StateUpgradeCompletedNoReboot;
        case UpgradeDisplay::DisplayExitUi:
            return StateExitUi;
        default:
            break;
    }
    auto value = static_cast<unsigned>(display);
    if (value <= static_cast<unsigned>(StateIdle)) return static_cast<StateUpgrade>(value);
    return std::nullopt;
}

KWUpgradeInterface::InProgStatus KWUpgradeInterface::stageFor(UpgradeProgressMsg message) {
    auto code = static_cast<unsigned>(message);
    constexpr auto first = static_cast<unsigned>(UpgradeProgressMsg::MsgPreparingFolderTemp);
    constexpr auto last = static_cast<unsigned>(UpgradeProgressMsg::MsgFinalOperation);
    if (code < first || code > last) return UpgradeInitiated;
    return static_cast<InProgStatus>(code - first + PreparingFolderTemp);
}

void KWUpgradeInterface::setUpgradeState(UpgradeDisplay display) {
    if (auto state = stateFor(display)) upgradeState_ = *state;
    emit upgradeStateChanged();
}

void KWUpgradeInterface::setUpgradeInProg(UpgradeProgressMsg message) {
    upgradeInProg_ = stageFor(message);
    emit upgradeInProgChanged();
}

void KWUpgradeInterface::setPrinterInfo(const QString& version, const QString& deviceName, const QString& region) {
    printerVersion_ = version;
    emit printerVersionChanged();
    printerDeviceName_ = deviceName;
    emit printerDeviceNameChanged();
    printerRegion_ = region;
    emit printerRegionChanged();
}

void KWUpgradeInterface::setPackageInfo(const QString& version, const QString& deviceName, const QString& region) {
    packageVersion_ = version;
    emit packageVersionChanged();
    packageDeviceName_ = deviceName;
    emit packageDeviceNameChanged();
    packageRegion_ = region;
    emit packageRegionChanged();
}

void KWUpgradeInterface::setPackageSize(std::uint32_t size) {
    packageSize_ = size;
    emit packageSizeChanged();
}

void KWUpgradeInterface::setEnableRepair(bool enabled) {
    enableRepair_ = enabled;
    emit enableRepairChanged();
}

void KWUpgradeInterface::act(UserAction action) {
    if (link_) link_->userAction(action);
}

void KWUpgradeInterface::userClickedUpgrade() {
    act(UserAction::ActionUpgrade);
}

void KWUpgradeInterface::userClickedCancel() {
    act(UserAction::ActionCancel);
}

void KWUpgradeInterface::userClickedRepair() {
    act(UserAction::ActionRepair);
}

void KWUpgradeInterface::rebootPrinter() {
    act(UserAction::ActionReboot);
}

void KWUpgradeInterface::uiExiting() {
    act(UserAction::ActionUiExiting);
}

void KWUpgradeInterface::userClickedOK() {
    act(UserAction::ActionOK);
}

void KWUpgradeInterface::userClickedClose() {
    act(UserAction::ActionClose);
}

}  // namespace skiffpane
