#pragma once
// The languages offered ("languages.json" in the program's translations folder) and the Qt
// translators of the chosen one, loaded from every translation folder that holds its file.
//
// Translation folders, in search order: the program's own, "<program folder>/TN*/translations",
// then "<root>/<each folder>/translations" below each of the roots of translationRoots(). Qt asks
// the translator installed last first, so a file in a later folder wins over one in an earlier one.
//
// Threading contract: made and used on the application's thread.

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <cstdint>
#include <vector>

namespace skiffpane {

class KWTranslator : public QObject {
    Q_OBJECT

public:
    static constexpr std::uint8_t kNone = 255;

    // Reads the language list and selects the stored language: "english" is the first of the
    // list whatever its name; any other value is the base name of a language's file.
    KWTranslator(QCoreApplication* application, const QString& storedLanguage, QObject* parent = nullptr);
    ~KWTranslator() override;

    // Selects the language at the index, unless it is out of range or selected already; the base
    // name of the current language's file ("english" for one without a file).
    QString setLanguage(std::uint8_t index);

    const QStringList& languageNames() const { return names_; }
    std::uint8_t currentIndex() const { return index_; }
    const QString& currentFileBase() const { return fileBase_; }
    // Host paths of the folders searched, in order.
    const QStringList& translationFolders() const { return folders_; }

    // The program's own translations folder, "<program folder>/translations/<component name>", or
    // for an installed program the same folder in its prefix's data folder; empty when neither exists.
    static QString appTranslationsFolder();
    // The printer's folders whose sub-folders may hold translations, as the printer names them.
    static QStringList translationRoots();
    // The same as the host holds them, each once, in search order: relative ones in the program's
    // folder, the printer's below the printer root.
    static QStringList translationRootFolders();

private:
    static QStringList findTranslationFolders();
    static QStringList prefixedFolders(const QString& prefix);
    void readLanguages();
    void selectInitialLanguage(const QString& stored);
    void removeTranslators();
    // The paths of the language's file in every folder that holds it readable.
    QStringList translationFiles(std::uint8_t index);

    QHash<QString, QString> files_;
    QStringList names_;
    QStringList folders_;
    std::vector<QTranslator*> installed_;
    std::uint8_t index_ = kNone;
    QString fileBase_;
    QCoreApplication* application_;
};

}  // namespace skiffpane
