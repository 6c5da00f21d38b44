#pragma once
// The agent's view of its connection: writes go on through passing trouble. A temporary failure
// is tried again after a short pause, a few times, and a short write goes on with the rest, so
// that a publication is given up (and the connection dropped) only when the stream is broken.
// Reads, close and the id are the connection's own.
//
// Threading contract: that of the stream it wraps.

#include <memory>

#include "framework/streams/Stream.h"

class RetryingStream : public Stream {
public:
    // Pauses before the retries of one write, in milliseconds; about 0.1 s in all.
    static constexpr int kRetryPausesMs[] = {2, 5, 10, 20, 40};

    explicit RetryingStream(std::shared_ptr<Stream> stream) : stream_(std::move(stream)) {}

    int read(void* buffer, int count) override { return stream_->read(buffer, count); }
    int readAtLeast(void* buffer, int minimum, int capacity) override {
        return stream_->readAtLeast(buffer, minimum, capacity);
    }
    // count, or what a broken stream left: the bytes written before it broke, else its code.
    int write(const void* data, int count) override;
    void close() override { stream_->close(); }
    int id() const override { return stream_->id(); }

    const std::shared_ptr<Stream>& stream() const { return stream_; }

private:
    std::shared_ptr<Stream> stream_;
};
