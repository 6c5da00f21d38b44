#include "linkhold/ServiceParts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "linkhold/LinkholdService.h"
#include "linkhold/dnssd/Advertisement.h"
#include "linkhold/dnssd/DnsServiceAdvertiser.h"
#include "linkhold/hostname/GeneralProperties.h"
#include "linkhold/wireless/GS2KWirelessRadio.h"
#include "linkhold/wireless/WirelessNetworkAdapter.h"
#include "platform/registry/Registry.h"

namespace linkhold {

void DnsServiceAdvertiserDeleter::operator()(DnsServiceAdvertiser* advertiser) const {
    delete advertiser;
}

std::shared_ptr<GS2KWirelessRadio> makeWirelessRadio() {
    return std::make_shared<GS2KWirelessRadio>();
}

std::optional<std::chrono::milliseconds> configuredConnectTimeout() {
    const char* text = std::getenv(kConnectTimeoutVariable);
    if (text == nullptr || *text == '\0') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long long ms = std::strtoull(text, &end, 10);
    if (*end != '\0' || errno != 0 || ms == 0 || ms > std::numeric_limits<std::uint32_t>::max() || *text == '-') {
        std::fprintf(stderr, "linkhold: %s=%s is not a number of milliseconds; the connection wait stays %lld ms\n",
                     kConnectTimeoutVariable, text,
                     static_cast<long long>(WirelessNetworkAdapter::kConnectTimeout.count()));
        return std::nullopt;
    }
    return std::chrono::milliseconds(ms);
}

std::shared_ptr<NetworkAdapter> makeWirelessAdapter(const std::string& name,
                                                    const std::shared_ptr<PropertyManager>& manager,
                                                    const std::string& groupText,
                                                    const std::shared_ptr<NetworkAdapterSystem>& adapterSystem,
                                                    const std::shared_ptr<GS2KWirelessRadio>& radio,
                                                    const std::shared_ptr<ThreadFactory>& threadFactory) {
    auto adapter = WirelessNetworkAdapter::make(name, manager, groupText, adapterSystem, radio, threadFactory);
    if (const auto timeout = configuredConnectTimeout()) adapter->setConnectTimeout(*timeout);
    return adapter;
}

DnsServiceAdvertiserOwner makeDnsServiceAdvertiser() {
    DnsServiceAdvertiserOwner advertiser(new WindowsDnsServiceAdvertiser(
        dnssd::DnssdLibrary::process(), registry::Database::open(registry::Database::defaultFile())));
    advertiser->restartService();
    return advertiser;
}

void LinkholdService::createVersionProperties() {
    addVersionProperties(*propertyManager);
}

void LinkholdService::createHostNameProperty() {
    hostNameProperty = linkhold::createHostNameProperty(*propertyManager, *adapterSystem,
                                                        registry::Database::open(registry::Database::defaultFile()),
                                                        composeHostName(productNameProperty, hostNameSourceProperty));
}

void LinkholdService::watchHostNameSource() {
    const auto source = hostNameSourceProperty.lock();
    if (!source) return;
    std::shared_ptr<Guard> guard = guard_;
    source->addSubscriber([guard](const std::shared_ptr<Property>&) {
        whileAlive(guard, [](LinkholdService& s) {
            if (!applyHostName(composeHostName(s.productNameProperty, s.hostNameSourceProperty), *s.adapterSystem,
                               *s.hostNameProperty))
                return;
            // The registration carries the old name until it is made anew.
            if (s.advertiser) {
                s.advertiser->withdraw();
                s.advertiser->restartService();
            }
            s.updateAdvertisement();
        });
    });
}

void LinkholdService::updateAdvertisement() {
    if (!advertiser) return;
    std::vector<std::string> names;
    for (const auto& adapter : adapters) names.push_back(adapter->adapterName());
    linkhold::updateAdvertisement(*advertiser, *propertyManager, names, getPropertyText(productNameProperty, ""));
}

}  // namespace linkhold
