#pragma once
// Stand-in for the printer's stream devices opened by name ("PRN0:").
//
// A device is a Unix-domain stream socket in the device folder, named without its colon: "PRN0:" is
// <device folder>/PRN0. The component behind the device (the property server) listens there, and
// opening the device connects to it, as a program opens an existing device on the printer. The device
// folder is PRINTER_DEVICE_DIR, or <printer root>/dev; the printer root is PRINTER_ROOT, or the folder
// "printer-root" beside the program.
//
// Threading contract: one reader and one writer may run at the same time. close() may be called from
// any thread, also while a read or a write is blocked: it shuts the socket down, which wakes them, and
// releases the descriptor only once they have left, so a descriptor is never used after its release.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/socket/Connection.h"

namespace platform::device {

// The handle of a device that is not open.
inline constexpr long InvalidHandle = platform::socket::InvalidHandle;

std::string deviceDirectory();
// The socket path of a device name; empty when the name cannot name a device (empty, or holding a
// path separator, a zero byte or nothing but dots).
std::string devicePath(std::string_view deviceName);

class StreamDevice {
public:
    // Connects to the device; a missing or refusing device leaves the handle invalid.
    explicit StreamDevice(std::string_view deviceName);
    StreamDevice(const StreamDevice&) = delete;
    StreamDevice& operator=(const StreamDevice&) = delete;

    long handle() const { return connection_.handle(); }
    bool isOpen() const { return connection_.isOpen(); }

    // Blocks until count bytes have arrived. Returns the bytes read: count, or fewer (0 included)
    // when the peer ended the stream; -1 on failure, when the device is not open or was closed.
    long read(void* buffer, std::size_t count) { return readAtLeast(buffer, count, count); }
    // The same for minimum bytes, taking up to capacity of what has arrived by then.
    long readAtLeast(void* buffer, std::size_t minimum, std::size_t capacity);
    // Sends every byte. Returns the bytes sent (fewer than count only when the stream broke after
    // some were sent); -1 on failure or when the device is not open or was closed.
    long write(const void* data, std::size_t count);
    // Ends the connection; later reads and writes fail. Does nothing when not open.
    void close() { connection_.close(); }

private:
    platform::socket::Connection connection_;
};

}  // namespace platform::device
