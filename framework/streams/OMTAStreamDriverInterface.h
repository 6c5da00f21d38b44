#pragma once
// A stream device opened by name ("PRN0:"), the local connection to the property server.
//
// A device that could not be opened keeps an invalid handle and every read and write returns
// StreamBroken. One reader and one writer may run at once; close() wakes a blocked reader.

#include "framework/streams/Stream.h"
#include "platform/device/StreamDevice.h"

#include <string>

class OMTAStreamDriverInterface : public Stream {
public:
    explicit OMTAStreamDriverInterface(const std::wstring& deviceName);
    ~OMTAStreamDriverInterface() override;

    // Blocks until count bytes arrived; fewer only when the peer ended the stream.
    int read(void* buffer, int count) override { return readAtLeast(buffer, count, count); }
    int readAtLeast(void* buffer, int minimum, int capacity) override;
    int write(const void* data, int count) override;
    void close() override;

    // platform::device::InvalidHandle when the device did not open or was closed.
    long handle() const { return device_.handle(); }

private:
    platform::device::StreamDevice device_;
};
