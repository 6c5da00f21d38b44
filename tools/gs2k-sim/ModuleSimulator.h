#pragma once
// The GS2K Wi-Fi module as the printer's programs meet it: its NDIS driver behind "UIO1:" (AT
// commands and their replies, the driver's scan list, the adapter binding, notifications, device
// power) and its connection service behind "GCM1:" (start, stop, status), which joins the network
// that "\boot\WirelessProfile.json" names.
//
// Threading contract: the request handlers run on the device connections' threads, the join and
// status timer on a thread of its own; one lock guards the module's state.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ndis/peer/ControlServer.h"

namespace gs2ksim {

struct SimNetwork {
    std::string bssid;
    std::string ssid;
    int channel = 1;
    bool adhoc = false;
    int rssi = -50;
    std::string security;
};

struct SimOptions {
    std::string adapter = "GS2K_SD1";
    std::vector<std::string> errorPrefixes;  // AT commands answered with ERROR ("all": every one)
    bool neverJoin = false;
    std::chrono::milliseconds joinDelay{0};
    bool oddSsids = false;
    int extraNetworks = 0;
    bool refuseStart = false;
    bool refuseStop = false;
    std::chrono::milliseconds statusEvery{0};  // 0: no periodic media-specific notifications
};

// The networks the module sees.
std::vector<SimNetwork> simNetworks(const SimOptions& options);
// The driver's scan list: two heading lines, one network a line in fixed columns, three closing lines.
std::string driverScanList(const std::vector<SimNetwork>& networks);

class ModuleSimulator {
public:
    explicit ModuleSimulator(SimOptions options);
    ~ModuleSimulator();
    ModuleSimulator(const ModuleSimulator&) = delete;
    ModuleSimulator& operator=(const ModuleSimulator&) = delete;

    platform::ndis::peer::ControlAnswer driverRequest(int connection, platform::ndis::ControlRequest& request);
    void driverConnectionClosed(int connection);
    platform::ndis::peer::ControlAnswer serviceRequest(platform::ndis::ControlRequest& request);

private:
    struct Queue {
        int fd = -1;
        std::uint32_t mask = 0;
    };

    platform::ndis::peer::ControlAnswer queryOid(platform::ndis::ControlRequest& request);
    platform::ndis::peer::ControlAnswer binding(const platform::ndis::ControlRequest& request);
    platform::ndis::peer::ControlAnswer notificationRequest(int connection, platform::ndis::ControlRequest& request);
    platform::ndis::peer::ControlAnswer power(const platform::ndis::ControlRequest& request);
    std::string atReply(const std::string& text);
    bool answersWithError(const std::string& command) const;
    void notifyLocked(std::uint32_t type);
    // False when the queue's reader is gone.
    bool notifyOneLocked(Queue& queue, std::uint32_t type);
    void scheduleJoinLocked();
    void disassociateLocked();
    void timerLoop();

    const SimOptions options_;
    const std::vector<SimNetwork> networks_;

    std::mutex lock_;
    std::condition_variable wake_;
    std::map<int, Queue> queues_;
    bool radioOn_ = true;
    bool serviceOn_ = false;
    bool associated_ = false;
    bool accessPoint_ = false;  // the network joined (or to join) is an access point of the module's own
    std::optional<std::chrono::steady_clock::time_point> joinAt_;
    std::uint32_t regulatoryDomain_ = 0;
    int calibrations_ = 0;
    bool stopping_ = false;
    std::thread timer_;
};

}  // namespace gs2ksim
