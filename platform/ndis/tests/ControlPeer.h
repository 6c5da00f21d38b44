#pragma once
// Test helper: the driver behind a control device, in a private device folder (PRINTER_DEVICE_DIR
// points at it while the peer lives), answering every request with the handler.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/fs/tests/TempFolder.h"
#include "platform/ndis/peer/ControlServer.h"

namespace platform::ndis::testing {

using peer::ControlAnswer;

class ControlPeer {
public:
    using Handler = std::function<ControlAnswer(ControlRequest&)>;

    ControlPeer(const std::string& socketName, Handler handler)
        : ControlPeer(socketName,
                      [handler = std::move(handler)](int, ControlRequest& request) { return handler(request); }) {}
    // The handler also learns the connection a request came on (numbered from 1).
    ControlPeer(const std::string& socketName, peer::ControlServer::Handler handler) : server_(std::move(handler)) {
        ::setenv("PRINTER_DEVICE_DIR", folder_.c_str(), 1);
        EXPECT_TRUE(server_.listen(folder_ + "/" + socketName));
    }
    ~ControlPeer() {
        server_.stop();
        ::unsetenv("PRINTER_DEVICE_DIR");
    }
    ControlPeer(const ControlPeer&) = delete;
    ControlPeer& operator=(const ControlPeer&) = delete;

private:
    platform::fs::testing::TempFolder temp_{"printer-ndis"};
    std::string folder_ = temp_.string();
    peer::ControlServer server_;
};

}  // namespace platform::ndis::testing
