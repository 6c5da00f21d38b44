#pragma once
// For tests: the network list as a manager's table holds it, and a scanner whose scans are given.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/props/PropertyTable.h"
#include "linkhold/wireless/WirelessProperties.h"
#include "linkhold/wireless/WirelessScanner.h"

namespace linkhold::testing {

struct ListedNetwork {
    std::string group;  // the entry's GUID, the network's group GUID
    std::string name;   // the entry's name
    std::string groupName;
    std::string authentication;
    std::string encryption;
    std::string signalQuality;
    std::string enterprise;
    std::size_t groupSize = 0;

    friend bool operator==(const ListedNetwork&, const ListedNetwork&) = default;
};

// By SSID, the entry's value.
inline std::map<std::string, ListedNetwork> listedNetworks(const PropertyTable& table) {
    std::map<std::string, ListedNetwork> listed;
    PropertyList entries;
    table.getGroupProperties(entries, kAllSsidsGroup);
    for (const auto& entry : entries) {
        ListedNetwork& n = listed[entry->getValueString()];
        n.group = entry->getGUID();
        n.name = entry->getName();
        auto text = [&](const char* guid) {
            auto p = table.findProperty(guid, n.group);
            if (p) n.groupName = p->getGroupName();
            return p ? p->getValueString() : std::string("<none>");
        };
        n.authentication = text(wireless_property::kAuthentication.guid);
        n.encryption = text(wireless_property::kEncryption.guid);
        n.signalQuality = text(wireless_property::kSignalQuality.guid);
        n.enterprise = text(wireless_property::kIsEnterpriseNetwork.guid);
        PropertyList group;
        table.getGroupProperties(group, n.group);
        n.groupSize = group.size();
    }
    return listed;
}

// A network as listed, for a plain name (group GUID, names equal to the SSID).
inline ListedNetwork listedAs(const std::string& ssid, const std::string& authentication, const std::string& encryption,
                              unsigned quality, bool enterprise, const std::string& group = {}) {
    return {group.empty() ? ssid : group,  ssid, ssid, authentication, encryption, std::to_string(quality),
            enterprise ? "True" : "False", 4};
}

class ScriptedScanner : public WirelessScanner {
public:
    using WirelessScanner::WirelessScanner;

    void refreshWith(std::vector<ScanResult> results) {
        next_ = std::move(results);
        refresh();
    }

protected:
    void scan() override {
        for (const ScanResult& r : next_) addResult(r);
    }

private:
    std::vector<ScanResult> next_;
};

}  // namespace linkhold::testing
