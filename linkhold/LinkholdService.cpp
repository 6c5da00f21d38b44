#include "linkhold/LinkholdService.h"

#include <cstdio>
#include <new>

#include "framework/client/DisplayPreferences.h"
#include "linkhold/CredentialProtector.h"
#include "linkhold/wireless/WirelessProperties.h"
#include "platform/net/NetworkStack.h"
#include "platform/registry/Registry.h"

namespace linkhold {

namespace {

// The firmware-driver component's product name and host-name source, which the service reads.
constexpr const char* kProductNameGuid = "F2EF2A72-D816-4D36-8F0D-905C3528A5D6";
constexpr const char* kHostNameSourceGuid = "AE2955D7-1AE3-4520-BB1C-1DC0C2B5A58B";
constexpr int kRemoteTimeoutMs = 1000;

constexpr const char* kPlainKeyGuid = "DCF34F0D-B6E4-4B1A-A313-B1BD19F71590";
constexpr const char* kPlainKeyName = "Key in Plain Text (only for auto test)";
constexpr const char* kPlainPassphraseGuid = "B160927F-A8FD-4F13-B14B-94A884369A89";
constexpr const char* kPlainPassphraseName = "AP Passphrase in Plain Text (only for auto test)";

}  // namespace

std::shared_ptr<LinkholdService> LinkholdService::create(const std::string& displayName, const std::wstring& deviceName,
                                                         const std::wstring& propertyFile,
                                                         const std::wstring& overrideFile, const std::wstring& logFile,
                                                         std::shared_ptr<ThreadFactory> threadFactory) {
    try {
        auto system = openAdapterSystem();
        if (!system) return nullptr;
        std::shared_ptr<LinkholdService> service(new LinkholdService(
            displayName, deviceName, propertyFile, overrideFile, logFile, std::move(threadFactory), std::move(system)));
        std::shared_ptr<Guard> guard = service->guard_;
        service->addressChangeNotifier->setCallback(
            [guard] { whileAlive(guard, [](LinkholdService& s) { s.onAddressChange(); }); });
        service->watchHostNameSource();
        for (const std::string& group : service->wirelessGroups) service->addTestProperties(group);
        return service;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<NetworkAdapterSystem> LinkholdService::openAdapterSystem() {
    // On a printer root that cannot be written the registry is kept in memory, as the property
    // files are: the service runs and serves, and what is set lasts until it ends.
    const auto file = registry::Database::defaultFile();
    registry::Status status = registry::Status::Ok;
    auto registry = registry::Database::openOrInMemory(file, &status);
    if (!registry) {
        std::fprintf(stderr, "linkhold: cannot open the registry %s: %s\n", file.c_str(), registry::statusText(status));
        return nullptr;
    }
    if (!registry->unwritable().empty())
        std::fprintf(stderr, "linkhold: cannot write %s; what is set is kept in memory until linkhold ends\n",
                     registry->unwritable().c_str());
    auto stack = platform::net::openNetworkStack(registry);
    if (!stack) {
        // Only the real backend refuses, outside a network namespace of its own.
        std::fprintf(stderr,
                     "linkhold: the network backend cannot run here (the rtnetlink backend runs only inside a "
                     "network namespace made with `ip netns add`)\n");
        return nullptr;
    }
    return std::make_shared<WindowsNetworkAdapterSystem>(std::move(stack), std::move(registry));
}

LinkholdService::LinkholdService(const std::string& displayName, const std::wstring& deviceName,
                                 const std::wstring& propertyFile, const std::wstring& overrideFile,
                                 const std::wstring& logFile, std::shared_ptr<ThreadFactory> factory,
                                 std::shared_ptr<NetworkAdapterSystem> system)
    : ExitableService(displayName, service_identity::kComponentGuid, service_identity::kComponentName, deviceName,
                      propertyFile, overrideFile, logFile, std::move(factory)),
      adapterSystem(std::move(system)),
      guard_(std::make_shared<Guard>()) {
    guard_->service = this;
    addressChangeNotifier = std::make_unique<WindowsAddressChangeNotifier>(threadFactory);
    radio = makeWirelessRadio();
    enumerateAdapters();
    createVersionProperties();
    productNameProperty = agent->getRemoteProperty<StringProperty>(
        displayprefs::kPrinterComponentGUID, general_group::kGuid, kProductNameGuid, kRemoteTimeoutMs);
    hostNameSourceProperty = agent->getRemoteProperty<StringProperty>(
        displayprefs::kPrinterComponentGUID, general_group::kGuid, kHostNameSourceGuid, kRemoteTimeoutMs);
    createHostNameProperty();
    advertiser = makeDnsServiceAdvertiser();
    updateAdvertisement();
}

LinkholdService::~LinkholdService() {
    {
        std::lock_guard lock(guard_->lock);
        guard_->service = nullptr;
    }
    addressChangeNotifier->clearCallback();
    wirelessGroups.clear();
    hostNameProperty.reset();
    hostNameSourceProperty.reset();
    productNameProperty.reset();
    advertiser.reset();
    radio.reset();
    adapters.clear();
    addressChangeNotifier.reset();
    adapterSystem.reset();
}

void LinkholdService::whileAlive(const std::shared_ptr<Guard>& guard,
                                 const std::function<void(LinkholdService&)>& call) {
    std::lock_guard lock(guard->lock);
    if (guard->service != nullptr) call(*guard->service);
}

void LinkholdService::enumerateAdapters() {
    auto found = linkhold::enumerateAdapters(
        propertyManager, adapterSystem,
        [this](const std::string& name, const std::shared_ptr<PropertyManager>& manager, const std::string& group,
               const std::shared_ptr<NetworkAdapterSystem>& system) {
            return makeWirelessAdapter(name, manager, group, system, radio, threadFactory);
        });
    adapters = std::move(found.adapters);
    wirelessGroups = std::move(found.wirelessGroups);
}

void LinkholdService::onAddressChange() {
    for (const auto& adapter : adapters) adapter->update();
    updateAdvertisement();
}

void LinkholdService::addTestProperties(const std::string& group) {
    struct TestProperty {
        const char* guid;
        const char* name;
        void (LinkholdService::*handler)(const std::shared_ptr<Property>&);
    };
    for (const TestProperty& t :
         {TestProperty{kPlainKeyGuid, kPlainKeyName, &LinkholdService::onPlainKeyChanged},
          TestProperty{kPlainPassphraseGuid, kPlainPassphraseName, &LinkholdService::onPlainApPassphraseChanged}}) {
        auto property = makeStringProperty("", t.guid, t.name, group, group);
        std::shared_ptr<Guard> guard = guard_;
        auto handler = t.handler;
        property->addSubscriber([guard, handler](const std::shared_ptr<Property>& p) {
            whileAlive(guard, [&](LinkholdService& s) { (s.*handler)(p); });
        });
        propertyManager->addProperty(property);
    }
}

void LinkholdService::onPlainKeyChanged(const std::shared_ptr<Property>& property) {
    storeProtectedText(*propertyManager, property, wireless_property::kEncryptedKey.guid);
}

void LinkholdService::onPlainApPassphraseChanged(const std::shared_ptr<Property>& property) {
    storeProtectedText(*propertyManager, property, wireless_property::kApEncryptedPassphrase.guid);
}

void storeProtectedText(PropertyTable& table, const std::shared_ptr<Property>& plainText, const char* targetGuid) {
    std::string plain = plainText->getValueString();
    plainText->loadValueString("");
    const std::string protectedText = WindowsCredentialProtector().protectText(plain);
    if (protectedText.empty()) return;  // a failed protection keeps the stored secret
    if (auto target =
            std::dynamic_pointer_cast<StringProperty>(table.findProperty(targetGuid, plainText->getGroupGUID())))
        target->setValue(protectedText);
}

}  // namespace linkhold
