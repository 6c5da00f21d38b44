#include "skiffpane/host/UpgradeScreensHost.h"

#include <QQmlContext>
#include <QPixmap>
#include <QQmlError>
#include <QScreen>
#include <QtQml>

#include "platform/qml/QmlModules.h"
#include "skiffpane/qml/UpgradeScreens.h"

namespace skiffpane {

namespace {

void registerUpgradeType() {
    static const int type = qmlRegisterType<KWUpgradeInterface>("KWUpgradeInterface", 1, 0, "KWUpgradeInterface");
    (void)type;
}

QQuickItem* findButton(QQuickItem* item, const QString& text) {
    if (!item || !item->isVisible()) return nullptr;
    QVariant label = item->property("textToDisplay");
    if (label.isValid() && label.toString() == text) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findButton(child, text)) return found;
    }
    return nullptr;
}

}  // namespace

UpgradeScreensHost::UpgradeScreensHost(std::shared_ptr<KWUpgradeInterface> upgrade,
                                       std::vector<std::pair<QString, QObject*>> contextObjects)
    : upgrade_(std::move(upgrade)), engine_(std::make_unique<QQmlApplicationEngine>()) {
    platform::qml::addControlModules(*engine_);
    registerUpgradeType();
    for (const auto& [name, object] : contextObjects) engine_->rootContext()->setContextProperty(name, object);
    engine_->rootContext()->setContextProperty(QStringLiteral("QUpgradeModule"), upgrade_.get());
    QObject::connect(engine_.get(), &QQmlApplicationEngine::warnings, engine_.get(),
                     [this](const QList<QQmlError>& warnings) {
                         for (const QQmlError& warning : warnings) errors_.append(warning.toString());
                     });
}

UpgradeScreensHost::~UpgradeScreensHost() {
    engine_.reset();
}

bool UpgradeScreensHost::load() {
    engine_->load(upgradeScreensUrl());
    return window() != nullptr;
}

QQuickWindow* UpgradeScreensHost::window() const {
    const auto roots = engine_->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

QQuickItem* UpgradeScreensHost::item(const QString& objectName) const {
    QQuickWindow* top = window();
    return top ? top->findChild<QQuickItem*>(objectName) : nullptr;
}

QQuickItem* UpgradeScreensHost::button(QQuickItem* within, const QString& text) {
    return findButton(within, text);
}

QImage UpgradeScreensHost::grab() const {
    QQuickWindow* top = window();
    if (!top || !top->screen()) return QImage();
    // The window's own grab renders the scene as it stands now into the window's backing store,
    // but on the offscreen platform it hands back no image: the screen's grab reads that store.
    top->grabWindow();
    return top->screen()->grabWindow(top->winId()).toImage();
}

}  // namespace skiffpane
