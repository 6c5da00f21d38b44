#include "framework/props/DebugZones.h"

#include <array>
#include <atomic>
#include <cstdio>

#include "framework/props/BoolProperty.h"
#include "framework/props/PropertyManager.h"

namespace {

constexpr char kGroupGuid[] = "E96B0063-C2EF-4545-92E1-AC4990BA1B37";
constexpr char kGroupName[] = "Debug Zone";

struct ZoneInfo {
    const char* name;
    const char* guid;
    bool initial;
};

// In registration order, one entry per DebugZone.
constexpr std::array<ZoneInfo, 13> kZones{{
    {"Enable Error Debug Zone", "7768EEBB-FFC6-400A-986E-9FBE409FCB86", true},
    {"Enable Warning Debug Zone", "22EB0B47-601A-45AB-A506-E379E2C8833F", true},
    {"Enable Info Debug Zone", "8D6BC3E1-3943-4E0D-97E7-601690F93C1E", false},
    {"Debug Zone Property", "B1D20790-2816-438F-ABFA-A72D9FEA1964", false},
    {"Debug Zone DeInit", "2C356A8C-215F-4AE5-9604-1198D7C563C9", false},
    {"Debug Zone PICL", "E61A6BE6-42F5-4EF9-84F0-3030263CCE3F", false},
    {"Debug Zone SQA Monitor", "6A7D44F9-B3BD-4029-A6DF-1240647D2758", true},
    {"DebugZoneRamp", "1ACE8409-C525-41D7-89F7-023AD44BBA72", false},
    {"DebugZoneInit", "48EB170C-B730-4B60-851C-0ACF68AB5A59", false},
    {"Debug Zone Manufacturing", "3CB08E5C-CCE4-4019-AD59-64C4975E7B0D", false},
    {"LeakTracking", "33DA4993-F121-42F3-A92F-A9B6CE41C45B", false},
    {"ThreadIds", "93840CDA-7763-4E68-A89B-9FE743520DA2", true},
    {"DebugZoneZdm", "187820B9-D046-4CC0-8E5C-00A0FA5CB411", false},
}};

struct ZoneFlags {
    ZoneFlags() {
        for (std::size_t i = 0; i < kZones.size(); ++i) flags[i].store(kZones[i].initial);
    }
    std::array<std::atomic<bool>, kZones.size()> flags;
};

std::array<std::atomic<bool>, kZones.size()>& zoneFlags() {
    static ZoneFlags zones;
    return zones.flags;
}

}  // namespace

bool debugZoneEnabled(DebugZone zone) {
    return zoneFlags()[static_cast<std::size_t>(zone)].load();
}

void writeDebugZone(DebugZone zone, std::string_view text) {
    if (!debugZoneEnabled(zone)) return;
    std::fprintf(stderr, "%s: %.*s\n", kZones[static_cast<std::size_t>(zone)].name, static_cast<int>(text.size()),
                 text.data());
}

void registerDebugZones(const std::shared_ptr<PropertyManager>& manager) {
    auto& flags = zoneFlags();
    for (std::size_t i = 0; i < kZones.size(); ++i) {
        auto property = makeBoolProperty(flags[i].load(), kZones[i].guid, kZones[i].name, kGroupGuid, kGroupName);
        property->addSubscriber([&flag = flags[i]](std::shared_ptr<Property> changed) {
            flag.store(std::static_pointer_cast<BoolProperty>(changed)->getValue());
        });
        manager->addPersistentProperty(property);
        flags[i].store(property->getValue());
    }
}
