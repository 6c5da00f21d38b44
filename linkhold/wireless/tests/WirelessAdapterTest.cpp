// The wireless adapter against the module simulator: its properties, station and access-point
// configurations with their outcome, scans, the radio's controls and its shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/props/PublishingPropertyManager.h"
#include "framework/props/UInt32Property.h"
#include "linkhold/wireless/GS2KWirelessRadio.h"
#include "linkhold/wireless/WirelessProperties.h"
#include "linkhold/wireless/WirelessNetworkAdapter.h"
#include "linkhold/wireless/WirelessProfile.h"
#include "linkhold/wireless/tests/ListedNetworks.h"
#include "linkhold/wireless/tests/ModuleAdapterSystem.h"
#include "platform/fs/PrinterFileSystem.h"
#include "platform/fs/tests/FileModes.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "tools/gs2k-sim/testing/ModuleQuery.h"
#include "tools/gs2k-sim/testing/SimulatorProcess.h"

using namespace linkhold;
using namespace linkhold::testing;
using gs2ksim::testing::moduleReply;
using gs2ksim::testing::SimulatorProcess;
using namespace std::chrono_literals;
namespace row = wireless_property;

namespace {

const std::string kGroup = std::string("Adapter") + kModuleAdapter;
constexpr auto kGenerous = 30s;

std::string profileText() {
    std::ifstream in(platform::fs::hostPath(kWirelessProfilePath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every value a property took, in order, and waits for one.
class ValueLog {
public:
    void attach(const std::shared_ptr<Property>& property) {
        property->addSubscriber([this](std::shared_ptr<Property> p) {
            std::lock_guard guard(lock_);
            values_.push_back(p->getValueString());
            changed_.notify_all();
        });
    }
    bool waitFor(const std::string& value, std::chrono::milliseconds timeout = kGenerous) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, timeout,
                                 [&] { return std::find(values_.begin(), values_.end(), value) != values_.end(); });
    }
    std::vector<std::string> values() const {
        std::lock_guard guard(lock_);
        return values_;
    }
    void clear() {
        std::lock_guard guard(lock_);
        values_.clear();
    }

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> values_;
};

class WirelessAdapterTest : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& arguments = {}) {
        sim_ = std::make_unique<SimulatorProcess>(arguments);
        ASSERT_TRUE(sim_->ready());
        radio_ = std::make_shared<GS2KWirelessRadio>();
        makeAdapter(radio_);
    }
    void makeAdapter(std::shared_ptr<WirelessRadio> radio) {
        manager_ = std::make_shared<PublishingPropertyManager>(factory_, 251, 251, L"\\Store\\LinkholdProperties.ini",
                                                               L"\\Store\\LinkholdOverrideProperties.ini");
        adapter_ = WirelessNetworkAdapter::make(kModuleAdapter, manager_, kGroup, system_, std::move(radio), factory_);
        status_ = std::make_unique<ValueLog>();
        status_->attach(property(row::kWirelessConnectionStatus.guid));
    }
    // What the service does between two runs: the property file written, everything released.
    void restart() {
        stopMonitor();
        manager_->flushStores();
        adapter_.reset();
        manager_.reset();
        makeAdapter(radio_);
    }
    // Stands in for the address-change monitor: the adapter is refreshed over and over.
    void startMonitor() {
        monitoring_ = true;
        monitor_ = std::thread([this] {
            while (monitoring_) {
                adapter_->update();
                std::this_thread::sleep_for(10ms);
            }
        });
    }
    void stopMonitor() {
        monitoring_ = false;
        if (monitor_.joinable()) monitor_.join();
    }
    void TearDown() override {
        stopMonitor();
        adapter_.reset();
        manager_.reset();
        radio_.reset();
        sim_.reset();
    }

