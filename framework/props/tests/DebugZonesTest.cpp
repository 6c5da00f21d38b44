#include "framework/props/DebugZones.h"

#include <gtest/gtest.h>

#include "TempPrinterRoot.h"
#include "framework/props/PropertyFile.h"
#include "framework/props/PropertyManager.h"

namespace {

constexpr char kGroup[] = "E96B0063-C2EF-4545-92E1-AC4990BA1B37";
constexpr char kLeakTracking[] = "33DA4993-F121-42F3-A92F-A9B6CE41C45B";
constexpr char kPicl[] = "E61A6BE6-42F5-4EF9-84F0-3030263CCE3F";
const std::wstring kFile = L"\\Store\\Zones.txt";

}  // namespace

// One test: the zone flags are process-wide, so their first start is seen once per process.
TEST_F(TempPrinterRoot, DebugZonesFollowTheirPropertiesAndTheFile) {
    auto factory = std::make_shared<ThreadFactory>(251);
    {
        auto manager = std::make_shared<PropertyManager>(factory, 251, 251, kFile, L"");
        registerDebugZones(manager);
        PropertyList zones;
        manager->getGroupProperties(zones, kGroup);
        ASSERT_EQ(zones.size(), 13u);
        const std::vector<std::string> onAtFirstStart = {"Enable Error Debug Zone", "Enable Warning Debug Zone",
                                                         "Debug Zone SQA Monitor", "ThreadIds"};
        for (const auto& zone : zones) {
            const bool on =
                std::find(onAtFirstStart.begin(), onAtFirstStart.end(), zone->getName()) != onAtFirstStart.end();
            EXPECT_EQ(zone->getValueString(), on ? "True" : "False") << zone->getName();
            EXPECT_EQ(zone->getGroupName(), "Debug Zone");
        }
        EXPECT_TRUE(debugZoneEnabled(DebugZone::Error));
        EXPECT_FALSE(debugZoneEnabled(DebugZone::Picl));

        auto picl = manager->findProperty(kPicl, kGroup);
        int notified = 0;
        picl->addSubscriber([&](std::shared_ptr<Property>) { ++notified; });
        picl->setValueString("False");
        EXPECT_EQ(notified, 0);
        picl->setValueString("True");
        EXPECT_TRUE(debugZoneEnabled(DebugZone::Picl));
        picl->setValueString("False");
        EXPECT_FALSE(debugZoneEnabled(DebugZone::Picl));
    }

    ASSERT_TRUE(
        writePropertyFile(kFile, std::string(kGroup) + ":" + kLeakTracking + "|Debug Zone:LeakTracking=True\n"));
    EXPECT_FALSE(debugZoneEnabled(DebugZone::LeakTracking));
    auto manager = std::make_shared<PropertyManager>(factory, 251, 251, kFile, L"");
    registerDebugZones(manager);
    EXPECT_TRUE(debugZoneEnabled(DebugZone::LeakTracking));
    EXPECT_EQ(manager->findProperty(kLeakTracking, kGroup)->getValueString(), "True");
}
