#pragma once
// The network configuration service: on top of the service base and the exit mechanism it owns the
// network objects (adapter system, address-change notifier, adapters, radio, DNS-SD advertiser,
// host name) and builds them in a fixed order. Destruction is the only way it stops.
//
// Threading: built and destroyed on the main thread. The address-change callback runs on the
// monitor thread, the test-property handlers on the thread that sets them. Neither keeps the
// service alive: they reach it through a guard that destruction closes first, waiting for one that
// runs, so the service is never destroyed from one of its own threads.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/VorneMutex.h"
#include "linkhold/AddressChangeNotifier.h"
#include "linkhold/ExitableService.h"
#include "linkhold/NetworkAdapter.h"
#include "linkhold/NetworkAdapterSystem.h"
#include "linkhold/ServiceParts.h"

namespace linkhold {

namespace service_identity {
inline constexpr const char* kDisplayName = "Linkhold";
inline constexpr const char* kComponentName = "Linkhold";
inline constexpr const char* kComponentGuid = "7B72F275-4D29-42A2-97F2-CBC2FCDD633E";
inline constexpr const wchar_t* kDevice = L"PRN0:";
inline constexpr const wchar_t* kPropertyFile = L"/Store/LinkholdProperties.ini";
inline constexpr const wchar_t* kOverrideFile = L"/Store/LinkholdOverrideProperties.ini";
inline constexpr const wchar_t* kLogFile = L"/Store/LinkholdLogFileName.txt";
}  // namespace service_identity

// For automatic tests of the wireless settings: stores the protected form of a plain-text test
// property's text into the property of the same group with the target GUID (which notifies, and so
// keeps it), and clears the test property silently, so that the plain text is neither kept nor sent.
// A failed protection, or a missing target, stores nothing.
void storeProtectedText(PropertyTable& table, const std::shared_ptr<Property>& plainText, const char* targetGuid);

class LinkholdService : public ExitableService {
public:
    // Empty when the service cannot be built: memory ran out, the registry cannot be opened, or the
    // real network backend cannot run here (then a message says which on stderr). A printer root
    // that cannot be written does not stop it (a message says so once).
    static std::shared_ptr<LinkholdService> create(const std::string& displayName, const std::wstring& deviceName,
                                                   const std::wstring& propertyFile, const std::wstring& overrideFile,
                                                   const std::wstring& logFile,
                                                   std::shared_ptr<ThreadFactory> threadFactory);
    ~LinkholdService() override;

private:
    struct Guard {
        VorneMutex lock;
        LinkholdService* service;
    };

    LinkholdService(const std::string& displayName, const std::wstring& deviceName, const std::wstring& propertyFile,
                    const std::wstring& overrideFile, const std::wstring& logFile,
                    std::shared_ptr<ThreadFactory> threadFactory, std::shared_ptr<NetworkAdapterSystem> system);

    // On the selected backend and the printer's registry; empty when either cannot be had.
    static std::shared_ptr<NetworkAdapterSystem> openAdapterSystem();
    // Runs the call while the service exists.
    static void whileAlive(const std::shared_ptr<Guard>& guard, const std::function<void(LinkholdService&)>& call);

    void enumerateAdapters();
    void createVersionProperties();
    void createHostNameProperty();
    void watchHostNameSource();
    void updateAdvertisement();
    void addTestProperties(const std::string& group);
    void onAddressChange();
    void onPlainKeyChanged(const std::shared_ptr<Property>& property);
    void onPlainApPassphraseChanged(const std::shared_ptr<Property>& property);

    std::shared_ptr<NetworkAdapterSystem> adapterSystem;
    std::unique_ptr<AddressChangeNotifier> addressChangeNotifier;
    std::vector<std::shared_ptr<NetworkAdapter>> adapters;
    std::shared_ptr<GS2KWirelessRadio> radio;
    DnsServiceAdvertiserOwner advertiser;
    std::weak_ptr<StringProperty> productNameProperty;
    std::weak_ptr<StringProperty> hostNameSourceProperty;
    std::shared_ptr<StringProperty> hostNameProperty;
    std::vector<std::string> wirelessGroups;
    std::shared_ptr<Guard> guard_;
};

}  // namespace linkhold
