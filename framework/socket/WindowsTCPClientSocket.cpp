#include "framework/socket/WindowsTCPClientSocket.h"

#include <cerrno>

namespace {

bool isTemporary(int error, bool sending) {
    return error == ECONNABORTED || error == ETIMEDOUT || (sending && error == ENOBUFS);
}

}  // namespace

WindowsTCPClientSocket::WindowsTCPClientSocket(const IPv4Address& peerAddress, std::uint16_t peerPort,
                                               std::chrono::milliseconds connectTimeout)
    : Socket(peerAddress, peerPort) {
    int error = 0;
    int fd = platform::socket::connectTcp(peerAddress.address(), peerPort, error, connectTimeout);
    connection_.adopt(fd);
    connected_.store(fd >= 0);
}

WindowsTCPClientSocket::~WindowsTCPClientSocket() {
    close();
}

int WindowsTCPClientSocket::readAtLeast(void* buffer, int minimum, int capacity) {
    if (minimum < 0 || capacity < minimum) return StreamBroken;
    platform::socket::Transfer t =
        connection_.receiveAtLeast(buffer, static_cast<std::size_t>(minimum), static_cast<std::size_t>(capacity));
    if (t.error == 0 && !t.closed && (t.bytes > 0 || minimum == 0)) return static_cast<int>(t.bytes);
    // Bytes that came before a failure are dropped: the frame they belong to is lost anyway.
    if (!t.closed && isTemporary(t.error, false)) return StreamTemporaryFailure;
    connected_.store(false);
    return StreamBroken;
}

int WindowsTCPClientSocket::write(const void* data, int count) {
    if (count < 0) return StreamBroken;
    platform::socket::Transfer t = connection_.sendAll(data, static_cast<std::size_t>(count));
    // Bytes that left before a failure are reported, so that a retry never sends them twice.
    if ((t.error == 0 && !t.closed) || t.bytes > 0) return static_cast<int>(t.bytes);
    if (!t.closed && isTemporary(t.error, true)) return StreamTemporaryFailure;
    connected_.store(false);
    return StreamBroken;
}

void WindowsTCPClientSocket::close() {
    connected_.store(false);
    connection_.close();
}
