#pragma once
// Stand-in for control requests on the printer's stream devices ("UIO1:", "NDS0:", "GCM1:",
// "DNS1:"): a device opened by name whose driver answers requests of a code, an input buffer and an
// output buffer, and reports a platform error code.
//
// A device is the Unix-domain socket of its name in the device folder (see
// platform/device/StreamDevice.h); the component behind it listens there. The frames are those of
// ControlProtocol.h. Every request waits for its answer at most its time-out: a driver that does not
// answer makes the request fail with win32::Timeout and leaves the device closed, since a late answer
// would be taken for the next one.
//
// A device whose driver went away (or was not there yet) is connected again by the next request,
// so that a driver that restarts is found again; attempts that find no driver are spaced by a
// back-off that doubles up to kMaxRetryDelay. A request that could not be sent at all, since the
// driver it was connected to is gone, goes to the one listening now. Only close() ends a device
// for good.
//
// Threading contract: any thread may send requests; they go one at a time, each with its answer.
// close() may be called from any thread; a request running meanwhile ends by its time-out at worst.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace platform::ndis {

struct ControlResult {
    std::uint32_t error = 0;  // win32::Success when the driver did what was asked
    std::uint32_t bytesReturned = 0;
};

class ControlDevice {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};
    static constexpr std::chrono::milliseconds kFirstRetryDelay{50};
    static constexpr std::chrono::milliseconds kMaxRetryDelay{2000};

    // Connects to the device; a missing device leaves it closed until a later attempt finds it.
    explicit ControlDevice(std::string_view deviceName);
    ~ControlDevice();
    ControlDevice(const ControlDevice&) = delete;
    ControlDevice& operator=(const ControlDevice&) = delete;

    // Connected to the device's driver, connecting again first when it is due.
    bool isOpen();

    // Sends one request. The output buffer is in and out: the driver sees its contents and writes up
    // to its size; bytesReturned says how much. passHandle, when not -1, is a descriptor handed to the
    // driver with the request (the caller keeps its own). Errors: win32::InvalidHandle when the
    // device is not open, win32::Timeout, win32::GenFailure when the connection broke or the answer
    // was out of step; otherwise the driver's own code.
    ControlResult control(std::uint32_t code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                          std::chrono::milliseconds timeout = kDefaultTimeout, int passHandle = -1);

    // Ends the device: no request reaches the driver any more.
    void close();

private:
    using Clock = std::chrono::steady_clock;

    bool openLocked();
    void closeLocked();

    const std::string path_;
    std::mutex lock_;
    int fd_ = -1;
    bool closed_ = false;
    std::chrono::milliseconds retryDelay_{0};
    Clock::time_point nextAttempt_{};
};

}  // namespace platform::ndis
