#pragma once
// For tests: the device's IP configuration as far as the wireless adapter needs it. The module's
// adapter "GS2K_SD1" is connected while the simulated module is joined to a network (as its driver
// shows it); the settings asked for are kept and recorded.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "linkhold/IPv4Text.h"
#include "linkhold/NetworkAdapterSystem.h"
#include "platform/ndis/DeviceNames.h"
#include "platform/ndis/NdisUio.h"

namespace linkhold::testing {

inline constexpr char kModuleAdapter[] = "GS2K_SD1";

class ModuleAdapterSystem : public NetworkAdapterSystem {
public:
    std::vector<std::string> adapterNames() override { return {kModuleAdapter}; }
    std::string macAddress(const std::string&) override { return "02-00-5E-00-00-01"; }
    bool isConnected(const std::string& name) override {
        std::lock_guard guard(lock_);
        if (name != kModuleAdapter) return false;
        if (!driver_ || !driver_->isOpen())
            driver_ = std::make_unique<platform::ndis::ControlDevice>(platform::ndis::kNdisUioDevice);
        platform::ndis::AdapterBinding binding;
        return platform::ndis::queryBinding(*driver_, 0, binding) == 0 &&
               binding.operStatus == platform::ndis::kOperStatusUp;
    }
    bool isDhcpEnabled(const std::string&) override {
        std::lock_guard guard(lock_);
        return dhcp_;
    }
    IPv4Address ipAddress(const std::string&) override { return address(address_); }
    IPv4Address subnetMask(const std::string&) override { return address(mask_); }
    IPv4Address gateway(const std::string&) override { return address(gateway_); }
    IPv4Address primaryDns(const std::string&) override { return IPv4Address("0.0.0.0"); }
    IPv4Address secondaryDns(const std::string&) override { return IPv4Address("0.0.0.0"); }
    bool enableDhcp(const std::string& name) override {
        std::lock_guard guard(lock_);
        calls_.push_back("enableDhcp " + name);
        dhcp_ = true;
        return succeed_;
    }
    bool setStaticAddress(const std::string& name, const IPv4Address& address, const IPv4Address& mask) override {
        std::lock_guard guard(lock_);
        address_ = text(address);
        mask_ = text(mask);
        dhcp_ = false;
        calls_.push_back("setStaticAddress " + name + " " + address_ + " " + mask_);
        return succeed_;
    }
    bool setGateway(const std::string& name, const IPv4Address& gateway) override {
        std::lock_guard guard(lock_);
        gateway_ = text(gateway);
        calls_.push_back("setGateway " + name + " " + gateway_);
        return succeed_;
    }
    bool setDnsServers(const std::string& name, const IPv4Address&, const IPv4Address&) override {
        return record("setDnsServers " + name);
    }
    bool setPrimaryDns(const std::string& name, const IPv4Address&) override { return record("setPrimaryDns " + name); }
    bool rebind(const std::string& name) override { return record("rebind " + name); }
    void setHostName(const std::string&) override {}

    std::vector<std::string> calls() const {
        std::lock_guard guard(lock_);
        return calls_;
    }
    void failSetters() {
        std::lock_guard guard(lock_);
        succeed_ = false;
    }

private:
    static std::string text(const IPv4Address& a) { return toString(a); }
    IPv4Address address(const std::string& member) {
        std::lock_guard guard(lock_);
        return IPv4Address(member);
    }
    bool record(const std::string& call) {
        std::lock_guard guard(lock_);
        calls_.push_back(call);
        return succeed_;
    }

    mutable std::mutex lock_;
    std::unique_ptr<platform::ndis::ControlDevice> driver_;
    bool dhcp_ = false;
    bool succeed_ = true;
    std::string address_ = "0.0.0.0";
    std::string mask_ = "0.0.0.0";
    std::string gateway_ = "0.0.0.0";
    std::vector<std::string> calls_;
};

}  // namespace linkhold::testing
