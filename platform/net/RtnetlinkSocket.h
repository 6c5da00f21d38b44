#pragma once
// Requests to the kernel's routing socket: dumps (links, addresses, routes) and changes with their
// acknowledgement. Messages are built and walked with memcpy, never through casts into the buffer.
//
// Threading: one request at a time per socket; the socket's lock serialises callers.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include <linux/netlink.h>

namespace platform::net {

class NetlinkMessage {
public:
    NetlinkMessage(std::uint16_t type, std::uint16_t flags);

    // The message's fixed part (ifinfomsg, ifaddrmsg, rtmsg); once, before any attribute.
    template <class T>
    void putFixed(const T& fixed) {
        put(&fixed, sizeof fixed);
    }
    void putAttribute(std::uint16_t type, const void* data, std::size_t size);
    template <class T>
    void putAttribute(std::uint16_t type, const T& value) {
        putAttribute(type, &value, sizeof value);
    }

    // The bytes to send, with the length, the sequence number and the extra flags filled in.
    std::span<const std::uint8_t> finish(std::uint32_t sequence, std::uint16_t extraFlags);

private:
    void put(const void* data, std::size_t size);

    std::vector<std::uint8_t> bytes_;
};

// The body of one received message: its fixed part and the attributes after it.
class NetlinkReply {
public:
    NetlinkReply(const nlmsghdr& header, std::span<const std::uint8_t> body) : header_(header), body_(body) {}

    const nlmsghdr& header() const { return header_; }
    // False when the body is too short for T.
    template <class T>
    bool fixed(T& out) const {
        if (body_.size() < sizeof out) return false;
        std::memcpy(&out, body_.data(), sizeof out);
        return true;
    }
    // Calls back for every attribute after a fixed part of the given size (type without flag bits).
    void forEachAttribute(
        std::size_t fixedSize,
        const std::function<void(std::uint16_t type, std::span<const std::uint8_t> data)>& each) const;

private:
    nlmsghdr header_;
    std::span<const std::uint8_t> body_;
};

class RtnetlinkSocket {
public:
    // A socket in the calling thread's network namespace; empty when it cannot be made.
    static std::unique_ptr<RtnetlinkSocket> open();
    ~RtnetlinkSocket();
    RtnetlinkSocket(const RtnetlinkSocket&) = delete;
    RtnetlinkSocket& operator=(const RtnetlinkSocket&) = delete;

    // Sends a dump request (NLM_F_DUMP is added) and calls back for every message of the answer.
    // False when the request fails or the answer breaks off.
    bool dump(NetlinkMessage& request, const std::function<void(const NetlinkReply&)>& each);
    // Sends a change (NLM_F_ACK is added): 0, or the error number the kernel answered with.
    int change(NetlinkMessage& request);

private:
    explicit RtnetlinkSocket(int fd) : fd_(fd) {}
    // Receives the answer to one sequence number; each is called for every message but the end.
    int receive(std::uint32_t sequence, const std::function<void(const NetlinkReply&)>& each, bool& done);

    std::mutex lock_;
    int fd_;
    std::uint32_t sequence_ = 0;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace platform::net
