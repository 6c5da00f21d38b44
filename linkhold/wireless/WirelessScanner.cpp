#include "linkhold/wireless/WirelessScanner.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "framework/props/BoolProperty.h"
#include "framework/props/PublishingPropertyManager.h"
#include "framework/props/StringProperty.h"
#include "framework/props/UInt32Property.h"
#include "linkhold/wireless/WirelessProperties.h"
#include "platform/text/Utf8.h"

namespace linkhold {

namespace {

namespace row = wireless_property;

constexpr const char* kGroupGuids[] = {row::kAuthentication.guid, row::kEncryption.guid, row::kSignalQuality.guid,
                                       row::kIsEnterpriseNetwork.guid};

bool listable(const std::string& ssid) {
    return !ssid.empty() && platform::text::isUtf8(ssid);
}

bool bySsid(const ScanResult& a, const ScanResult& b) {
    return a.ssid < b.ssid;
}

// The properties of one listed network. The group counts as the list's only while its entry is in
// "All SSIDs Group": that group is the list's alone, so a group of any other property never does.
struct ListedNetwork {
    std::shared_ptr<Property> entry;
    std::shared_ptr<StringProperty> authentication;
    std::shared_ptr<StringProperty> encryption;
    std::shared_ptr<UInt32Property> signalQuality;
    std::shared_ptr<BoolProperty> enterprise;

    std::vector<std::shared_ptr<Property>> groupProperties() const {
        std::vector<std::shared_ptr<Property>> all;
        for (const std::shared_ptr<Property>& p :
             std::initializer_list<std::shared_ptr<Property>>{authentication, encryption, signalQuality, enterprise})
            if (p) all.push_back(p);
        return all;
    }
};

std::optional<ListedNetwork> findListed(const PropertyTable& table, const std::string& group) {
    ListedNetwork listed;
    listed.entry = table.findProperty(group, kAllSsidsGroup);
    if (!listed.entry) return std::nullopt;
    listed.authentication =
        std::dynamic_pointer_cast<StringProperty>(table.findProperty(row::kAuthentication.guid, group));
    listed.encryption = std::dynamic_pointer_cast<StringProperty>(table.findProperty(row::kEncryption.guid, group));
    listed.signalQuality =
        std::dynamic_pointer_cast<UInt32Property>(table.findProperty(row::kSignalQuality.guid, group));
    listed.enterprise =
        std::dynamic_pointer_cast<BoolProperty>(table.findProperty(row::kIsEnterpriseNetwork.guid, group));
    return listed;
}

bool keysFree(const PropertyTable& table, const std::string& group) {
    if (table.findProperty(group, kAllSsidsGroup)) return false;
    return std::none_of(std::begin(kGroupGuids), std::end(kGroupGuids),
                        [&](const char* guid) { return table.findProperty(guid, group) != nullptr; });
}

// Of two sorted lists, the entries of the first whose SSID is (or is not) in the second.
std::vector<ScanResult> matching(const std::vector<ScanResult>& from, const std::vector<ScanResult>& other, bool in) {
    std::vector<ScanResult> out;
    for (const ScanResult& r : from)
        if (std::binary_search(other.begin(), other.end(), r, bySsid) == in) out.push_back(r);
    return out;
}

}  // namespace

std::string networkGroupId(const std::string& ssid) {
    std::string id;
    id.reserve(ssid.size());
    for (char c : ssid) {
        if (c == '%')
            id += "%25";
        else if (c == ':')
            id += "%3A";
        else
            id += c;
    }
    return id;
}

WirelessScanner::WirelessScanner(std::shared_ptr<PropertyManager> manager) : manager_(std::move(manager)) {
    PropertyList entries;
    manager_->getGroupProperties(entries, kAllSsidsGroup);
    for (const std::shared_ptr<Property>& entry : entries) {
        ScanResult listed;
        listed.ssid = entry->getValueString();
        if (networkGroupId(listed.ssid) == entry->getGUID()) results_.push_back(std::move(listed));
    }
    std::sort(results_.begin(), results_.end(), bySsid);
}

void WirelessScanner::addResult(ScanResult result) {
    if (!listable(result.ssid)) return;
    auto same =
        std::find_if(results_.begin(), results_.end(), [&](const ScanResult& r) { return r.ssid == result.ssid; });
    if (same == results_.end())
        results_.push_back(std::move(result));
    else if (result.signalQuality > same->signalQuality)
        *same = std::move(result);
}

void WirelessScanner::refresh() {
    std::vector<ScanResult> old = std::move(results_);
    results_.clear();
    scan();
    std::stable_sort(results_.begin(), results_.end(), bySsid);
    removeVanished(matching(old, results_, false));
    publishKept(matching(results_, old, true));
    publishNew(matching(results_, old, false));
}

void WirelessScanner::publishNew(const std::vector<ScanResult>& added) {
    for (const ScanResult& r : added) {
        const std::string group = networkGroupId(r.ssid);
        if (!keysFree(*manager_, group)) continue;
        manager_->addProperty(makeStringProperty(r.ssid, group, r.ssid, kAllSsidsGroup, kAllSsidsGroupName));
        manager_->addProperty(
            makeStringProperty(r.authentication, row::kAuthentication.guid, row::kAuthentication.name, group, r.ssid));
        manager_->addProperty(
            makeStringProperty(r.encryption, row::kEncryption.guid, row::kEncryption.name, group, r.ssid));
        manager_->addProperty(
            makeUInt32Property(r.signalQuality, row::kSignalQuality.guid, row::kSignalQuality.name, group, r.ssid));
        manager_->addProperty(makeBoolProperty(r.enterprise, row::kIsEnterpriseNetwork.guid,
                                               row::kIsEnterpriseNetwork.name, group, r.ssid));
    }
}

void WirelessScanner::publishKept(const std::vector<ScanResult>& kept) {
    for (const ScanResult& r : kept) {
        std::optional<ListedNetwork> listed = findListed(*manager_, networkGroupId(r.ssid));
        if (!listed) continue;
        if (listed->authentication) listed->authentication->setValue(r.authentication);
        if (listed->encryption) listed->encryption->setValue(r.encryption);
        if (listed->signalQuality) listed->signalQuality->setValue(r.signalQuality);
        if (listed->enterprise) listed->enterprise->setValue(r.enterprise);
    }
}

void WirelessScanner::removeVanished(const std::vector<ScanResult>& vanished) {
    // Each property goes by its own key: the table's group removal cuts a group GUID at its first
    // ":", which would take a group that is not this network's.
    auto* publishing = dynamic_cast<PublishingPropertyManager*>(manager_.get());
    auto withdraw = [&](const std::shared_ptr<Property>& property) {
        if (publishing != nullptr) publishing->removeProperty(property, nullptr);
        manager_->removeProperty(property->propertyKey());
    };
    for (const ScanResult& r : vanished) {
        std::optional<ListedNetwork> listed = findListed(*manager_, networkGroupId(r.ssid));
        if (!listed) continue;
        for (const std::shared_ptr<Property>& property : listed->groupProperties()) withdraw(property);
        withdraw(listed->entry);
    }
}

}  // namespace linkhold
