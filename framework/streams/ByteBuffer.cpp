#include "framework/streams/ByteBuffer.h"

#include <algorithm>

ByteBuffer::ByteBuffer(int capacity)
    : capacity_(std::max(capacity, 0)),
      data_(std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(capacity_))) {}

int readIntoBuffer(Stream& stream, ByteBuffer& buffer, int count) {
    return stream.read(buffer.data(), std::min(count, buffer.capacity()));
}
