#pragma once
// A stream to a network peer, which it records.

#include <cstdint>

#include "framework/streams/Stream.h"
#include "framework/util/IPv4Address.h"

class Socket : public Stream {
public:
    Socket(const IPv4Address& peerAddress, std::uint16_t peerPort) : peerAddress_(peerAddress), peerPort_(peerPort) {}

    const IPv4Address& peerAddress() const { return peerAddress_; }
    std::uint16_t peerPort() const { return peerPort_; }

private:
    IPv4Address peerAddress_;
    std::uint16_t peerPort_;
};
