// The language list, the choice of language and what it stores, and the translators it installs.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>
#include <fstream>

#include "framework/client/PICLIFConfig.h"
#include "framework/props/PublishingPropertyManager.h"
#include "framework/props/tests/TempPrinterRoot.h"
#include "platform/text/Conversions.h"
#include "framework/util/Paths.h"
#include "skiffpane/i18n/KWLanguageSupport.h"
#include "skiffpane/tests/QtTestSupport.h"

namespace skiffpane {
namespace {

namespace fs = std::filesystem;

const char kProductList[] = R"({"languages": [
    {"name": "English", "file": ""},
    {"name": "Deutsch", "file": "skiffpane_de.qm"},
    {"name": "Français", "file": "skiffpane_fr.qm"}]})";

class KWLanguageSupportTest : public TempPrinterRoot {
protected:
    void SetUp() override {
        TempPrinterRoot::SetUp();
        testing::guiApplication();
        // A component name of the test's own gives it a translations folder of its own beside the
        // test program, which other tests running at the same time do not see.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        component_ = "LanguageTest-" + std::to_string(::getpid()) + "-" + info->name();
        PICLIFConfig::instance().setComponent(component_, "38D1431E-6153-4773-8A5C-7BCA173263F7", "Skiffpane");
        appFolder_ = fs::path(PRINTER_BINARY_DIR) / "tests" / "translations" / component_;
        manager = std::make_shared<PublishingPropertyManager>(factory, 251, 251, L"/store/AppPreferences.ini",
                                                              L"/boot/AppPreferencesOverride.ini");
        model = std::make_unique<DisplayPreferences>(manager);
    }
    void TearDown() override {
        support.reset();
        model.reset();
        manager.reset();
        std::error_code ec;
        fs::remove_all(appFolder_, ec);
        TempPrinterRoot::TearDown();
    }

    void writeList(const std::string& json) {
        fs::create_directories(appFolder_);
        std::ofstream(appFolder_ / "languages.json", std::ios::binary) << json;
    }
    void installProductTranslations() {
        fs::create_directories(appFolder_);
        for (const char* file : {"skiffpane_de.qm", "skiffpane_fr.qm"})
            fs::copy_file(fs::path(PRODUCT_TRANSLATIONS_DIR) / file, appFolder_ / file,
                          fs::copy_options::overwrite_existing);
    }
    void start(const std::string& stored = "english") {
        model->language()->loadValueString(stored);
        support = std::make_unique<KWLanguageSupport>(QCoreApplication::instance(), model.get());
    }
    std::string stored() const { return model->language()->getValue(); }

    std::string component_;
    fs::path appFolder_;
    std::shared_ptr<ThreadFactory> factory = std::make_shared<ThreadFactory>(251);
    std::shared_ptr<PublishingPropertyManager> manager;
    std::unique_ptr<DisplayPreferences> model;
    std::unique_ptr<KWLanguageSupport> support;
};

TEST_F(KWLanguageSupportTest, TheStoredValueSelectsTheLanguage) {
    // "english" means the first entry, whatever it is called.
    const std::string list = R"({"languages": [{"name": "Klingon", "file": "tlh.qm"},
        {"name": "Deutsch", "file": "skiffpane_de.qm"}, {"name": "Français", "file": "skiffpane_fr.qm"}]})";
    const struct {
        const char* stored;
        uint index;
        const char* name;
    } cases[] = {
        {"english", 0, "Klingon"},
        {"skiffpane_fr", 2, "Français"},
        {"tlh", 0, "Klingon"},
        {"skiffpane_it", 255, ""},
        {"", 255, ""},
    };
    writeList(list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        start(c.stored);
        EXPECT_EQ(support->currentLanguageIndex(), c.index);
        EXPECT_EQ(support->currentLanguage(), QString::fromUtf8(c.name));
        EXPECT_EQ(support->property("currentLanguage").toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(stored(), c.stored);
    }
    EXPECT_EQ(support->supportedLanguages(), (QStringList{"Klingon", "Deutsch", "Français"}));
}

TEST_F(KWLanguageSupportTest, ChoosingALanguageTranslatesAndStoresIt) {
    writeList(kProductList);
    installProductTranslations();
    start();
    QSignalSpy changed(support.get(), &KWLanguageSupport::currentLanguageChanged);
    const auto translated = [] { return QCoreApplication::translate("main", "Upgrade Failed"); };
    EXPECT_EQ(translated(), "Upgrade Failed");

    const struct {
        uint written;
        uint index;
        const char* stored;
        const char* text;
    } steps[] = {
        {1, 1, "skiffpane_de", "Upgrade fehlgeschlagen"},
        {2, 2, "skiffpane_fr", "Échec de la mise à niveau"},
        {2, 2, "skiffpane_fr", "Échec de la mise à niveau"},  // unchanged, yet signalled
        {256, 0, "english", "Upgrade Failed"},                // taken modulo 256; no file
        {257, 1, "skiffpane_de", "Upgrade fehlgeschlagen"},
        {9, 1, "skiffpane_de", "Upgrade fehlgeschlagen"},  // out of range: nothing changes
    };
    int emitted = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.written);
        ASSERT_TRUE(support->setProperty("currentLanguageIndex", s.written));
        EXPECT_EQ(changed.count(), ++emitted);
        EXPECT_EQ(support->currentLanguageIndex(), s.index);
        EXPECT_EQ(stored(), s.stored);
        EXPECT_EQ(translated(), QString::fromUtf8(s.text));
    }
}

