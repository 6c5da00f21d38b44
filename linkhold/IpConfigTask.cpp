#include "linkhold/IpConfigTask.h"

namespace linkhold {

std::optional<StaticAddresses> parseStaticAddresses(const std::string& address, const std::string& mask,
                                                    const std::string& gateway) {
    StaticAddresses parsed{IPv4Address(address), IPv4Address(mask), IPv4Address(gateway)};
    if (!parsed.address.isValid() || !parsed.mask.isValid() || (!gateway.empty() && !parsed.gateway.isValid()))
        return std::nullopt;
    return parsed;
}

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
    const auto addresses = parseStaticAddresses(ipAddress_->getValue(), subnetMask_->getValue(), gateway_->getValue());
    if (!addresses) return false;
    const IPv4Address primary(primaryDns_->getValue());
    const std::string secondaryText = secondaryDns_->getValue();
    const bool dnsSet = secondaryText.empty() ? system.setPrimaryDns(adapterName, primary)
                                              : system.setDnsServers(adapterName, primary, IPv4Address(secondaryText));
    return dnsSet && system.setGateway(adapterName, addresses->gateway) &&
           system.setStaticAddress(adapterName, addresses->address, addresses->mask) && system.rebind(adapterName);
}

}  // namespace linkhold
