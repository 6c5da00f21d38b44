#include "framework/socket/TcpConnector.h"

std::unique_ptr<WindowsTCPClientSocket> TcpConnector::connect(const IPv4Address& address, std::uint16_t port) {
    auto socket = std::make_unique<WindowsTCPClientSocket>(address, port);
    if (!socket->connected()) return nullptr;
    return socket;
}
