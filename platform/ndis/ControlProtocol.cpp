#include "platform/ndis/ControlProtocol.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::ndis {

namespace {

bool sendWithHandle(int fd, const std::uint8_t* data, std::size_t count, int handle, std::size_t& sent) {
    iovec part{const_cast<std::uint8_t*>(data), count};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &handle, sizeof handle);
    ssize_t n;
    do n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    sent = static_cast<std::size_t>(n);
    return true;
}

// Milliseconds left until the deadline for poll(): -1 without one, 0 once it has passed.
int pollTimeout(Deadline deadline) {
    if (deadline == kNoDeadline) return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return 0;
    return left.count() > 60000 ? 60000 : static_cast<int>(left.count());
}

// Keeps the first descriptor that came with the bytes (where one is wanted) and closes any other.
void takeHandles(msghdr& message, int* passedHandle) {
    for (cmsghdr* h = CMSG_FIRSTHDR(&message); h != nullptr; h = CMSG_NXTHDR(&message, h)) {
        if (h->cmsg_level != SOL_SOCKET || h->cmsg_type != SCM_RIGHTS) continue;
        std::size_t count = (h->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int handle;
            std::memcpy(&handle, CMSG_DATA(h) + i * sizeof(int), sizeof handle);
            if (passedHandle != nullptr && *passedHandle < 0)
                *passedHandle = handle;
            else
                ::close(handle);
        }
    }
}

}  // namespace

bool sendFrameBytes(int fd, std::span<const std::uint8_t> bytes, int passHandle) {
    std::size_t sent = 0;
    if (passHandle >= 0 && !sendWithHandle(fd, bytes.data(), bytes.size(), passHandle, sent)) return false;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}

FrameStatus receiveFrameBytes(int fd, std::span<std::uint8_t> buffer, Deadline deadline, int* passedHandle) {
    std::size_t received = 0;
    while (received < buffer.size()) {
        pollfd waiter{fd, POLLIN, 0};
        int ready = ::poll(&waiter, 1, pollTimeout(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return FrameStatus::Closed;
        if (ready == 0) return FrameStatus::TimedOut;
        iovec part{buffer.data() + received, buffer.size() - received};
        alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t n = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return FrameStatus::Closed;
        takeHandles(message, passedHandle);
        received += static_cast<std::size_t>(n);
    }
    return FrameStatus::Ok;
}

bool sendRequest(int fd, std::uint32_t code, std::span<const std::uint8_t> input, std::span<const std::uint8_t> output,
                 int passHandle) {
    if (input.size() > kMaxControlBytes || output.size() > kMaxControlBytes) return false;
    ControlRequestHeader header;
    header.code = code;
    header.inputBytes = static_cast<std::uint32_t>(input.size());
    header.outputBytes = static_cast<std::uint32_t>(output.size());
    // One send for the frame, so that the peer never sees half a header.
    std::vector<std::uint8_t> frame(sizeof header + input.size() + output.size());
    std::memcpy(frame.data(), &header, sizeof header);
    if (!input.empty()) std::memcpy(frame.data() + sizeof header, input.data(), input.size());
    if (!output.empty()) std::memcpy(frame.data() + sizeof header + input.size(), output.data(), output.size());
    return sendFrameBytes(fd, frame, passHandle);
}

FrameStatus receiveReply(int fd, std::span<std::uint8_t> output, Deadline deadline, std::uint32_t& error,
                         std::uint32_t& bytesReturned) {
    ControlReplyHeader header;
    FrameStatus status =
        receiveFrameBytes(fd, std::span(reinterpret_cast<std::uint8_t*>(&header), sizeof header), deadline);
    if (status != FrameStatus::Ok) return status;
    if (header.magic != kReplyMagic || header.bytesReturned > output.size()) return FrameStatus::Malformed;
    status = receiveFrameBytes(fd, output.first(header.bytesReturned), deadline);
    if (status != FrameStatus::Ok) return status;
    error = header.error;
    bytesReturned = header.bytesReturned;
    return FrameStatus::Ok;
}

FrameStatus receiveRequest(int fd, ControlRequest& request) {
    ControlRequestHeader header;
    request.passedHandle = -1;
    FrameStatus status = receiveFrameBytes(fd, std::span(reinterpret_cast<std::uint8_t*>(&header), sizeof header),
                                           kNoDeadline, &request.passedHandle);
    if (status != FrameStatus::Ok) return status;
    if (header.magic != kRequestMagic || header.inputBytes > kMaxControlBytes || header.outputBytes > kMaxControlBytes)
        return FrameStatus::Malformed;
    request.code = header.code;
    request.input.resize(header.inputBytes);
    request.output.resize(header.outputBytes);
    status = receiveFrameBytes(fd, request.input, kNoDeadline);
    if (status == FrameStatus::Ok) status = receiveFrameBytes(fd, request.output, kNoDeadline);
    return status;
}

bool sendReply(int fd, std::uint32_t error, std::span<const std::uint8_t> returned) {
    ControlReplyHeader header;
    header.error = error;
    header.bytesReturned = static_cast<std::uint32_t>(returned.size());
    std::vector<std::uint8_t> frame(sizeof header + returned.size());
    std::memcpy(frame.data(), &header, sizeof header);
    if (!returned.empty()) std::memcpy(frame.data() + sizeof header, returned.data(), returned.size());
    return sendFrameBytes(fd, frame);
}

}  // namespace platform::ndis
