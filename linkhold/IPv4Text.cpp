#include "linkhold/IPv4Text.h"

#include <cstring>

namespace linkhold {

namespace {

std::string dotted(std::uint32_t address) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &address, sizeof bytes);
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) text += '.';
        text += std::to_string(bytes[i]);
    }
    return text;
}

}  // namespace

IPv4Address ipv4FromValue(std::uint32_t address) {
    return IPv4Address(dotted(address));
}

std::string toString(const IPv4Address& address) {
    return dotted(address.address());
}

}  // namespace linkhold
