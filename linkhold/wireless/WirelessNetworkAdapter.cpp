#include "linkhold/wireless/WirelessNetworkAdapter.h"

#include <atomic>
#include <type_traits>

#include "framework/core/Event.h"
#include "framework/props/UInt32Property.h"
#include "linkhold/IpConfigTask.h"
#include "linkhold/wireless/GS2KWirelessScanner.h"
#include "linkhold/wireless/WirelessProfile.h"
#include "linkhold/wireless/WirelessProperties.h"
#include "platform/fs/PrinterFileSystem.h"

namespace linkhold {

namespace {

namespace command = wireless_command;

constexpr std::uint32_t kCommandMask =
    command::Stop | command::SubmitConfig | command::Scan | command::Disconnect | command::EnableChanged;

constexpr const char* kConnected = "Connected";
constexpr const char* kDisconnected = "Disconnected";
constexpr const char* kConnecting = "Connecting";
constexpr const char* kFailed = "Failed";

// The folder for enterprise certificates: on the storage card when there is one.
std::string certificateStoreFolder() {
    const bool card =
        platform::fs::entryKind(platform::fs::hostPath("/Storage_Card")) == platform::fs::EntryKind::Directory;
    return std::string(card ? "/Storage_Card" : "/Store") + "/CertificateStore";
}

// The group a property is made in.
struct Group {
    std::string guid;
    std::string name;
};

template <class Value>
auto makeFromRow(const wireless_property::Row<Value>& row, Value initial, const Group& group) {
    if constexpr (std::is_same_v<Value, const char*>)
        return makeStringProperty(initial, row.guid, row.name, group.guid, group.name);
    else if constexpr (std::is_same_v<Value, bool>)
        return makeBoolProperty(initial, row.guid, row.name, group.guid, group.name);
    else
        return makeUInt32Property(initial, row.guid, row.name, group.guid, group.name);
}

}  // namespace

// What the command thread works on. Shared with the thread, which holds it for as long as it runs.
struct WirelessNetworkAdapter::Commands {
    std::string adapterName;
    std::shared_ptr<NetworkAdapterSystem> adapterSystem;
    std::shared_ptr<WirelessRadio> radio;
    std::unique_ptr<Event> connectionEvent = makeEvent(true);
    std::unique_ptr<Event> commandEvent = makeEvent(true);
    std::shared_ptr<PropertyManager> manager;
    std::unique_ptr<WirelessScanner> scanner;  // while wireless is enabled; the command thread's alone once it runs
    std::atomic<std::uint32_t> connectTimeoutMs{static_cast<std::uint32_t>(kConnectTimeout.count())};
    // A submitted configuration is being applied or awaits its connection.
    std::atomic<bool> requestPending{false};

    // The adapter's own IP settings, which the connection modes set.
    std::shared_ptr<BoolProperty> isDhcpEnable;
    std::shared_ptr<StringProperty> ipAddress;
    std::shared_ptr<StringProperty> subnetMask;
    std::shared_ptr<StringProperty> gateway;

    std::shared_ptr<UInt32Property> connectionMode;
    std::shared_ptr<StringProperty> ssid;
    std::shared_ptr<StringProperty> authentication;
    std::shared_ptr<StringProperty> encryption;
    std::shared_ptr<StringProperty> encryptedKey;
    std::shared_ptr<UInt32Property> wepKeyIndex;
    std::shared_ptr<StringProperty> eap;
    std::shared_ptr<UInt32Property> innerAuthentication;
    std::shared_ptr<StringProperty> eapUserName;
    std::shared_ptr<StringProperty> eapEncryptedPassword;
    std::shared_ptr<BoolProperty> isEnterpriseNetwork;
    std::shared_ptr<StringProperty> caCertificateFile;
    std::shared_ptr<StringProperty> clientCertificateFile;
    std::shared_ptr<StringProperty> clientKeyFile;
    std::shared_ptr<StringProperty> certificateStore;
    std::shared_ptr<StringProperty> apSsid;
    std::shared_ptr<StringProperty> apAuthentication;
    std::shared_ptr<StringProperty> apEncryption;
    std::shared_ptr<UInt32Property> apChannel;
    std::shared_ptr<StringProperty> apEncryptedPassphrase;
    std::shared_ptr<StringProperty> apIpAddress;
    std::shared_ptr<StringProperty> apSubnetMask;
    std::shared_ptr<StringProperty> apGateway;
    std::shared_ptr<TriggerProperty> disconnect;
    std::shared_ptr<TriggerProperty> submitConfig;
    std::shared_ptr<BoolProperty> submittedConfigStatus;
    std::shared_ptr<StringProperty> connectionStatus;
    std::shared_ptr<TriggerProperty> submitScan;
    std::shared_ptr<BoolProperty> scanComplete;
    std::shared_ptr<BoolProperty> enableWireless;
    std::shared_ptr<BoolProperty> enableWirelessComplete;
    std::shared_ptr<TriggerProperty> calibrate;
    std::shared_ptr<UInt32Property> regulatoryDomain;