    std::shared_ptr<Property> property(const char* id, const std::string& group = kGroup) {
        auto p = manager_->findProperty(id, group);
        EXPECT_TRUE(p) << id;
        return p;
    }
    std::string value(const char* id, const std::string& group = kGroup) {
        auto p = property(id, group);
        return p ? p->getValueString() : "<none>";
    }
    void set(const char* id, const std::string& text) { property(id)->setValueString(text); }
    void station(const std::string& ssid) {
        set(row::kConnectionMode.guid, "2");
        set(row::kSsid.guid, ssid);
        set(row::kAuthentication.guid, "WPA2PSK");
        set(row::kEncryption.guid, "AES");
        set(row::kEncryptedKey.guid, "AQIDBA==");
    }
    void submit() { set(row::kSubmitWirelessConfig.guid, "True"); }
    // The outcome of a submitted configuration, once there is one.
    std::string outcome() {
        EXPECT_TRUE(waitUntil([&] {
            auto v = status_->values();
            return std::find(v.begin(), v.end(), "Connected") != v.end() ||
                   std::find(v.begin(), v.end(), "Failed") != v.end();
        }));
        auto v = status_->values();
        auto end =
            std::find_if(v.begin(), v.end(), [](const std::string& s) { return s == "Connected" || s == "Failed"; });
        return end == v.end() ? "none" : *end;
    }
    static bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kGenerous) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    platform::ipc::testing::ScopedIpcPrefix ipc_;
    std::unique_ptr<SimulatorProcess> sim_;
    std::shared_ptr<ThreadFactory> factory_ = std::make_shared<ThreadFactory>(253);
    std::shared_ptr<ModuleAdapterSystem> system_ = std::make_shared<ModuleAdapterSystem>();
    std::shared_ptr<GS2KWirelessRadio> radio_;
    std::shared_ptr<PublishingPropertyManager> manager_;
    std::shared_ptr<WirelessNetworkAdapter> adapter_;
    std::unique_ptr<ValueLog> status_;
    std::atomic<bool> monitoring_{false};
    std::thread monitor_;
};

}  // namespace

TEST_F(WirelessAdapterTest, PropertiesStartWithTheirDefaultsAndThePersistentOnesComeBack) {
    start();
    struct Case {
        const char* id;
        const char* initial;
        const char* changed;
        bool persistent;
    };
    const Case cases[] = {
        {row::kConnectionMode.guid, "0", "2", true},
        {row::kSsid.guid, "", "Lab", true},
        {row::kAuthentication.guid, "", "WPA2PSK", true},
        {row::kEncryption.guid, "", "AES", true},
        {row::kEncryptedKey.guid, "", "AQIDBA==", true},
        {row::kWepKeyIndex.guid, "1", "3", true},
        {row::kEap.guid, "", "peap", true},
        {row::kInnerAuthentication.guid, "26", "13", true},
        {row::kEapUserName.guid, "", "alice", true},
        {row::kEapEncryptedPassword.guid, "", "cGFzcw==", true},
        {row::kIsEnterpriseNetwork.guid, "False", "True", true},
        {row::kCaCertificateFile.guid, "", "ca.pem", true},
        {row::kClientCertificateFile.guid, "", "me.pem", true},
        {row::kClientKeyFile.guid, "", "me.key", true},
        {row::kApSsid.guid, "DIRECT-VORNE", "DIRECT-LAB", true},
        {row::kApAuthentication.guid, "WPA2PSK", "OPEN", true},
        {row::kApEncryption.guid, "AES", "NONE", true},
        {row::kApChannel.guid, "1", "6", true},
        {row::kApEncryptedPassphrase.guid, "", "c2VjcmV0", true},
        {row::kApIpAddress.guid, "192.168.0.2", "203.0.113.2", true},
        {row::kApSubnetMask.guid, "255.255.255.0", "255.255.0.0", true},
        {row::kApGateway.guid, "192.168.0.1", "203.0.113.1", true},
        {row::kSubmittedWirelessConfigStatus.guid, "True", "False", false},
        {row::kWirelessConnectionStatus.guid, "Disconnected", "Failed", false},
        {row::kScanComplete.guid, "False", "True", false},
        {row::kEnableWirelessNetworkComplete.guid, "False", "True", false},
        {row::kWirelessRegulatoryDomain.guid, "0", "2", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value(c.id), c.initial) << c.id;
        set(c.id, c.changed);
    }
    for (const char* trigger : {row::kDisconnect.guid, row::kSubmitWirelessConfig.guid, row::kSubmitScan.guid,
                                row::kCalibrateWirelessRadio.guid})
        EXPECT_EQ(value(trigger), "False") << trigger;
    EXPECT_EQ(value(row::kEnableWirelessNetwork.guid), "True");
    EXPECT_EQ(value(row::kCertificateStore.guid, general_group::kGuid), "/Store/CertificateStore");
    EXPECT_EQ(platform::fs::entryKind(platform::fs::hostPath("/Store/CertificateStore")),
              platform::fs::EntryKind::Directory);

    restart();
    for (const Case& c : cases) EXPECT_EQ(value(c.id), c.persistent ? c.changed : c.initial) << c.id;
}

