#pragma once
// The display preferences of this component, each one a property that the property file keeps (or
// that starts afresh at every start) and that the component publishes; and the printer's
// "Dots Per Inch", which belongs to the printer's firmware component.
//
// Threading contract: made and used on the program's thread. The properties themselves may be
// changed from any thread (the connection's reader thread applies set requests to them).

#include <cstdint>
#include <memory>

#include "framework/agent/PICLServerAgent.h"
#include "framework/client/ExternalAppProperty.h"
#include "framework/props/BoolProperty.h"
#include "framework/props/PropertyManager.h"
#include "framework/props/StringProperty.h"
#include "framework/props/UInt32Property.h"

namespace displayprefs {
inline constexpr char kGroupGUID[] = "42A35D75-EA59-4012-8996-8813760C353A";
inline constexpr char kGroupName[] = "Display Preferences";
inline constexpr char kFullPartNameGUID[] = "A07DF52F-043A-4F0E-88BF-9006F683AE88";
inline constexpr char kScreenWidthGUID[] = "8730BB0A-A5B7-4D3E-9506-184B94AF3BBE";
inline constexpr char kScreenHeightGUID[] = "78AADDEA-5E63-40EC-A813-2E5B1DC66DB8";
inline constexpr char kPrinterStatusDisplayGUID[] = "B9B393F9-049E-48AF-BF83-90F417EB1673";
inline constexpr char kStoredJobsUIViewGUID[] = "5D0DE60F-2B19-4491-B676-2A0DA91616BF";
inline constexpr char kMeasurementUnitGUID[] = "61694461-E22C-40D5-87F6-57A01074CD6E";
inline constexpr char kHourFormat24GUID[] = "C77582FC-3F76-45A5-8961-59F30EA112EC";
inline constexpr char kSecretDevelopmentSettingsGUID[] = "3D7BBF93-10EF-4CAE-8FA3-99F09E195871";
inline constexpr char kLanguageGUID[] = "9F8EE615-2887-4AF9-8A06-37902964D991";

// "Dots Per Inch" of the printer's firmware component.
inline constexpr char kPrinterComponentGUID[] = "B80EB2EA-4F49-423A-875C-8ACB1ACB9734";
inline constexpr char kDotsPerInchGUID[] = "890AF444-4F6B-44E9-B3F6-EA0239DE6317";
inline constexpr std::uint32_t kFallbackDotsPerInch = 300;
}  // namespace displayprefs

class DisplayPreferences {
public:
    using DotsPerInch = ExternalAppProperty<UInt32Property, std::uint32_t>;

    // Makes and registers every preference but the screen pair and "Dots Per Inch".
    explicit DisplayPreferences(std::shared_ptr<PropertyManager> manager);
    DisplayPreferences(const DisplayPreferences&) = delete;
    DisplayPreferences& operator=(const DisplayPreferences&) = delete;

    // Makes and registers the screen pair from the measured size; a stored size wins. Only the
    // first call counts: the pair is registered once.
    void setScreenResolution(std::uint32_t width, std::uint32_t height);

    const std::shared_ptr<BoolProperty>& fullPartName() const { return fullPartName_; }
    // Empty until setScreenResolution.
    const std::shared_ptr<UInt32Property>& screenResolutionWidth() const { return screenWidth_; }
    const std::shared_ptr<UInt32Property>& screenResolutionHeight() const { return screenHeight_; }
    const std::shared_ptr<StringProperty>& printerStatusDisplay() const { return printerStatusDisplay_; }
    const std::shared_ptr<UInt32Property>& storedJobsUIView() const { return storedJobsUIView_; }
    const std::shared_ptr<UInt32Property>& measurementUnit() const { return measurementUnit_; }
    // Empty unless made by makeDisplayPreferences.
    DotsPerInch* dotsPerInch() const { return dotsPerInch_.get(); }
    const std::shared_ptr<BoolProperty>& hourFormat24() const { return hourFormat24_; }
    const std::shared_ptr<BoolProperty>& secretDevelopmentSettings() const { return secretDevelopmentSettings_; }
    const std::shared_ptr<StringProperty>& language() const { return language_; }

private:
    friend std::shared_ptr<DisplayPreferences> makeDisplayPreferences(std::shared_ptr<PropertyManager> manager,
                                                                      std::shared_ptr<PICLServerAgent> agent);

    std::shared_ptr<BoolProperty> fullPartName_;
    std::shared_ptr<UInt32Property> screenWidth_;
    std::shared_ptr<UInt32Property> screenHeight_;
    std::shared_ptr<StringProperty> printerStatusDisplay_;
    std::shared_ptr<UInt32Property> storedJobsUIView_;
    std::shared_ptr<UInt32Property> measurementUnit_;
    std::unique_ptr<DotsPerInch> dotsPerInch_;
    std::shared_ptr<BoolProperty> hourFormat24_;
    std::shared_ptr<BoolProperty> secretDevelopmentSettings_;
    std::shared_ptr<StringProperty> language_;
    std::shared_ptr<PropertyManager> manager_;
};

// The model with its "Dots Per Inch" proxy, fetched through the agent (which may be empty) within
// the client's remote-request time-out.
std::shared_ptr<DisplayPreferences> makeDisplayPreferences(std::shared_ptr<PropertyManager> manager,
                                                           std::shared_ptr<PICLServerAgent> agent);
