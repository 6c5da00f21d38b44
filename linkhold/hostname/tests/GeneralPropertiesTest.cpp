/*
 * Exercises the General properties against a real PropertyManager backed by INI files in a scratch
 * folder, a registry database file, and a network adapter system on a fake network stack.
 * PRINTER_ROOT points at the scratch folder so the manager's /Store files are placed there.
 * startManager flushes and recreates the manager to act like a service restart over the same
 * stored files. The tests check the version values, how the host name is composed, and that the
 * device takes each computed name while the property keeps one stored by an earlier run.
 */
#include "linkhold/hostname/GeneralProperties.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/client/PICLIF.h"
#include "linkhold/ExitableService.h"
#include "linkhold/tests/TestFiles.h"
#include "platform/hostname/DeviceHostName.h"
#include "platform/net/FakeNetworkStack.h"

namespace {

namespace guid = linkhold::general_guid;
using linkhold::WindowsNetworkAdapterSystem;

class GeneralPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("PRINTER_ROOT", scratch.path().c_str(), 1);
        // The variable is set before the manager exists, so its files go to this test's scratch
        // folder.
        startManager();
    }
    void TearDown() override {
        manager.reset();
        ::unsetenv("PRINTER_ROOT");
    }
    // A start of the service as far as its property file goes.
    void startManager() {
        // Flushing writes the old manager's values to the files the new one reads, which is how a
        // stored host name outlives a restart.
        if (manager) manager->flushStores();
        manager.reset();
        manager = std::make_shared<PropertyManager>(factory, 251, 251, L"/Store/LinkholdProperties.ini",
                                                    L"/Store/LinkholdOverrideProperties.ini");
    }
    std::string value(const char* id) {
        auto p = manager->findProperty(id, general_group::kGuid);
        return p ? p->getValueString() : "<none>";
    }

    linkhold::testing::ScratchFolder scratch{"general"};
    std::shared_ptr<ThreadFactory> factory = std::make_shared<ThreadFactory>(253);
    // Members are built in declaration order, so scratch must come before db and db before system,
    // which uses it.
    std::shared_ptr<registry::Database> db = registry::Database::open(scratch.path() / "registry.db");
    WindowsNetworkAdapterSystem system{std::make_shared<platform::net::FakeNetworkStack>(db), db};
    std::shared_ptr<PropertyManager> manager;
};

TEST_F(GeneralPropertiesTest, VersionPropertiesCarryTheBuiltInValues) {
    linkhold::addVersionProperties(*manager);
    // These firmware values come from the PICLIF constants, not from this code.
    EXPECT_EQ(value(piclif::kFirmwareVersionGUID), "1.1.91188");
    EXPECT_EQ(value(piclif::kFirmwareBuildNumberGUID), "91188");
    EXPECT_EQ(value(guid::kSdkVersion), "2.7.90503");
    EXPECT_EQ(value(guid::kSdkOsVersion), "Windows Embedded Compact 2013 - 8.3.6250.0");
    EXPECT_EQ(manager->findProperty(guid::kSdkVersion, general_group::kGuid)->getGroupName(), "General");
}

TEST_F(GeneralPropertiesTest, TheHostNameIsTheProductNameFollowedByTheSourceEitherAbsentReadingEmpty) {
    auto product = makeStringProperty("P", "F2EF2A72-D816-4D36-8F0D-905C3528A5D6", "Product Name", general_group::kGuid,
                                      "General");
    auto source =
        makeStringProperty("123", "AE2955D7-1AE3-4520-BB1C-1DC0C2B5A58B", "Serial", general_group::kGuid, "General");
    // The weak copies do not keep the properties alive, so resetting source makes sourceCopy
    // expire.
    std::weak_ptr<StringProperty> productCopy = product, sourceCopy = source;
    EXPECT_EQ(linkhold::composeHostName(productCopy, sourceCopy), "P123");
    source.reset();
    EXPECT_EQ(linkhold::composeHostName(productCopy, sourceCopy), "P");
    EXPECT_EQ(linkhold::getPropertyText(sourceCopy, "fallback"), "fallback");
    // Default weak pointers are empty from the start and read as empty text.
    EXPECT_EQ(linkhold::composeHostName({}, {}), "");
}

TEST_F(GeneralPropertiesTest, TheDeviceGetsTheComputedNameWhileTheStoredOneShowsAtStartUp) {
    // First run, on a registry without the device's host-name key.
    auto hostName = linkhold::createHostNameProperty(*manager, system, db, "P123");
    EXPECT_EQ(value(guid::kHostName), "P123");
    EXPECT_EQ(platform::hostname::deviceHostName(db), "P123");

    int notified = 0;
    hostName->addSubscriber([&](const std::shared_ptr<Property>&) { ++notified; });
    EXPECT_TRUE(linkhold::applyHostName("P456", system, *hostName));
    // Exactly one notification for one accepted change.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(value(guid::kHostName), "P456");
    EXPECT_EQ(platform::hostname::deviceHostName(db), "P456");

    // An empty name is never kept.
    EXPECT_FALSE(linkhold::applyHostName("", system, *hostName));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(value(guid::kHostName), "P456");
    EXPECT_EQ(platform::hostname::deviceHostName(db), "P456");

    // The next run computes another name: the device takes it, the property shows the stored one.
    hostName.reset();
    startManager();
    linkhold::createHostNameProperty(*manager, system, db, "P789");
    // The new manager loads P456 from the flushed file, and adding the persistent property keeps
    // it over P789, while the device was set directly to P789.
    EXPECT_EQ(value(guid::kHostName), "P456");
    EXPECT_EQ(platform::hostname::deviceHostName(db), "P789");
}

}  // namespace
