#include "skiffpane/prefs/KWDisplayPreferences.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

#include "framework/client/PICLIFConfig.h"
#include "skiffpane/prefs/Utf8Text.h"

namespace skiffpane {

namespace {

// The display the printer has when the screen cannot be asked.
constexpr std::uint32_t kDefaultWidth = 1024;
constexpr std::uint32_t kDefaultHeight = 600;

// A subscriber that has `signal` run on the application's thread, once the facade is seen alive
// there; it never touches the facade on the thread that changed the property.
template <typename Signal>
PropertySubscriber emitOnGuiThread(const std::shared_ptr<KWDisplayPreferences>& self, Signal signal) {
    std::weak_ptr<KWDisplayPreferences> weak = self;
    return [weak, signal](std::shared_ptr<Property>) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || weak.expired()) return;
        QMetaObject::invokeMethod(
            app,
            [weak, signal] {
                if (const auto facade = weak.lock()) signal(*facade);
            },
            Qt::QueuedConnection);
    };
}

bool showable(std::uint32_t side, std::uint32_t smallest) {
    return side >= smallest && side <= KWDisplayPreferences::kMaxSide;
}

// Takes `property`'s value into `shown` where it can be shown, else puts `shown` back.
bool keepShowable(UInt32Property& property, std::uint32_t smallest, std::uint32_t& shown) {
    const std::uint32_t value = property.getValue();
    if (showable(value, smallest)) {
        shown = value;
        return true;
    }
    property.setValue(shown);
    return false;
}

}  // namespace

KWDisplayPreferences::KWDisplayPreferences(DisplayPreferences* model, QObject* parent)
    : QObject(parent), model_(model), width_(kDefaultWidth), height_(kDefaultHeight) {
    if (PICLIFConfig::instance().isWindowsCE() && !QGuiApplication::screens().isEmpty()) {
        const QRect geometry = QGuiApplication::screens().first()->geometry();
        height_ = static_cast<std::uint32_t>(geometry.bottom() - geometry.top() + 1);
        width_ = static_cast<std::uint32_t>(geometry.right() - geometry.left() + 1);
    }
    model_->setScreenResolution(width_, height_);
    keepShowableSize();
}

void KWDisplayPreferences::keepShowableSize() {
    keepShowable(*model_->screenResolutionWidth(), kMinWidth, width_);
    keepShowable(*model_->screenResolutionHeight(), kMinHeight, height_);
}

std::shared_ptr<KWDisplayPreferences> KWDisplayPreferences::create(DisplayPreferences* model) {
    auto self = std::make_shared<KWDisplayPreferences>(model);
    subscribe(self);
    return self;
}

void KWDisplayPreferences::subscribe(const std::shared_ptr<KWDisplayPreferences>& self) {
    DisplayPreferences& model = *self->model_;
    // A size put back signals once it is back.
    model.screenResolutionHeight()->addSubscriber(emitOnGuiThread(self, [](KWDisplayPreferences& f) {
        if (keepShowable(*f.model_->screenResolutionHeight(), kMinHeight, f.height_))
            emit f.screenResolutionHeightChanged(f.height_);
    }));
    model.screenResolutionWidth()->addSubscriber(emitOnGuiThread(self, [](KWDisplayPreferences& f) {
        if (keepShowable(*f.model_->screenResolutionWidth(), kMinWidth, f.width_))
            emit f.screenResolutionWidthChanged(f.width_);
    }));
    model.printerStatusDisplay()->addSubscriber(emitOnGuiThread(
        self, [](KWDisplayPreferences& f) { emit f.printerStatusDisplayChanged(f.printerStatusDisplay()); }));
    model.hourFormat24()->addSubscriber(
        emitOnGuiThread(self, [](KWDisplayPreferences& f) { emit f.hourFormat24Changed(f.hourFormat24()); }));
    model.secretDevelopmentSettings()->addSubscriber(emitOnGuiThread(
        self, [](KWDisplayPreferences& f) { emit f.secretDevelopmentSettingsChanged(f.secretDevelopmentSettings()); }));
}

bool KWDisplayPreferences::showFullPartName() const {
    return model_->fullPartName()->getValue();
}
uint KWDisplayPreferences::screenResolutionWidth() const {
    return width_;
}
uint KWDisplayPreferences::screenResolutionHeight() const {
    return height_;
}
QString KWDisplayPreferences::printerStatusDisplay() const {
    return fromUtf8Text(model_->printerStatusDisplay()->getValue());
}
uint KWDisplayPreferences::storedJobsUIView() const {
    return model_->storedJobsUIView()->getValue();
}
uint KWDisplayPreferences::measurementUnit() const {
    return model_->measurementUnit()->getValue();
}
uint KWDisplayPreferences::dotsPerInch() const {
    auto* proxy = model_->dotsPerInch();
    return proxy ? proxy->getValue() : 0;
}
bool KWDisplayPreferences::hourFormat24() const {
    return model_->hourFormat24()->getValue();
}
bool KWDisplayPreferences::secretDevelopmentSettings() const {
    return model_->secretDevelopmentSettings()->getValue();
}

void KWDisplayPreferences::setShowFullPartName(bool value) {
    model_->fullPartName()->setValue(value);
    emit showFullPartNameChanged(value);
}

void KWDisplayPreferences::setScreenResolutionWidth(uint value) {
    if (!showable(value, kMinWidth)) return;
    width_ = value;
    model_->screenResolutionWidth()->setValue(value);
    emit screenResolutionWidthChanged(value);
}

void KWDisplayPreferences::setScreenResolutionHeight(uint value) {
    if (!showable(value, kMinHeight)) return;
    height_ = value;
    model_->screenResolutionHeight()->setValue(value);
    emit screenResolutionHeightChanged(value);
}

void KWDisplayPreferences::setPrinterStatusDisplay(const QString& value) {
    model_->printerStatusDisplay()->setValue(toUtf8Text(value));
    emit printerStatusDisplayChanged(value);
}

void KWDisplayPreferences::setStoredJobsUIView(uint value) {
    model_->storedJobsUIView()->setValue(value);
    emit storedJobsUIViewChanged(value);
}

void KWDisplayPreferences::setMeasurementUnit(uint value) {
    model_->measurementUnit()->setValue(value);
    emit measurementUnitChanged(value);
}

void KWDisplayPreferences::setDotsPerInch(uint value) {
    if (auto* proxy = model_->dotsPerInch()) proxy->setValue(value);
    emit dotsPerInchChanged(value);
}

void KWDisplayPreferences::setHourFormat24(bool value) {
    model_->hourFormat24()->setValue(value);
    emit hourFormat24Changed(value);
}

void KWDisplayPreferences::setSecretDevelopmentSettings(bool value) {
    model_->secretDevelopmentSettings()->setValue(value);
    emit secretDevelopmentSettingsChanged(value);
}

}  // namespace skiffpane
