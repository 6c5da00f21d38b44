#pragma once
// The byte stream every transport of the system goes through: the connection to the property server,
// property files and label documents.
//
// read, write and copyFrom return the bytes transferred (0 or more) or one of the codes below. A
// stream has no lock of its own; a connection stream allows one reader beside one writer.

#include <atomic>
#include <cstdint>
#include <vector>

// A temporary failure; the stream is still usable.
inline constexpr int StreamTemporaryFailure = -1;
// The stream is broken, closed or was never opened.
inline constexpr int StreamBroken = -2;
// The end of a file, with nothing transferred.
inline constexpr int StreamEndOfFile = -3;
// A write to a file stream that was not opened for writing.
inline constexpr int StreamNotWritable = -4;

// Hands out stream ids: 0 for the first stream of the process, never reused.
extern std::atomic<int> streamCounter;

class Stream {
public:
    Stream() : id_(streamCounter.fetch_add(1)) {}
    virtual ~Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Reads up to count bytes into buffer.
    virtual int read(void* buffer, int count) = 0;
    // Reads as read does for minimum bytes; a connection that can tell what has arrived also takes
    // whatever more of it fits into capacity, so that a reader of frames needs one call a frame.
    virtual int readAtLeast(void* buffer, int minimum, int capacity);
    virtual int writeVector(const std::vector<std::uint8_t>& bytes);
    // Reads up to count bytes from source and writes what arrived to this stream; a negative read
    // result is returned as it is and nothing is written.
    virtual int copyFrom(Stream& source, int count);
    virtual int write(const void* data, int count) = 0;
    // Ends the stream; later reads and writes fail.
    virtual void close() = 0;
    virtual int id() const { return id_; }

private:
    const int id_;
};
