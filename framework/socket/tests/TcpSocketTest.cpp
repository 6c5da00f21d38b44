#include "framework/socket/TcpConnector.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "framework/socket/testing/SwampedListener.h"

namespace {

// A TCP listener on 127.0.0.1 with a port of the kernel's choosing.
class LoopbackPeer {
public:
    LoopbackPeer() : listener_(sockettest::listenOnLoopback(4, port_)) {}
    ~LoopbackPeer() {
        closeConnection();
        ::close(listener_);
    }

    std::uint16_t port() const { return port_; }
    int accept() {
        if (connection_ < 0) connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return connection_;
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(::send(accept(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    std::string receive(std::size_t count) {
        std::string bytes(count, '\0');
        ssize_t n = ::recv(accept(), bytes.data(), count, MSG_WAITALL);
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return bytes;
    }
    void closeConnection() {
        if (connection_ >= 0) ::close(connection_);
        connection_ = -1;
    }

private:
    std::uint16_t port_ = 0;
    int listener_ = -1;
    int connection_ = -1;
};

const IPv4Address kLoopback("127.0.0.1");

std::size_t openDescriptors() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{}));
}

}  // namespace

TEST(TcpConnector, ConnectsAndRecordsThePeer) {
    LoopbackPeer peer;
    TcpConnector connector;
    auto socket = connector.connect(kLoopback, peer.port());
    ASSERT_TRUE(socket);
    EXPECT_TRUE(socket->connected());
    EXPECT_EQ(socket->peerAddress().address(), kLoopback.address());
    EXPECT_EQ(socket->peerPort(), peer.port());

    EXPECT_EQ(socket->write("ping", 4), 4);
    EXPECT_EQ(peer.receive(4), "ping");
    peer.send("pong");
    char reply[4];
    EXPECT_EQ(socket->read(reply, 4), 4);
    EXPECT_EQ(std::string(reply, 4), "pong");
}

TEST(TcpConnector, NoListenerGivesNullAndLeaksNoDescriptor) {
    std::uint16_t port;
    {
        LoopbackPeer closedPeer;
        port = closedPeer.port();
    }
    std::size_t before = openDescriptors();
    TcpConnector connector;
    EXPECT_EQ(connector.connect(kLoopback, port), nullptr);
    WindowsTCPClientSocket failed(kLoopback, port);
    EXPECT_FALSE(failed.connected());
    char byte;
    EXPECT_EQ(failed.read(&byte, 1), StreamBroken);
    EXPECT_EQ(failed.write("x", 1), StreamBroken);
    EXPECT_EQ(openDescriptors(), before);
}

TEST(TcpConnector, APeerThatNeverAnswersIsGivenUpWithinTheConnectTimeOut) {
    sockettest::SwampedListener peer;
    ASSERT_TRUE(peer.full());
    std::size_t before = openDescriptors();
    auto attempt = std::async(std::launch::async, [&] { return TcpConnector().connect(kLoopback, peer.port()); });
    // The host alone retries for over two minutes; the time-out is a few seconds.
    ASSERT_EQ(attempt.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(attempt.get(), nullptr);
    EXPECT_EQ(openDescriptors(), before);
}

TEST(WindowsTCPClientSocket, ReadCompletesTheCountAcrossSegments) {
    LoopbackPeer peer;
    WindowsTCPClientSocket socket(kLoopback, peer.port());
    ASSERT_TRUE(socket.connected());
    std::string payload(4 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
    std::thread sender([&] {
        for (std::size_t at = 0; at < payload.size(); at += 65536) peer.send(payload.substr(at, 65536));
    });
    std::vector<char> received(payload.size());
    EXPECT_EQ(socket.read(received.data(), static_cast<int>(received.size())), static_cast<int>(payload.size()));
    sender.join();
    EXPECT_EQ(std::memcmp(received.data(), payload.data(), payload.size()), 0);
}

TEST(WindowsTCPClientSocket, PeerClosingPartWayGivesThePartThenBroken) {
    LoopbackPeer peer;
    WindowsTCPClientSocket socket(kLoopback, peer.port());
    peer.send("12345678");
    peer.closeConnection();
    char buffer[20];
    EXPECT_EQ(socket.read(buffer, 20), 8);
    EXPECT_EQ(std::string(buffer, 8), "12345678");
    EXPECT_TRUE(socket.connected());
    EXPECT_EQ(socket.read(buffer, 20), StreamBroken);
    EXPECT_FALSE(socket.connected());
}

TEST(WindowsTCPClientSocket, CloseWakesABlockedReader) {
    LoopbackPeer peer;
    WindowsTCPClientSocket socket(kLoopback, peer.port());
    peer.accept();
    auto reader = std::async(std::launch::async, [&] {
        char buffer[16];
        return socket.read(buffer, 16);
    });
    // The reader may not have blocked yet when close() comes; either way it must end broken.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    socket.close();
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(reader.get(), StreamBroken);
    EXPECT_FALSE(socket.connected());
    EXPECT_EQ(socket.write("x", 1), StreamBroken);
}
