#pragma once
// Device-wide facts Linkhold publishes in the "General" group: the versions it was built with and
// the device's host name (the certificate store is the wireless adapter's).
//
// The host name is the product name immediately followed by the host-name source, two texts of
// the firmware-driver component; either reads as empty while absent. It is kept by the device
// (NetworkAdapterSystem::setHostName), published as "Host Name", and names the printer's DNS-SD
// advertisement.
//
// Threading: no state of its own; properties guard their values.

#include <memory>
#include <string>

#include "framework/props/PropertyManager.h"
#include "framework/props/StringProperty.h"
#include "linkhold/NetworkAdapterSystem.h"
#include "platform/registry/Registry.h"

namespace linkhold {

namespace general_guid {
inline constexpr const char* kSdkVersion = "593A2CCB-2B05-4F92-B018-0AAEFA6BC74D";
inline constexpr const char* kSdkOsVersion = "FA426F31-23B3-453B-97B5-DA3089F7FDD4";
inline constexpr const char* kHostName = "FC10DAB4-EC4E-4F24-93C0-4750C80BB622";
}  // namespace general_guid

// The four version properties, with the values built into the program; not persistent.
void addVersionProperties(PropertyTable& table);

// The property's value while it still exists, else the fallback.
std::string getPropertyText(const std::weak_ptr<StringProperty>& property, const std::string& fallback);
std::string composeHostName(const std::weak_ptr<StringProperty>& productName,
                            const std::weak_ptr<StringProperty>& hostNameSource);

// At start-up: "Host Name" is made with the computed name and added as persistent, so a name
// stored by an earlier run replaces it silently; the device is given the computed name. The
// device's host-name key in the registry is made first where the platform lacks it.
std::shared_ptr<StringProperty> createHostNameProperty(PropertyManager& manager, NetworkAdapterSystem& system,
                                                       const std::shared_ptr<registry::Database>& registry,
                                                       const std::string& hostName);

// After a change of the host-name source: the device, then "Host Name" (notifying, so it is stored
// and published). An empty name is never kept: it changes nothing and gives false.
bool applyHostName(const std::string& hostName, NetworkAdapterSystem& system, StringProperty& hostNameProperty);

}  // namespace linkhold
