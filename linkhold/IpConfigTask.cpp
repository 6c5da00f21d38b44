#include "linkhold/IpConfigTask.h"

namespace linkhold {

IpConfigTask::IpConfigTask(std::shared_ptr<StringProperty> ipAddress, std::shared_ptr<StringProperty> subnetMask,
                           std::shared_ptr<StringProperty> gateway, std::shared_ptr<StringProperty> primaryDns,
                           std::shared_ptr<StringProperty> secondaryDns)
    : ipAddress_(std::move(ipAddress)),
      subnetMask_(std::move(subnetMask)),
      gateway_(std::move(gateway)),
      primaryDns_(std::move(primaryDns)),
      secondaryDns_(std::move(secondaryDns)) {}

bool DhcpConfigTask::execute(const std::string& adapterName, NetworkAdapterSystem& system) {
    return system.enableDhcp(adapterName) && system.rebind(adapterName);
}

bool StaticIpConfigTask::execute(const std::string& adapterName, NetworkAdapterSystem& system) {
    const IPv4Address address(ipAddress_->getValue());
    const IPv4Address mask(subnetMask_->getValue());
    // Writing 0.0.0.0 for a mistyped address would take the adapter off the network.
    if (!address.isValid() || !mask.isValid()) return false;
    const IPv4Address primary(primaryDns_->getValue());
    const std::string secondaryText = secondaryDns_->getValue();
    const bool dnsSet = secondaryText.empty() ? system.setPrimaryDns(adapterName, primary)
                                              : system.setDnsServers(adapterName, primary, IPv4Address(secondaryText));
    return dnsSet && system.setGateway(adapterName, IPv4Address(gateway_->getValue())) &&
           system.setStaticAddress(adapterName, address, mask) && system.rebind(adapterName);
}

}  // namespace linkhold
