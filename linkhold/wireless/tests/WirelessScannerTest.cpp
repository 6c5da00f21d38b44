// The list of visible networks: how a refresh adds, updates and withdraws groups (with scans that
// the test gives), and the GS2K scanner against the module simulator.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/props/PublishingPropertyManager.h"
#include "framework/props/StringProperty.h"
#include "framework/props/tests/TempPrinterRoot.h"
#include "linkhold/wireless/GS2KWirelessScanner.h"
#include "linkhold/wireless/tests/ListedNetworks.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "tools/gs2k-sim/testing/SimulatorProcess.h"

using namespace linkhold;
using namespace linkhold::testing;
using gs2ksim::testing::SimulatorProcess;
using namespace std::chrono_literals;

namespace {

ScanResult seen(const std::string& ssid, unsigned quality, const std::string& authentication = "WPA2PSK",
                const std::string& encryption = "AES", bool enterprise = false) {
    return {ssid, authentication, encryption, quality, enterprise};
}

std::vector<std::string> ssidsOf(const std::vector<ScanResult>& results) {
    std::vector<std::string> ssids;
    for (const ScanResult& r : results) ssids.push_back(r.ssid);
    return ssids;
}

class NetworkListTest : public TempPrinterRoot {
protected:
    void SetUp() override {
        TempPrinterRoot::SetUp();
        manager = std::make_shared<PublishingPropertyManager>(factory, 251, 251, L"\\Store\\ListTest.ini",
                                                              L"\\Store\\ListTestOverride.ini");
    }
    void TearDown() override {
        manager.reset();
        TempPrinterRoot::TearDown();
    }

    std::shared_ptr<ThreadFactory> factory = std::make_shared<ThreadFactory>(253);
    std::shared_ptr<PublishingPropertyManager> manager;
};

}  // namespace

TEST_F(NetworkListTest, NetworksAreAddedUpdatedAndWithdrawnAsTheyComeAndGo) {
    ScriptedScanner scanner(manager);
    scanner.refreshWith({seen("Bravo", 40), seen("Alpha", 90, "OPEN", "NONE")});
    EXPECT_EQ(listedNetworks(*manager), (std::map<std::string, ListedNetwork>{
                                            {"Alpha", listedAs("Alpha", "OPEN", "NONE", 90, false)},
                                            {"Bravo", listedAs("Bravo", "WPA2PSK", "AES", 40, false)},
                                        }));
    EXPECT_EQ(ssidsOf(scanner.results()), (std::vector<std::string>{"Alpha", "Bravo"}));

    auto quality = manager->findProperty(wireless_property::kSignalQuality.guid, "Bravo");
    ASSERT_TRUE(quality);
    int notified = 0;
    quality->addSubscriber([&](std::shared_ptr<Property>) { ++notified; });

    scanner.refreshWith({seen("Charlie", 10), seen("Bravo", 70, "WPA2", "TKIP", true)});
    EXPECT_EQ(listedNetworks(*manager), (std::map<std::string, ListedNetwork>{
                                            {"Bravo", listedAs("Bravo", "WPA2", "TKIP", 70, true)},
                                            {"Charlie", listedAs("Charlie", "WPA2PSK", "AES", 10, false)},
                                        }));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(manager->findProperty(wireless_property::kSignalQuality.guid, "Bravo"),
              quality);  // the same property, updated
    PropertyList alphaGroup;
    manager->getGroupProperties(alphaGroup, "Alpha");
    EXPECT_TRUE(alphaGroup.empty());

    scanner.refreshWith({seen("Charlie", 10), seen("Bravo", 70, "WPA2", "TKIP", true)});
    EXPECT_EQ(notified, 1);  // nothing changed

    scanner.refreshWith({});  // a failed scan
    EXPECT_TRUE(listedNetworks(*manager).empty());
    PropertyList all;
    manager->getAllProperties(all);
    for (const auto& p : all) EXPECT_NE(p->getGroupGUID(), kAllSsidsGroup) << p->propertyKey();
}

