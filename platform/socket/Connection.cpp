/*
 * Wraps one connected socket descriptor so that close() can run while another thread is blocked
 * reading or writing it, and opens Unix-domain and TCP sockets to adopt. Each transfer calls
 * enter() to count itself in and read the handle, makes its blocking calls, then calls leave().
 * close() swaps the handle to invalid, shuts the socket down to wake blocked calls, waits until
 * the count is zero, and only then releases the descriptor. connectTcp connects without blocking
 * so that it can give up at a deadline, then makes the socket blocking again for the transfers.
 */
#include "platform/socket/Connection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::socket {

Connection::~Connection() {
    close();
}

void Connection::adopt(int fd) {
    close();
    // A negative descriptor leaves the handle invalid, so later transfers report closed.
    if (fd >= 0) fd_.store(fd);
}

bool Connection::enter(int& fd) {
    // Counted before the handle is looked at, so close() either sees this transfer or it sees the
    // invalid handle.
    inFlight_.fetch_add(1);
    long handle = fd_.load();
    if (handle == InvalidHandle) {
        leave();
        return false;
    }
    fd = static_cast<int>(handle);
    return true;
}

void Connection::leave() {
    // Only the last transfer to leave wakes close(), which waits for the count to reach zero.
    if (inFlight_.fetch_sub(1) == 1) inFlight_.notify_all();
}

Transfer Connection::receiveAtLeast(void* buffer, std::size_t minimum, std::size_t capacity) {
    Transfer t;
    int fd;
    if (!enter(fd)) {
        t.closed = true;
        return t;
    }
    auto* bytes = static_cast<char*>(buffer);
    // MSG_WAITALL is used only when the whole buffer is wanted, since it would block until
    // capacity is filled. Example: minimum 4 and capacity 16 gives flags 0; a recv that returns 6
    // ends the loop with 6 bytes.
    const int flags = capacity > minimum ? 0 : MSG_WAITALL;
    while (t.bytes < minimum) {
        ssize_t n = ::recv(fd, bytes + t.bytes, capacity - t.bytes, flags);
        if (n > 0)
            t.bytes += static_cast<std::size_t>(n);
        else if (n == 0)
            break;
        else if (errno != EINTR) {
            // A failed call other than an interrupted one ends the loop; EINTR repeats it.
            t.error = errno;
            break;
        }
    }
    // A short transfer counts as closed only when the handle is gone by now; otherwise it was
    // ended by the peer or by the error.
    t.closed = t.bytes < minimum && fd_.load() == InvalidHandle;
    leave();
    return t;
}

Transfer Connection::sendAll(const void* data, std::size_t count) {
    Transfer t;
    int fd;
    if (!enter(fd)) {
        t.closed = true;
        return t;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (t.bytes < count) {
        // MSG_NOSIGNAL makes a send on a broken connection fail with EPIPE instead of raising
        // SIGPIPE.
        ssize_t n = ::send(fd, bytes + t.bytes, count - t.bytes, MSG_NOSIGNAL);
        if (n >= 0)
            t.bytes += static_cast<std::size_t>(n);
        else if (errno != EINTR) {
            t.error = errno;
            break;
        }
    }
    t.closed = t.bytes < count && fd_.load() == InvalidHandle;
    leave();
    return t;
}

void Connection::close() {
    // The exchange lets only one caller go on; later calls find the invalid handle and return.
    long handle = fd_.exchange(InvalidHandle);
    if (handle == InvalidHandle) return;
    // shutdown wakes any blocked recv or send. The descriptor is closed only after the count drops
    // to zero, so its number cannot be reused while a transfer still holds it. The wait loop
    // reloads the count after each wake.
    int fd = static_cast<int>(handle);
    ::shutdown(fd, SHUT_RDWR);
    for (int n = inFlight_.load(); n != 0; n = inFlight_.load()) inFlight_.wait(n);
    ::close(fd);
}

int connectUnix(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating NUL that the zeroed address already holds.
    if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.data(), path.size());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

// Waits for a connect in progress to end; 0 once it has connected, else the errno that ended it.
int finishConnect(int fd, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is recomputed on each pass, so an EINTR retry does not extend the
        // deadline.
        if (left.count() <= 0) return ETIMEDOUT;
        pollfd entry{fd, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return errno;
        if (ready == 0) return ETIMEDOUT;
        int result = 0;
        socklen_t length = sizeof result;
        // Once the socket is writable, SO_ERROR holds the connect's result: 0 on success.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0) return errno;
        return result;
    }
}

}  // namespace

int connectTcp(std::uint32_t address, std::uint16_t port, int& error, std::chrono::milliseconds timeout) {
    error = 0;
    // Non-blocking, so connect returns EINPROGRESS at once and the wait is bounded by the timeout.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
        error = errno == EINPROGRESS ? finishConnect(fd, timeout) : errno;
    // The connection's transfers block.
    if (error == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

}  // namespace platform::socket
