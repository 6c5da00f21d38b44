#include "framework/streams/Stream.h"

#include <memory>

std::atomic<int> streamCounter{0};

int Stream::readAtLeast(void* buffer, int minimum, int /*capacity*/) {
    return read(buffer, minimum);
}

int Stream::writeVector(const std::vector<std::uint8_t>& bytes) {
    return write(bytes.data(), static_cast<int>(bytes.size()));
}

int Stream::copyFrom(Stream& source, int count) {
    if (count < 0) return StreamBroken;
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(count));
    int n = source.read(block.get(), count);
    if (n < 0) return n;
    return write(block.get(), n);
}
