#pragma once
// Applies an adapter's requested IP configuration, held in its five address properties, to the
// operating system through the adapter system. A task runs once, on the caller's thread.

#include <memory>
#include <optional>
#include <string>

#include "framework/props/StringProperty.h"
#include "linkhold/NetworkAdapterSystem.h"

namespace linkhold {

// The address, mask and gateway of a static configuration, as they are written.
struct StaticAddresses {
    IPv4Address address;
    IPv4Address mask;
    IPv4Address gateway;
};

// Nothing when the address, the mask or a non-empty gateway is not a dotted address: writing
// 0.0.0.0 for a mistyped one would take the adapter off its network or lose its default route.
// An empty gateway is none.
std::optional<StaticAddresses> parseStaticAddresses(const std::string& address, const std::string& mask,
                                                    const std::string& gateway);

class IpConfigTask {
public:
    IpConfigTask(std::shared_ptr<StringProperty> ipAddress, std::shared_ptr<StringProperty> subnetMask,
                 std::shared_ptr<StringProperty> gateway, std::shared_ptr<StringProperty> primaryDns,
                 std::shared_ptr<StringProperty> secondaryDns);
    // True when every step succeeded.
    virtual bool execute(const std::string& adapterName, NetworkAdapterSystem& system) = 0;
    virtual ~IpConfigTask() = default;

protected:
    std::shared_ptr<StringProperty> ipAddress_;
    std::shared_ptr<StringProperty> subnetMask_;
    std::shared_ptr<StringProperty> gateway_;
    std::shared_ptr<StringProperty> primaryDns_;
    std::shared_ptr<StringProperty> secondaryDns_;
};

// DHCP on, then a rebind; the static values stay in their properties.
class DhcpConfigTask : public IpConfigTask {
public:
    using IpConfigTask::IpConfigTask;
    bool execute(const std::string& adapterName, NetworkAdapterSystem& system) override;
};

// DNS servers, gateway, address and mask, then a rebind, stopping at the first failure. Addresses
// that parseStaticAddresses refuses refuse the task before anything is written; an empty or
// unreadable DNS text means none.
class StaticIpConfigTask : public IpConfigTask {
public:
    using IpConfigTask::IpConfigTask;
    bool execute(const std::string& adapterName, NetworkAdapterSystem& system) override;
};

}  // namespace linkhold
