#include "framework/streams/ByteBuffer.h"
#include "platform/fs/PrinterFileSystem.h"
#include "framework/streams/Stream.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// A stream that hands out fixed bytes (or a fixed result) and records what is written to it.
class ScriptedStream : public Stream {
public:
    explicit ScriptedStream(std::string data = {}, int readResult = 0)
        : data_(std::move(data)), readResult_(readResult) {}

    int read(void* buffer, int count) override {
        lastReadCount = count;
        if (readResult_ < 0) return readResult_;
        int n = std::min(count, static_cast<int>(data_.size()));
        data_.copy(static_cast<char*>(buffer), static_cast<std::size_t>(n));
        return n;
    }
    int write(const void* data, int count) override {
        written.append(static_cast<const char*>(data), static_cast<std::size_t>(count));
        ++writes;
        return count;
    }
    void close() override {}

    std::string written;
    int writes = 0;
    int lastReadCount = -1;

private:
    std::string data_;
    int readResult_;
};

}  // namespace

TEST(Stream, IdsCountUpAcrossStreams) {
    ScriptedStream first;
    ScriptedStream second;
    EXPECT_EQ(second.id(), first.id() + 1);
}

TEST(Stream, CopyFromWritesWhatWasRead) {
    ScriptedStream source("abcdef");
    ScriptedStream target;
    EXPECT_EQ(target.copyFrom(source, 4), 4);
    EXPECT_EQ(target.written, "abcd");
}

TEST(Stream, CopyFromPassesReadFailureOnAndWritesNothing) {
    for (int code : {StreamTemporaryFailure, StreamBroken, StreamEndOfFile}) {
        ScriptedStream source({}, code);
        ScriptedStream target;
        EXPECT_EQ(target.copyFrom(source, 8), code);
        EXPECT_EQ(target.writes, 0);
    }
}

TEST(ByteBuffer, ReadIntoBufferStaysWithinCapacity) {
    ScriptedStream source("0123456789");
    ByteBuffer buffer(4);
    EXPECT_EQ(readIntoBuffer(source, buffer, 10), 4);
    EXPECT_EQ(source.lastReadCount, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 4), "0123");
}
