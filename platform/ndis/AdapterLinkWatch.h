#pragma once
// Stand-in for what the platform's network stack learns from an adapter's driver on the printer:
// whether the adapter has a link (a Wi-Fi module joined to a network, or an access point of its
// own). The watch asks the driver behind "UIO1:" for its media connect and disconnect
// notifications and hands every change to its callback, with the lease the driver reports on a
// connect. A driver that goes away takes its adapters' links with it: each adapter it had
// reported is handed on as disconnected, and the watch asks again, with the device's back-off,
// until a driver answers.
//
// Threading contract: the callback runs on the watch's own thread, one change at a time, never
// after the destructor has returned. The destructor stops the thread within a bounded time.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/ndis/NdisUio.h"

namespace platform::ndis {

struct AdapterLinkChange {
    std::string adapter;
    bool connected = false;
    std::optional<MediaConnectLease> lease;  // on a connect that came with one
};

class AdapterLinkWatch {
public:
    using Callback = std::function<void(const AdapterLinkChange&)>;

    explicit AdapterLinkWatch(Callback callback);
    ~AdapterLinkWatch();
    AdapterLinkWatch(const AdapterLinkWatch&) = delete;
    AdapterLinkWatch& operator=(const AdapterLinkWatch&) = delete;

private:
    void run();
    // Reads the queue's notifications until the driver lets it go or the watch stops.
    void follow(MessageQueue& queue);
    void report(const AdapterLinkChange& change);
    bool pause(std::chrono::milliseconds delay);

    Callback callback_;
    ControlDevice device_;
    std::set<std::string> connected_;  // the watch thread's own
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::shared_ptr<MessageQueue> queue_;  // the one being read, closed to stop
    std::thread thread_;
};

}  // namespace platform::ndis
