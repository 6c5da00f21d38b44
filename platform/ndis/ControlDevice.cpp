#include "platform/ndis/ControlDevice.h"

#include "platform/device/StreamDevice.h"
#include "platform/ndis/ControlProtocol.h"
#include "platform/ndis/Win32Error.h"
#include "platform/socket/Connection.h"

#include <algorithm>

#include <unistd.h>

namespace platform::ndis {

ControlDevice::ControlDevice(std::string_view deviceName) : path_(platform::device::devicePath(deviceName)) {
    std::lock_guard guard(lock_);
    openLocked();
}

ControlDevice::~ControlDevice() {
    close();
}

bool ControlDevice::isOpen() {
    std::lock_guard guard(lock_);
    return openLocked();
}

bool ControlDevice::openLocked() {
    if (fd_ >= 0) return true;
    if (closed_ || path_.empty() || Clock::now() < nextAttempt_) return false;
    fd_ = platform::socket::connectUnix(path_);
    if (fd_ >= 0) {
        retryDelay_ = std::chrono::milliseconds(0);
        return true;
    }
    retryDelay_ = retryDelay_.count() == 0 ? kFirstRetryDelay : std::min(retryDelay_ * 2, kMaxRetryDelay);
    nextAttempt_ = Clock::now() + retryDelay_;
    return false;
}

ControlResult ControlDevice::control(std::uint32_t code, std::span<const std::uint8_t> input,
                                     std::span<std::uint8_t> output, std::chrono::milliseconds timeout,
                                     int passHandle) {
    std::lock_guard guard(lock_);
    if (!openLocked()) return {win32::InvalidHandle, 0};
    if (input.size() > kMaxControlBytes || output.size() > kMaxControlBytes) return {win32::InvalidParameter, 0};
    Deadline deadline = std::chrono::steady_clock::now() + timeout;
    if (!sendRequest(fd_, code, input, output, passHandle)) {
        // Nothing of it reached a driver: the one we knew is gone. A driver listening now gets it.
        closeLocked();
        if (!openLocked() || !sendRequest(fd_, code, input, output, passHandle)) {
            closeLocked();
            return {win32::GenFailure, 0};
        }
    }
    ControlResult result;
    FrameStatus status = receiveReply(fd_, output, deadline, result.error, result.bytesReturned);
    if (status == FrameStatus::Ok) return result;
    closeLocked();
    return {status == FrameStatus::TimedOut ? win32::Timeout : win32::GenFailure, 0};
}

void ControlDevice::close() {
    std::lock_guard guard(lock_);
    closed_ = true;
    closeLocked();
}

void ControlDevice::closeLocked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform::ndis
