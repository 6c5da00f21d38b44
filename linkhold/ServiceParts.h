#pragma once
// The objects of the service that the wireless, DNS-SD, host-name and version parts of Linkhold
// provide: the makers of the radio, the wireless adapters and the advertiser.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/ThreadFactory.h"
#include "framework/props/PropertyManager.h"
#include "linkhold/NetworkAdapter.h"
#include "linkhold/NetworkAdapterSystem.h"

namespace linkhold {

class GS2KWirelessRadio;
class DnsServiceAdvertiser;

struct DnsServiceAdvertiserDeleter {
    void operator()(DnsServiceAdvertiser* advertiser) const;
};
using DnsServiceAdvertiserOwner = std::unique_ptr<DnsServiceAdvertiser, DnsServiceAdvertiserDeleter>;

// How long a submitted wireless configuration waits for its connection, in milliseconds, when set
// (the default is two minutes); a value that is not a positive number is reported and ignored.
inline constexpr const char* kConnectTimeoutVariable = "LINKHOLD_CONNECT_TIMEOUT_MS";
std::optional<std::chrono::milliseconds> configuredConnectTimeout();

std::shared_ptr<GS2KWirelessRadio> makeWirelessRadio();
std::shared_ptr<NetworkAdapter> makeWirelessAdapter(const std::string& name,
                                                    const std::shared_ptr<PropertyManager>& manager,
                                                    const std::string& groupText,
                                                    const std::shared_ptr<NetworkAdapterSystem>& adapterSystem,
                                                    const std::shared_ptr<GS2KWirelessRadio>& radio,
                                                    const std::shared_ptr<ThreadFactory>& threadFactory);
// Made, with its service restarted.
DnsServiceAdvertiserOwner makeDnsServiceAdvertiser();

}  // namespace linkhold
