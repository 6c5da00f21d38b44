#include "framework/client/LocalPreferences.h"

using namespace localprefs;

LocalPreferences::LocalPreferences(const std::shared_ptr<PropertyManager>& manager)
    : printerIPAddress_(
          makeStringProperty("", kPrinterIPAddressGUID, "Connected Printer IP Address", kGroupGUID, kGroupName)) {
    manager->addPersistentProperty(printerIPAddress_);
}
