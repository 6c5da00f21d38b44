#include "framework/streams/OMTAStreamDriverInterface.h"

#include "platform/text/Conversions.h"

OMTAStreamDriverInterface::OMTAStreamDriverInterface(const std::wstring& deviceName)
    : device_(platform::text::toUtf8(deviceName)) {}

OMTAStreamDriverInterface::~OMTAStreamDriverInterface() {
    device_.close();
}

int OMTAStreamDriverInterface::readAtLeast(void* buffer, int minimum, int capacity) {
    if (minimum < 0 || capacity < minimum) return StreamBroken;
    long n = device_.readAtLeast(buffer, static_cast<std::size_t>(minimum), static_cast<std::size_t>(capacity));
    return n < 0 ? StreamBroken : static_cast<int>(n);
}

int OMTAStreamDriverInterface::write(const void* data, int count) {
    if (count < 0) return StreamBroken;
    long n = device_.write(data, static_cast<std::size_t>(count));
    return n < 0 ? StreamBroken : static_cast<int>(n);
}

void OMTAStreamDriverInterface::close() {
    device_.close();
}