TEST_F(KWLanguageSupportTest, WithoutALanguageListNothingIsSelectedOrStored) {
    const struct {
        const char* what;
        const char* list;  // null: no file at all
    } cases[] = {
        {"missing", nullptr},
        {"malformed", R"({"languages": [)"},
        {"not an object", R"([{"name": "Deutsch", "file": "skiffpane_de.qm"}])"},
        {"empty list", R"({"languages": []})"},
        {"not a list", R"({"languages": "Deutsch"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(appFolder_, ec);
        if (c.list) writeList(c.list);
        start("skiffpane_de");
        QSignalSpy changed(support.get(), &KWLanguageSupport::currentLanguageChanged);
        EXPECT_TRUE(support->supportedLanguages().isEmpty());
        EXPECT_EQ(support->currentLanguageIndex(), 255u);
        EXPECT_EQ(support->currentLanguage(), "");
        support->setCurrentLanguageIndex(0);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(support->currentLanguageIndex(), 255u);
        EXPECT_EQ(stored(), "skiffpane_de");
    }
}

TEST_F(KWLanguageSupportTest, TheFileOfALaterFolderWins) {
    writeList(R"({"languages": [{"name": "English", "file": ""}, {"name": "Test", "file": "fixture.qm"}]})");
    fs::copy_file(fs::path(FIXTURE_DIR) / "fixture_first.qm", appFolder_ / "fixture.qm");
    writeBytes(L"/Hard Disk/VornePrinterApps/labels/translations/placeholder", "");
    const std::string later = platform::fs::hostPath(std::string("/Hard Disk/VornePrinterApps/labels/translations"));
    fs::copy_file(fs::path(FIXTURE_DIR) / "fixture_later.qm", fs::path(later) / "fixture.qm");
    const auto translated = [] { return QCoreApplication::translate("Fixture", "Hello"); };

    start("fixture");
    EXPECT_EQ(support->currentLanguageIndex(), 1u);
    EXPECT_EQ(translated(), "Hello from the later folder");
    // Both are installed: without the later one, the first one answers.
    fs::remove(fs::path(later) / "fixture.qm");
    support->setCurrentLanguageIndex(0);
    EXPECT_EQ(translated(), "Hello");
    support->setCurrentLanguageIndex(1);
    EXPECT_EQ(translated(), "Hello from the first folder");
}

TEST_F(KWLanguageSupportTest, TheSearchStaysOnThePrinterAndBesideTheProgram) {
    // "/HardDisk/" is the hard disk under another name: its folder below the printer root, searched
    // once, never the host's own /HardDisk.
    const QString root = QString::fromStdString(platform::fs::printerRoot());
    const QString program = QString::fromStdString(platform::text::toUtf8(programDirectory()));
    EXPECT_EQ(KWTranslator::translationRootFolders().join('\n').toStdString(),
              (QStringList{program + "/./OMTAApps/", program.section('/', 0, -2) + "/QtDev/OMTAApps/",
                           root + "/hard disk/vorneprinterapps/"})
                  .join('\n')
                  .toStdString());

    writeBytes(L"/Hard Disk/VornePrinterApps/labels/translations/placeholder", "");
    KWTranslator translator(QCoreApplication::instance(), QStringLiteral("english"));
    EXPECT_EQ(translator.translationFolders().filter("vorneprinterapps").join('\n').toStdString(),
              (root + "/hard disk/vorneprinterapps/labels/translations").toStdString());
}

TEST_F(KWLanguageSupportTest, ANameListedTwiceCountsOnceForTheIndexes) {
    writeList(R"({"languages": [{"name": "A", "file": "a.qm"}, {"name": "A", "file": "b.qm"},
        {"name": "C", "file": "c.qm"}]})");
    start("");
    EXPECT_EQ(support->supportedLanguages().size(), 3);
    support->setCurrentLanguageIndex(2);
    EXPECT_EQ(support->currentLanguageIndex(), 255u);
    support->setCurrentLanguageIndex(1);
    EXPECT_EQ(support->currentLanguageIndex(), 1u);
    EXPECT_EQ(stored(), "b");
    EXPECT_EQ(support->currentLanguage(), "A");
}

}  // namespace
}  // namespace skiffpane
