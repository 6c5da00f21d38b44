#pragma once
// A blocking TCP client stream that connects in its constructor and never reconnects; the object
// exists whether or not the connection was made, and connected() tells which.
//
// Threading contract: one reader thread beside writers serialised by their owner; close() may come
// from any thread and wakes a blocked reader.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "framework/socket/Socket.h"
#include "platform/socket/Connection.h"

class WindowsTCPClientSocket : public Socket {
public:
    // How long the connect waits for a peer that does not answer (one whose host is down or whose
    // listener is swamped), in place of the host's retries of a few minutes.
    static constexpr std::chrono::milliseconds kConnectTimeout{3000};

    WindowsTCPClientSocket(const IPv4Address& peerAddress, std::uint16_t peerPort,
                           std::chrono::milliseconds connectTimeout = kConnectTimeout);
    ~WindowsTCPClientSocket() override;

    // Receives until count bytes have arrived: count, or fewer when the peer closed part-way; -1 on
    // a temporary failure, -2 when the connection is broken or the peer closed before any byte.
    int read(void* buffer, int count) override { return readAtLeast(buffer, count, count); }
    int readAtLeast(void* buffer, int minimum, int capacity) override;
    // One send of the whole range: the bytes accepted, -1 on a temporary failure, -2 when broken.
    int write(const void* data, int count) override;
    void close() override;

    bool connected() const { return connected_.load(); }

private:
    platform::socket::Connection connection_;
    std::atomic<bool> connected_{false};
};
