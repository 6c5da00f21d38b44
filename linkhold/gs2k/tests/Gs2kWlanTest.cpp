/*
 * Tests the session API end to end against a simulator process: opening and its failures,
 * interface enumeration, calibration, regulatory domain, scans with awkward SSIDs, the
 * available-network list and radio state. The fixture starts a simulator, opens a session at
 * version 2 and checks the negotiated version. TearDown closes whatever session is still held, so
 * tests that close one themselves clear session_ first. moduleReply sends an AT command to the
 * module directly, so a test can confirm what reached it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "linkhold/gs2k/Gs2kWlan.h"
#include "linkhold/gs2k/tests/ModuleProbe.h"
#include "platform/ndis/Win32Error.h"
#include "platform/registry/Registry.h"
#include "tools/gs2k-sim/testing/SimulatorProcess.h"

using namespace linkhold;
using namespace linkhold::testing;
using gs2ksim::testing::SimulatorProcess;
namespace win32 = platform::ndis::win32;

namespace {

class Gs2kSessionTest : public ::testing::Test {
protected:
    // ASSERT inside a helper only leaves the helper; the test body goes on with session_ possibly
    // still null.
    void start(const std::vector<std::string>& arguments = {}) {
        sim_ = std::make_unique<SimulatorProcess>(arguments);
        ASSERT_TRUE(sim_->ready());
        std::uint32_t version = 0;
        ASSERT_EQ(gs2kOpenHandle(2, nullptr, &version, &session_), win32::Success);
        EXPECT_EQ(version, kGs2kNegotiatedVersion);
    }
    // The session is closed before the simulator stops, so the close still has a driver to talk
    // to.
    void TearDown() override {
        if (session_ != nullptr) gs2kCloseHandle(session_);
        sim_.reset();
    }

    // The output error is optional; the list is returned wrapped, or empty when the call failed.
    NetworkList networks(std::uint32_t* error = nullptr) {
        Gs2kAvailableNetworkList* list = nullptr;
        std::uint32_t result = gs2kGetAvailableNetworkList(session_, nullptr, 3, nullptr, &list);
        if (error != nullptr) *error = result;
        return NetworkList(list);
    }
    // Sends the radio record under the opcode the session treats as its own.
    std::uint32_t radio(std::uint32_t state) {
        Gs2kRadioState record{4, state, state};
        return gs2kSetRadioState(session_, nullptr, kGs2kRadioStateOpcode, sizeof record, &record, nullptr);
    }
    std::uint32_t scanFor(const std::string& ssid, std::uint32_t length) {
        Gs2kSsid name;
        // The copy is capped at the SSID buffer, but the length is set separately, so a case can
        // claim 33 bytes over a 32-byte name.
        std::memcpy(name.ssid, ssid.data(), std::min<std::size_t>(ssid.size(), sizeof name.ssid));
        name.length = length;
        return gs2kScan(session_, nullptr, &name, nullptr, nullptr);
    }

    std::unique_ptr<SimulatorProcess> sim_;
    Gs2kSession* session_ = nullptr;
};

}  // namespace

TEST_F(Gs2kSessionTest, OpensEnumeratesAndCloses) {
    start();
    Gs2kInterfaceInfoList* raw = nullptr;
    ASSERT_EQ(gs2kEnumInterfaces(session_, nullptr, &raw), win32::Success);
    InterfaceList list(raw);
    ASSERT_EQ(list->numberOfItems, 1u);
    EXPECT_EQ(list->index, 0u);
    const Gs2kInterfaceInfo& info = list->items()[0];
    EXPECT_EQ(std::u16string(info.description), u"GS2K_SD1");
    EXPECT_EQ(info.state, kGs2kInterfacePresent);
    EXPECT_EQ(info.interfaceGuid.data1, 0x8d7c6b5au);  // as the driver reports it

    EXPECT_EQ(gs2kCloseHandle(session_), win32::Success);
    // Cleared so that TearDown does not close the session a second time.
    Gs2kSession* closed = session_;
    session_ = nullptr;

    // A closed session is refused by every operation.
    Gs2kAvailableNetworkList* networks = nullptr;
    Gs2kRadioState on;
    // Every call on the closed session, and a close of null, reports an invalid handle.
    EXPECT_EQ(gs2kCloseHandle(closed), win32::InvalidHandle);
    EXPECT_EQ(gs2kEnumInterfaces(closed, nullptr, &raw), win32::InvalidHandle);
    EXPECT_EQ(gs2kScan(closed, nullptr, nullptr, nullptr, nullptr), win32::InvalidHandle);
    EXPECT_EQ(gs2kGetAvailableNetworkList(closed, nullptr, 3, nullptr, &networks), win32::InvalidHandle);
    EXPECT_EQ(gs2kSetRadioState(closed, nullptr, 4, sizeof on, &on, nullptr), win32::InvalidHandle);
    EXPECT_EQ(gs2kCalibrate(closed), win32::InvalidHandle);
    EXPECT_EQ(gs2kSetRegulatoryDomain(closed, 1), win32::InvalidHandle);
    EXPECT_EQ(gs2kCloseHandle(nullptr), win32::InvalidHandle);
    EXPECT_EQ(networks, nullptr);
}

// For every failure the open must write null to the session and leave the version at 0.
TEST(Gs2kOpenHandle, FailsWithoutAModuleAndLeavesNoSession) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;  // empty: no simulator at all
        bool simulator;
        std::uint32_t error;
    } cases[] = {
        {"no driver", {}, false, win32::InvalidParameter},
        {"another adapter", {"--adapter=eth9"}, true, win32::AccessDenied},
        {"a name that only begins like the module's", {"--adapter=GS2K_SD10"}, true, win32::AccessDenied},
        {"no registry keys", {"--no-registry"}, true, win32::InvalidHandle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SimulatorProcess> sim;
        if (c.simulator) {
            sim = std::make_unique<SimulatorProcess>(c.arguments);
            ASSERT_TRUE(sim->ready());
        } else {
            ::setenv("PRINTER_DEVICE_DIR", "/nonexistent-device-folder", 1);
        }
        // A non-null value beforehand shows that the open itself writes null.
        Gs2kSession* session = reinterpret_cast<Gs2kSession*>(0x1);
        std::uint32_t version = 0;
        EXPECT_EQ(gs2kOpenHandle(2, nullptr, &version, &session), c.error);
        EXPECT_EQ(session, nullptr);
        EXPECT_EQ(version, 0u);
        ::unsetenv("PRINTER_DEVICE_DIR");
    }
    // A null session out-pointer is refused.
    EXPECT_EQ(gs2kOpenHandle(2, nullptr, nullptr, nullptr), win32::InvalidParameter);
}

TEST_F(Gs2kSessionTest, CalibrationAndRegulatoryDomainReachTheModule) {
    start();
    EXPECT_EQ(gs2kCalibrate(session_), win32::Success);
    // Querying the module directly confirms that the calibration ran there.
    EXPECT_NE(moduleReply("AT+WLCALSTART=?\r\n").find("CALIBRATIONS=1"), std::string::npos);

    EXPECT_EQ(gs2kSetRegulatoryDomain(session_, 2), win32::Success);
    // Out of range as a whole: 257 would be domain 1 if its low byte were taken.
    EXPECT_EQ(gs2kSetRegulatoryDomain(session_, 3), win32::InvalidParameter);
    EXPECT_EQ(gs2kSetRegulatoryDomain(session_, 257), win32::InvalidParameter);
    EXPECT_NE(moduleReply("AT+WREGDOMAIN=?\r\n").find("REG_DOMAIN=2"), std::string::npos);
    EXPECT_EQ(gs2kSetRegulatoryDomain(session_, 0), win32::Success);
    EXPECT_NE(moduleReply("AT+WREGDOMAIN=?\r\n").find("REG_DOMAIN=0"), std::string::npos);
}

// Each simulator answers ERROR to commands starting with the case's prefix, which shows which
// operation sends which command. Calibration fails on either calibration command, and the list
// fetch fails on none of them.
TEST(Gs2kCommands, ErrorRepliesBecomeErrorCodes) {
    struct Case {
        const char* prefix;
        std::uint32_t calibrate, domain, scan, list;
    } cases[] = {
        {"AT+WLCALERASE", win32::BadCommand, win32::Success, win32::Success, win32::Success},
        {"AT+WLCALSTART", win32::BadCommand, win32::Success, win32::Success, win32::Success},
        {"AT+WREGDOMAIN", win32::Success, win32::BadCommand, win32::Success, win32::Success},
        {"AT+WS", win32::Success, win32::Success, win32::NotEnoughMemory, win32::Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        SimulatorProcess sim({std::string("--error-reply=") + c.prefix});
        ASSERT_TRUE(sim.ready());
        Gs2kSession* session = nullptr;
        ASSERT_EQ(gs2kOpenHandle(2, nullptr, nullptr, &session), win32::Success);
        EXPECT_EQ(gs2kCalibrate(session), c.calibrate);
        EXPECT_EQ(gs2kSetRegulatoryDomain(session, 1), c.domain);
        EXPECT_EQ(gs2kScan(session, nullptr, nullptr, nullptr, nullptr), c.scan);
        Gs2kAvailableNetworkList* list = nullptr;
        EXPECT_EQ(gs2kGetAvailableNetworkList(session, nullptr, 3, nullptr, &list), c.list);
        // Called even when the list is null.
        gs2kFreeMemory(list);
        EXPECT_EQ(gs2kCloseHandle(session), win32::Success);
    }
}

TEST_F(Gs2kSessionTest, ScansWithOddNetworkNames) {
    start({"--odd-ssids"});
    // The reply's lines name networks "ERROR", "BOOKS,OK" and "DISCONNECT ME": only its last line
    // ends it, with success.
    EXPECT_EQ(gs2kScan(session_, nullptr, nullptr, nullptr, nullptr), win32::Success);

    struct Case {
        std::string ssid;
        std::uint32_t length;
        std::uint32_t error;
    } cases[] = {
        {"Guest", 5, win32::Success},
        {"a:b:c", 5, win32::Success},
        {"VORNE-LAB,2", 11, win32::Success},  // sent quoted
        {"0123456789abcdef0123456789ABCDEF", 32, win32::Success},
        {"", 0, win32::Success},
        {"Say \"hi\"", 8, win32::InvalidParameter},
        {"x\r\nAT+WREGDOMAIN=1", 19, win32::InvalidParameter},
        {"esc\x1bO", 5, win32::InvalidParameter},
        {"0123456789abcdef0123456789ABCDEF", 33, win32::InvalidParameter},
    };
    for (const Case& c : cases) EXPECT_EQ(scanFor(c.ssid, c.length), c.error) << c.ssid;
    // The domain is still 0, so the CR LF case never got its injected command to the module.
    EXPECT_NE(moduleReply("AT+WREGDOMAIN=?\r\n").find("REG_DOMAIN=0"), std::string::npos);
}

TEST_F(Gs2kSessionTest, AvailableNetworksAreTheDriversList) {
    start({"--odd-ssids"});
    std::uint32_t error = 0;
    NetworkList list = networks(&error);
    ASSERT_EQ(error, win32::Success);
    ASSERT_TRUE(list);
    std::vector<std::string> names;
    std::map<std::string, const Gs2kAvailableNetwork*> byName;
    for (std::uint32_t i = 0; i < list->numberOfItems; ++i) {
        names.push_back(ssidOf(list->items()[i]));
        byName[names.back()] = &list->items()[i];
    }
    // The list keeps the driver's order and duplicates; "Guest" appears twice.
    EXPECT_EQ(names,
              (std::vector<std::string>{"VORNE-LAB", "Guest", "Warehouse", "OldRouter", "Printer-Direct", "Guest",
                                        "Say \"hi\"", "a:b:c", "VORNE-LAB:5G", "", "ERROR", "BOOKS,OK", "DISCONNECT ME",
                                        "  lead", "0123456789abcdef0123456789ABCDEF", "Caf\xc3\xa9"}));

    struct Expected {
        const char* ssid;
        std::uint32_t quality, bssType, authentication, cipher;
        std::int32_t secured;
    } expected[] = {
        {"VORNE-LAB", 100, kGs2kBssInfrastructure, 7, 4, 1},
        {"Warehouse", 82, kGs2kBssInfrastructure, 6, 4, 1},
        {"OldRouter", 26, kGs2kBssInfrastructure, 1, 257, 1},
        {"Printer-Direct", 92, kGs2kBssIndependent, 4, 2, 1},
        {"", 72, kGs2kBssInfrastructure, 7, 4, 1},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.ssid);
        // byName keeps the last of duplicate names, which is why "Guest" is checked by index
        // below.
        const Gs2kAvailableNetwork* n = byName.at(e.ssid);
        EXPECT_EQ(n->signalQuality, e.quality);
        EXPECT_EQ(n->bssType, e.bssType);
        EXPECT_EQ(n->defaultAuthAlgorithm, e.authentication);
        EXPECT_EQ(n->defaultCipherAlgorithm, e.cipher);
        EXPECT_EQ(n->securityEnabled, e.secured);
    }
    EXPECT_EQ(list->items()[1].securityEnabled, 0);  // "Guest" is open

    Gs2kAvailableNetworkList* raw = nullptr;
    // A null output pointer, like a null session, reports an invalid handle.
    EXPECT_EQ(gs2kGetAvailableNetworkList(session_, nullptr, 3, nullptr, nullptr), win32::InvalidHandle);
    EXPECT_EQ(gs2kGetAvailableNetworkList(nullptr, nullptr, 3, nullptr, &raw), win32::InvalidHandle);
}

TEST_F(Gs2kSessionTest, ALongListGrowsTheRequestBuffer) {
    // Six networks and 60 more: the list no longer fits the first buffer, and the driver asks for a
    // larger one until it does. Only its first 50 lines are read.
    start({"--networks=60"});
    std::uint32_t error = 0;
    NetworkList list = networks(&error);
    ASSERT_EQ(error, win32::Success);
    // 45 items: the six fixed networks and 39 of the added ones, the last of which is net-038.
    ASSERT_EQ(list->numberOfItems, 45u);
    EXPECT_EQ(ssidOf(list->items()[0]), "VORNE-LAB");
    EXPECT_EQ(ssidOf(list->items()[44]), "net-038");
}

TEST_F(Gs2kSessionTest, RadioStateIsStoredAndPowersTheModule) {
    start();
    // 99 stands for "nothing stored", since the value is only overwritten when the key exists.
    auto storedState = [] {
        auto db = registry::Database::open(registry::Database::defaultFile());
        registry::Key key;
        std::uint32_t value = 99;
        if (registry::Key::open(db, registry::Hive::LocalMachine,
                                L"SYSTEM\\CurrentControlSet\\Control\\Power\\State\\WiFiDevice", registry::Access::Read,
                                key) == registry::Status::Ok)
            key.queryDword(L"GS2K_SD1", value);
        return value;
    };

    Gs2kRadioState off{4, kGs2kRadioOff, kGs2kRadioOff};
    // An opcode other than 4 succeeds without storing anything. A short record and a null record
    // are refused, and nothing is stored either.
    EXPECT_EQ(gs2kSetRadioState(session_, nullptr, 3, sizeof off, &off, nullptr), win32::Success);  // not ours
    EXPECT_EQ(storedState(), 99u);
    EXPECT_EQ(gs2kSetRadioState(session_, nullptr, 4, sizeof off - 1, &off, nullptr), win32::InvalidParameter);
    EXPECT_EQ(gs2kSetRadioState(session_, nullptr, 4, sizeof off, nullptr, nullptr), win32::InvalidParameter);
    EXPECT_EQ(storedState(), 99u);

    EXPECT_EQ(radio(kGs2kRadioOff), win32::Success);
    EXPECT_EQ(storedState(), 0u);
    // With the radio off, calibration fails and the list fetch reports no memory, until the radio
    // is turned on again.
    EXPECT_EQ(gs2kCalibrate(session_), win32::BadCommand);
    std::uint32_t error = 0;
    EXPECT_FALSE(networks(&error));
    EXPECT_EQ(error, win32::NotEnoughMemory);

    EXPECT_EQ(radio(kGs2kRadioOn), win32::Success);
    EXPECT_EQ(storedState(), 1u);
    EXPECT_EQ(gs2kCalibrate(session_), win32::Success);
    EXPECT_TRUE(networks());
}

TEST_F(Gs2kSessionTest, SpiModulePowersItsOwnAdapter) {
    sim_ = std::make_unique<SimulatorProcess>(std::vector<std::string>{"--adapter=GS2K_SPI1"});
    ASSERT_TRUE(sim_->ready());
    ASSERT_EQ(gs2kOpenHandle(2, nullptr, nullptr, &session_), win32::Success);
    EXPECT_EQ(radio(kGs2kRadioOff), win32::Success);
    // On an SPI adapter the radio state is applied to that adapter's own module, which answers
    // with an error while off.
    EXPECT_EQ(moduleReply("AT+WLCALSTART=?\r\n", "GS2K_SPI1"), "error 21");  // the module is off
    EXPECT_EQ(radio(kGs2kRadioOn), win32::Success);
    EXPECT_EQ(gs2kCalibrate(session_), win32::Success);
}