// Peers and the property server meet the adapter's properties in the order it registers them, by
// their names and kinds.
TEST_F(WirelessAdapterTest, PropertiesAreRegisteredInOneOrderWithTheirNamesAndKinds) {
    start();
    const auto kind = [](const std::shared_ptr<Property>& p) -> std::string {
        if (std::dynamic_pointer_cast<TriggerProperty>(p)) return "trigger";
        if (std::dynamic_pointer_cast<BoolProperty>(p)) return "flag";
        if (std::dynamic_pointer_cast<UInt32Property>(p)) return "number";
        return std::dynamic_pointer_cast<StringProperty>(p) ? "text" : "other";
    };
    PropertyList group;
    manager_->getGroupProperties(group, kGroup);
    const auto first = std::find_if(group.begin(), group.end(), [](const std::shared_ptr<Property>& p) {
        return p->getName() == "Connection Mode";
    });
    std::vector<std::string> registered;
    for (auto it = first; it != group.end(); ++it) registered.push_back((*it)->getName() + ": " + kind(*it));
    const std::vector<std::string> expected{
        "Connection Mode: number",
        "SSID: text",
        "Authentication: text",
        "Encryption: text",
        "Encrypted Key: text",
        "WEP Key Index: number",
        "Extensible Authentication Protocol: text",
        "Inner Authentication: number",
        "EAP User Name: text",
        "EAP Encrypted Password: text",
        "Is Enterprise Network: flag",
        "CA Certificate File Name: text",
        "Client Certificate File Name: text",
        "Client Key File Name: text",
        "AP SSID: text",
        "AP Authentication: text",
        "AP Encryption: text",
        "AP Channel: number",
        "AP Encrypted Passphrase: text",
        "AP IpAddress: text",
        "AP SubnetMask: text",
        "AP Gateway: text",
        "Disconnect Wireless Network: trigger",
        "Submit Wireless Config: trigger",
        "Submitted Wireless Config Status: flag",
        "Wireless Connection Status: text",
        "Submit Scan: trigger",
        "Scan Complete: flag",
        "Enable Wireless Network: flag",
        "Enable Wireless Network Complete: flag",
        "Calibrate Wireless Radio: trigger",
        "Wireless Regulatory domain: number",
    };
    EXPECT_EQ(registered, expected);
    const auto store = manager_->findProperty(row::kCertificateStore.guid, general_group::kGuid);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getName() + ": " + kind(store), "Certificate Store: text");
    EXPECT_EQ(store->getGroupName(), "General");
}

TEST_F(WirelessAdapterTest, TheCertificateStoreIsOnTheStorageCardWhenThereIsOne) {
    sim_ = std::make_unique<SimulatorProcess>();
    ASSERT_TRUE(sim_->ready());
    std::filesystem::create_directories(platform::fs::hostPath("/Storage_Card"));
    makeAdapter(nullptr);
    EXPECT_EQ(value(row::kCertificateStore.guid, general_group::kGuid), "/Storage_Card/CertificateStore");
    EXPECT_EQ(platform::fs::entryKind(platform::fs::hostPath("/Storage_Card/CertificateStore")),
              platform::fs::EntryKind::Directory);
}

TEST_F(WirelessAdapterTest, AStationConfigurationReportsConnectingThenConnected) {
    start();
    startMonitor();
    station("VORNE-LAB");
    submit();
    EXPECT_EQ(outcome(), "Connected");
    const auto statuses = status_->values();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "Connecting");
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Disconnected"), 0);
    EXPECT_EQ(value(row::kSubmittedWirelessConfigStatus.guid), "True");
    EXPECT_EQ(value(adapter_guid::kIsDhcpEnable), "True");
    EXPECT_EQ(system_->calls().front(), "enableDhcp GS2K_SD1");
    EXPECT_EQ(
        profileText(),
        R"({"STA": {"Authentication": "WPA2PSK","Encryption": "AES","Key": "AQIDBA==","KeyIndex": 1,"StaSSID": "VORNE-LAB"},"mode": "STA"})");
}

