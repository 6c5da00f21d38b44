// The upgrade screens on the offscreen platform, over the real upgrader link, driven by the
// upgrader simulator: every screen is reached and photographed, and every answer reaches the
// upgrader as its command.
#include <gtest/gtest.h>

#include <QDir>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTranslator>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "skiffpane/host/UpgradeScreensHost.h"
#include "skiffpane/tests/QtTestSupport.h"

namespace skiffpane {
namespace {

using testing::deliverPosted;
using testing::waitUntil;
using upgrader_sim::testing::UpgraderSimProcess;

// A display size for the screens: its width and height go into the display preferences before the
// screens load, and the window and every screenshot must come out at exactly that size; its name
// becomes the screenshot folder.
struct Display {
    const char* name;
    int width;
    int height;
};
// What the printer reports when nothing is stored, and the compact display.
constexpr Display kLarge{"1024x600", 1024, 600};
// The instantiation names tell sizes apart by a width of 1024 alone, so any other width is named
// as the compact one.
constexpr Display kCompact{"480x272", 480, 272};

// The shipped languages, by the base name of their translation ("" for the texts as written).
struct Language {
    // Used as the screenshot folder and as part of the parameterised test names, so it must hold
    // only letters, digits and underscores.
    const char* name;
    // A base file name inside SKIFFPANE_TRANSLATIONS_DIR; when empty, load installs no translator
    // and the texts show as written.
    const char* file;
};
// With an empty file, the header check still passes, because translate then hands back the header
// text itself.
constexpr Language kEnglish{"english", ""};
// Combined with both displays, these give six runs of every-screen test, one screenshot folder
// each.
constexpr Language kLanguages[] = {kEnglish, {"deutsch", "skiffpane_de.qm"}, {"francais", "skiffpane_fr.qm"}};

// showsOnly needs each of these items to exist, since it reads every one's visibility and requires
// all but the named screen to be hidden.
const char* const kScreens[] = {
    "upgradeFileFound",      "upgradeInProgress",   "upgradeCompleted",        "upgradeCompletedNoReboot",
    "upgradeFileCorrupted",  "upgradeFileNotFound", "upgradeFileIncompatible", "upgradeFailed",
    "systemIntegrityFailed", "nextBootSafe"};

// Maps a rectangle from the item's own origin with the given size into scene coordinates, so
// rectangles of different items can be compared.
QRectF sceneRect(QQuickItem* item, qreal width, qreal height) {
    return item->mapRectToScene(QRectF(0, 0, width, height));
}

// The item's whole extent in the scene.
QRectF sceneRect(QQuickItem* item) {
    return sceneRect(item, item->width(), item->height());
}

// Where a text item's text lies, in the scene: its content, placed as its alignment places it.
QRectF paintedRect(QQuickItem* text) {
    // The content size is that of the laid-out text and may exceed the item; then the offsets
    // below go negative. For example, an item 100 wide with content 120 wide and centred gives x =
    // -10, so the painted rectangle leaves the item and layoutFaults reports it.
    const qreal width = text->property("contentWidth").toReal();
    const qreal height = text->property("contentHeight").toReal();
    const int horizontal = text->property("horizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    qreal x = 0;
    qreal y = 0;
    // Left and top alignment leave the offset at 0; right and bottom push the content to the far
    // edge, centre splits the spare space.
    if (horizontal & Qt::AlignRight) x = text->width() - width;
    if (horizontal & Qt::AlignHCenter) x = (text->width() - width) / 2;
    if (vertical & Qt::AlignBottom) y = text->height() - height;
    if (vertical & Qt::AlignVCenter) y = (text->height() - height) / 2;
    return text->mapRectToScene(QRectF(x, y, width, height));
}

// Visible text items (labels of buttons included) and buttons below `item`.
void collect(QQuickItem* item, std::vector<QQuickItem*>& texts, std::vector<QQuickItem*>& buttons) {
    // Returning here skips the whole subtree, so nothing beneath a hidden item is checked.
    if (!item->isVisible()) return;
    // An item is treated as a button by having a textToDisplay property and as a text by having
    // truncated; one item with both lands in both lists.
    if (item->property("textToDisplay").isValid()) buttons.push_back(item);
    if (item->property("truncated").isValid()) texts.push_back(item);
    for (QQuickItem* child : item->childItems()) collect(child, texts, buttons);
}

// For example, a text painted from x = -0.3 still counts as inside a parent starting at 0.
bool contains(const QRectF& outer, const QRectF& inner) {
    // Text positions are fractional; half a pixel is no fault.
    return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
}

class UpgradeScreensTest : public ::testing::Test {
protected:
    // The application must exist before any Qt object, and the simulator, built with the fixture,
    // must be ready before any step is sent.
    void SetUp() override {
        testing::guiApplication();
        ASSERT_TRUE(sim_.ready());
    }

    // The screens are destroyed before their translator is removed; removal is done only when load
    // installed one.
    void TearDown() override {
        host_.reset();
        if (translator_) QCoreApplication::removeTranslator(translator_.get());
    }

    // The screens over the link, laid out for `display`, in `language`.
    void load(const Display& display = kLarge, const Language& language = kEnglish) {
        // Kept for screenshot, which names its folders after them.
        display_ = display;
        language_ = language;
        // The first character of the file name decides: an empty string means the built-in texts.
        if (*language.file) {
            translator_ = std::make_unique<QTranslator>();
            // The directory macro is a string literal joined at compile time with the slash.
            ASSERT_TRUE(translator_->load(QString::fromLatin1(SKIFFPANE_TRANSLATIONS_DIR "/") + language.file));
            ASSERT_TRUE(QCoreApplication::installTranslator(translator_.get()));
        }
        // Written before the host is built, so the screens lay out for this size from the start;
        // the test then checks the window size against them.
        preferences_.insert(QStringLiteral("screenResolutionWidth"), display.width);
        preferences_.insert(QStringLiteral("screenResolutionHeight"), display.height);
        // The host gets a pointer to preferences_, so preferences_ must outlive it, as the member
        // order keeps.
        host_.emplace(KWUpgradeInterface::create(), std::vector<std::pair<QString, QObject*>>{
                                                        {QStringLiteral("KWDisplayPreferences"), &preferences_}});
        // On a load failure the engine's errors are printed one per line.
        ASSERT_TRUE(host_->load()) << host_->errors().join('\n').toStdString();
        // Counts the engine's quit signal; only available after load, so tests reading quit_ must
        // call load first.
        quit_.emplace(&host_->engine(), &QQmlEngine::quit);
    }

    QQuickWindow* window() { return host_->window(); }
    // Lookup by name through the host; a missing item gives null, which click and the tests assert
    // against.
    QQuickItem* item(const char* name) { return host_->item(QString::fromLatin1(name)); }
    QString text(QQuickItem* of, const char* property) { return of->property(property).toString(); }

    // The simulator step runs on another thread while Qt's events go on, so the screens can answer
    // while the simulator waits.
    bool step(const std::string& line) { return testing::step(sim_, line); }
    // The simulator waits for the command with 30000 as its limit; testing::step itself allows
    // twice kGenerousMs.
    bool expectCommand(const std::string& command) { return step("expect-command " + command + " 30000"); }

    // The window shows `screen` and no other.
    bool showsOnly(const char* screen) {
        // A hidden window fails at once, whatever the items say.
        if (!window()->isVisible()) return false;
        for (const char* name : kScreens) {
            // Each listed screen must be visible exactly when it is the named one, so two visible
            // screens or none also fail.
            if (item(name)->isVisible() != (std::string(name) == screen)) return false;
        }
        return true;
    }

    // False when either the simulator rejects the post or the screen does not become the only one
    // shown within kGenerousMs; the wait is skipped if the post fails.
    bool post(const std::string& codes, const char* screen) {
        return step("post " + codes) && waitUntil([&] { return showsOnly(screen); });
    }

    // The centre is mapped into scene coordinates, which are the window's for a Quick window, and
    // rounded to whole pixels for the click.
    void click(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Finds a button of the screen by its label through the host; may be null, and click then
    // fails the test.
    QQuickItem* button(const char* screen, const char* label) {
        return UpgradeScreensHost::button(item(screen), QString::fromLatin1(label));
    }

    // Texts cut short, or that leave their parent, the screen or the window, or run into a button;
    // buttons that leave the screen. The popup's header counts with every screen.
    std::vector<std::string> layoutFaults(const char* screen) {
        // root is the screen; its parent holds it inside the popup, whose other children form the
        // frame around it.
        QQuickItem* root = item(screen);
        std::vector<QQuickItem*> texts;
        std::vector<QQuickItem*> buttons;
        collect(root, texts, buttons);
        std::vector<QQuickItem*> frame;
        std::vector<QQuickItem*> none;
        // Every child of the popup except the one holding the screen gives the frame's texts, such
        // as the header; buttons found there go into `none` and are not checked.
        for (QQuickItem* child : item("mainHandler")->childItems())
            if (child != root->parentItem()) collect(child, frame, none);
        // Frame texts join the list but stay recorded in `frame`, so the screen-bounds and
        // button-overlap checks below skip them.
        texts.insert(texts.end(), frame.begin(), frame.end());

        // Both rectangles are in scene coordinates, matching paintedRect and sceneRect.
        const QRectF bounds = sceneRect(root);
        const QRectF window(0, 0, this->window()->width(), this->window()->height());
        std::vector<std::string> faults;
        for (QQuickItem* text : texts) {
            const QString shown = text->property("text").toString();
            // Empty texts paint nothing and would only report false faults.
            if (shown.isEmpty()) continue;
            // The first 30 characters name the text in the fault list, quoted.
            const std::string name = "'" + shown.left(30).toStdString() + "'";
            const QRectF painted = paintedRect(text);
            if (text->property("truncated").toBool()) faults.push_back(name + " is cut short");
            // Also catches content wider than its own item, since the parent check uses the
            // painted rectangle, not the item's.
            if (!contains(sceneRect(text->parentItem()), painted)) faults.push_back(name + " leaves its parent");
            if (!contains(window, painted)) faults.push_back(name + " leaves the window");
            // Frame texts may lie outside the screen and over its buttons; only their parent and
            // the window bound them.
            const bool own = std::find(frame.begin(), frame.end(), text) != frame.end();
            if (!own && !contains(bounds, painted)) faults.push_back(name + " leaves the screen");
            for (QQuickItem* b : buttons) {
                // A button's own label sits inside it, so only texts that are not its descendants
                // count as running into it.
                const bool label = b->isAncestorOf(text);
                if (!label && !own && painted.intersects(sceneRect(b))) faults.push_back(name + " runs into a button");
            }
        }
        // Buttons get the screen check only; whether they overlap each other is not checked.
        for (QQuickItem* b : buttons) {
            if (!contains(bounds, sceneRect(b))) faults.push_back("a button leaves the screen");
        }
        return faults;
    }

    // Written into the build tree's "screenshots", one folder per display size and language.
    void screenshot(const std::string& name) {
        // The path is PRINTER_BINARY_DIR/screenshots/<display>/<language>; mkpath with "." creates
        // the folder and any missing parents.
        QDir folder(QString::fromLatin1(PRINTER_BINARY_DIR "/screenshots/") + display_.name + "/" + language_.name);
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        // A null image or one of the wrong size means the window did not render at the display's
        // size.
        QImage image = host_->grab();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(display_.width, display_.height));
        EXPECT_TRUE(image.save(folder.filePath(QString::fromStdString(name) + QStringLiteral(".png"))));
    }

    // Declared first, so it is built before the simulator and the host and destroyed after them.
    platform::ipc::testing::ScopedIpcPrefix scope_;
    // One simulator process per test, built with the fixture before SetUp checks it.
    UpgraderSimProcess sim_;
    QQmlPropertyMap preferences_;
    Display display_ = kLarge;
    Language language_ = kEnglish;
    // Set only for languages with a translation file.
    std::unique_ptr<QTranslator> translator_;
    // Declared last, so the screens go before the preferences they were shown.
    std::optional<UpgradeScreensHost> host_;
    // Declared after the host, so it is destroyed before the host it watches.
    std::optional<QSignalSpy> quit_;
};

// ---- Every screen, at both display sizes, in every language -----------------------------------

class EveryScreenTest : public UpgradeScreensTest,
                        public ::testing::WithParamInterface<std::tuple<Display, Language>> {};

// One host serves all cases in turn, so each case starts from the screen the previous one left.
TEST_P(EveryScreenTest, EachScreenFollowsTheUpgraderAndShowsEveryTextWhole) {
    const auto& [display, language] = GetParam();
    // The longest version the link carries, with no point to break it at: it wraps where it must.
    const std::string version(50, 'W');
    // Sent before load, so the link already carries the printer and package details when the
    // screens come up.
    ASSERT_TRUE(step("printer-info 1.2.0 XY-200 EU"));
    ASSERT_TRUE(step("package-info " + version + " XY-200 EU"));
    load(display, language);
    // Lets any report already queued arrive, so the hidden-window check cannot pass merely because
    // nothing was delivered yet.
    deliverPosted();
    EXPECT_FALSE(window()->isVisible()) << "shown before the upgrader said anything";
    EXPECT_EQ(window()->size(), QSize(display.width, display.height));

    // codes are posted; screen must then be the only one shown; state and header are the popup's
    // properties; closable is its enableClose.
    struct Case {
        const char* codes;
        const char* screen;
        const char* state;
        const char* header;
        bool closable;
    };
    // The popup's state name can differ from the screen's item name, as with the integrity
    // failure.
    const Case cases[] = {
        {"PrinterInfo PackageInfo UpgradeFileFound", "upgradeFileFound", "upgradeFileFound", "Upgrade Available", true},
        {"UpgradeInitiated PreparingFolderTemp ExtractPkgTemp", "upgradeInProgress", "upgradeInProgress", "Upgrade",
         false},
        {"UpgradeCompleted", "upgradeCompleted", "upgradeCompleted", "Upgrade", false},
        {"UpgradeCompletedNoReboot", "upgradeCompletedNoReboot", "upgradeCompletedNoReboot", "Upgrade", false},
        {"UpgradeFileCorrupted", "upgradeFileCorrupted", "upgradeFileCorrupted", "Upgrade Failed", true},
        {"UpgradeFailed2", "upgradeFailed", "upgradeFailed", "Upgrade Failed", true},
        {"UpgradeFileNotFound2", "upgradeFileNotFound", "upgradeFileNotFound", "No Upgrade File Found", true},
        {"UpgradeFileIncompatible", "upgradeFileIncompatible", "upgradeFileIncompatible", "Incompatible Upgrade File",
         true},
        {"NextBootSafe3", "nextBootSafe", "nextBootSafe", "Upgrade Failed", false},
        {"SysIntegrityFailed", "systemIntegrityFailed", "sysIntegrityFail", "Error Occurred", false},
    };
    // The popup carries the state, header and close flag for whichever screen it holds.
    QQuickItem* popup = item("mainHandler");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(post(c.codes, c.screen));
        EXPECT_EQ(text(popup, "state"), c.state);
        // Compared with the translation in the "main" context, so the same table serves every
        // language.
        EXPECT_EQ(text(popup, "header"), QCoreApplication::translate("main", c.header));
        EXPECT_EQ(popup->property("enableClose").toBool(), c.closable);
        // Comparing with an empty vector prints every fault found when it fails.
        EXPECT_EQ(layoutFaults(c.screen), std::vector<std::string>{});
        screenshot(c.screen);
    }
    // The completed screen shows the package's version, all 50 characters of it.
    EXPECT_EQ(text(item("upgradeCompleted"), "newVersion").toStdString(), version);

    // The upgrader asks the screens to close: they tell it they are going, and end.
    ASSERT_TRUE(step("request-close 30000"));
    // The screens must report UiExiting to the upgrader before they end.
    ASSERT_TRUE(expectCommand("UiExiting"));
    // Exactly one quit, so the screens end once.
    ASSERT_TRUE(waitUntil([&] { return quit_->count() == 1; }));
    EXPECT_EQ(text(popup, "state"), "exitUi");
}

// Two displays times three languages give six instances.
INSTANTIATE_TEST_SUITE_P(Displays, EveryScreenTest,
                         ::testing::Combine(::testing::Values(kLarge, kCompact), ::testing::ValuesIn(kLanguages)),
                         [](const auto& info) {
                             // For example, the compact display in German is named
                             // Compact_deutsch.
                             return std::string(std::get<0>(info.param).width == 1024 ? "Large_" : "Compact_") +
                                    std::get<1>(info.param).name;
                         });

// A translation may hold a word longer than a header or a button is wide: it breaks inside the
// word rather than run past the edge.
class UnbrokenTextTest : public UpgradeScreensTest, public ::testing::WithParamInterface<Display> {};

TEST_P(UnbrokenTextTest, AWordLongerThanTheHeaderOrAButtonShowsWhole) {
    // Loaded in English only; the long run below stands in for a long translated word.
    load(GetParam());
    // Fifty characters with no break point, too wide for any header or button at either size.
    const QString run(50, QLatin1Char('W'));
    const std::pair<const char*, const char*> screens[] = {
        {"UpgradeFileFound", "upgradeFileFound"},  // two buttons that share a row, one that grows
        {"UpgradeCompleted", "upgradeCompleted"},  // a button that grows
        {"UpgradeFailed", "upgradeFailed"},        // a button of fixed height
    };
    // Each entry holds the codes to post and the screen they bring up.
    for (const auto& [codes, screen] : screens) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(post(codes, screen));
        // Set on the popup after the post, so it replaces the header the post brought.
        item("mainHandler")->setProperty("header", run);
        std::vector<QQuickItem*> texts;
        std::vector<QQuickItem*> buttons;
        collect(item(screen), texts, buttons);
        // Without buttons, the button part of the check would pass without testing anything.
        ASSERT_FALSE(buttons.empty());
        for (QQuickItem* b : buttons) b->setProperty("textToDisplay", run);
        // Lets the relayout caused by the new texts happen before the layout is measured.
        deliverPosted();
        EXPECT_EQ(layoutFaults(screen), std::vector<std::string>{});
        screenshot(std::string(screen) + "-unbroken");
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, UnbrokenTextTest, ::testing::Values(kLarge, kCompact),
                         [](const auto& info) { return std::string(info.param.width == 1024 ? "Large" : "Compact"); });

// ---- Every answer reaches the upgrader -------------------------------------------------------

struct Answer {
    // Becomes the test's name through the instantiation below.
    const char* name;
    const char* codes;  // what brings the screen up
    const char* screen;
    const char* answer;  // a button's text, "close", or a key: "Return", "Enter"
    const char* command;
};

// Each instance loads the large English screens and gives one answer.
class AnswerTest : public UpgradeScreensTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(AnswerTest, TheAnswerSendsItsCommand) {
    const Answer& a = GetParam();
    load();
    ASSERT_TRUE(post(a.codes, a.screen));
    std::string answer = a.answer;
    // Keys go to the window, so they reach whichever item has focus on that screen.
    if (answer == "Return" || answer == "Enter") {
        QTest::keyClick(window(), answer == "Return" ? Qt::Key_Return : Qt::Key_Enter);
    } else if (answer == "close") {
        // The close button is found by its object name anywhere beneath the popup.
        click(item("mainHandler")->findChild<QQuickItem*>(QStringLiteral("closeButton")));
    } else {
        click(button(a.screen, a.answer));
    }
    // The simulator waits for the command on the link; expectCommand fails if it does not come.
    EXPECT_TRUE(expectCommand(a.command));
    // An OK ends the screens, which say so to the upgrader.
    if (std::string(a.command) == "UiExiting") {
        EXPECT_TRUE(waitUntil([&] { return quit_->count() == 1; }));
    }
}

// Each row posts its codes, waits for its screen, gives its answer and expects its command.
const Answer kAnswers[] = {
    {"UpgradeClicked", "UpgradeFileFound", "upgradeFileFound", "Upgrade", "StartUpgrade"},
    {"UpgradeByReturn", "UpgradeFileFound", "upgradeFileFound", "Return", "StartUpgrade"},
    {"UpgradeByEnter", "UpgradeFileFound", "upgradeFileFound", "Enter", "StartUpgrade"},
    {"CancelClicked", "UpgradeFileFound", "upgradeFileFound", "Cancel", "CancelUpgrade"},
    {"FileFoundClosed", "UpgradeFileFound", "upgradeFileFound", "close", "CancelUpgrade"},
    {"RebootAfterCompletion", "UpgradeCompleted", "upgradeCompleted", "Reboot Now", "RebootPrinter"},
    {"RebootIntoRecovery", "NextBootSafe", "nextBootSafe", "Reboot Now", "RebootPrinter"},
    {"RebootIntoRecoveryByReturn", "NextBootSafe", "nextBootSafe", "Return", "RebootPrinter"},
    {"CompletedNoRebootOk", "UpgradeCompletedNoReboot", "upgradeCompletedNoReboot", "OK", "UiExiting"},
    {"CorruptedOk", "UpgradeFileCorrupted", "upgradeFileCorrupted", "OK", "UiExiting"},
    {"CorruptedClosed", "UpgradeFileCorrupted", "upgradeFileCorrupted", "close", "UiExiting"},
    {"FailedOk", "UpgradeFailed", "upgradeFailed", "OK", "UiExiting"},
    {"FailedClosed", "UpgradeFailed3", "upgradeFailed", "close", "UiExiting"},
    {"NotFoundOk", "UpgradeFileNotFound", "upgradeFileNotFound", "OK", "UiExiting"},
    {"NotFoundClosed", "UpgradeFileNotFound", "upgradeFileNotFound", "close", "UiExiting"},
    {"IncompatibleOk", "UpgradeFileIncompatible", "upgradeFileIncompatible", "OK", "UiExiting"},
    {"IncompatibleByReturn", "UpgradeFileIncompatible", "upgradeFileIncompatible", "Return", "UiExiting"},
    {"IncompatibleClosed", "UpgradeFileIncompatible", "upgradeFileIncompatible", "close", "UiExiting"},
};

// Test names come from the rows' names, which must therefore be unique.
INSTANTIATE_TEST_SUITE_P(Screens, AnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Screens with more to them ---------------------------------------------------------------

TEST_F(UpgradeScreensTest, EachStageSetsItsTextAndPercent) {
    // A package of unknown size: nothing but the stages moves the bar.
    ASSERT_TRUE(step("package-size 0"));
    // The size was sent first, so the screens see an unknown size from the start.
    load();
    struct Stage {
        const char* code;
        const char* text;
        int percent;
    };
    // With size 0 no timer moves the bar, so each percent is exactly the stage's own.
    const Stage stages[] = {
        {"UpgradeInitiated", "Initiating the software upgrade...", 1},
        {"PreparingFolderTemp", "Preparing for the software upgrade...", 3},
        {"ExtractPkgTemp", "Copying the package...", 5},
        {"ValidatingPkg", "Validating the package...", 45},
        {"ValidatingCfg", "Validating the configuration...", 47},
        {"BackingupCurrent", "Backingup the current version...", 49},
        {"EndingOtherAppsAndDlls", "Ending other applications...", 50},
        {"ExtractingPkg", "Extracting the package...", 52},
        {"VerifyingFile", "Verifying software upgrade...", 90},
        {"FinalOperation", "Executing post upgrade activities...", 95},
    };
    QQuickItem* screen = item("upgradeInProgress");
    // The bar is found by object name; null fails the test before any stage is posted.
    QQuickItem* bar = screen->findChild<QQuickItem*>(QStringLiteral("progressBar"));
    ASSERT_NE(bar, nullptr);
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.code);
        ASSERT_TRUE(step(std::string("post ") + s.code));
        // Waits for the stage's text too, so the bar is read after this stage, not the one before.
        ASSERT_TRUE(
            waitUntil([&] { return showsOnly("upgradeInProgress") && text(screen, "upgradeStage") == s.text; }));
        // Exact comparison holds because the expected percents are whole numbers.
        EXPECT_EQ(bar->property("value").toReal(), s.percent);
    }
    screenshot("upgradeInProgress-final");
}

// One case of timed progress: size is the package size as sent to the simulator, and the bar must
// reach afterFirstTick, then nextPercent once nextStage comes.
struct Pacing {
    const char* name;
    const char* size;
    const char* stage;  // the stage whose timer moves the bar
    const char* timer;
    double afterFirstTick;  // the bar after the timer's first tick
    const char* nextStage;
    int nextPercent;
};

class PacingTest : public UpgradeScreensTest, public ::testing::WithParamInterface<Pacing> {};

// The size goes to the simulator before load, as in the stage test.
TEST_P(PacingTest, TheBarMovesWithThePackageSizeUntilTheNextStage) {
    const Pacing& p = GetParam();
    ASSERT_TRUE(step(std::string("package-size ") + p.size));
    load();
    ASSERT_TRUE(post(std::string("UpgradeInitiated PreparingFolderTemp ") + p.stage, "upgradeInProgress"));
    QQuickItem* screen = item("upgradeInProgress");
    QQuickItem* bar = screen->findChild<QQuickItem*>(QStringLiteral("progressBar"));
    // The timer is found by its object name on the screen.
    QObject* timer = screen->findChild<QObject*>(QString::fromLatin1(p.timer));
    ASSERT_TRUE(bar && timer);
    // Created once the screen shows, so only ticks from this point count.
    QSignalSpy ticks(timer, SIGNAL(triggered()));
    ASSERT_TRUE(waitUntil([&] { return ticks.count() >= 1; }));
    // For example, a large package copying: the stage sets 5 and one step of 4 gives 9.
    EXPECT_DOUBLE_EQ(bar->property("value").toReal(), p.afterFirstTick);

    // The upgrader's next stage wins over the timer at once.
    ASSERT_TRUE(step(std::string("post ") + p.nextStage));
    // The bar jumps to the next stage's percent rather than climbing to it by ticks.
    ASSERT_TRUE(waitUntil([&] { return bar->property("value").toReal() == p.nextPercent; }));
    // The stage's timer stops once the next stage arrives.
    EXPECT_FALSE(timer->property("running").toBool());
}

TEST_P(PacingTest, ARetriedRunClimbsFromTheStartOfTheRangeAgain) {
    const Pacing& p = GetParam();
    ASSERT_TRUE(step(std::string("package-size ") + p.size));
    load();
    const std::string stages = std::string("UpgradeInitiated PreparingFolderTemp ") + p.stage;
    QQuickItem* screen = item("upgradeInProgress");
    QQuickItem* bar = screen->findChild<QQuickItem*>(QStringLiteral("progressBar"));
    QObject* timer = screen->findChild<QObject*>(QString::fromLatin1(p.timer));
    ASSERT_TRUE(bar && timer);
    ASSERT_TRUE(post(stages, "upgradeInProgress"));
    // The first run must tick at least once before it fails, so there is progress to leave behind.
    QSignalSpy firstRun(timer, SIGNAL(triggered()));
    ASSERT_TRUE(waitUntil([&] { return firstRun.count() >= 1; }));

    // The run fails and the screen goes: its timers stand still until it shows again. A timer
    // that ran on would start the next run where it had got to.
    ASSERT_TRUE(post("UpgradeFailed", "upgradeFailed"));
    // A fresh spy counts only ticks while the failure screen shows.
    QSignalSpy hidden(timer, SIGNAL(triggered()));
    // Ends as soon as the timer stops; a timer that runs on ends the wait after two ticks instead
    // of the whole time-out, and the count check then fails.
    ASSERT_TRUE(waitUntil([&] { return !timer->property("running").toBool() || hidden.count() >= 2; }));
    EXPECT_EQ(hidden.count(), 0);

    // The drive is inserted again and the upgrade retried.
    ASSERT_TRUE(post("UpgradeFileFound", "upgradeFileFound"));
    // The same stages again bring the progress screen back.
    ASSERT_TRUE(post(stages, "upgradeInProgress"));
    QSignalSpy retry(timer, SIGNAL(triggered()));
    ASSERT_TRUE(waitUntil([&] { return retry.count() >= 1; }));
    // The same value as a fresh run's first tick, for example 9 and not more for a large copy,
    // shows the run restarted from the range's start.
    EXPECT_DOUBLE_EQ(bar->property("value").toReal(), p.afterFirstTick);
}

// The extract row's value follows the same way: the stage sets 52, the range up to 90 is 38, and
// one of 12 steps adds 38/12.
const Pacing kPacings[] = {
    // 31 MB copies in 10 steps of 4 and extracts in 12 steps of 38/12.
    {"CopyOfALargePackage", "31000000", "ExtractPkgTemp", "copyTimer", 9, "ValidatingPkg", 45},
    {"ExtractOfALargePackage", "31000000", "ExtractingPkg", "extractTimer", 52 + 38.0 / 12, "VerifyingFile", 90},
    // Too small for one step: the first tick ends the range.
    {"CopyOfATinyPackage", "1000", "ExtractPkgTemp", "copyTimer", 45, "ValidatingPkg", 45},
    // Unknown size: the bar waits for the stages.
    {"CopyOfAnUnknownSize", "0", "ExtractPkgTemp", "copyTimer", 5, "ValidatingPkg", 45},
    {"ExtractOfAnUnknownSize", "0", "ExtractingPkg", "extractTimer", 52, "VerifyingFile", 90},
};

// Test names come from the rows' names.
INSTANTIATE_TEST_SUITE_P(Sizes, PacingTest, ::testing::ValuesIn(kPacings),
                         [](const auto& info) { return std::string(info.param.name); });

// The countdown keeps running after a reboot is asked for by hand.
TEST_F(UpgradeScreensTest, CompletionCountsDownToARebootThatAnEarlierRebootDoesNotStop) {
    load();
    ASSERT_TRUE(post("UpgradeCompleted", "upgradeCompleted"));
    QQuickItem* screen = item("upgradeCompleted");
    // Starts at 15; waiting for 14 proves the count is running.
    EXPECT_EQ(screen->property("countdown").toInt(), 15);
    ASSERT_TRUE(waitUntil([&] { return screen->property("countdown").toInt() == 14; }));

    // An early reboot by button sends the command once.
    click(button("upgradeCompleted", "Reboot Now"));
    ASSERT_TRUE(expectCommand("RebootPrinter"));
    // The last second of the countdown reboots again, and the count stays at 0.
    screen->setProperty("countdown", 1);
    ASSERT_TRUE(expectCommand("RebootPrinter"));
    // The count stops at 0 rather than going below.
    EXPECT_EQ(screen->property("countdown").toInt(), 0);
}

// Repair is only offered once the upgrader reports a file found.
TEST_F(UpgradeScreensTest, RepairWaitsForTheUpgraderToOfferIt) {
    load();
    ASSERT_TRUE(post("SysIntegrityFailed", "systemIntegrityFailed"));
    QQuickItem* repair = button("systemIntegrityFailed", "Repair");
    ASSERT_NE(repair, nullptr);
    // Greyed out while no upgrade file is known.
    EXPECT_FALSE(repair->isEnabled());
    // Neither the greyed button nor the disabled close button does anything.
    click(repair);
    click(item("mainHandler")->findChild<QQuickItem*>(QStringLiteral("closeButton")));
    // Lets anything the clicks might have caused arrive before checking.
    deliverPosted();
    EXPECT_TRUE(showsOnly("systemIntegrityFailed"));
    // The upgrade interface's state is also unchanged, not only what is shown.
    EXPECT_EQ(host_->upgrade().upgradeState(), KWUpgradeInterface::StateSysIntegrityFailed);

    // A found file is the upgrader's offer; it must enable the Repair button.
    ASSERT_TRUE(step("post UpgradeFileFound"));
    ASSERT_TRUE(waitUntil([&] { return repair->isEnabled(); }));
    screenshot("systemIntegrityFailed-repair");
    // Repair starts the upgrade, which brings the progress screen.
    click(repair);
    ASSERT_TRUE(expectCommand("StartUpgrade"));
    EXPECT_TRUE(waitUntil([&] { return showsOnly("upgradeInProgress"); }));
}

// While an upgrade runs the popup cannot be closed.
TEST_F(UpgradeScreensTest, TheCloseButtonOfARunningUpgradeDoesNothing) {
    load();
    ASSERT_TRUE(post("UpgradeInitiated", "upgradeInProgress"));
    click(item("mainHandler")->findChild<QQuickItem*>(QStringLiteral("closeButton")));
    deliverPosted();
    EXPECT_TRUE(showsOnly("upgradeInProgress"));
    // No quit either, so the click neither ends the screens nor changes what they show.
    EXPECT_EQ(quit_->count(), 0);
}

}  // namespace
}  // namespace skiffpane
