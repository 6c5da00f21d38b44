#pragma once
// The frames of a control request on a stream device, between the device's user (ControlDevice) and
// the component behind the device (a driver or service; here a simulator or a test peer).
//
// Request: ControlRequestHeader, the input bytes, then the output buffer's current bytes (the output
// buffer is in and out: the driver sees what the caller put there and may rewrite it). A request
// may carry one descriptor (SCM_RIGHTS on its header) where the platform hands a handle to the
// driver, such as a message queue for notifications.
// Reply: ControlReplyHeader, then bytesReturned bytes of the output buffer (at most its size).
//
// Both ends are on one machine, so the words are in host order.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::ndis {

inline constexpr std::uint32_t kRequestMagic = 0x51524443;  // "CDRQ"
inline constexpr std::uint32_t kReplyMagic = 0x50524443;    // "CDRP"
// Neither side accepts a larger input or output buffer: a frame that claims more is out of step.
inline constexpr std::uint32_t kMaxControlBytes = 1u << 20;

struct ControlRequestHeader {
    std::uint32_t magic = kRequestMagic;
    std::uint32_t code = 0;
    std::uint32_t inputBytes = 0;
    std::uint32_t outputBytes = 0;
};

struct ControlReplyHeader {
    std::uint32_t magic = kReplyMagic;
    std::uint32_t error = 0;
    std::uint32_t bytesReturned = 0;
};

// One request as the component behind a device receives it.
struct ControlRequest {
    std::uint32_t code = 0;
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;  // the caller's output buffer, of its full size
    int passedHandle = -1;             // owned by the receiver once received
};

enum class FrameStatus { Ok, TimedOut, Closed, Malformed };

// A deadline for a whole exchange; none waits as long as it takes.
using Deadline = std::chrono::steady_clock::time_point;
inline constexpr Deadline kNoDeadline = Deadline::max();

// Sends every byte (the first bytes with the descriptor when one is given); never raises SIGPIPE.
bool sendFrameBytes(int fd, std::span<const std::uint8_t> bytes, int passHandle = -1);
// Receives exactly buffer.size() bytes by the deadline. A descriptor that arrives with them is
// stored in *passedHandle when given, else closed.
FrameStatus receiveFrameBytes(int fd, std::span<std::uint8_t> buffer, Deadline deadline, int* passedHandle = nullptr);

// The device's side.
bool sendRequest(int fd, std::uint32_t code, std::span<const std::uint8_t> input, std::span<const std::uint8_t> output,
                 int passHandle);
FrameStatus receiveReply(int fd, std::span<std::uint8_t> output, Deadline deadline, std::uint32_t& error,
                         std::uint32_t& bytesReturned);

// The component's side.
FrameStatus receiveRequest(int fd, ControlRequest& request);
bool sendReply(int fd, std::uint32_t error, std::span<const std::uint8_t> returned);

}  // namespace platform::ndis