// The profile decides what the next connection joins and holds the network's secrets: only its
// owner reads it, whatever the umask (the process's; nothing else of this program runs meanwhile).
TEST_F(WirelessAdapterTest, TheProfileIsOwnerOnlyAndItsFoldersOwnerWritableUnderAnOpenUmask) {
    using platform::fs::testing::modeOf;
    const platform::fs::testing::ScopedUmask open(0);
    start();
    startMonitor();
    station("VORNE-LAB");
    submit();
    EXPECT_EQ(outcome(), "Connected");
    EXPECT_EQ(modeOf(platform::fs::hostPath(kWirelessProfilePath)), 0600u);
    EXPECT_EQ(modeOf(platform::fs::hostPath("/boot")), 0755u);
    EXPECT_EQ(modeOf(platform::fs::hostPath("/Store/CertificateStore")), 0755u);
}

namespace {

// The module's radio, with an address change that arrives as soon as the service has joined, before
// the call that started the service has returned.
class EagerRadio : public WirelessRadio {
public:
    explicit EagerRadio(std::function<void()> joined) : joined_(std::move(joined)) {}

    bool startService() override {
        const bool started = radio_.startService();
        if (started) joined_();
        return started;
    }
    bool stopService() override { return radio_.stopService(); }
    std::uint32_t serviceStatus() override { return radio_.serviceStatus(); }
    bool enable() override { return radio_.enable(); }
    bool disable() override { return radio_.disable(); }
    bool calibrate() override { return radio_.calibrate(); }
    bool setRegulatoryDomain(std::uint32_t domain) override { return radio_.setRegulatoryDomain(domain); }

private:
    GS2KWirelessRadio radio_;
    std::function<void()> joined_;
};

}  // namespace

TEST_F(WirelessAdapterTest, AConnectionSeenBeforeTheConfigurationCallReturnsEndsConnected) {
    sim_ = std::make_unique<SimulatorProcess>();
    ASSERT_TRUE(sim_->ready());
    auto radio = std::make_shared<EagerRadio>([this] {
        ASSERT_TRUE(waitUntil([&] { return system_->isConnected(kModuleAdapter); }));
        adapter_->update();
    });
    makeAdapter(radio);
    station("VORNE-LAB");
    submit();
    EXPECT_EQ(outcome(), "Connected");
    EXPECT_EQ(status_->values(), (std::vector<std::string>{"Connecting", "Connected"}));
    EXPECT_EQ(value(row::kWirelessConnectionStatus.guid), "Connected");
}

TEST_F(WirelessAdapterTest, AConnectionThatNeverComesReportsFailedAfterTheWait) {
    start({"--never-join"});
    adapter_->setConnectTimeout(300ms);
    startMonitor();
    station("VORNE-LAB");
    submit();
    EXPECT_EQ(outcome(), "Failed");
    EXPECT_EQ(status_->values().front(), "Connecting");
    // The configuration itself was applied.
    EXPECT_EQ(value(row::kSubmittedWirelessConfigStatus.guid), "True");
    EXPECT_NE(profileText().find("VORNE-LAB"), std::string::npos);
}

TEST_F(WirelessAdapterTest, TheAccessPointTakesItsOwnAddresses) {
    start();
    startMonitor();
    set(row::kConnectionMode.guid, "1");
    set(row::kApChannel.guid, "6");
    set(row::kApEncryptedPassphrase.guid, "c2VjcmV0");
    submit();
    EXPECT_EQ(outcome(), "Connected");
    EXPECT_EQ(status_->values().front(), "Connecting");
    EXPECT_EQ(value(adapter_guid::kIpAddress), "192.168.0.2");
    EXPECT_EQ(value(adapter_guid::kSubnetMask), "255.255.255.0");
    EXPECT_EQ(value(adapter_guid::kGateway), "192.168.0.1");
    EXPECT_EQ(value(adapter_guid::kIsDhcpEnable), "False");
    const auto calls = system_->calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "setGateway GS2K_SD1 192.168.0.1");
    EXPECT_EQ(calls[1], "setStaticAddress GS2K_SD1 192.168.0.2 255.255.255.0");
    EXPECT_EQ(
        profileText(),
        R"({"LAP": {"APAuthentication": 7,"APChannel": 6,"APCipher": 4,"APSSID": "DIRECT-VORNE","APWPAPassPhrase": "c2VjcmV0"},"mode": "LAP"})");
}

