#include "platform/ndis/AdapterLinkWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/fs/tests/TempFolder.h"
#include "platform/ndis/Win32Error.h"
#include "platform/ndis/peer/ControlServer.h"

using namespace platform::ndis;
using platform::ndis::peer::ControlAnswer;
using namespace std::chrono_literals;

namespace {

// A driver that tells a new reader the link state it was started with, as the module's driver does.
class LinkDriver {
public:
    LinkDriver(const std::string& socket, bool connected)
        : server_([this, connected](int, ControlRequest& request) {
              if (request.code != kIoctlRequestNotification || request.passedHandle < 0)
                  return ControlAnswer{win32::Success, {}, true};
              DeviceNotification message;
              message.notificationType = connected ? kNotifyMediaConnect : kNotifyMediaDisconnect;
              std::strcpy(message.deviceName, "GS2K_SD1");
              std::size_t size = kNotificationHeaderBytes;
              if (connected) {
                  MediaConnectLease lease;
                  ::inet_pton(AF_INET, "203.0.113.77", &lease.address);
                  std::memcpy(message.statusBuffer, &lease, sizeof lease);
                  message.statusBufferBytes = sizeof lease;
                  size += sizeof lease;
              }
              ::send(request.passedHandle, &message, size, MSG_NOSIGNAL);
              // Kept, as a driver keeps the queue it was handed; closed when the driver goes.
              std::lock_guard guard(lock_);
              queues_.push_back(request.passedHandle);
              request.passedHandle = -1;
              return ControlAnswer{win32::Success, {}, true};
          }) {
        EXPECT_TRUE(server_.listen(socket));
    }
    ~LinkDriver() {
        server_.stop();
        for (int fd : queues_) ::close(fd);
    }

private:
    std::mutex lock_;
    std::vector<int> queues_;
    peer::ControlServer server_;
};

class Changes {
public:
    void add(const AdapterLinkChange& change) {
        std::lock_guard guard(lock_);
        seen_.push_back(change);
        wake_.notify_all();
    }
    // The count-th change (from 1), once it came.
    std::optional<AdapterLinkChange> wait(std::size_t count) {
        std::unique_lock guard(lock_);
        if (!wake_.wait_for(guard, 30s, [&] { return seen_.size() >= count; })) return std::nullopt;
        return seen_[count - 1];
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<AdapterLinkChange> seen_;
};

}  // namespace

TEST(AdapterLinkWatch, FollowsTheDriverThroughItsRestartsAndLosesTheLinkWithIt) {
    const platform::fs::testing::TempFolder temp("printer-ndis");
    const std::string folder = temp.string();
    ::setenv("PRINTER_DEVICE_DIR", folder.c_str(), 1);
    const std::string socket = folder + "/UIO1";
    {
        Changes changes;
        // Started before any driver listens.
        AdapterLinkWatch watch([&](const AdapterLinkChange& change) { changes.add(change); });
        {
            LinkDriver driver(socket, true);
            auto joined = changes.wait(1);
            ASSERT_TRUE(joined);
            EXPECT_EQ(joined->adapter, "GS2K_SD1");
            EXPECT_TRUE(joined->connected);
            ASSERT_TRUE(joined->lease);
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &joined->lease->address, text, sizeof text);
            EXPECT_STREQ(text, "203.0.113.77");
        }
        auto gone = changes.wait(2);
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->adapter, "GS2K_SD1");
        EXPECT_FALSE(gone->connected);

        LinkDriver restarted(socket, false);
        auto found = changes.wait(3);
        ASSERT_TRUE(found);
        EXPECT_FALSE(found->connected);
        EXPECT_FALSE(found->lease);
    }
    ::unsetenv("PRINTER_DEVICE_DIR");
}
