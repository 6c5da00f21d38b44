#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/fs/tests/TempFolder.h"
#include "platform/ndis/ControlDevice.h"
#include "platform/ndis/DevicePower.h"
#include "platform/ndis/NdisUio.h"
#include "platform/ndis/Win32Error.h"
#include "platform/ndis/tests/ControlPeer.h"

using namespace platform::ndis;
using platform::ndis::peer::ControlAnswer;
using platform::ndis::testing::ControlPeer;
using namespace std::chrono_literals;

namespace {

std::vector<std::uint8_t> bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::uint32_t word(const std::vector<std::uint8_t>& data, std::size_t at = 0) {
    std::uint32_t value = 0;
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

}  // namespace

TEST(ControlDevice, AMissingDeviceRefusesEveryRequest) {
    ControlPeer peer("UIO1", [](ControlRequest&) { return ControlAnswer{}; });
    ControlDevice device("NDS0:");
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.control(1, {}, {}).error, win32::InvalidHandle);
}

TEST(ControlDevice, OutputBufferIsInAndOut) {
    ControlRequest seen;
    ControlPeer peer("UIO1", [&](ControlRequest& request) {
        seen = request;
        return ControlAnswer{win32::InvalidUserBuffer, bytes("answer")};
    });
    ControlDevice device("UIO1:");
    ASSERT_TRUE(device.isOpen());
    std::vector<std::uint8_t> input = bytes("in");
    std::vector<std::uint8_t> output = bytes("prefilled-output");
    ControlResult result = device.control(0x120804, input, output);
    EXPECT_EQ(result.error, win32::InvalidUserBuffer);
    EXPECT_EQ(result.bytesReturned, 6u);
    EXPECT_EQ(std::string(output.begin(), output.end()), "answerled-output");
    EXPECT_EQ(seen.code, 0x120804u);
    EXPECT_EQ(seen.input, bytes("in"));
    EXPECT_EQ(seen.output, bytes("prefilled-output"));
    EXPECT_EQ(seen.passedHandle, -1);
}

