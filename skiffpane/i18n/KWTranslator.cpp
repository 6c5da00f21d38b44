#include "skiffpane/i18n/KWTranslator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include "framework/client/PICLIFConfig.h"
#include "framework/util/Paths.h"
#include "platform/fs/PrinterFileSystem.h"
#include "platform/text/Conversions.h"

namespace skiffpane {

namespace {

QString fromWide(const std::wstring& path) {
    return QString::fromStdString(platform::text::toUtf8(path));
}
std::wstring toWide(const QString& path) {
    return platform::text::toWide(path.toStdString());
}

// Printer paths ("/Hard Disk/...") as the host holds them; host paths as they are.
QString hostFolder(const QString& path) {
    return QString::fromStdString(platform::fs::hostPath(path.toStdString()));
}

// Some of the printer's folders name its hard disk "HardDisk": that is the one hard disk folder.
QString hardDiskByItsOwnName(const QString& printerPath) {
    static const QRegularExpression otherName(QStringLiteral("^[/\\\\]HardDisk(?=[/\\\\]|$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString path = printerPath;
    return path.replace(otherName, QString::fromStdWString(PICLIFConfig::hardDiskPath()));
}

}  // namespace

KWTranslator::KWTranslator(QCoreApplication* application, const QString& storedLanguage, QObject* parent)
    : QObject(parent), folders_(findTranslationFolders()), application_(application) {
    readLanguages();
    if (!names_.isEmpty()) selectInitialLanguage(storedLanguage);
}

KWTranslator::~KWTranslator() {
    removeTranslators();
}

QString KWTranslator::appTranslationsFolder() {
    const std::wstring own = L"translations/" + platform::text::toWide(PICLIFConfig::instance().componentName());
    for (const std::wstring& base : {absolutePath(L"./"), absolutePath(L"" SKIFFPANE_INSTALLED_DATA)})
        if (fileExists(base + own)) return fromWide(base + own);
    return {};
}

QStringList KWTranslator::translationRoots() {
    return {QStringLiteral("./OMTAApps/"), QStringLiteral("../QtDev/OMTAApps/"),
            QStringLiteral("/Hard Disk/VornePrinterApps/"), QStringLiteral("/HardDisk/VornePrinterApps/")};
}

QStringList KWTranslator::translationRootFolders() {
    QStringList folders;
    for (const QString& root : translationRoots()) {
        const QString folder = hostFolder(fromWide(absolutePath(toWide(hardDiskByItsOwnName(root)))));
        if (!folders.contains(folder)) folders << folder;
    }
    return folders;
}

QStringList KWTranslator::findTranslationFolders() {
    QStringList folders;
    if (const QString own = appTranslationsFolder(); !own.isEmpty()) folders << own;
    for (const QString& folder : prefixedFolders(QStringLiteral("TN")))
        folders << folder + QStringLiteral("/translations");
    for (const QString& root : translationRootFolders()) {
        for (const std::wstring& entry : listDirectory(toWide(root))) {
            const QString folder = root + fromWide(entry);
            if (isDirectory(toWide(folder))) folders << folder + QStringLiteral("/translations");
        }
    }
    return folders;
}

QStringList KWTranslator::prefixedFolders(const QString& prefix) {
    QStringList folders;
    const std::wstring program = programDirectory();
    for (const std::wstring& entry : listDirectory(program)) {
        const QString name = fromWide(entry);
        const std::wstring path = program + L"/" + entry;
        if (name.startsWith(prefix, Qt::CaseSensitive) && isDirectory(path)) folders << fromWide(path);
    }
    return folders;
}

void KWTranslator::readLanguages() {
    const QString folder = appTranslationsFolder();
    if (folder.isEmpty()) return;
    QFile file(folder + QStringLiteral("/languages.json"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setAutoDetectUnicode(true);
    const QJsonDocument document = QJsonDocument::fromJson(stream.readAll().toUtf8());
    if (!document.isObject()) return;
    const QJsonArray languages = document.object().value(QStringLiteral("languages")).toArray();
    for (const QJsonValue& language : languages) {
        const QJsonObject entry = language.toObject();
        const QString name = entry.value(QStringLiteral("name")).toString();
        files_.insert(name, entry.value(QStringLiteral("file")).toString());
        names_.append(name);
    }
}

void KWTranslator::selectInitialLanguage(const QString& stored) {
    if (stored == QLatin1String("english")) {
        setLanguage(0);
        return;
    }
    if (stored.isEmpty()) return;
    const QString file = stored + QStringLiteral(".qm");
    for (auto it = files_.cbegin(); it != files_.cend(); ++it) {
        if (it.value() != file) continue;
        const int position = names_.indexOf(it.key());
        if (position >= 0 && position < kNone) setLanguage(static_cast<std::uint8_t>(position));
        return;
    }
}

QString KWTranslator::setLanguage(std::uint8_t index) {
    // Indexes count against the distinct names: a name listed twice leaves the last entries out.
    if (index < files_.size() && index != index_) {
        removeTranslators();
        index_ = index;
        for (const QString& path : translationFiles(index)) {
            auto* translator = new QTranslator(this);
            if (translator->load(path) && application_->installTranslator(translator)) {
                installed_.push_back(translator);
            } else {
                delete translator;
            }
        }
    }
    return fileBase_;
}

void KWTranslator::removeTranslators() {
    for (QTranslator* translator : installed_) {
        application_->removeTranslator(translator);
        delete translator;
    }
    installed_.clear();
}

QStringList KWTranslator::translationFiles(std::uint8_t index) {
    const QString file = files_.value(names_.at(index));
    QStringList paths;
    if (file.isEmpty()) {
        fileBase_ = QStringLiteral("english");
        return paths;
    }
    fileBase_ = file.left(file.size() - 3);
    for (const QString& folder : folders_) {
        const QString path = folder + QStringLiteral("/") + file;
        if (isReadableFile(path.toStdString())) paths << path;
    }
    return paths;
}

}  // namespace skiffpane