    void createProperties(const std::string& group, bool connected);
    // Makes the row's property in the group and registers it, persistent when the row says so.
    template <class Value>
    auto add(const wireless_property::Row<Value>& row, const Group& group) {
        return add(row, group, row.initial);
    }
    template <class Value>
    auto add(const wireless_property::Row<Value>& row, const Group& group, std::type_identity_t<Value> initial) {
        auto property = makeFromRow(row, initial, group);
        if (row.persistence == wireless_property::Persistent)
            manager->addPersistentProperty(property);
        else
            manager->addProperty(property);
        return property;
    }
    std::shared_ptr<TriggerProperty> add(const wireless_property::Trigger& row, const Group& group) {
        auto property = makeTriggerProperty(false, row.guid, row.name, group.guid, group.name);
        manager->addProperty(property);
        return property;
    }
    void commandLoop();
    void submitConfiguration();
    bool applyConfiguration();
    bool applyAccessPoint(const StaticAddresses& addresses);
    std::unique_ptr<ProfileDocument> stationProfile();
    void enableChanged();
};

// In the order of publication.
void WirelessNetworkAdapter::Commands::createProperties(const std::string& group, bool connected) {
    namespace row = wireless_property;
    const Group adapter{group, group};
    connectionMode = add(row::kConnectionMode, adapter);
    ssid = add(row::kSsid, adapter);
    authentication = add(row::kAuthentication, adapter);
    encryption = add(row::kEncryption, adapter);
    encryptedKey = add(row::kEncryptedKey, adapter);
    wepKeyIndex = add(row::kWepKeyIndex, adapter);
    eap = add(row::kEap, adapter);
    innerAuthentication = add(row::kInnerAuthentication, adapter);
    eapUserName = add(row::kEapUserName, adapter);
    eapEncryptedPassword = add(row::kEapEncryptedPassword, adapter);
    isEnterpriseNetwork = add(row::kIsEnterpriseNetwork, adapter);
    caCertificateFile = add(row::kCaCertificateFile, adapter);
    clientCertificateFile = add(row::kClientCertificateFile, adapter);
    clientKeyFile = add(row::kClientKeyFile, adapter);
    const std::string folder = certificateStoreFolder();
    certificateStore = add(row::kCertificateStore, Group{general_group::kGuid, general_group::kName}, folder.c_str());
    apSsid = add(row::kApSsid, adapter);
    apAuthentication = add(row::kApAuthentication, adapter);
    apEncryption = add(row::kApEncryption, adapter);
    apChannel = add(row::kApChannel, adapter);
    apEncryptedPassphrase = add(row::kApEncryptedPassphrase, adapter);
    apIpAddress = add(row::kApIpAddress, adapter);
    apSubnetMask = add(row::kApSubnetMask, adapter);
    apGateway = add(row::kApGateway, adapter);
    disconnect = add(row::kDisconnect, adapter);
    submitConfig = add(row::kSubmitWirelessConfig, adapter);
    submittedConfigStatus = add(row::kSubmittedWirelessConfigStatus, adapter);
    connectionStatus = add(row::kWirelessConnectionStatus, adapter, connected ? kConnected : kDisconnected);
    submitScan = add(row::kSubmitScan, adapter);
    scanComplete = add(row::kScanComplete, adapter);
    enableWireless = add(row::kEnableWirelessNetwork, adapter);
    enableWirelessComplete = add(row::kEnableWirelessNetworkComplete, adapter);
    calibrate = add(row::kCalibrateWirelessRadio, adapter);
    regulatoryDomain = add(row::kWirelessRegulatoryDomain, adapter);

    // A folder that cannot be made leaves the property naming it; the files simply won't be there.
    platform::fs::ensureParentFolder(platform::fs::hostPath(folder + "/"));
}

void WirelessNetworkAdapter::Commands::commandLoop() {
    for (std::uint32_t bits = commandEvent->waitAny(kCommandMask); (bits & command::Stop) == 0;
         bits = commandEvent->waitAny(kCommandMask)) {
        if (bits & command::SubmitConfig) submitConfiguration();
        if ((bits & command::Disconnect) && radio) radio->stopService();
        if ((bits & command::Scan) && scanner) {
            scanner->refresh();
            scanComplete->setValue(true);
        }
        if (bits & command::EnableChanged) enableChanged();
    }
}

void WirelessNetworkAdapter::Commands::enableChanged() {
    if (enableWireless->getValue()) {
        if (radio) radio->enable();
        scanner = makeGS2KWirelessScanner(manager);
    } else {
        if (radio) radio->disable();
        scanner.reset();
    }
    enableWirelessComplete->setValue(true);
}

void WirelessNetworkAdapter::Commands::submitConfiguration() {
    // Reported before anything is applied: the connection service may join, and an address change
    // report it, before the configuration call has returned.
    connectionEvent->clearBits(connection_event::Connected);
    requestPending = true;
    connectionStatus->setValue(kConnecting);
    bool ok = applyConfiguration();
    submittedConfigStatus->setValue(ok);
    if (ok) {
        const std::uint32_t seen =
            connectionEvent->waitAnyFor(connection_event::Stop | connection_event::Connected, connectTimeoutMs.load());
        ok = seen != 0;
    }
    requestPending = false;
    if (!ok) connectionStatus->setValue(kFailed);
}

std::unique_ptr<ProfileDocument> WirelessNetworkAdapter::Commands::stationProfile() {
    if (!isEnterpriseNetwork->getValue())
        return std::make_unique<SecuredWirelessProfile>(kWirelessProfilePath, ssid->getValue(),
                                                        authentication->getValue(), encryption->getValue(),
                                                        encryptedKey->getValue(), wepKeyIndex->getValue());
    const std::string method = eap->getValue();
    if (method == "peap")
        return std::make_unique<EnterpriseWirelessProfile>(
            kWirelessProfilePath, ssid->getValue(), authentication->getValue(), encryption->getValue(),
            innerAuthentication->getValue(), eapUserName->getValue(), eapEncryptedPassword->getValue());
    if (method == "tls")
        return std::make_unique<EnterpriseWirelessProfile>(
            kWirelessProfilePath, ssid->getValue(), authentication->getValue(), encryption->getValue(),
            innerAuthentication->getValue(), caCertificateFile->getValue(), clientCertificateFile->getValue(),
            clientKeyFile->getValue());
    return nullptr;
}

bool WirelessNetworkAdapter::Commands::applyAccessPoint(const StaticAddresses& addresses) {
    ipAddress->setValue(apIpAddress->getValue());
    subnetMask->setValue(apSubnetMask->getValue());
    gateway->setValue(apGateway->getValue());
    isDhcpEnable->setValue(false);
    const bool gatewaySet = adapterSystem->setGateway(adapterName, addresses.gateway);
    const bool addressSet = adapterSystem->setStaticAddress(adapterName, addresses.address, addresses.mask);
    return gatewaySet && addressSet;
}

bool WirelessNetworkAdapter::Commands::applyConfiguration() {
    std::unique_ptr<ProfileDocument> profile;
    bool ipSet = false;
    switch (static_cast<ConnectionMode>(connectionMode->getValue())) {
        case ConnectionMode::AccessPoint: {
            const auto addresses =
                parseStaticAddresses(apIpAddress->getValue(), apSubnetMask->getValue(), apGateway->getValue());
            if (!addresses) return false;
            ipSet = applyAccessPoint(*addresses);
            profile = std::make_unique<WirelessProfile>(kWirelessProfilePath, apSsid->getValue(),
                                                        apAuthentication->getValue(), apEncryption->getValue(),
                                                        apChannel->getValue(), apEncryptedPassphrase->getValue());
            break;
        }
        case ConnectionMode::Station:
            profile = stationProfile();
            if (!profile) return false;
            isDhcpEnable->setValue(true);
            ipSet = adapterSystem->enableDhcp(adapterName);
            break;
        default:
            return false;
    }
    const bool saved = radio && profile->save(*radio);
    return ipSet && saved;
}

std::shared_ptr<WirelessNetworkAdapter> WirelessNetworkAdapter::make(
    const std::string& name, std::shared_ptr<PropertyManager> manager, const std::string& groupText,
    std::shared_ptr<NetworkAdapterSystem> adapterSystem, std::shared_ptr<WirelessRadio> radio,
    std::shared_ptr<ThreadFactory> threadFactory) {
    std::shared_ptr<WirelessNetworkAdapter> adapter(new WirelessNetworkAdapter(
        name, manager, groupText, std::move(adapterSystem), std::move(radio), threadFactory));
    adapter->registerHandlers(adapter);
    return adapter;
}

WirelessNetworkAdapter::WirelessNetworkAdapter(const std::string& name, const std::shared_ptr<PropertyManager>& manager,
                                               const std::string& groupText,
                                               std::shared_ptr<NetworkAdapterSystem> adapterSystem,
                                               std::shared_ptr<WirelessRadio> radio,
                                               const std::shared_ptr<ThreadFactory>& threadFactory)
    : NetworkAdapter(name, manager, groupText, adapterSystem), commands_(std::make_shared<Commands>()) {
    Commands& c = *commands_;
    c.adapterName = name;
    c.adapterSystem = std::move(adapterSystem);
    c.radio = std::move(radio);
    c.manager = manager;
    c.isDhcpEnable = isDhcpEnable_;
    c.ipAddress = ipAddress_;
    c.subnetMask = subnetMask_;
    c.gateway = gateway_;
    commandThread_ = threadFactory->createThread(threadMain, kCommandThreadPriority, 0);
    c.createProperties(groupText, isConnected_->getValue());
    if (c.enableWireless->getValue()) c.scanner = makeGS2KWirelessScanner(manager);
    // The thread's own share of the state, released by the thread as it ends.
    auto* share = new std::shared_ptr<Commands>(commands_);
    threadStarted_ = commandThread_ && commandThread_->start(share);
    if (!threadStarted_) delete share;
}

WirelessNetworkAdapter::~WirelessNetworkAdapter() {
    commands_->connectionEvent->setBits(connection_event::Stop);
    commands_->commandEvent->setBits(command::Stop);
    if (threadStarted_)
        commands_->commandEvent->waitAnyFor(command::ThreadEnded, static_cast<std::uint32_t>(kShutdownBound.count()));
    // A thread that has not ended is left running (and reported) by its object; it keeps its share.
    commandThread_.reset();
}

std::uint32_t WirelessNetworkAdapter::threadMain(void* argument) {
    std::unique_ptr<std::shared_ptr<Commands>> share(static_cast<std::shared_ptr<Commands>*>(argument));
    Commands& c = **share;
    c.commandLoop();
    c.commandEvent->setBits(command::ThreadEnded);
    return 0;
}

void WirelessNetworkAdapter::update() {
    NetworkAdapter::update();
    Commands& c = *commands_;
    if (isConnected_->getValue()) {
        c.connectionStatus->setValue(kConnected);
        c.connectionEvent->setBits(connection_event::Connected);
    } else if (!c.requestPending) {
        // While a request runs its own outcome is reported: the service it restarts leaves the
        // network for a moment.
        c.connectionStatus->setValue(kDisconnected);
    }
}

void WirelessNetworkAdapter::registerHandlers(const std::shared_ptr<NetworkAdapter>& self) {
    NetworkAdapter::registerHandlers(self);
    std::weak_ptr<WirelessNetworkAdapter> weak = std::static_pointer_cast<WirelessNetworkAdapter>(self);
    // Runs the action while the adapter exists and, unless `always`, while wireless is enabled.
    auto handler = [weak](bool always, void (*action)(Commands&)) {
        return [weak, always, action](const std::shared_ptr<Property>&) {
            std::shared_ptr<WirelessNetworkAdapter> adapter = weak.lock();
            if (!adapter) return;
            Commands& c = *adapter->commands_;
            if (always || c.enableWireless->getValue()) action(c);
        };
    };
    Commands& c = *commands_;
    // The whole value goes to the radio, which refuses a domain it does not know rather than
    // taking its low byte for another.
    c.regulatoryDomain->addSubscriber(handler(false, [](Commands& s) {
        if (s.radio) s.radio->setRegulatoryDomain(s.regulatoryDomain->getValue());
    }));
    c.calibrate->addSubscriber(
        handler(false, [](Commands& s) { s.calibrate->reportResult(s.radio && s.radio->calibrate()); }));
    c.disconnect->addSubscriber(handler(false, [](Commands& s) { s.commandEvent->setBits(command::Disconnect); }));
    c.submitScan->addSubscriber(handler(false, [](Commands& s) { s.commandEvent->setBits(command::Scan); }));
    c.submitConfig->addSubscriber(handler(false, [](Commands& s) { s.commandEvent->setBits(command::SubmitConfig); }));
    c.enableWireless->addSubscriber(
        handler(true, [](Commands& s) { s.commandEvent->setBits(command::EnableChanged); }));
}

void WirelessNetworkAdapter::setConnectTimeout(std::chrono::milliseconds timeout) {
    commands_->connectTimeoutMs = static_cast<std::uint32_t>(timeout.count());
}

}  // namespace linkhold
