#include <gtest/gtest.h>

#include <QSignalSpy>

#include "framework/client/LocalPreferences.h"
#include "skiffpane/prefs/KWLocalPreferences.h"
#include "skiffpane/prefs/tests/PrefsTestSupport.h"

namespace skiffpane {
namespace {

class KWLocalPreferencesTest : public testing::PreferencesTest {};

TEST_F(KWLocalPreferencesTest, ThePrinterAddressIsWrittenSignalledAndKept) {
    {
        KWLocalPreferences local(manager);
        EXPECT_EQ(local.printerIPAddress(), "");
        QSignalSpy changed(&local, &KWLocalPreferences::printerIPAddressChanged);
        local.setPrinterIPAddress(QStringLiteral("198.51.100.20"));
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toString(), "198.51.100.20");
        manager->flushStores();
    }
    manager =
        std::make_shared<PublishingPropertyManager>(factory, 251, 251, testing::kPropertyFile, testing::kOverrideFile);
    KWLocalPreferences local(manager);
    EXPECT_EQ(local.printerIPAddress(), "198.51.100.20");
    const auto property = manager->findProperty(localprefs::kPrinterIPAddressGUID, localprefs::kGroupGUID);
    ASSERT_TRUE(property);
    EXPECT_EQ(property->getName(), "Connected Printer IP Address");
}

}  // namespace
}  // namespace skiffpane
