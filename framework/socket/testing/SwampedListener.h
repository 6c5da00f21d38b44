#pragma once
// For tests: TCP listeners on 127.0.0.1, one that answers and one that never does.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace sockettest {

// A listener on 127.0.0.1 and `port` (0: one of the kernel's choosing); its port is returned in it.
inline int listenOnLoopback(int backlog, std::uint16_t& port) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener, backlog), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

// A listener that accepts nobody, its queue filled: the host drops every further SYN, so a connect
// to it gets no answer at all, as from a peer whose host is down.
class SwampedListener {
public:
    explicit SwampedListener(std::uint16_t port = 0) : port_(port) {
        listener_ = listenOnLoopback(0, port_);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port_);
        // Fillers until one is left unanswered.
        for (int i = 0; i < 16 && !full_; ++i) {
            int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            fillers_.push_back(filler);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            pollfd entry{filler, POLLOUT, 0};
            full_ = ::poll(&entry, 1, 500) == 0;
        }
    }
    ~SwampedListener() {
        for (int filler : fillers_) ::close(filler);
        ::close(listener_);
    }
    SwampedListener(const SwampedListener&) = delete;
    SwampedListener& operator=(const SwampedListener&) = delete;

    bool full() const { return full_; }
    std::uint16_t port() const { return port_; }

private:
    std::uint16_t port_;
    int listener_ = -1;
    std::vector<int> fillers_;
    bool full_ = false;
};

}  // namespace sockettest
