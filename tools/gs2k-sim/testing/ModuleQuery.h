#pragma once
// For tests: what the simulated module says to one AT command, asked past the module layer on a
// driver connection of its own.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ndis/DeviceNames.h"
#include "platform/ndis/NdisUio.h"

namespace gs2ksim::testing {

// The reply text, or "error N" when the driver refused the query with code N.
inline std::string moduleReply(const std::string& command, const std::string& adapter = "GS2K_SD1") {
    constexpr std::uint32_t kAtCommandQuery = 0xFFCCA000;
    platform::ndis::ControlDevice device(platform::ndis::kNdisUioDevice);
    std::vector<std::uint8_t> record(4096, 0);
    std::memcpy(record.data(), &kAtCommandQuery, sizeof kAtCommandQuery);
    command.copy(reinterpret_cast<char*>(record.data()) + platform::ndis::kQueryOidHeaderBytes,
                 record.size() - platform::ndis::kQueryOidHeaderBytes - 1);
    platform::ndis::ControlResult result = platform::ndis::queryOidValue(device, adapter, record);
    if (result.error != 0 || result.bytesReturned < platform::ndis::kQueryOidHeaderBytes)
        return "error " + std::to_string(result.error);
    return std::string(reinterpret_cast<char*>(record.data()) + platform::ndis::kQueryOidHeaderBytes,
                       result.bytesReturned - platform::ndis::kQueryOidHeaderBytes);
}

}  // namespace gs2ksim::testing
