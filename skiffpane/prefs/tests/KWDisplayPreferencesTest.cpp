// The display facade over the model: what QML reads, what its writes do, and which changes made
// elsewhere reach QML, on which thread.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>
#include <thread>

#include "framework/props/PropertyFile.h"
#include "skiffpane/prefs/KWDisplayPreferences.h"
#include "skiffpane/prefs/tests/PrefsTestSupport.h"

namespace skiffpane {
namespace {

using namespace displayprefs;
using testing::deliverPosted;

class KWDisplayPreferencesTest : public testing::PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        model = makeDisplayPreferences(manager, nullptr);
    }
    void TearDown() override {
        facade.reset();
        model.reset();
        PreferencesTest::TearDown();
    }

    std::shared_ptr<DisplayPreferences> model;
    std::shared_ptr<KWDisplayPreferences> facade;
};

TEST_F(KWDisplayPreferencesTest, TheScreenIs1024By600UnlessStored) {
    facade = KWDisplayPreferences::create(model.get());
    EXPECT_EQ(facade->property("screenResolutionWidth").toUInt(), 1024u);
    EXPECT_EQ(facade->property("screenResolutionHeight").toUInt(), 600u);
    EXPECT_EQ(facade->property("printerStatusDisplay").toString(), "ready");
    EXPECT_EQ(facade->property("dotsPerInch").toUInt(), kFallbackDotsPerInch);
    EXPECT_TRUE(facade->property("showFullPartName").toBool());

    facade.reset();
    model.reset();
    manager.reset();
    ASSERT_TRUE(writePropertyFile(testing::kPropertyFile, makePropertyKey(kScreenWidthGUID, kGroupGUID) + "|" +
                                                              kGroupName + ":Screen Resolution Width=480\n"));
    manager =
        std::make_shared<PublishingPropertyManager>(factory, 251, 251, testing::kPropertyFile, testing::kOverrideFile);
    model = makeDisplayPreferences(manager, nullptr);
    facade = KWDisplayPreferences::create(model.get());
    EXPECT_EQ(facade->screenResolutionWidth(), 480u);
    EXPECT_EQ(facade->screenResolutionHeight(), 600u);
}

TEST_F(KWDisplayPreferencesTest, ASizeNoDisplayCouldShowKeepsTheLastShowableOne) {
    const struct {
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t shownWidth;
        std::uint32_t shownHeight;
    } stored[] = {
        {0, 0, 1024, 600}, {480, 272, 480, 272},     {479, 272, 1024, 272},         {480, 271, 480, 600},
        {1, 1, 1024, 600}, {1920, 1080, 1920, 1080}, {4294967295u, 600, 1024, 600}, {100000, 100000, 1024, 600},
    };
    for (const auto& c : stored) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        facade.reset();
        model.reset();
        manager.reset();
        ASSERT_TRUE(writePropertyFile(testing::kPropertyFile,
                                      makePropertyKey(kScreenWidthGUID, kGroupGUID) + "|" + kGroupName +
                                          ":Screen Resolution Width=" + std::to_string(c.width) + "\n" +
                                          makePropertyKey(kScreenHeightGUID, kGroupGUID) + "|" + kGroupName +
                                          ":Screen Resolution Height=" + std::to_string(c.height) + "\n"));
        manager = std::make_shared<PublishingPropertyManager>(factory, 251, 251, testing::kPropertyFile,
                                                              testing::kOverrideFile);
        model = makeDisplayPreferences(manager, nullptr);
        facade = KWDisplayPreferences::create(model.get());
        EXPECT_EQ(facade->property("screenResolutionWidth").toUInt(), c.shownWidth);
        EXPECT_EQ(facade->property("screenResolutionHeight").toUInt(), c.shownHeight);
        // The preference itself holds what is shown, for the next start and for the other components.
        EXPECT_EQ(model->screenResolutionWidth()->getValue(), c.shownWidth);
        EXPECT_EQ(model->screenResolutionHeight()->getValue(), c.shownHeight);
    }

    // Set by the property server, on the connection's reader thread, or written from QML.
    ASSERT_TRUE(facade->setProperty("screenResolutionWidth", 480u));
    QSignalSpy width(facade.get(), &KWDisplayPreferences::screenResolutionWidthChanged);
    for (const char* value : {"0", "70000", "479"}) {
        SCOPED_TRACE(value);
        std::thread([&] { model->screenResolutionWidth()->setValueString(value); }).join();
        deliverPosted();
        EXPECT_EQ(facade->screenResolutionWidth(), 480u);
        EXPECT_EQ(model->screenResolutionWidth()->getValue(), 480u);
        for (const QList<QVariant>& signal : width) EXPECT_EQ(signal.at(0).toUInt(), 480u);
    }
    facade->setProperty("screenResolutionHeight", 0u);
    deliverPosted();
    EXPECT_EQ(facade->screenResolutionHeight(), 600u);
    EXPECT_EQ(model->screenResolutionHeight()->getValue(), 600u);
}

