#pragma once
// The user-interface language as QML sees it: the languages offered, the current one, and its
// choice, which is kept in the display preferences' "Language" (stored and published) so that the
// next start selects it again. A binding that appends `retranslate` (always empty) to a translated
// text is evaluated again after every change of language.
//
// Threading contract: made and used on the application's thread. It keeps a plain pointer to the
// model, which must outlive it.

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

#include "framework/client/DisplayPreferences.h"
#include "skiffpane/i18n/KWTranslator.h"

namespace skiffpane {

class KWLanguageSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentLanguage READ currentLanguage NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString retranslate READ retranslate NOTIFY currentLanguageChanged)
    Q_PROPERTY(
        uint currentLanguageIndex READ currentLanguageIndex WRITE setCurrentLanguageIndex NOTIFY currentLanguageChanged)

public:
    KWLanguageSupport(QCoreApplication* application, DisplayPreferences* model, QObject* parent = nullptr);

    Q_INVOKABLE QStringList supportedLanguages() const { return translator_.languageNames(); }
    // Empty while no language is selected.
    QString currentLanguage() const;
    QString retranslate() const { return QString(); }
    // 255 while no language is selected.
    uint currentLanguageIndex() const { return translator_.currentIndex(); }
    // Takes the index modulo 256. Signals even when nothing changed.
    void setCurrentLanguageIndex(uint index);

signals:
    void currentLanguageChanged();

private:
    KWTranslator translator_;
    DisplayPreferences* model_;
};

}  // namespace skiffpane