TEST_F(WirelessAdapterTest, TheEnterpriseMethodChoosesTheProfile) {
    start({"--never-join"});
    adapter_->setConnectTimeout(10ms);
    struct Case {
        const char* method;
        const char* member;  // in the station's settings
    };
    for (const Case& c : {Case{"peap", "\"UserName\": \"alice\""}, Case{"tls", "\"ClientKey\": \"me.key\""}}) {
        SCOPED_TRACE(c.method);
        station("Warehouse");
        set(row::kIsEnterpriseNetwork.guid, "True");
        set(row::kEap.guid, c.method);
        set(row::kEapUserName.guid, "alice");
        set(row::kClientKeyFile.guid, "me.key");
        status_->clear();
        submit();
        EXPECT_EQ(outcome(), "Failed");
        const std::string text = profileText();
        EXPECT_NE(text.find(std::string("\"EAP\": \"") + c.method + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(c.member), std::string::npos) << text;
        EXPECT_EQ(text.find("\"Key\""), std::string::npos) << text;
    }
}

TEST_F(WirelessAdapterTest, ConfigurationsThatCannotBeAppliedFailAndChangeNothing) {
    start();
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
    };
    const Case cases[] = {
        {"no mode", {{row::kConnectionMode.guid, "0"}}},
        {"unknown mode", {{row::kConnectionMode.guid, "3"}}},
        {"unknown enterprise method",
         {{row::kConnectionMode.guid, "2"}, {row::kIsEnterpriseNetwork.guid, "True"}, {row::kEap.guid, "PEAP"}}},
        {"access point address that does not parse",
         {{row::kConnectionMode.guid, "1"}, {row::kApIpAddress.guid, "192.168.0.300"}}},
        {"access point mask that does not parse",
         {{row::kConnectionMode.guid, "1"}, {row::kApIpAddress.guid, "192.168.0.2"}, {row::kApSubnetMask.guid, ""}}},
        {"access point gateway that does not parse",
         {{row::kConnectionMode.guid, "1"},
          {row::kApIpAddress.guid, "192.168.0.2"},
          {row::kApSubnetMask.guid, "255.255.255.0"},
          {row::kApGateway.guid, "192.168.0.x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [id, text] : c.settings) set(id, text);
        status_->clear();
        submit();
        EXPECT_EQ(outcome(), "Failed");
        EXPECT_EQ(value(row::kSubmittedWirelessConfigStatus.guid), "False");
        EXPECT_EQ(platform::fs::entryKind(platform::fs::hostPath(kWirelessProfilePath)),
                  platform::fs::EntryKind::Missing);
        EXPECT_TRUE(system_->calls().empty());
        EXPECT_EQ(value(adapter_guid::kIpAddress), "0.0.0.0");
    }
}

TEST_F(WirelessAdapterTest, AProfileThatCannotBeSavedFailsAndTheIpSettingsStay) {
    start({"--refuse-service=stop"});
    set(row::kConnectionMode.guid, "1");
    submit();
    EXPECT_EQ(outcome(), "Failed");
    EXPECT_EQ(value(row::kSubmittedWirelessConfigStatus.guid), "False");
    EXPECT_EQ(value(adapter_guid::kIpAddress), "192.168.0.2");
    EXPECT_EQ(platform::fs::entryKind(platform::fs::hostPath(kWirelessProfilePath)), platform::fs::EntryKind::Missing);
}

TEST_F(WirelessAdapterTest, AnIpSettingThatFailsCountsInTheStatus) {
    start();
    system_->failSetters();
    station("VORNE-LAB");
    submit();
    EXPECT_EQ(outcome(), "Failed");
    EXPECT_EQ(value(row::kSubmittedWirelessConfigStatus.guid), "False");
}

TEST_F(WirelessAdapterTest, TwoScansInARowNotifyTheirCompletionOnce) {
    start();
    ValueLog complete;
    complete.attach(property(row::kScanComplete.guid));
    set(row::kSubmitScan.guid, "True");
    ASSERT_TRUE(complete.waitFor("True"));
    EXPECT_EQ(listedNetworks(*manager_).size(), 5u);
    // The second scan finds no module, so its end shows in the emptied list.
    sim_->kill();
    set(row::kSubmitScan.guid, "True");
    EXPECT_TRUE(waitUntil([&] { return listedNetworks(*manager_).empty(); }));
    EXPECT_EQ(value(row::kScanComplete.guid), "True");
    EXPECT_EQ(complete.values(), std::vector<std::string>{"True"});
}

TEST_F(WirelessAdapterTest, DisablingStopsTheRadioAndDropsCommandsUntilEnabledAgain) {
    start();
    startMonitor();
    station("VORNE-LAB");
    submit();
    ASSERT_EQ(outcome(), "Connected");
    ValueLog complete;
    complete.attach(property(row::kEnableWirelessNetworkComplete.guid));

    set(row::kEnableWirelessNetwork.guid, "False");
    ASSERT_TRUE(complete.waitFor("True"));
    EXPECT_EQ(moduleReply("AT+WREGDOMAIN=?\r\n"), "error 21");  // the radio is off
    EXPECT_TRUE(status_->waitFor("Disconnected"));
    // Dropped while disabled.
    status_->clear();
    set(row::kSubmitScan.guid, "True");
    set(row::kCalibrateWirelessRadio.guid, "True");
    set(row::kWirelessRegulatoryDomain.guid, "2");
    submit();

    property(row::kEnableWirelessNetworkComplete.guid)->setValueString("False");
    set(row::kEnableWirelessNetwork.guid, "True");
    ASSERT_TRUE(waitUntil([&] { return value(row::kEnableWirelessNetworkComplete.guid) == "True"; }));
    EXPECT_EQ(value(row::kScanComplete.guid), "False");
    const auto statuses = status_->values();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Connecting"), 0);
    EXPECT_NE(moduleReply("AT+WREGDOMAIN=?\r\n").find("REG_DOMAIN=0"), std::string::npos);
    EXPECT_NE(moduleReply("AT+WLCALSTART=?\r\n").find("CALIBRATIONS=0"), std::string::npos);
    set(row::kSubmitScan.guid, "True");
    EXPECT_TRUE(waitUntil([&] { return value(row::kScanComplete.guid) == "True"; }));
    EXPECT_EQ(listedNetworks(*manager_).size(), 5u);
}

TEST_F(WirelessAdapterTest, TheRadioControlsRunWhereTheyAreSet) {
    start();
    set(row::kWirelessRegulatoryDomain.guid, "2");
    EXPECT_NE(moduleReply("AT+WREGDOMAIN=?\r\n").find("REG_DOMAIN=2"), std::string::npos);
    set(row::kWirelessRegulatoryDomain.guid, "257");  // its low byte would be domain 1
    EXPECT_NE(moduleReply("AT+WREGDOMAIN=?\r\n").find("REG_DOMAIN=2"), std::string::npos);
    set(row::kCalibrateWirelessRadio.guid, "True");
    EXPECT_NE(moduleReply("AT+WLCALSTART=?\r\n").find("CALIBRATIONS=1"), std::string::npos);
    EXPECT_EQ(value(row::kCalibrateWirelessRadio.guid), "True");
}

TEST_F(WirelessAdapterTest, DisconnectStopsTheConnectionService) {
    start();
    startMonitor();
    station("VORNE-LAB");
    submit();
    ASSERT_EQ(outcome(), "Connected");
    set(row::kDisconnect.guid, "True");
    EXPECT_TRUE(status_->waitFor("Disconnected"));
    EXPECT_EQ(value(adapter_guid::kIsConnected), "False");
}

TEST_F(WirelessAdapterTest, DestructionDuringTheWaitForAConnectionReturnsPromptly) {
    start({"--never-join"});
    station("VORNE-LAB");
    submit();
    ASSERT_TRUE(waitUntil([&] { return profileText().find("VORNE-LAB") != std::string::npos; }));
    const auto began = std::chrono::steady_clock::now();
    adapter_.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - began, kGenerous);  // far below the 120 s wait
}

TEST_F(WirelessAdapterTest, DestructionIsBoundedWhenTheModuleStopsAnswering) {
    start();
    sim_->pause();
    set(row::kSubmitScan.guid, "True");  // the scan waits for a driver that does not answer
    std::weak_ptr<PublishingPropertyManager> manager = manager_;
    auto complete = property(row::kScanComplete.guid);
    const auto began = std::chrono::steady_clock::now();
    adapter_.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - began, kGenerous);
    // The thread left running ends on its own once the driver is back, releasing what it held.
    manager_.reset();
    sim_->resume();
    EXPECT_TRUE(waitUntil([&] { return manager.expired(); }, 60s));
}
