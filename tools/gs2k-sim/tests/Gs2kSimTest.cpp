/*
 * Each test runs a real gs2k-sim process and talks to it through the same driver and service
 * devices a program would use. Every case starts its own SimulatorProcess, which sets up a scratch
 * printer root. The case writes the wireless profile there when it needs one and only then opens a
 * ModuleUser, so registering the notification queue happens against that running simulator.
 * Command-line switches shape how the simulator joins, refuses and replies. moduleReply asks AT
 * commands directly and checks the raw text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "platform/fs/PrinterFileSystem.h"
#include "platform/ndis/DeviceNames.h"
#include "platform/ndis/NdisUio.h"
#include "platform/ndis/ServiceControl.h"
#include "platform/ndis/Win32Error.h"
#include "tools/gs2k-sim/testing/ModuleQuery.h"
#include "tools/gs2k-sim/testing/SimulatorProcess.h"

using namespace platform::ndis;
using gs2ksim::testing::moduleReply;
using gs2ksim::testing::SimulatorProcess;
using namespace std::chrono_literals;

namespace {

// A program's view of the module: the driver with its notifications, and the connection service.
class ModuleUser {
public:
    // The queue holds up to 50 messages, each the size of one DeviceNotification, so
    // notification() can read whole records into its buffer. A failed registration is recorded
    // with EXPECT and construction carries on.
    ModuleUser() : queue_(MessageQueue::create(50, sizeof(DeviceNotification))) {
        EXPECT_EQ(requestNotification(driver_, 0x7c, queue_.get()), win32::Success);
    }

    // Sends a service control code with no input or output and keeps only the Win32 error, such as
    // win32::Success or win32::GenFailure as the tests below compare.
    std::uint32_t service(std::uint32_t code) { return serviceDevice_.control(code, {}, {}).error; }
    std::uint32_t serviceState() {
        std::uint8_t state[4] = {};
        ControlResult result = serviceDevice_.control(kIoctlServiceStatus, {}, state);
        // This all-ones word is what is reported when the call fails or returns anything but
        // exactly four bytes.
        std::uint32_t word = 0xFFFFFFFF;
        if (result.error == win32::Success && result.bytesReturned == 4) std::memcpy(&word, state, 4);
        return word;
    }
    std::uint32_t operStatus() {
        AdapterBinding binding;
        // Queries binding 0 of the driver; a failed query reports 0 instead of a status.
        return queryBinding(driver_, 0, binding) == win32::Success ? binding.operStatus : 0;
    }
    // The next notification of that kind within the time, if one comes.
    std::optional<DeviceNotification> notification(std::uint32_t type, std::chrono::milliseconds within) {
        // The deadline is fixed once, so messages of other types read and dropped along the way do
        // not stretch the overall wait.
        auto deadline = std::chrono::steady_clock::now() + within;
        DeviceNotification message;
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // A negative remainder ends the wait; a remainder of exactly 0 still makes one read.
            if (left.count() < 0) return std::nullopt;
            auto read = queue_->read(std::span(reinterpret_cast<std::uint8_t*>(&message), sizeof message), left);
            // A timeout or any other non-message outcome ends the search with nothing; a message
            // of another type is consumed and the loop reads again.
            if (read.status != MessageQueue::ReadStatus::Message) return std::nullopt;
            if (message.notificationType == type) return message;
        }
    }

private:
    ControlDevice driver_{kNdisUioDevice};
    ControlDevice serviceDevice_{kConnectionService};
    std::shared_ptr<MessageQueue> queue_;
};

// Writes to the printer path mapped under the current PRINTER_ROOT, so it must be called while a
// SimulatorProcess has that variable set. ASSERT_TRUE here ends only this helper, not the calling
// test.
void writeProfile(const std::string& text) {
    std::string path = platform::fs::hostPath("\\boot\\WirelessProfile.json");
    ASSERT_TRUE(platform::fs::ensureParentFolder(path));
    std::ofstream(path, std::ios::binary) << text;
}

// Upper bound for waits on events that must happen; a passing test moves on as soon as they
// arrive.
constexpr auto kGenerous = 30s;
// How long a join that must not happen is waited for.
constexpr auto kNoJoinWindow = 300ms;

}  // namespace

// The service starts Off and turns On whatever the profile holds. Only a joinable profile brings a
// MediaConnect notification naming GS2K_SD1 and operStatus Up; a stop then brings MediaDisconnect
// and Down. Cases that must not join are watched only for the short window.
TEST(Gs2kSim, ServiceJoinsTheNetworkOfTheProfile) {
    struct Case {
        const char* what;
        const char* profile;  // null: no profile file
        bool joins;
    } cases[] = {
        {"station of a visible network", R"({"STA":{"StaSSID":"VORNE-LAB","Authentication":7},"mode":"STA"})", true},
        {"access point", R"({"LAP":{"APSSID":"DIRECT-VORNE","APChannel":1},"mode":"LAP"})", true},
        {"station of a network out of range", R"({"STA":{"StaSSID":"Elsewhere"},"mode":"STA"})", false},
        {"no profile", nullptr, false},
        {"a profile that does not parse", "{\"mode\":", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Constructed inside the loop, so each case gets a fresh root and a profile from one case
        // never reaches the next. The destructor runs on continue or a failed ASSERT as well.
        SimulatorProcess sim;
        ASSERT_TRUE(sim.ready());
        if (c.profile != nullptr) writeProfile(c.profile);
        ModuleUser user;
        EXPECT_EQ(user.serviceState(), kServiceStateOff);
        EXPECT_EQ(user.service(kIoctlServiceStart), win32::Success);
        EXPECT_EQ(user.serviceState(), kServiceStateOn);
        if (!c.joins) {
            EXPECT_FALSE(user.notification(kNotifyMediaConnect, kNoJoinWindow));
            EXPECT_EQ(user.operStatus(), kOperStatusDown);
            continue;
        }
        auto connect = user.notification(kNotifyMediaConnect, kGenerous);
        ASSERT_TRUE(connect);
        EXPECT_STREQ(connect->deviceName, "GS2K_SD1");
        EXPECT_EQ(user.operStatus(), kOperStatusUp);

        EXPECT_EQ(user.service(kIoctlServiceStop), win32::Success);
        EXPECT_TRUE(user.notification(kNotifyMediaDisconnect, kGenerous));
        EXPECT_EQ(user.serviceState(), kServiceStateOff);
        EXPECT_EQ(user.operStatus(), kOperStatusDown);
    }
}

TEST(Gs2kSim, SlowAndNeverJoin) {
    const char* profile = R"({"STA":{"StaSSID":"Guest"},"mode":"STA"})";
    {
        SimulatorProcess sim({"--join-delay-ms=400"});
        ASSERT_TRUE(sim.ready());
        writeProfile(profile);
        ModuleUser user;
        // The time is taken before the start request, so the measured span cannot come out shorter
        // than the simulator's delay.
        auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(user.service(kIoctlServiceStart), win32::Success);
        EXPECT_TRUE(user.notification(kNotifyMediaConnect, kGenerous));
        EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
    }
    {
        SimulatorProcess sim({"--never-join"});
        ASSERT_TRUE(sim.ready());
        writeProfile(profile);
        ModuleUser user;
        ASSERT_EQ(user.service(kIoctlServiceStart), win32::Success);
        EXPECT_EQ(user.serviceState(), kServiceStateOn);
        EXPECT_FALSE(user.notification(kNotifyMediaConnect, kNoJoinWindow));
    }
    {
        // A stop before the join delay has passed: no join follows.
        SimulatorProcess sim({"--join-delay-ms=200"});
        ASSERT_TRUE(sim.ready());
        writeProfile(profile);
        ModuleUser user;
        ASSERT_EQ(user.service(kIoctlServiceStart), win32::Success);
        ASSERT_EQ(user.service(kIoctlServiceStop), win32::Success);
        // Waits past the 200 ms delay plus the no-join window, so a join that the stop failed to
        // cancel would have arrived by then.
        EXPECT_FALSE(user.notification(kNotifyMediaConnect, 200ms + kNoJoinWindow));
    }
}

// Each block starts its own simulator with different switches. A refused stop fails with
// GenFailure and leaves the service On. With error replies, the named commands (or all of them)
// end in ERROR rather than OK, after the echoed command. A query to an adapter the simulator does
// not serve gets error 87.
TEST(Gs2kSim, SwitchesForRefusalsAndErrorReplies) {
    {
        SimulatorProcess sim({"--refuse-service=stop"});
        ASSERT_TRUE(sim.ready());
        ModuleUser user;
        EXPECT_EQ(user.service(kIoctlServiceStart), win32::Success);
        EXPECT_EQ(user.service(kIoctlServiceStop), win32::GenFailure);
        EXPECT_EQ(user.serviceState(), kServiceStateOn);
    }
    {
        SimulatorProcess sim({"--error-reply=AT+WS", "--error-reply=AT+WREGDOMAIN"});
        ASSERT_TRUE(sim.ready());
        EXPECT_EQ(moduleReply("AT+WS=,,\r\n"), "AT+WS=,,\r\n\r\nERROR\r\n");
        EXPECT_EQ(moduleReply("AT+WREGDOMAIN=1\r\n"), "AT+WREGDOMAIN=1\r\n\r\nERROR\r\n");
        EXPECT_EQ(moduleReply("AT+WLCALERASE\r\n"), "AT+WLCALERASE\r\n\r\nOK\r\n");
        EXPECT_EQ(moduleReply("AT+WLCALERASE\r\n", "GS2K_SPI1"), "error 87");  // not its adapter
    }
    {
        SimulatorProcess sim({"--error-reply=all"});
        ASSERT_TRUE(sim.ready());
        EXPECT_EQ(moduleReply("AT+WLCALERASE\r\n"), "AT+WLCALERASE\r\n\r\nERROR\r\n");
    }
}

// With --odd-ssids, a scan for a name lists only the matching entries plus a count. A quoted name
// holding a comma and "OK" still counts as one network. An empty name reports 16. An unknown
// command gets INVALID INPUT.
TEST(Gs2kSim, ScanCommandNamesOneNetworkOrAll) {
    SimulatorProcess sim({"--odd-ssids"});
    ASSERT_TRUE(sim.ready());
    EXPECT_EQ(moduleReply("AT+WS=Guest,,\r\n"),
              "AT+WS=Guest,,\r\n"
              "00:1a:2b:00:00:02, Guest, 1, INFRA, -70, NONE\r\n"
              "00:1a:2b:00:00:06, Guest, 11, INFRA, -50, NONE\r\n"
              "No.Of AP Found:2\r\nOK\r\n");
    EXPECT_NE(moduleReply("AT+WS=\"BOOKS,OK\",,\r\n").find("No.Of AP Found:1\r\n"), std::string::npos);
    EXPECT_NE(moduleReply("AT+WS=,,\r\n").find("No.Of AP Found:16\r\n"), std::string::npos);
    EXPECT_EQ(moduleReply("AT+NOSUCH\r\n"), "AT+NOSUCH\r\n\r\nINVALID INPUT\r\n");
}
