#pragma once
// Process-wide switches for classes of diagnostics, kept in step with thirteen boolean properties of
// the group "Debug Zone" that other components can set and that the property file keeps.
//
// A flag is one atomic byte: readers on any thread may see a change late, never a torn value.

#include <memory>
#include <string_view>

class PropertyManager;

enum class DebugZone {
    Error,
    Warning,
    Info,
    Property,
    DeInit,
    Picl,
    SqaMonitor,
    Ramp,
    Init,
    Manufacturing,
    LeakTracking,
    ThreadIds,
    Zdm,
};

bool debugZoneEnabled(DebugZone zone);
// Writes the text as one line on stderr, after the zone's name, when the zone is on.
void writeDebugZone(DebugZone zone, std::string_view text);

// Creates the zone properties with the flags' current values, makes them persistent (a stored value
// wins) and keeps each flag in step with its property.
void registerDebugZones(const std::shared_ptr<PropertyManager>& manager);
