/*
 * Builds the General group's properties: four version properties with fixed values, and a Host
 * Name property that is persistent and mirrored to the device's network adapter system.
 * composeHostName joins the product name and host-name source, each read through a weak pointer
 * that may have expired. createHostNameProperty runs once at start-up; applyHostName runs on each
 * later change, and both keep the device and the property in step.
 */
#include "linkhold/hostname/GeneralProperties.h"

#include "framework/client/PICLIF.h"
#include "linkhold/ExitableService.h"
#include "platform/hostname/DeviceHostName.h"

namespace linkhold {

namespace {

// Every property made here lives in the General group, so callers pass only the value, GUID and
// display name.
std::shared_ptr<StringProperty> makeGeneralProperty(const std::string& value, const char* guid, const char* name) {
    return makeStringProperty(value, guid, name, general_group::kGuid, general_group::kName);
}

}  // namespace

void addVersionProperties(PropertyTable& table) {
    struct Version {
        const char* name;
        const char* guid;
        const char* value;
    };
    // The list is iterated in place, so the four properties are added in the order written.
    for (const Version& v :
         {Version{"Firmware Version", piclif::kFirmwareVersionGUID, piclif::kFirmwareVersion},
          Version{"Firmware Build Number", piclif::kFirmwareBuildNumberGUID, piclif::kFirmwareBuildNumber},
          Version{"SDK Version", general_guid::kSdkVersion, "2.7.90503"},
          Version{"SDK OS Version", general_guid::kSdkOsVersion, "Windows Embedded Compact 2013 - 8.3.6250.0"}})
        table.addProperty(makeGeneralProperty(v.value, v.guid, v.name));
}

std::string getPropertyText(const std::weak_ptr<StringProperty>& property, const std::string& fallback) {
    const auto held = property.lock();
    // lock gives null once the last owner has released the property; only then is the fallback
    // returned.
    return held ? held->getValue() : fallback;
}

std::string composeHostName(const std::weak_ptr<StringProperty>& productName,
                            const std::weak_ptr<StringProperty>& hostNameSource) {
    // Example: product P and source 123 give P123; once the source is gone, just P.
    return getPropertyText(productName, "") + getPropertyText(hostNameSource, "");
}

std::shared_ptr<StringProperty> createHostNameProperty(PropertyManager& manager, NetworkAdapterSystem& system,
                                                       const std::shared_ptr<registry::Database>& registry,
                                                       const std::string& hostName) {
    auto property = makeGeneralProperty(hostName, general_guid::kHostName, "Host Name");
    manager.addPersistentProperty(property);
    // Comes before setHostName so the key exists when the device is given the name.
    platform::hostname::provisionHostNameKey(registry);
    system.setHostName(hostName);
    return property;
}

bool applyHostName(const std::string& hostName, NetworkAdapterSystem& system, StringProperty& hostNameProperty) {
    if (hostName.empty()) return false;
    // Device first, then the property: subscribers notified by setValue see a device already using
    // the new name.
    system.setHostName(hostName);
    hostNameProperty.setValue(hostName);
    return true;
}

}  // namespace linkhold
