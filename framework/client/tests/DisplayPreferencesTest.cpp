// The preference models over the property manager and its property file, without a server.
#include <gtest/gtest.h>

#include "ClientTestSupport.h"
#include "framework/client/DisplayPreferences.h"
#include "framework/client/LocalPreferences.h"
#include "framework/props/PropertyFile.h"

namespace {

using namespace clienttest;
using namespace displayprefs;

std::string line(const char* guid, const char* name, const std::string& value) {
    return makePropertyKey(guid, kGroupGUID) + "|" + kGroupName + ":" + name + "=" + value + "\n";
}

class DisplayPreferencesTest : public ClientTest {
protected:
    // The model as the client makes it at start-up, measured at 1024 x 600.
    std::shared_ptr<DisplayPreferences> start() {
        auto model = makeDisplayPreferences(manager, nullptr);
        model->setScreenResolution(1024, 600);
        return model;
    }
    // Ends this run (its stores are written) and begins the next one on the same files.
    void restart() {
        manager->flushStores();
        manager = makeManager();
    }
    PropertyFileMap stored() {
        manager->flushStores();
        PropertyFileMap map;
        EXPECT_TRUE(loadPropertyFile(kPropertyFile, map));
        return map;
    }
};

TEST_F(DisplayPreferencesTest, StartValuesWithoutAndWithAPropertyFile) {
    {
        auto model = start();
        EXPECT_TRUE(model->fullPartName()->getValue());
        EXPECT_EQ(model->screenResolutionWidth()->getValue(), 1024u);
        EXPECT_EQ(model->screenResolutionHeight()->getValue(), 600u);
        EXPECT_EQ(model->printerStatusDisplay()->getValue(), "ready");
        EXPECT_EQ(model->storedJobsUIView()->getValue(), 0u);
        EXPECT_EQ(model->measurementUnit()->getValue(), 0u);
        EXPECT_FALSE(model->hourFormat24()->getValue());
        EXPECT_FALSE(model->secretDevelopmentSettings()->getValue());
        EXPECT_EQ(model->language()->getValue(), "english");
    }
    manager.reset();
    // Stored values win over the built-in and the measured ones; the two preferences that are not
    // stored start afresh whatever the file says.
    ASSERT_TRUE(writePropertyFile(kPropertyFile,
                                  line(kScreenWidthGUID, "Screen Resolution Width", "480") +
                                      line(kHourFormat24GUID, "Hour Format 24", "True") +
                                      line(kLanguageGUID, "Language", "skiffpane_de") +
                                      line(kPrinterStatusDisplayGUID, "Printer Status Display", "busy") +
                                      line(kSecretDevelopmentSettingsGUID, "Secret Development Settings", "True")));
    manager = makeManager();
    auto model = start();
    EXPECT_EQ(model->screenResolutionWidth()->getValue(), 480u);
    EXPECT_EQ(model->screenResolutionHeight()->getValue(), 600u);
    EXPECT_TRUE(model->hourFormat24()->getValue());
    EXPECT_EQ(model->language()->getValue(), "skiffpane_de");
    EXPECT_EQ(model->printerStatusDisplay()->getValue(), "ready");
    EXPECT_FALSE(model->secretDevelopmentSettings()->getValue());
}

TEST_F(DisplayPreferencesTest, ChangesAreStoredUnderTheirOwnNamesAndComeBack) {
    {
        auto model = start();
        model->screenResolutionWidth()->setValue(800);
        model->screenResolutionHeight()->setValue(480);
        model->measurementUnit()->setValue(2);
        model->fullPartName()->setValue(false);
        model->language()->setValue("skiffpane_fr");
        model->printerStatusDisplay()->setValue("printing");
        model->secretDevelopmentSettings()->setValue(true);

        const PropertyFileMap map = stored();
        const struct {
            const char* guid;
            const char* name;
            const char* value;
        } expected[] = {
            {kScreenWidthGUID, "Screen Resolution Width", "800"},
            {kScreenHeightGUID, "Screen Resolution Height", "480"},
            {kMeasurementUnitGUID, "Measurement Unit", "2"},
            {kFullPartNameGUID, "Full part name", "False"},
            {kLanguageGUID, "Language", "skiffpane_fr"},
        };
        for (const auto& e : expected) {
            SCOPED_TRACE(e.name);
            const auto it = map.find(makePropertyKey(e.guid, kGroupGUID));
            ASSERT_NE(it, map.end());
            EXPECT_EQ(it->second.keyPart, makePropertyKey(e.guid, kGroupGUID) + "|" + kGroupName + ":" + e.name);
            EXPECT_EQ(it->second.value, e.value);
        }
        EXPECT_FALSE(map.contains(makePropertyKey(kPrinterStatusDisplayGUID, kGroupGUID)));
        EXPECT_FALSE(map.contains(makePropertyKey(kSecretDevelopmentSettingsGUID, kGroupGUID)));
    }
    restart();
    auto model = start();
    EXPECT_EQ(model->screenResolutionWidth()->getValue(), 800u);
    EXPECT_EQ(model->screenResolutionHeight()->getValue(), 480u);
    EXPECT_EQ(model->measurementUnit()->getValue(), 2u);
    EXPECT_FALSE(model->fullPartName()->getValue());
    EXPECT_EQ(model->language()->getValue(), "skiffpane_fr");
}

TEST_F(DisplayPreferencesTest, TheScreenPairIsMadeOnce) {
    auto model = start();
    const auto width = model->screenResolutionWidth();
    model->setScreenResolution(480, 272);
    EXPECT_EQ(model->screenResolutionWidth(), width);
    EXPECT_EQ(model->screenResolutionWidth()->getValue(), 1024u);
    EXPECT_EQ(manager->findProperty(kScreenWidthGUID, kGroupGUID), width);
}

TEST_F(DisplayPreferencesTest, ThePrinterAddressIsKept) {
    {
        LocalPreferences local(manager);
        EXPECT_EQ(local.printerIPAddress()->getValue(), "");
        local.printerIPAddress()->setValue("198.51.100.20");
    }
    restart();
    LocalPreferences local(manager);
    EXPECT_EQ(local.printerIPAddress()->getValue(), "198.51.100.20");
}

// ---- A value of this component's own, through the proxy -------------------------------------------

constexpr char kOwnGroup[] = "6B6B6B6B-0000-4000-8000-000000000001";
constexpr char kOwnGUID[] = "6B6B6B6B-0000-4000-8000-000000000002";

TEST_F(DisplayPreferencesTest, AProxyOfThisComponentUsesItsOwnPropertyAndOutlivesIt) {
    // A plain manager: the publishing one keeps every property it was given for a later agent.
    auto plain = std::make_shared<PropertyManager>(factory, 251, 251, kPropertyFile, kOverrideFile);
    auto own = makeUInt32Property(42u, kOwnGUID, "Own", kOwnGroup, "Own Group");
    ASSERT_TRUE(plain->addProperty(own));
    DisplayPreferences::DotsPerInch proxy(7, nullptr, plain, kComponentGUID, kOwnGUID, "Own", kOwnGroup, "Own Group",
                                          100);
    EXPECT_FALSE(proxy.usesFallback());
    EXPECT_EQ(proxy.getValue(), 42u);
    proxy.setValue(43);
    EXPECT_EQ(own->getValue(), 43u);

    // The property goes: the proxy goes on with the last value, in a fallback of its own.
    plain->removeProperty(own->propertyKey());
    own.reset();
    EXPECT_EQ(proxy.getValue(), 43u);
    EXPECT_TRUE(proxy.usesFallback());
    proxy.setValue(44);
    EXPECT_EQ(proxy.getValue(), 44u);
    const auto fallback = plain->findProperty(std::string(kComponentGUID) + "-" + kOwnGUID, kOwnGroup);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->getValueString(), "44");
}

TEST_F(DisplayPreferencesTest, AProxyOfAMissingOwnPropertyFallsBack) {
    DisplayPreferences::DotsPerInch proxy(7, nullptr, manager, kComponentGUID, kOwnGUID, "Own", kOwnGroup, "Own Group",
                                          100);
    EXPECT_TRUE(proxy.usesFallback());
    EXPECT_EQ(proxy.getValue(), 7u);
}

}  // namespace