TEST_F(NetworkListTest, OfOneNameTheStrongestIsKeptAndTheFirstOfEqualOnes) {
    ScriptedScanner scanner(manager);
    scanner.refreshWith({seen("Guest", 40, "OPEN", "NONE"), seen("Guest", 60, "WPAPSK", "TKIP"),
                         seen("Guest", 60, "WPA2PSK", "AES"), seen("Guest", 20, "SHARED", "WEP")});
    EXPECT_EQ(listedNetworks(*manager),
              (std::map<std::string, ListedNetwork>{{"Guest", listedAs("Guest", "WPAPSK", "TKIP", 60, false)}}));
    ASSERT_EQ(scanner.results().size(), 1u);
}

TEST_F(NetworkListTest, OddNamesKeepToTheirOwnGroups) {
    ScriptedScanner scanner(manager);
    const std::string notUtf8 = "bad\xff\xfe";
    scanner.refreshWith({seen("VORNE-LAB", 100), seen("VORNE-LAB:5G", 50), seen("a:b:c", 30), seen("100%", 20),
                         seen("Say \"hi\"", 10), seen("", 90), seen(notUtf8, 80)});
    const std::map<std::string, ListedNetwork> expected = {
        {"VORNE-LAB", listedAs("VORNE-LAB", "WPA2PSK", "AES", 100, false)},
        {"VORNE-LAB:5G", listedAs("VORNE-LAB:5G", "WPA2PSK", "AES", 50, false, "VORNE-LAB%3A5G")},
        {"a:b:c", listedAs("a:b:c", "WPA2PSK", "AES", 30, false, "a%3Ab%3Ac")},
        {"100%", listedAs("100%", "WPA2PSK", "AES", 20, false, "100%25")},
        {"Say \"hi\"", listedAs("Say \"hi\"", "WPA2PSK", "AES", 10, false)},
    };
    EXPECT_EQ(listedNetworks(*manager), expected);

    // The network whose name holds another's and a colon goes without taking the other's group.
    scanner.refreshWith({seen("VORNE-LAB", 100), seen("a:b:c", 30), seen("100%", 20), seen("Say \"hi\"", 10)});
    auto rest = expected;
    rest.erase("VORNE-LAB:5G");
    EXPECT_EQ(listedNetworks(*manager), rest);

    scanner.refreshWith({seen("VORNE-LAB", 100)});
    EXPECT_EQ(listedNetworks(*manager),
              (std::map<std::string, ListedNetwork>{{"VORNE-LAB", expected.at("VORNE-LAB")}}));
}

TEST_F(NetworkListTest, ANameThatIsTheGroupOfOtherPropertiesIsNotListedAndLeavesThemAlone) {
    // The wireless adapter's own settings use the list's GUIDs in the adapter's group.
    auto setting = makeStringProperty("WPA2PSK", wireless_property::kAuthentication.guid, "Authentication",
                                      "AdapterGS2K_SD1", "AdapterGS2K_SD1");
    ASSERT_TRUE(manager->addPersistentProperty(setting));
    ScriptedScanner scanner(manager);
    scanner.refreshWith({seen("AdapterGS2K_SD1", 50, "OPEN", "NONE"), seen("Guest", 40)});
    EXPECT_EQ(listedNetworks(*manager).count("AdapterGS2K_SD1"), 0u);
    EXPECT_EQ(listedNetworks(*manager).count("Guest"), 1u);
    scanner.refreshWith({seen("AdapterGS2K_SD1", 60, "SHARED", "WEP")});
    EXPECT_EQ(setting->getValue(), "WPA2PSK");
    scanner.refreshWith({});
    EXPECT_EQ(manager->findProperty(wireless_property::kAuthentication.guid, "AdapterGS2K_SD1"), setting);
}

TEST_F(NetworkListTest, ANewScannerTakesOverTheListedNetworks) {
    {
        ScriptedScanner first(manager);
        first.refreshWith({seen("Alpha", 10), seen("Bravo", 20)});
    }
    // The list stays while no scanner exists.
    EXPECT_EQ(listedNetworks(*manager).size(), 2u);
    ScriptedScanner second(manager);
    second.refreshWith({seen("Bravo", 80), seen("Delta", 5)});
    EXPECT_EQ(listedNetworks(*manager), (std::map<std::string, ListedNetwork>{
                                            {"Bravo", listedAs("Bravo", "WPA2PSK", "AES", 80, false)},
                                            {"Delta", listedAs("Delta", "WPA2PSK", "AES", 5, false)},
                                        }));
}