// What a write from QML gives: the model's new value, and the signals with the written value.
struct Write {
    const char* property;
    QVariant value;
    bool followsOutsideChanges;  // its subscriber adds a queued signal when the value changes
};

TEST_F(KWDisplayPreferencesTest, AWriteChangesTheModelAndSignalsTheWrittenValue) {
    facade = KWDisplayPreferences::create(model.get());
    const Write writes[] = {
        {"showFullPartName", false, false},
        {"screenResolutionWidth", 480u, true},
        {"screenResolutionHeight", 272u, true},
        {"printerStatusDisplay", QStringLiteral("Drucken läuft"), true},
        {"storedJobsUIView", 2u, false},
        {"measurementUnit", 1u, false},
        {"dotsPerInch", 600u, false},
        {"hourFormat24", true, true},
        {"secretDevelopmentSettings", true, true},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.property);
        const QMetaProperty meta = facade->metaObject()->property(facade->metaObject()->indexOfProperty(w.property));
        QSignalSpy spy(facade.get(), meta.notifySignal());
        ASSERT_TRUE(facade->setProperty(w.property, w.value));
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0), w.value);
        deliverPosted();
        ASSERT_EQ(spy.count(), w.followsOutsideChanges ? 2 : 1);
        EXPECT_EQ(spy.last().at(0), w.value);
        EXPECT_EQ(facade->property(w.property), w.value);

        // The same value again changes nothing: only the write's own signal.
        ASSERT_TRUE(facade->setProperty(w.property, w.value));
        deliverPosted();
        EXPECT_EQ(spy.count(), w.followsOutsideChanges ? 3 : 2);
    }
    EXPECT_EQ(model->screenResolutionWidth()->getValue(), 480u);
    EXPECT_EQ(model->printerStatusDisplay()->getValue(), "Drucken l\xc3\xa4uft");
    // No owner to reach: the fallback took it.
    EXPECT_TRUE(model->dotsPerInch()->usesFallback());
    EXPECT_EQ(model->dotsPerInch()->property()->getValue(), 600u);

    manager->flushStores();
    PropertyFileMap stored;
    ASSERT_TRUE(loadPropertyFile(testing::kPropertyFile, stored));
    EXPECT_EQ(stored[makePropertyKey(kScreenWidthGUID, kGroupGUID)].value, "480");
}

TEST_F(KWDisplayPreferencesTest, ChangesFromAnotherThreadAreSignalledOnTheGuiThread) {
    facade = KWDisplayPreferences::create(model.get());
    QSignalSpy hour(facade.get(), &KWDisplayPreferences::hourFormat24Changed);
    QSignalSpy unit(facade.get(), &KWDisplayPreferences::measurementUnitChanged);
    QThread* signalledOn = nullptr;
    QObject::connect(
        facade.get(), &KWDisplayPreferences::hourFormat24Changed, facade.get(),
        [&] { signalledOn = QThread::currentThread(); }, Qt::DirectConnection);

    // As the reader thread applies set requests from the property server.
    std::thread reader([&] {
        model->hourFormat24()->setValueString("True");
        model->measurementUnit()->setValueString("3");
    });
    reader.join();
    EXPECT_EQ(hour.count(), 0);
    deliverPosted();
    ASSERT_EQ(hour.count(), 1);
    EXPECT_EQ(hour.at(0).at(0).toBool(), true);
    EXPECT_EQ(signalledOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(unit.count(), 0);
    EXPECT_EQ(facade->measurementUnit(), 3u);
}

TEST_F(KWDisplayPreferencesTest, ASignalCarriesTheValueWhenItIsEmitted) {
    facade = KWDisplayPreferences::create(model.get());
    QSignalSpy status(facade.get(), &KWDisplayPreferences::printerStatusDisplayChanged);
    std::thread reader([&] {
        model->printerStatusDisplay()->setValue("busy");
        model->printerStatusDisplay()->setValue("ready again");
    });
    reader.join();
    deliverPosted();
    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status.at(0).at(0).toString(), "ready again");
    EXPECT_EQ(status.at(1).at(0).toString(), "ready again");
}

TEST_F(KWDisplayPreferencesTest, ChangesAfterTheFacadeHasGoneDoNothing) {
    facade = KWDisplayPreferences::create(model.get());
    // One change posted while the facade lives, delivered after it went; one after.
    std::thread([&] { model->hourFormat24()->setValue(true); }).join();
    facade.reset();
    std::thread([&] { model->hourFormat24()->setValue(false); }).join();
    deliverPosted();
    EXPECT_FALSE(model->hourFormat24()->getValue());
}

}  // namespace
}  // namespace skiffpane
