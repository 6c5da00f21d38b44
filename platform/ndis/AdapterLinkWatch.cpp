#include "platform/ndis/AdapterLinkWatch.h"

#include <cstring>

#include "platform/ndis/DeviceNames.h"
#include "platform/ndis/Win32Error.h"

namespace platform::ndis {

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kLinkNotifications = kNotifyMediaConnect | kNotifyMediaDisconnect;
constexpr std::uint32_t kQueueMessages = 50;
// A driver that takes longer than this to take the request is asked again later.
constexpr std::chrono::milliseconds kRequestTimeout = 2000ms;

}  // namespace

AdapterLinkWatch::AdapterLinkWatch(Callback callback)
    : callback_(std::move(callback)), device_(kNdisUioDevice), thread_([this] { run(); }) {}

AdapterLinkWatch::~AdapterLinkWatch() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        if (queue_) queue_->close();
    }
    wake_.notify_all();
    thread_.join();
}

void AdapterLinkWatch::run() {
    std::chrono::milliseconds delay = ControlDevice::kFirstRetryDelay;
    for (;;) {
        std::shared_ptr<MessageQueue> queue = MessageQueue::create(kQueueMessages, sizeof(DeviceNotification));
        {
            std::lock_guard guard(lock_);
            if (stopping_) return;
            queue_ = queue;
        }
        if (queue && requestNotification(device_, kLinkNotifications, queue.get(), kRequestTimeout) == win32::Success) {
            delay = ControlDevice::kFirstRetryDelay;
            follow(*queue);
            // The driver is gone, and with it every link it had.
            for (const std::string& adapter : std::set<std::string>(connected_)) report({adapter, false, std::nullopt});
        }
        {
            std::lock_guard guard(lock_);
            queue_.reset();
        }
        if (!pause(delay)) return;
        delay = std::min(delay * 2, ControlDevice::kMaxRetryDelay);
    }
}

void AdapterLinkWatch::follow(MessageQueue& queue) {
    DeviceNotification message;
    auto buffer = std::span(reinterpret_cast<std::uint8_t*>(&message), sizeof message);
    for (;;) {
        message = DeviceNotification();
        MessageQueue::ReadResult read = queue.read(buffer);
        if (read.status == MessageQueue::ReadStatus::TooLarge) continue;
        if (read.status != MessageQueue::ReadStatus::Message) return;
        if (read.bytes < kNotificationHeaderBytes) continue;
        message.deviceName[sizeof message.deviceName - 1] = '\0';
        AdapterLinkChange change;
        change.adapter = message.deviceName;
        if (change.adapter.empty()) continue;
        if (message.notificationType == kNotifyMediaConnect) {
            change.connected = true;
            if (message.statusBufferBytes >= sizeof(MediaConnectLease) &&
                read.bytes >= kNotificationHeaderBytes + sizeof(MediaConnectLease)) {
                MediaConnectLease lease;
                std::memcpy(&lease, message.statusBuffer, sizeof lease);
                change.lease = lease;
            }
        } else if (message.notificationType != kNotifyMediaDisconnect) {
            continue;
        }
        report(change);
    }
}

void AdapterLinkWatch::report(const AdapterLinkChange& change) {
    if (change.connected)
        connected_.insert(change.adapter);
    else
        connected_.erase(change.adapter);
    callback_(change);
}

bool AdapterLinkWatch::pause(std::chrono::milliseconds delay) {
    std::unique_lock guard(lock_);
    return !wake_.wait_for(guard, delay, [this] { return stopping_; });
}

}  // namespace platform::ndis
