#pragma once
// Stand-in for the host's stream sockets under the stream device and the TCP client: one connected
// socket descriptor whose close() is safe while another thread is blocked on it.
//
// Threading contract: one reader and one writer may run at the same time; close() may be called from
// any thread, also while a read or a write is blocked. It shuts the socket down, which wakes them, and
// releases the descriptor only once they have left, so a descriptor is never used after its release.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::socket {

inline constexpr long InvalidHandle = -1;

// What one transfer did: the bytes moved, the errno of the call that ended it (0 when the peer ended
// the stream or everything was moved), and whether close() ended it or came before it.
struct Transfer {
    std::size_t bytes = 0;
    int error = 0;
    bool closed = false;
};

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Takes ownership of a connected descriptor (a negative one leaves the connection closed).
    void adopt(int fd);
    long handle() const { return fd_.load(); }
    bool isOpen() const { return handle() != InvalidHandle; }

    // Receives until count bytes have arrived, the peer ends the stream or a call fails.
    Transfer receiveAll(void* buffer, std::size_t count) { return receiveAtLeast(buffer, count, count); }
    // The same for minimum bytes, taking up to capacity of what has arrived by then.
    Transfer receiveAtLeast(void* buffer, std::size_t minimum, std::size_t capacity);
    // Sends until every byte is out or a call fails; never raises SIGPIPE.
    Transfer sendAll(const void* data, std::size_t count);
    // Ends the connection once; later transfers report closed.
    void close();

private:
    bool enter(int& fd);
    void leave();

    std::atomic<long> fd_{InvalidHandle};
    std::atomic<int> inFlight_{0};
};

// A connected Unix-domain stream socket, or -1.
int connectUnix(const std::string& path);
// A connected TCP socket to the IPv4 address (network byte order) and port, with Nagle off so that a
// frame leaves at once; -1 with error set to the errno of the failing call. A peer that has not
// answered within `timeout` gives ETIMEDOUT, so a caller never waits the minutes the host's own
// retries of the connect would take.
int connectTcp(std::uint32_t address, std::uint16_t port, int& error, std::chrono::milliseconds timeout);

}  // namespace platform::socket
