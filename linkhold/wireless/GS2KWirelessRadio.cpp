#include "linkhold/wireless/GS2KWirelessRadio.h"

#include <cstring>

#include "platform/ndis/DeviceNames.h"
#include "platform/ndis/ServiceControl.h"
#include "platform/ndis/Win32Error.h"

namespace linkhold {

namespace ndis = platform::ndis;

GS2KWirelessRadio::GS2KWirelessRadio() : service_(ndis::kConnectionService) {}

bool GS2KWirelessRadio::serviceRequest(std::uint32_t code) {
    return service_.isOpen() && service_.control(code, {}, {}).error == ndis::win32::Success;
}

bool GS2KWirelessRadio::startService() {
    return serviceRequest(ndis::kIoctlServiceStart);
}

bool GS2KWirelessRadio::stopService() {
    return serviceRequest(ndis::kIoctlServiceStop);
}

std::uint32_t GS2KWirelessRadio::serviceStatus() {
    std::uint8_t output[sizeof(std::uint32_t)] = {};
    if (!service_.isOpen()) return ndis::kServiceStateOn;
    ndis::ControlResult result = service_.control(ndis::kIoctlServiceStatus, {}, output);
    std::uint32_t state = 0;
    std::memcpy(&state, output, sizeof state);
    if (result.error != ndis::win32::Success || result.bytesReturned < sizeof state || state == 0)
        return ndis::kServiceStateOn;
    return state;
}

bool GS2KWirelessRadio::enable() {
    return setRadioState(true) && startService();
}

bool GS2KWirelessRadio::disable() {
    stopService();
    return setRadioState(false);
}

bool GS2KWirelessRadio::calibrate() {
    return module_.moduleInterface() && gs2kCalibrate(module_.handle()) == ndis::win32::Success;
}

bool GS2KWirelessRadio::setRegulatoryDomain(std::uint32_t domain) {
    if (domain > kGs2kMaxRegulatoryDomain) return false;
    return module_.moduleInterface() && gs2kSetRegulatoryDomain(module_.handle(), domain) == ndis::win32::Success;
}

bool GS2KWirelessRadio::setRadioState(bool on) {
    std::optional<Gs2kGuid> moduleInterface = module_.moduleInterface();
    if (!moduleInterface) return false;
    const std::uint32_t state = on ? kGs2kRadioOn : kGs2kRadioOff;
    Gs2kRadioState record;
    record.softwareState = state;
    record.hardwareState = state;
    return gs2kSetRadioState(module_.handle(), &*moduleInterface, kGs2kRadioStateOpcode, sizeof record, &record,
                             nullptr) == ndis::win32::Success;
}

}  // namespace linkhold
