#include "platform/device/StreamDevice.h"

#include "platform/fs/PrinterFileSystem.h"

#include <cstdlib>

namespace platform::device {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string deviceDirectory() {
    std::string folder = environment("PRINTER_DEVICE_DIR");
    return folder.empty() ? platform::fs::printerRoot() + "/dev" : folder;
}

std::string devicePath(std::string_view deviceName) {
    if (!deviceName.empty() && deviceName.back() == ':') deviceName.remove_suffix(1);
    if (deviceName.empty() || deviceName.find_first_not_of('.') == std::string_view::npos ||
        deviceName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return {};
    return deviceDirectory() + "/" + std::string(deviceName);
}

StreamDevice::StreamDevice(std::string_view deviceName) {
    std::string path = devicePath(deviceName);
    if (!path.empty()) connection_.adopt(platform::socket::connectUnix(path));
}

long StreamDevice::readAtLeast(void* buffer, std::size_t minimum, std::size_t capacity) {
    platform::socket::Transfer t = connection_.receiveAtLeast(buffer, minimum, capacity);
    // A read that close() woke up reports the closed stream, not an end of data.
    if (t.closed || (t.error != 0 && t.bytes == 0)) return -1;
    return static_cast<long>(t.bytes);
}

long StreamDevice::write(const void* data, std::size_t count) {
    platform::socket::Transfer t = connection_.sendAll(data, count);
    if (t.bytes == 0 && count > 0) return -1;
    return static_cast<long>(t.bytes);
}

}  // namespace platform::device
