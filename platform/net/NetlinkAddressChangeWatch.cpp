#include "platform/net/NetlinkAddressChangeWatch.h"

#include "platform/net/NetBackend.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {

namespace {

// Routes count too: an adapter's gateway is its default route, which may come after its address.
bool announcesChange(std::uint16_t type) {
    return type == RTM_NEWADDR || type == RTM_DELADDR || type == RTM_NEWLINK || type == RTM_DELLINK ||
           type == RTM_NEWROUTE || type == RTM_DELROUTE;
}

}  // namespace

std::unique_ptr<NetlinkAddressChangeWatch> NetlinkAddressChangeWatch::open() {
    if (!inPrivateNetworkNamespace()) return nullptr;
    int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) return nullptr;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    int wake = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<NetlinkAddressChangeWatch>(new NetlinkAddressChangeWatch(fd, wake));
}

NetlinkAddressChangeWatch::NetlinkAddressChangeWatch(int netlinkSocket, int wakeFd)
    : socket_(netlinkSocket), wakeFd_(wakeFd) {}

NetlinkAddressChangeWatch::~NetlinkAddressChangeWatch() {
    ::close(socket_);
    ::close(wakeFd_);
}

void NetlinkAddressChangeWatch::interrupt() {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

WatchResult NetlinkAddressChangeWatch::waitForChange(std::uint32_t ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0) left = 0;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {socket_, POLLIN, 0}};
        int ready = ::poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return WatchResult::Failed;
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            std::uint64_t count;
            [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
            return WatchResult::Interrupted;
        }
        if (ready > 0 && fds[1].revents != 0) {
            bool failed = false;
            bool changed = drain(failed);
            if (changed) return WatchResult::Changed;
            if (failed) return WatchResult::Failed;
        }
        if (ready == 0 && Clock::now() >= deadline) return WatchResult::TimedOut;
    }
}

bool NetlinkAddressChangeWatch::drain(bool& failed) {
    char buffer[16384];
    bool changed = false;
    for (;;) {
        sockaddr_nl sender{};
        socklen_t senderSize = sizeof sender;
        ssize_t n =
            ::recvfrom(socket_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The kernel dropped announcements for want of room: addresses may have changed.
            if (errno == ENOBUFS) {
                changed = true;
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) failed = true;
            return changed;
        }
        // Only the kernel speaks for the addresses; a message from any other socket is ignored.
        if (sender.nl_pid != 0) continue;
        const auto size = static_cast<std::size_t>(n);
        std::size_t offset = 0;
        while (offset + sizeof(nlmsghdr) <= size) {
            nlmsghdr header;
            std::memcpy(&header, buffer + offset, sizeof header);
            if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > size - offset) break;
            if (announcesChange(header.nlmsg_type)) changed = true;
            offset += NLMSG_ALIGN(header.nlmsg_len);
        }
    }
}

}  // namespace platform::net
