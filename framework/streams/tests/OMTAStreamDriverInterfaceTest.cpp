#include "framework/streams/OMTAStreamDriverInterface.h"
#include "platform/device/tests/DevicePeer.h"

#include <string>

#include <gtest/gtest.h>

using platform::device::testing::DevicePeer;

TEST(OMTAStreamDriverInterface, MissingDeviceGivesBrokenStream) {
    DevicePeer peer("OTHER");
    OMTAStreamDriverInterface device(L"PRN0:");
    EXPECT_EQ(device.handle(), platform::device::InvalidHandle);
    char byte = 0;
    EXPECT_EQ(device.read(&byte, 1), StreamBroken);
    EXPECT_EQ(device.write(&byte, 1), StreamBroken);
    device.close();
    EXPECT_EQ(device.handle(), platform::device::InvalidHandle);
}

TEST(OMTAStreamDriverInterface, ExchangesBytesWithThePeerUntilClosed) {
    DevicePeer peer;
    OMTAStreamDriverInterface device(L"PRN0:");
    ASSERT_NE(device.handle(), platform::device::InvalidHandle);
    EXPECT_EQ(device.write("request", 7), 7);
    EXPECT_EQ(peer.receive(7), "request");
    ASSERT_TRUE(peer.sendAll("answer", 6));
    char buffer[6];
    EXPECT_EQ(device.read(buffer, 6), 6);
    EXPECT_EQ(std::string(buffer, 6), "answer");

    device.close();
    EXPECT_EQ(device.handle(), platform::device::InvalidHandle);
    EXPECT_EQ(device.read(buffer, 1), StreamBroken);
    EXPECT_EQ(device.write("x", 1), StreamBroken);
}