namespace {

class ModuleScannerTest : public NetworkListTest {
protected:
    void start(const std::vector<std::string>& arguments = {}) {
        // The simulator's printer root stands in for the one the list test made.
        sim_ = std::make_unique<SimulatorProcess>(arguments);
        ASSERT_TRUE(sim_->ready());
        scanner_ = makeGS2KWirelessScanner(manager);
    }
    void TearDown() override {
        scanner_.reset();
        sim_.reset();
        NetworkListTest::TearDown();
    }

    platform::ipc::testing::ScopedIpcPrefix ipc_;
    std::unique_ptr<SimulatorProcess> sim_;
    std::unique_ptr<GS2KWirelessScanner> scanner_;
};

}  // namespace

TEST_F(ModuleScannerTest, TheModulesNetworksAreListedWithTheirSecurity) {
    start();
    scanner_->refresh();
    EXPECT_EQ(listedNetworks(*manager), (std::map<std::string, ListedNetwork>{
                                            {"Guest", listedAs("Guest", "OPEN", "NONE", 100, false)},
                                            {"OldRouter", listedAs("OldRouter", "OPEN", "WEP", 26, false)},
                                            {"Printer-Direct", listedAs("Printer-Direct", "WPAPSK", "TKIP", 92, false)},
                                            {"VORNE-LAB", listedAs("VORNE-LAB", "WPA2PSK", "AES", 100, false)},
                                            {"Warehouse", listedAs("Warehouse", "WPA2", "AES", 82, true)},
                                        }));
    EXPECT_EQ(ssidsOf(scanner_->results()),
              (std::vector<std::string>{"Guest", "OldRouter", "Printer-Direct", "VORNE-LAB", "Warehouse"}));
}

TEST_F(ModuleScannerTest, OddNamesFromTheModuleAreListedApart) {
    start({"--odd-ssids"});
    scanner_->refresh();
    const auto listed = listedNetworks(*manager);
    EXPECT_EQ(listed.size(), 5u + 9u);  // every name but the hidden network's
    EXPECT_EQ(listed.count(""), 0u);
    EXPECT_EQ(listed.at("VORNE-LAB"), listedAs("VORNE-LAB", "WPA2PSK", "AES", 100, false));
    EXPECT_EQ(listed.at("VORNE-LAB:5G").group, "VORNE-LAB%3A5G");
    EXPECT_EQ(listed.at("a:b:c").group, "a%3Ab%3Ac");
    for (const char* name : {"Say \"hi\"", "ERROR", "BOOKS,OK", "DISCONNECT ME", "  lead",
                             "0123456789abcdef0123456789ABCDEF", "Caf\xc3\xa9"})
        EXPECT_EQ(listed.count(name), 1u) << name;
}

TEST_F(ModuleScannerTest, AScanTheModuleRefusesListsNothing) {
    start({"--error-reply=AT+WS"});
    scanner_->refresh();
    EXPECT_TRUE(listedNetworks(*manager).empty());
}

TEST_F(ModuleScannerTest, AModuleThatWentWithdrawsTheWholeList) {
    start();
    scanner_->refresh();
    ASSERT_EQ(listedNetworks(*manager).size(), 5u);
    sim_->kill();
    scanner_->refresh();
    EXPECT_TRUE(listedNetworks(*manager).empty());
}

TEST_F(ModuleScannerTest, AScanWaitsForTheScanOfAnotherProcess) {
    start();
    auto other = platform::ipc::NamedMutex::createOrOpen(kScanMutexName);
    ASSERT_TRUE(other.valid());
    std::atomic<bool> released{false};
    std::atomic<bool> releasedBeforeScan{false};
    // Held by another thread, as another process's scanner would hold it.
    std::thread holder([&] {
        ASSERT_TRUE(holds(other.lock()));
        std::thread scan([&] {
            scanner_->refresh();
            releasedBeforeScan = released.load();
        });
        // Long enough for a scanner that did not wait to be done; a slow machine only makes the
        // test weaker, never wrong.
        std::this_thread::sleep_for(300ms);
        released = true;
        other.unlock();
        scan.join();
    });
    holder.join();
    EXPECT_TRUE(releasedBeforeScan);
    EXPECT_EQ(listedNetworks(*manager).size(), 5u);
}
