#pragma once
// Test helper: a stream over bytes in memory. Reads hand out at most `readChunk` bytes at a time;
// writes are kept, or cut short after `writeLimit` bytes in one call.

#include "framework/streams/Stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

class MemoryStream : public Stream {
public:
    explicit MemoryStream(std::string input = {}) : input_(std::move(input)) {}

    int read(void* buffer, int count) override {
        std::size_t n = std::min({static_cast<std::size_t>(count), input_.size() - position_, readChunk});
        if (n == 0 && count > 0) return StreamBroken;
        std::memcpy(buffer, input_.data() + position_, n);
        position_ += n;
        return static_cast<int>(n);
    }
    int write(const void* data, int count) override {
        int n = std::min(count, writeLimit);
        written.append(static_cast<const char*>(data), static_cast<std::size_t>(n));
        ++writes;
        return n;
    }
    void close() override {}
    // Reads start again from the first byte.
    void rewind() { position_ = 0; }

    std::size_t readChunk = std::numeric_limits<std::size_t>::max();
    int writeLimit = std::numeric_limits<int>::max();
    std::string written;
    int writes = 0;

private:
    std::string input_;
    std::size_t position_ = 0;
};

// A frame around a text: the header given (the standard one by default) and the length given.
inline std::string frameOf(const std::string& text, std::size_t length,
                           const std::string& header = std::string("\xb3\xec\x09\x9a\x22\x92\x48\xfa"
                                                                   "\x83\xd0\x06\x84\x0b\xc9\x91\x02",
                                                                   16)) {
    std::string frame = header;
    for (int i = 0; i < 4; ++i) frame += static_cast<char>((length >> (8 * i)) & 0xFF);
    return frame + text;
}

inline std::string frameOf(const std::string& text) {
    return frameOf(text, text.size());
}
