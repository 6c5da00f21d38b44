#include "linkhold/wireless/GS2KWirelessScanner.h"

#include <algorithm>

#include "linkhold/wireless/AlgorithmNames.h"

namespace linkhold {

namespace {

constexpr std::uint32_t kListFlags = 3;

struct FreeList {
    void operator()(void* list) const { gs2kFreeMemory(list); }
};

std::string ssidOf(const Gs2kSsid& ssid) {
    return std::string(reinterpret_cast<const char*>(ssid.ssid), std::min<std::size_t>(ssid.length, sizeof ssid.ssid));
}

}  // namespace

GS2KWirelessScanner::GS2KWirelessScanner(std::shared_ptr<PropertyManager> manager)
    : WirelessScanner(std::move(manager)), scanMutex_(platform::ipc::NamedMutex::createOrOpen(kScanMutexName)) {}

void GS2KWirelessScanner::scan() {
    std::optional<Gs2kGuid> moduleInterface = module_.moduleInterface();
    if (!moduleInterface) return;
    platform::ipc::NamedMutexLock held(scanMutex_);
    if (!held.owns()) return;
    if (gs2kScan(module_.handle(), &*moduleInterface, nullptr, nullptr, nullptr) != 0) return;
    Gs2kAvailableNetworkList* raw = nullptr;
    const std::uint32_t error =
        gs2kGetAvailableNetworkList(module_.handle(), &*moduleInterface, kListFlags, nullptr, &raw);
    std::unique_ptr<Gs2kAvailableNetworkList, FreeList> list(raw);
    if (error != 0 || !list) return;
    const auto& authentication = authenticationNames();
    const auto& ciphers = cipherNames();
    for (std::uint32_t i = 0; i < list->numberOfItems; ++i) {
        const Gs2kAvailableNetwork& network = list->items()[i];
        auto auth = authentication.find(network.defaultAuthAlgorithm);
        auto cipher = ciphers.find(network.defaultCipherAlgorithm);
        if (auth == authentication.end() || cipher == ciphers.end()) continue;
        ScanResult result;
        result.ssid = ssidOf(network.ssid);
        result.authentication = auth->second;
        result.encryption = cipher->second;
        result.signalQuality = network.signalQuality;
        result.enterprise =
            network.defaultAuthAlgorithm == kAuthenticationWpa || network.defaultAuthAlgorithm == kAuthenticationWpa2;
        addResult(std::move(result));
    }
}

std::unique_ptr<GS2KWirelessScanner> makeGS2KWirelessScanner(std::shared_ptr<PropertyManager> manager) {
    return std::make_unique<GS2KWirelessScanner>(std::move(manager));
}

}  // namespace linkhold
