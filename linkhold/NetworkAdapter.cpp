#include "linkhold/NetworkAdapter.h"

#include "linkhold/IPv4Text.h"
#include "linkhold/IpConfigTask.h"
#include "platform/net/NetworkStack.h"

namespace linkhold {

namespace {

constexpr const char* kAllAdaptersGroupName = "All Adapters Group";

// A DNS server of address 0 is shown as the empty text.
std::string dnsText(const IPv4Address& address) {
    return address.address() == 0 ? std::string() : toString(address);
}

}  // namespace

std::string adapterGroupText(const std::string& adapterName) {
    return "Adapter" + adapterName;
}

bool isWirelessAdapterName(const std::string& adapterName) {
    return platform::net::isModuleAdapterName(adapterName);
}

std::shared_ptr<NetworkAdapter> NetworkAdapter::make(const std::string& name, std::shared_ptr<PropertyManager> manager,
                                                     const std::string& groupText,
                                                     std::shared_ptr<NetworkAdapterSystem> adapterSystem) {
    std::shared_ptr<NetworkAdapter> adapter(new NetworkAdapter(name, manager, groupText, std::move(adapterSystem)));
    adapter->registerHandlers(adapter);
    return adapter;
}

NetworkAdapter::NetworkAdapter(const std::string& name, const std::shared_ptr<PropertyManager>& manager,
                               const std::string& groupText, std::shared_ptr<NetworkAdapterSystem> adapterSystem)
    : name_(name), adapterSystem_(std::move(adapterSystem)) {
    NetworkAdapterSystem& system = *adapterSystem_;
    auto text = [&](std::string value, const char* guid, const char* propertyName) {
        return makeStringProperty(std::move(value), guid, propertyName, groupText, groupText);
    };
    auto flag = [&](bool value, const char* guid, const char* propertyName) {
        return makeBoolProperty(value, guid, propertyName, groupText, groupText);
    };
    isConnected_ = flag(system.isConnected(name), adapter_guid::kIsConnected, "Is Connected");
    isDhcpEnable_ = flag(system.isDhcpEnabled(name), adapter_guid::kIsDhcpEnable, "Is DHCP Enable");
    nameProperty_ = text(name, adapter_guid::kName, "Name");
    macAddress_ = text(system.macAddress(name), adapter_guid::kMacAddress, "Mac Address");
    ipAddress_ = text(toString(system.ipAddress(name)), adapter_guid::kIpAddress, "IpAddress");
    subnetMask_ = text(toString(system.subnetMask(name)), adapter_guid::kSubnetMask, "Subnet Mask");
    gateway_ = text(toString(system.gateway(name)), adapter_guid::kGateway, "Gateway");
    primaryDns_ = text(dnsText(system.primaryDns(name)), adapter_guid::kPrimaryDns, "Primary DNS");
    secondaryDns_ = text(dnsText(system.secondaryDns(name)), adapter_guid::kSecondaryDns, "Secondary DNS");
    submitConfig_ = makeTriggerProperty(false, adapter_guid::kSubmitConfig, "Submit Config", groupText, groupText);
    submittedConfigStatus_ = flag(true, adapter_guid::kSubmittedConfigStatus, "Submitted Config Status");

    // The persistent ones take the requested configuration from the property file as they are added.
    manager->addProperty(isConnected_);
    manager->addPersistentProperty(isDhcpEnable_);
    manager->addProperty(nameProperty_);
    manager->addProperty(macAddress_);
    for (const auto& address : {ipAddress_, subnetMask_, gateway_, primaryDns_, secondaryDns_})
        manager->addPersistentProperty(address);
    manager->addProperty(submitConfig_);
    manager->addProperty(submittedConfigStatus_);

    if (system.isConnected(nameProperty_->getValue())) {
        configured_ = true;
        firstTimeCheck();
    }
}

void NetworkAdapter::registerHandlers(const std::shared_ptr<NetworkAdapter>& self) {
    std::weak_ptr<NetworkAdapter> weak = self;
    submitConfig_->addSubscriber([weak](const std::shared_ptr<Property>&) {
        if (auto adapter = weak.lock()) adapter->onSubmitConfig();
    });
}

void NetworkAdapter::firstTimeCheck() {
    if (isConfigurationCurrent())
        readCurrentConfiguration();
    else
        runConfigTask();  // nobody asked, so nobody is told
}

void NetworkAdapter::update() {
    const bool connected = adapterSystem_->isConnected(name_);
    if (connected && !configured_.exchange(true))
        firstTimeCheck();
    else if (connected)
        readCurrentConfiguration();
    isConnected_->setValue(connected);
}

bool NetworkAdapter::isConfigurationCurrent() {
    NetworkAdapterSystem& system = *adapterSystem_;
    const bool actualDhcp = system.isDhcpEnabled(name_);
    if (isDhcpEnable_->getValue()) return actualDhcp;
    if (actualDhcp) return false;
    const IPv4Address primary = system.primaryDns(name_);
    const IPv4Address secondary = system.secondaryDns(name_);
    return toString(system.ipAddress(name_)) == ipAddress_->getValue() &&
           toString(system.subnetMask(name_)) == subnetMask_->getValue() &&
           dnsText(primary) == primaryDns_->getValue() && dnsText(secondary) == secondaryDns_->getValue();
}

void NetworkAdapter::readCurrentConfiguration() {
    NetworkAdapterSystem& system = *adapterSystem_;
    ipAddress_->setValue(toString(system.ipAddress(name_)));
    subnetMask_->setValue(toString(system.subnetMask(name_)));
    gateway_->setValue(toString(system.gateway(name_)));
    primaryDns_->setValue(dnsText(system.primaryDns(name_)));
    secondaryDns_->setValue(dnsText(system.secondaryDns(name_)));
}

bool NetworkAdapter::runConfigTask() {
    std::unique_ptr<IpConfigTask> task;
    if (isDhcpEnable_->getValue())
        task = std::make_unique<DhcpConfigTask>(ipAddress_, subnetMask_, gateway_, primaryDns_, secondaryDns_);
    else
        task = std::make_unique<StaticIpConfigTask>(ipAddress_, subnetMask_, gateway_, primaryDns_, secondaryDns_);
    return task->execute(name_, *adapterSystem_);
}

void NetworkAdapter::onSubmitConfig() {
    // A submitted configuration is kept whole: a value equal to the one shown before it was set
    // would otherwise never reach the property file, and a start that finds the link without its
    // configuration would apply the request mixed with whatever the link then had.
    isDhcpEnable_->notifySubscribers();
    for (const auto& address : {ipAddress_, subnetMask_, gateway_, primaryDns_, secondaryDns_})
        address->notifySubscribers();
    submittedConfigStatus_->setValue(runConfigTask());
}

EnumeratedAdapters enumerateAdapters(const std::shared_ptr<PropertyManager>& manager,
                                     const std::shared_ptr<NetworkAdapterSystem>& adapterSystem,
                                     const WirelessAdapterMaker& makeWireless) {
    EnumeratedAdapters result;
    for (const std::string& name : adapterSystem->adapterNames()) {
        const std::string group = adapterGroupText(name);
        manager->addProperty(
            makeStringProperty(group, group, group, adapter_guid::kAllAdaptersGroup, kAllAdaptersGroupName));
        const bool wireless = isWirelessAdapterName(name);
        manager->addProperty(makeBoolProperty(wireless, adapter_guid::kIsWireless, "Is Wireless", group, group));
        std::shared_ptr<NetworkAdapter> adapter = wireless && makeWireless
                                                      ? makeWireless(name, manager, group, adapterSystem)
                                                      : NetworkAdapter::make(name, manager, group, adapterSystem);
        if (adapter) result.adapters.push_back(std::move(adapter));
        if (wireless) result.wirelessGroups.push_back(group);
    }
    return result;
}

}  // namespace linkhold
