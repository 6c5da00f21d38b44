#include "framework/util/IPv4Address.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

TEST(IPv4Address, ParsesDottedQuadsOnly) {
    struct Case {
        const char* text;
        bool valid;
        std::uint32_t hostOrder;  // the address as a number, first part most significant
    } cases[] = {
        {"192.168.1.10", true, 0xC0A8010A},
        {"1..2.3.4", true, 0x01020304},
        {".1.2.3.4.", true, 0x01020304},
        {"010.001.0.0", true, 0x0A010000},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"0.0.0.0", true, 0},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1.2.3.256", false, 0},
        {"1.2.3.-4", false, 0},
        {"1.2.3.a", false, 0},
        {"1.2.3.99999999999", false, 0},
        {"1.2.3. 4", false, 0},
        {"1.2.3.+4", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        IPv4Address address(c.text);
        EXPECT_EQ(address.isValid(), c.valid) << c.text;
        EXPECT_EQ(address.address(), htonl(c.hostOrder)) << c.text;
    }
}

TEST(IPv4Address, FirstPartIsTheLowestByte) {
    IPv4Address address("192.168.1.10");
    const std::uint32_t word = address.address();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&word);
    EXPECT_EQ(bytes[0], 0xC0);
    EXPECT_EQ(bytes[3], 0x0A);
}
