#include "platform/device/StreamDevice.h"
#include "platform/device/tests/DevicePeer.h"

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using platform::device::StreamDevice;
using platform::device::testing::DevicePeer;

namespace {

// Whether a thread of this process sleeps in the kernel (as a blocked recv does).
bool isSleeping(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

}  // namespace

TEST(StreamDevicePath, NamesMapToSocketsInTheDeviceFolder) {
    ::setenv("PRINTER_DEVICE_DIR", "/run/printer-dev", 1);
    EXPECT_EQ(platform::device::devicePath("PRN0:"), "/run/printer-dev/PRN0");
    EXPECT_EQ(platform::device::devicePath("GCM1"), "/run/printer-dev/GCM1");
    for (const char* bad : {"", ":", "..:", "../PRN0:", "a/b:", "a\\b:"})
        EXPECT_EQ(platform::device::devicePath(bad), "") << bad;

    ::unsetenv("PRINTER_DEVICE_DIR");
    ::setenv("PRINTER_ROOT", "/srv/printer", 1);
    EXPECT_EQ(platform::device::devicePath("PRN0:"), "/srv/printer/dev/PRN0");
    ::unsetenv("PRINTER_ROOT");
}

TEST(StreamDevice, MissingDeviceFailsEveryReadAndWrite) {
    DevicePeer peer("OTHER");
    StreamDevice device("PRN0:");
    char byte = 0;
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.handle(), platform::device::InvalidHandle);
    EXPECT_EQ(device.read(&byte, 1), -1);
    EXPECT_EQ(device.write(&byte, 1), -1);
    device.close();
    EXPECT_EQ(device.read(&byte, 1), -1);
}

TEST(StreamDevice, ReadCompletesFourMebibytesSentInPieces) {
    DevicePeer peer;
    StreamDevice device("PRN0:");
    ASSERT_TRUE(device.isOpen());
    ASSERT_GE(peer.accept(), 0);

    const std::size_t size = 4u << 20;
    std::vector<unsigned char> sent(size);
    for (std::size_t i = 0; i < size; ++i) sent[i] = static_cast<unsigned char>(i * 7 + (i >> 12));
    std::thread writer([&] {
        for (std::size_t at = 0; at < size; at += 100000)
            peer.sendAll(sent.data() + at, std::min<std::size_t>(100000, size - at));
    });
    std::vector<unsigned char> received(size);
    long n = device.read(received.data(), size);
    writer.join();
    EXPECT_EQ(n, static_cast<long>(size));
    EXPECT_TRUE(received == sent);
}

TEST(StreamDevice, ReadAfterPeerEndedReturnsWhatArrived) {
    DevicePeer peer;
    StreamDevice device("PRN0:");
    ASSERT_TRUE(peer.sendAll("abc", 3));
    peer.closeConnection();
    char buffer[8] = {};
    EXPECT_EQ(device.read(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer), "abc");
    EXPECT_EQ(device.read(buffer, sizeof buffer), 0);
}

TEST(StreamDevice, WriteReachesPeerAndFailsQuietlyOnceItIsGone) {
    DevicePeer peer;
    StreamDevice device("PRN0:");
    EXPECT_EQ(device.write("hello", 5), 5);
    EXPECT_EQ(peer.receive(5), "hello");

    peer.closeConnection();
    // No SIGPIPE ends the process; the first write may still be taken by the kernel.
    long result = 0;
    for (int i = 0; i < 100 && result >= 0; ++i) result = device.write("x", 1);
    EXPECT_EQ(result, -1);
}

TEST(StreamDevice, CloseWakesBlockedReader) {
    DevicePeer peer;
    StreamDevice device("PRN0:");
    ASSERT_GE(peer.accept(), 0);
    ASSERT_TRUE(peer.sendAll("ab", 2));  // part of what the reader waits for

    std::promise<pid_t> readerId;
    auto result = std::async(std::launch::async, [&] {
        readerId.set_value(static_cast<pid_t>(::syscall(SYS_gettid)));
        char buffer[16];
        return device.read(buffer, sizeof buffer);
    });
    pid_t tid = readerId.get_future().get();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!isSleeping(tid) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();

    device.close();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(result.get(), -1);
    EXPECT_FALSE(device.isOpen());
}

TEST(StreamDevice, ReadAndWriteRunAtOnce) {
    DevicePeer peer;
    StreamDevice device("PRN0:");
    ASSERT_GE(peer.accept(), 0);
    auto reading = std::async(std::launch::async, [&] {
        char buffer[4] = {};
        long n = device.read(buffer, 4);
        return std::make_pair(n, std::string(buffer, 4));
    });
    EXPECT_EQ(device.write("ping", 4), 4);
    EXPECT_EQ(peer.receive(4), "ping");
    ASSERT_TRUE(peer.sendAll("pong", 4));
    EXPECT_EQ(reading.get(), std::make_pair(4L, std::string("pong")));
}
