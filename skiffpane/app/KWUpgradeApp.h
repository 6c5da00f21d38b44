#pragma once
// The firmware-upgrade application: the property client and its connection, the upgrade link with
// its QML object, and the display and language support that the screens are given.
//
// Released in the reverse order of their making, those holding plain pointers before what they
// point to: the language support and the display facade before the client that owns their model.

#include <memory>

#include "framework/client/PICLIF.h"
#include "skiffpane/app/KWApp.h"
#include "skiffpane/i18n/KWLanguageSupport.h"
#include "skiffpane/ui/KWUpgradeInterface.h"

namespace skiffpane {

class KWUpgradeApp : public KWApp {
    Q_OBJECT

public:
    // Connects to the property server and starts the upgrade link, which listens before any QML
    // exists.
    explicit KWUpgradeApp(QObject* parent = nullptr);
    ~KWUpgradeApp() override;

    // Gives the engine the display facade, the upgrade interface and the language support, as
    // QML types and as root-context properties.
    void initializeEngine(QGuiApplication& application, const std::shared_ptr<QQmlApplicationEngine>& engine) override;

    const std::shared_ptr<PICLIF>& client() const { return client_; }
    const std::shared_ptr<KWUpgradeInterface>& upgradeInterface() const { return upgrade_; }
    KWLanguageSupport* languageSupport() const { return languageSupport_.get(); }

private:
    std::shared_ptr<PICLIF> client_;
    std::shared_ptr<KWUpgradeInterface> upgrade_;
    std::unique_ptr<KWLanguageSupport> languageSupport_;
};

}  // namespace skiffpane
