#pragma once
// Test helpers around the module layer: lists that free themselves, and what the simulated module
// itself says (its own AT queries, sent past the layer).

#include <memory>
#include <string>

#include "linkhold/gs2k/Gs2kWlan.h"
#include "tools/gs2k-sim/testing/ModuleQuery.h"

namespace linkhold::testing {

using gs2ksim::testing::moduleReply;

struct FreeList {
    void operator()(void* list) const { gs2kFreeMemory(list); }
};
using InterfaceList = std::unique_ptr<Gs2kInterfaceInfoList, FreeList>;
using NetworkList = std::unique_ptr<Gs2kAvailableNetworkList, FreeList>;

inline std::string ssidOf(const Gs2kAvailableNetwork& network) {
    return std::string(reinterpret_cast<const char*>(network.ssid.ssid), network.ssid.length);
}

}  // namespace linkhold::testing
