/*
 * Builds the display preference properties, all in one group with fixed defaults, and registers
 * them with a property manager, most of them as persistent. Screen width and height are added
 * later and only once, through setScreenResolution. makeDisplayPreferences also attaches a
 * DotsPerInch member built with the agent, the manager and a remote-request time-out taken from
 * the configuration.
 */
#include "framework/client/DisplayPreferences.h"

#include "framework/client/PICLIFConfig.h"

using namespace displayprefs;

DisplayPreferences::DisplayPreferences(std::shared_ptr<PropertyManager> manager)
    : fullPartName_(makeBoolProperty(true, kFullPartNameGUID, "Full part name", kGroupGUID, kGroupName)),
      printerStatusDisplay_(
          makeStringProperty("ready", kPrinterStatusDisplayGUID, "Printer Status Display", kGroupGUID, kGroupName)),
      storedJobsUIView_(makeUInt32Property(0u, kStoredJobsUIViewGUID, "StoredJobsUIView", kGroupGUID, kGroupName)),
      measurementUnit_(makeUInt32Property(0u, kMeasurementUnitGUID, "Measurement Unit", kGroupGUID, kGroupName)),
      hourFormat24_(makeBoolProperty(false, kHourFormat24GUID, "Hour Format 24", kGroupGUID, kGroupName)),
      secretDevelopmentSettings_(makeBoolProperty(false, kSecretDevelopmentSettingsGUID, "Secret Development Settings",
                                                  kGroupGUID, kGroupName)),
      language_(makeStringProperty("english", kLanguageGUID, "Language", kGroupGUID, kGroupName)),
      manager_(std::move(manager)) {
    // printerStatusDisplay_ and secretDevelopmentSettings_ are added with addProperty, and the
    // other five with addPersistentProperty.
    manager_->addProperty(printerStatusDisplay_);
    manager_->addPersistentProperty(fullPartName_);
    manager_->addPersistentProperty(storedJobsUIView_);
    manager_->addPersistentProperty(measurementUnit_);
    manager_->addPersistentProperty(hourFormat24_);
    manager_->addProperty(secretDevelopmentSettings_);
    manager_->addPersistentProperty(language_);
}

void DisplayPreferences::setScreenResolution(std::uint32_t width, std::uint32_t height) {
    // Only the first call has any effect. Later calls return here, even with other sizes, because
    // screenWidth_ is already set.
    if (screenWidth_) return;
    screenWidth_ = makeUInt32Property(width, kScreenWidthGUID, "Screen Resolution Width", kGroupGUID, kGroupName);
    manager_->addPersistentProperty(screenWidth_);
    screenHeight_ = makeUInt32Property(height, kScreenHeightGUID, "Screen Resolution Height", kGroupGUID, kGroupName);
    manager_->addPersistentProperty(screenHeight_);
}

std::shared_ptr<DisplayPreferences> makeDisplayPreferences(std::shared_ptr<PropertyManager> manager,
                                                           std::shared_ptr<PICLServerAgent> agent) {
    auto model = std::make_shared<DisplayPreferences>(manager);
    // dotsPerInch_ is set after construction, so a DisplayPreferences made through its constructor
    // alone has none. It takes the printer component's GUID, the general group,
    // kFallbackDotsPerInch and the configured remote-request time-out.
    model->dotsPerInch_ = std::make_unique<DisplayPreferences::DotsPerInch>(
        kFallbackDotsPerInch, agent, manager, kPrinterComponentGUID, kDotsPerInchGUID, "Dots Per Inch",
        general_group::kGuid, general_group::kName, PICLIFConfig::instance().remoteRequestTimeout());
    return model;
}
