#include "platform/net/RtnetlinkSocket.h"

#include <cerrno>

#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {

namespace {

constexpr std::size_t kAlign = 4;
constexpr std::size_t kReceiveBuffer = 64 * 1024;
constexpr int kReceiveTimeoutSeconds = 5;

constexpr std::size_t aligned(std::size_t size) {
    return (size + kAlign - 1) & ~(kAlign - 1);
}

}  // namespace

NetlinkMessage::NetlinkMessage(std::uint16_t type, std::uint16_t flags) {
    nlmsghdr header{};
    header.nlmsg_type = type;
    header.nlmsg_flags = static_cast<std::uint16_t>(flags | NLM_F_REQUEST);
    put(&header, sizeof header);
}

void NetlinkMessage::put(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + size);
    bytes_.resize(aligned(bytes_.size()), 0);
}

void NetlinkMessage::putAttribute(std::uint16_t type, const void* data, std::size_t size) {
    rtattr attribute{};
    attribute.rta_len = static_cast<unsigned short>(sizeof attribute + size);
    attribute.rta_type = type;
    const std::size_t start = bytes_.size();
    bytes_.resize(start + sizeof attribute);
    std::memcpy(bytes_.data() + start, &attribute, sizeof attribute);
    put(data, size);
}

std::span<const std::uint8_t> NetlinkMessage::finish(std::uint32_t sequence, std::uint16_t extraFlags) {
    nlmsghdr header;
    std::memcpy(&header, bytes_.data(), sizeof header);
    header.nlmsg_len = static_cast<std::uint32_t>(bytes_.size());
    header.nlmsg_seq = sequence;
    header.nlmsg_flags = static_cast<std::uint16_t>(header.nlmsg_flags | extraFlags);
    std::memcpy(bytes_.data(), &header, sizeof header);
    return bytes_;
}

void NetlinkReply::forEachAttribute(
    std::size_t fixedSize, const std::function<void(std::uint16_t, std::span<const std::uint8_t>)>& each) const {
    std::size_t offset = aligned(fixedSize);
    while (offset + sizeof(rtattr) <= body_.size()) {
        rtattr attribute;
        std::memcpy(&attribute, body_.data() + offset, sizeof attribute);
        if (attribute.rta_len < sizeof attribute || attribute.rta_len > body_.size() - offset) return;
        each(static_cast<std::uint16_t>(attribute.rta_type & NLA_TYPE_MASK),
             body_.subspan(offset + sizeof attribute, attribute.rta_len - sizeof attribute));
        offset += aligned(attribute.rta_len);
    }
}

std::unique_ptr<RtnetlinkSocket> RtnetlinkSocket::open() {
    int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return nullptr;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    // A kernel that never answers must not hold a caller for ever.
    timeval timeout{kReceiveTimeoutSeconds, 0};
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<RtnetlinkSocket>(new RtnetlinkSocket(fd));
}

RtnetlinkSocket::~RtnetlinkSocket() {
    ::close(fd_);
}

bool RtnetlinkSocket::dump(NetlinkMessage& request, const std::function<void(const NetlinkReply&)>& each) {
    std::lock_guard guard(lock_);
    const std::uint32_t sequence = ++sequence_;
    const auto message = request.finish(sequence, NLM_F_DUMP);
    if (::send(fd_, message.data(), message.size(), 0) != static_cast<ssize_t>(message.size())) return false;
    bool done = false;
    while (!done)
        if (receive(sequence, each, done) != 0) return false;
    return true;
}

int RtnetlinkSocket::change(NetlinkMessage& request) {
    std::lock_guard guard(lock_);
    const std::uint32_t sequence = ++sequence_;
    const auto message = request.finish(sequence, NLM_F_ACK);
    if (::send(fd_, message.data(), message.size(), 0) != static_cast<ssize_t>(message.size()))
        return errno != 0 ? errno : EIO;
    bool done = false;
    int error = 0;
    while (!done && error == 0)
        error = receive(
            sequence, [](const NetlinkReply&) {}, done);
    return error;
}

int RtnetlinkSocket::receive(std::uint32_t sequence, const std::function<void(const NetlinkReply&)>& each, bool& done) {
    buffer_.resize(kReceiveBuffer);
    sockaddr_nl sender{};
    iovec io{buffer_.data(), buffer_.size()};
    msghdr msg{};
    msg.msg_name = &sender;
    msg.msg_namelen = sizeof sender;
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    ssize_t n;
    do n = ::recvmsg(fd_, &msg, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) return errno != 0 ? errno : EIO;
    if ((msg.msg_flags & MSG_TRUNC) != 0) return EMSGSIZE;
    if (sender.nl_pid != 0) return 0;  // only the kernel answers requests
    const auto size = static_cast<std::size_t>(n);
    std::size_t offset = 0;
    while (offset + sizeof(nlmsghdr) <= size) {
        nlmsghdr header;
        std::memcpy(&header, buffer_.data() + offset, sizeof header);
        if (header.nlmsg_len < sizeof header || header.nlmsg_len > size - offset) return EPROTO;
        std::span<const std::uint8_t> body(buffer_.data() + offset + sizeof header, header.nlmsg_len - sizeof header);
        offset += aligned(header.nlmsg_len);
        if (header.nlmsg_seq != sequence) continue;
        if (header.nlmsg_type == NLMSG_ERROR || header.nlmsg_type == NLMSG_DONE) {
            done = true;
            int error = 0;
            if (body.size() >= sizeof error) std::memcpy(&error, body.data(), sizeof error);
            return error < 0 ? -error : 0;
        }
        each(NetlinkReply(header, body));
    }
    return 0;
}

}  // namespace platform::net
