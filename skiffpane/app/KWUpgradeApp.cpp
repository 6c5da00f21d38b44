#include "skiffpane/app/KWUpgradeApp.h"

#include <QQmlContext>
#include <QtQml>

namespace skiffpane {

namespace {

// Types are registered once per process, however many engines are made.
void registerTypes() {
    static const bool registered = [] {
        qmlRegisterUncreatableType<KWDisplayPreferences>("", 1, 0, "KWDisplayPreferences",
                                                         QStringLiteral("Can't create KWDisplayPreferences!"));
        qmlRegisterType<KWUpgradeInterface>("KWUpgradeInterface", 1, 0, "KWUpgradeInterface");
        qmlRegisterUncreatableType<KWLanguageSupport>("", 1, 0, "KWLanguageSupport",
                                                      QStringLiteral("Can't create KWLanguageSupport!"));
        return true;
    }();
    (void)registered;
}

}  // namespace

KWUpgradeApp::KWUpgradeApp(QObject* parent) : KWApp(parent), client_(std::make_shared<PICLIF>(factory_, manager_)) {
    connectToPrinter(client_);
    upgrade_ = KWUpgradeInterface::create();
}

KWUpgradeApp::~KWUpgradeApp() {
    languageSupport_.reset();
    displayPreferences_.reset();
    upgrade_.reset();
    client_.reset();
}

void KWUpgradeApp::initializeEngine(QGuiApplication& application,
                                    const std::shared_ptr<QQmlApplicationEngine>& engine) {
    DisplayPreferences* model = client_->displayPreferences().get();
    displayPreferences_ = KWDisplayPreferences::create(model);
    languageSupport_ = std::make_unique<KWLanguageSupport>(&application, model);
    registerTypes();
    QQmlContext* context = engine->rootContext();
    context->setContextProperty(QStringLiteral("KWDisplayPreferences"), displayPreferences_.get());
    context->setContextProperty(QStringLiteral("QUpgradeModule"), upgrade_.get());
    context->setContextProperty(QStringLiteral("KWLanguageSupport"), languageSupport_.get());
}

}  // namespace skiffpane
