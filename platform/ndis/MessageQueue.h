#pragma once
// Stand-in for the platform's point-to-point message queues, read here and written by a driver: the
// queue keeps message boundaries and refuses a message longer than its maximum.
//
// The queue is a pair of connected sequenced-packet sockets. The reader end stays here; the writer
// end is what a driver is handed (ControlDevice::control passes it with the request that asks for
// messages) and is released here once handed over, so that the queue reports a broken writer
// when the driver lets it go. A driver writes without waiting: when the queue is full the message
// is the driver's to drop, as on the printer.
//
// Threading contract: one thread reads; close() may be called from any other thread and wakes the
// reader. The descriptors live as long as the object, so hold it by shared pointer where a reader
// thread may outlive its owner's interest in it.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace platform::ndis {

class MessageQueue {
public:
    enum class ReadStatus {
        Message,   // a whole message of `bytes` bytes (possibly 0)
        TooLarge,  // a message longer than the read buffer; it is dropped
        TimedOut,
        Closed,  // close() was called
        Broken,  // no writer is left, or the queue failed
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::Broken;
        std::size_t bytes = 0;
    };

    // Empty when the host cannot make the queue.
    static std::shared_ptr<MessageQueue> create(std::uint32_t maxMessages, std::uint32_t maxMessageBytes);
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    std::uint32_t maxMessageBytes() const { return maxMessageBytes_; }

    // The writer end to hand to a driver, -1 once released.
    int writerHandle() const { return writer_; }
    void releaseWriter();

    // Waits for one message; without a time-out as long as it takes.
    ReadResult read(std::span<std::uint8_t> buffer, std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    // Ends the queue for its reader: a blocked read returns Closed, and so does every later one.
    void close();

private:
    MessageQueue(int reader, int writer, std::uint32_t maxMessageBytes);

    int reader_;
    int writer_;
    std::uint32_t maxMessageBytes_;
    std::atomic<bool> closed_{false};
};

}  // namespace platform::ndis
