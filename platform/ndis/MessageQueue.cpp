#include "platform/ndis/MessageQueue.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::ndis {

std::shared_ptr<MessageQueue> MessageQueue::create(std::uint32_t maxMessages, std::uint32_t maxMessageBytes) {
    if (maxMessages == 0 || maxMessageBytes == 0) return nullptr;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
    // Room for the declared number of the largest messages, as far as the host grants it.
    int room =
        static_cast<int>(std::min<std::uint64_t>(std::uint64_t{maxMessages} * (maxMessageBytes + 512), 1u << 24));
    ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    return std::shared_ptr<MessageQueue>(new MessageQueue(ends[0], ends[1], maxMessageBytes));
}

MessageQueue::MessageQueue(int reader, int writer, std::uint32_t maxMessageBytes)
    : reader_(reader), writer_(writer), maxMessageBytes_(maxMessageBytes) {}

MessageQueue::~MessageQueue() {
    releaseWriter();
    ::close(reader_);
}

void MessageQueue::releaseWriter() {
    if (writer_ >= 0) ::close(writer_);
    writer_ = -1;
}

MessageQueue::ReadResult MessageQueue::read(std::span<std::uint8_t> buffer,
                                            std::optional<std::chrono::milliseconds> timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout.value_or(std::chrono::milliseconds(0));
    for (;;) {
        if (closed_.load()) return {ReadStatus::Closed, 0};
        int wait = -1;
        if (timeout) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = static_cast<int>(std::clamp<long long>(left.count(), 0, 60000));
        }
        pollfd waiter{reader_, POLLIN, 0};
        int ready = ::poll(&waiter, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return {ReadStatus::Broken, 0};
        if (ready == 0) {
            if (timeout && std::chrono::steady_clock::now() >= deadline) return {ReadStatus::TimedOut, 0};
            continue;
        }
        // MSG_TRUNC makes the call report the message's whole length.
        ssize_t n = ::recv(reader_, buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (closed_.load()) return {ReadStatus::Closed, 0};
        if (n < 0) return {ReadStatus::Broken, 0};
        if (n == 0 && (waiter.revents & POLLHUP) != 0) return {ReadStatus::Broken, 0};
        if (static_cast<std::size_t>(n) > buffer.size() || static_cast<std::size_t>(n) > maxMessageBytes_)
            return {ReadStatus::TooLarge, 0};
        return {ReadStatus::Message, static_cast<std::size_t>(n)};
    }
}

void MessageQueue::close() {
    if (closed_.exchange(true)) return;
    // Wakes a reader blocked in poll(); the descriptor itself stays until the object goes.
    ::shutdown(reader_, SHUT_RDWR);
}

}  // namespace platform::ndis
