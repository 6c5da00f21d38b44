#pragma once
// Test helper: the component behind a stream device. Listens on the device's socket in a private
// device folder (PRINTER_DEVICE_DIR points at it while the peer lives) and accepts one connection.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/fs/tests/TempFolder.h"

namespace platform::device::testing {

class DevicePeer {
public:
    explicit DevicePeer(const std::string& socketName = "PRN0") {
        ::setenv("PRINTER_DEVICE_DIR", folder_.c_str(), 1);
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = folder_ + "/" + socketName;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listener_, 4), 0);
    }
    ~DevicePeer() {
        closeConnection();
        ::close(listener_);
        ::unsetenv("PRINTER_DEVICE_DIR");
    }
    DevicePeer(const DevicePeer&) = delete;
    DevicePeer& operator=(const DevicePeer&) = delete;

    // The connection of the device opened last (waits for it).
    int accept() {
        if (connection_ < 0) connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return connection_;
    }
    void closeConnection() {
        if (connection_ >= 0) ::close(connection_);
        connection_ = -1;
    }
    bool sendAll(const void* data, std::size_t count) {
        const char* bytes = static_cast<const char*>(data);
        while (count > 0) {
            ssize_t n = ::send(accept(), bytes, count, MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes += n;
            count -= static_cast<std::size_t>(n);
        }
        return true;
    }
    std::string receive(std::size_t count) {
        std::string data(count, '\0');
        ssize_t n = ::recv(accept(), data.data(), count, MSG_WAITALL);
        data.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return data;
    }
    const std::string& folder() const { return folder_; }

private:
    platform::fs::testing::TempFolder temp_{"printer-dev"};
    std::string folder_ = temp_.string();
    int listener_ = -1;
    int connection_ = -1;
};

}  // namespace platform::device::testing
