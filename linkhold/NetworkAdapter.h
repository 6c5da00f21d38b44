#pragma once
// One network adapter as the printer sees it: a group of properties ("Adapter" + the adapter's
// name) with its state and its requested IP configuration, which is persistent. The requested
// configuration is applied when "Submit Config" is set, and once per run, automatically, the first
// time the adapter is seen connected; otherwise the properties mirror the current configuration.
//
// Threading: no lock of its own; properties guard their values. Subscribers run on the thread that
// set the property (the receive thread for the property server's sets); update runs on the
// address-change monitor thread. Subscribers hold weak pointers, so one that fires while the
// adapter is destroyed does nothing.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/props/BoolProperty.h"
#include "framework/props/PropertyManager.h"
#include "framework/props/StringProperty.h"
#include "linkhold/NetworkAdapterSystem.h"

namespace linkhold {

namespace adapter_guid {
inline constexpr const char* kAllAdaptersGroup = "8D8870D4-F44C-4A4F-9ED8-BF5EA1412505";
inline constexpr const char* kIsWireless = "DC83D8E5-D0D3-40CB-8519-88CADF6B550A";
inline constexpr const char* kIsConnected = "07E878A0-A786-415E-B6F7-D523FC87493A";
inline constexpr const char* kIsDhcpEnable = "455F3E1D-7F31-4194-965C-574D1127B584";
inline constexpr const char* kName = "EC71F3F4-C8D4-4383-8BB0-A50E534F9F20";
inline constexpr const char* kMacAddress = "0AD755CE-9FC7-4C6C-B7BA-69A40FA3227F";
inline constexpr const char* kIpAddress = "85BA3FE7-596A-467A-ADB0-14D665DB27EF";
inline constexpr const char* kSubnetMask = "6D21DFD4-F7DB-4CC7-A9C9-8B98DCE708F3";
inline constexpr const char* kGateway = "E430B36D-2475-4E1B-875B-A6202A96DEC0";
inline constexpr const char* kPrimaryDns = "64DA8D11-9927-4D7D-849A-AECE533C90DC";
inline constexpr const char* kSecondaryDns = "26A82435-B3AD-491C-84D8-2784685D16E8";
inline constexpr const char* kSubmitConfig = "0A43DCF1-3A40-4046-9C7D-E0C3C59D1B31";
inline constexpr const char* kSubmittedConfigStatus = "0284E689-4B0B-41A6-AA16-DFC3B257C1B9";
}  // namespace adapter_guid

// "Adapter" followed directly by the adapter's name: the group GUID and group name of its properties.
std::string adapterGroupText(const std::string& adapterName);
// Wireless adapters are the GS2K module's, whose names begin with "GS2K".
bool isWirelessAdapterName(const std::string& adapterName);

class NetworkAdapter {
public:
    // Creates the adapter's properties, runs the first-time check when it is connected, then
    // subscribes its handlers.
    static std::shared_ptr<NetworkAdapter> make(const std::string& name, std::shared_ptr<PropertyManager> manager,
                                                const std::string& groupText,
                                                std::shared_ptr<NetworkAdapterSystem> adapterSystem);
    virtual ~NetworkAdapter() = default;
    NetworkAdapter(const NetworkAdapter&) = delete;
    NetworkAdapter& operator=(const NetworkAdapter&) = delete;

    // Refresh after an address change.
    virtual void update();
    virtual void registerHandlers(const std::shared_ptr<NetworkAdapter>& self);

    // Whether the operating system already has the requested configuration (the gateway aside).
    bool isConfigurationCurrent();
    // The address properties follow the operating system's configuration, notifying.
    void readCurrentConfiguration();
    // Applies the requested configuration; true when every step succeeded.
    bool runConfigTask();

    const std::string& adapterName() const { return name_; }

protected:
    NetworkAdapter(const std::string& name, const std::shared_ptr<PropertyManager>& manager,
                   const std::string& groupText, std::shared_ptr<NetworkAdapterSystem> adapterSystem);

    void firstTimeCheck();
    void onSubmitConfig();

    const std::string name_;
    std::shared_ptr<NetworkAdapterSystem> adapterSystem_;
    std::shared_ptr<BoolProperty> isConnected_;
    std::shared_ptr<BoolProperty> isDhcpEnable_;
    std::shared_ptr<StringProperty> nameProperty_;
    std::shared_ptr<StringProperty> macAddress_;
    std::shared_ptr<StringProperty> ipAddress_;
    std::shared_ptr<StringProperty> subnetMask_;
    std::shared_ptr<StringProperty> gateway_;
    std::shared_ptr<StringProperty> primaryDns_;
    std::shared_ptr<StringProperty> secondaryDns_;
    std::shared_ptr<TriggerProperty> submitConfig_;
    std::shared_ptr<BoolProperty> submittedConfigStatus_;
    std::atomic<bool> configured_{false};  // the monitor and the wireless command thread both look
};

// Makes the adapter object of a wireless adapter (name, manager, group text, adapter system).
using WirelessAdapterMaker =
    std::function<std::shared_ptr<NetworkAdapter>(const std::string&, const std::shared_ptr<PropertyManager>&,
                                                  const std::string&, const std::shared_ptr<NetworkAdapterSystem>&)>;

struct EnumeratedAdapters {
    std::vector<std::shared_ptr<NetworkAdapter>> adapters;  // in the operating system's order
    std::vector<std::string> wirelessGroups;
};

// One adapter object per operating-system adapter, each with its "All Adapters Group" entry and
// its "Is Wireless" property.
EnumeratedAdapters enumerateAdapters(const std::shared_ptr<PropertyManager>& manager,
                                     const std::shared_ptr<NetworkAdapterSystem>& adapterSystem,
                                     const WirelessAdapterMaker& makeWireless);

}  // namespace linkhold