TEST(ControlDevice, ABrokenOrOutOfStepAnswerDropsTheConnectionAndTheNextRequestGoesOnAFreshOne) {
    struct Case {
        const char* what;
        ControlAnswer answer;
        std::uint32_t error;
    } cases[] = {
        {"no answer", {0, {}, false}, win32::Timeout},
        {"more than the output buffer holds", {0, bytes("12345"), true}, win32::GenFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mutex lock;
        std::vector<int> connections;
        ControlPeer peer("UIO1", [&](int connection, ControlRequest& request) {
            std::lock_guard guard(lock);
            connections.push_back(connection);
            return request.code == 7 ? c.answer : ControlAnswer{0, bytes("ok"), true};
        });
        ControlDevice device("UIO1:");
        std::vector<std::uint8_t> output(4);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(device.control(7, {}, output, 200ms).error, c.error);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
        // A late answer on the old connection can never be taken for this one's.
        ControlResult next = device.control(8, {}, output);
        EXPECT_EQ(next.error, win32::Success);
        EXPECT_EQ(std::vector<std::uint8_t>(output.begin(), output.begin() + next.bytesReturned), bytes("ok"));
        std::lock_guard guard(lock);
        ASSERT_EQ(connections.size(), 2u);
        EXPECT_NE(connections[0], connections[1]);
    }
}

TEST(ControlDevice, FindsItsDriverWhenItComesLaterAndAgainAfterItRestarts) {
    const platform::fs::testing::TempFolder temp("printer-ndis");
    const std::string folder = temp.string();
    ::setenv("PRINTER_DEVICE_DIR", folder.c_str(), 1);
    auto answer = [](int, ControlRequest&) { return ControlAnswer{0, bytes("ok"), true}; };
    std::vector<std::uint8_t> output(4);
    {
        ControlDevice device("UIO1:");
        EXPECT_EQ(device.control(7, {}, output).error, win32::InvalidHandle);
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            peer::ControlServer driver(answer);
            ASSERT_TRUE(driver.listen(folder + "/UIO1"));
            // The first run waits out the back-off of the attempts that found nothing; a driver that
            // restarted takes the very next request.
            if (run == 0) {
                const auto deadline = std::chrono::steady_clock::now() + 30s;
                while (!device.isOpen() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(10ms);
            }
            EXPECT_EQ(device.control(7, {}, output).error, win32::Success);
            driver.stop();
        }
        // Closed by its owner, it stays closed.
        peer::ControlServer driver(answer);
        ASSERT_TRUE(driver.listen(folder + "/UIO1"));
        device.close();
        EXPECT_FALSE(device.isOpen());
        EXPECT_EQ(device.control(7, {}, output).error, win32::InvalidHandle);
    }
    ::unsetenv("PRINTER_DEVICE_DIR");
}

TEST(ControlDevice, NotificationRequestHandsTheQueueToTheDriver) {
    ControlPeer peer("UIO1", [](ControlRequest& request) {
        if (request.code == kIoctlRequestNotification && request.passedHandle >= 0) {
            DeviceNotification message;
            message.notificationType = kNotifyMediaConnect;
            std::strcpy(message.deviceName, "GS2K_SD1");
            ::send(request.passedHandle, &message, kNotificationHeaderBytes, MSG_NOSIGNAL);
        }
        return ControlAnswer{
            request.passedHandle >= 0 || word(request.input) == 0 ? win32::Success : win32::InvalidParameter, {}};
    });
    ControlDevice device("UIO1:");
    auto queue = MessageQueue::create(50, sizeof(DeviceNotification));
    ASSERT_TRUE(queue);
    EXPECT_EQ(requestNotification(device, 0x7c, nullptr), win32::InvalidParameter);
    ASSERT_EQ(requestNotification(device, 0x7c, queue.get()), win32::Success);
    EXPECT_EQ(queue->writerHandle(), -1);

    DeviceNotification message;
    auto r = queue->read(std::span(reinterpret_cast<std::uint8_t*>(&message), sizeof message), 30s);
    ASSERT_EQ(r.status, MessageQueue::ReadStatus::Message);
    EXPECT_EQ(r.bytes, kNotificationHeaderBytes);
    EXPECT_EQ(message.notificationType, kNotifyMediaConnect);
    EXPECT_STREQ(message.deviceName, "GS2K_SD1");
    // The peer closed its end after answering: nothing writes to the queue any more.
    EXPECT_EQ(queue->read(std::span(reinterpret_cast<std::uint8_t*>(&message), sizeof message), 30s).status,
              MessageQueue::ReadStatus::Broken);
    EXPECT_EQ(requestNotification(device, 0, nullptr), win32::Success);
}

TEST(ControlDevice, BindingQueryAndOidRecordTravelWithTheAdapterName) {
    ControlPeer peer("UIO1", [](ControlRequest& request) {
        if (request.code == kIoctlQueryBinding) {
            if (word(request.input) != 0) return ControlAnswer{win32::NoMoreItems, {}};
            AdapterBinding binding;
            binding.operStatus = kOperStatusUp;
            binding.guid[0] = 0xAB;
            std::strcpy(binding.name, "GS2K_SD1");
            auto* raw = reinterpret_cast<const std::uint8_t*>(&binding);
            return ControlAnswer{0, std::vector<std::uint8_t>(raw, raw + sizeof binding)};
        }
        // Echo the OID query: header, then the adapter name the input carried.
        std::vector<std::uint8_t> reply(request.output.begin(), request.output.begin() + kQueryOidHeaderBytes);
        reply.insert(reply.end(), request.input.begin() + kQueryOidHeaderBytes, request.input.end());
        return ControlAnswer{0, reply};
    });
    ControlDevice device("UIO1:");
    AdapterBinding binding;
    ASSERT_EQ(queryBinding(device, 0, binding), win32::Success);
    EXPECT_STREQ(binding.name, "GS2K_SD1");
    EXPECT_EQ(binding.operStatus, kOperStatusUp);
    EXPECT_EQ(binding.guid[0], 0xAB);
    EXPECT_EQ(queryBinding(device, 1, binding), win32::NoMoreItems);

    std::vector<std::uint8_t> record(64, 0);
    record[0] = 0x01;
    ControlResult result = queryOidValue(device, "GS2K_SD1", record);
    ASSERT_EQ(result.error, win32::Success);
    EXPECT_EQ(result.bytesReturned, kQueryOidHeaderBytes + 9);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record.data()) + kQueryOidHeaderBytes), "GS2K_SD1");
}

TEST(DevicePower, ReachesTheAdapterOfTheNdisClassOnly) {
    std::atomic<std::uint32_t> state{99};
    std::string adapter;
    ControlPeer peer("UIO1", [&](ControlRequest& request) {
        EXPECT_EQ(request.code, kIoctlSetAdapterPower);
        state = word(request.input);
        adapter.assign(request.input.begin() + 4, request.input.end());
        return ControlAnswer{};
    });
    EXPECT_EQ(setDevicePower(L"{98c5250d-c29a-4985-ae5f-afe5367e5006}\\GS2K_SPI1", DevicePowerState::D4),
              win32::Success);
    EXPECT_EQ(state.load(), 4u);
    EXPECT_EQ(adapter, "GS2K_SPI1");

    struct Case {
        const wchar_t* name;
        std::uint32_t state;
        std::uint32_t error;
    } refused[] = {
        {L"{00000000-0000-0000-0000-000000000000}\\GS2K_SD1", 0, win32::FileNotFound},
        {L"{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\", 0, win32::FileNotFound},
        {L"GS2K_SD1", 0, win32::FileNotFound},
        {L"{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\GS2K SD1", 0, win32::FileNotFound},
        {L"{98C5250D-C29A-4985-AE5F-AFE5367E5006}\\GS2K_SD1", 5, win32::InvalidParameter},
    };
    state = 99;
    for (const Case& c : refused) EXPECT_EQ(setDevicePower(c.name, static_cast<DevicePowerState>(c.state)), c.error);
    EXPECT_EQ(state.load(), 99u);
}
