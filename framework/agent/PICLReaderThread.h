#pragma once
// The reader thread of a connection: reads one frame after another from the stream and hands each
// to the agent, until a read or a reply fails, the agent is gone, or the owner stops it. When the
// stream ends, fails or carries a frame that is refused, the reader closes it (the server then
// sees the component go) and says so once on stderr; the "PICL" debug zone gets the reason.
//
// The agent is held weakly and only while a frame is dispatched, never across the blocking read.
// An owner that ends the connection calls stopDispatching first: its reference is then the
// agent's last, and releasing it sends "Disconnect" on the stream, which stop closes afterwards.
//
// Threading contract: start and stop are called by the owner, not concurrently.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "framework/agent/PICLServerAgent.h"
#include "framework/core/SimpleEvent.h"
#include "framework/core/ThreadFactory.h"
#include "framework/streams/Stream.h"

class PICLReaderThread {
public:
    PICLReaderThread(std::shared_ptr<ThreadFactory> factory, int priority);
    ~PICLReaderThread();
    PICLReaderThread(const PICLReaderThread&) = delete;
    PICLReaderThread& operator=(const PICLReaderThread&) = delete;

    // Starts reading; false when the thread could not be started or has been started before.
    bool start(std::weak_ptr<PICLServerAgent> agent, std::shared_ptr<Stream> stream);
    // Once it returns, no frame is being dispatched and none will be; the stream stays open. A
    // dispatch still running after the grace period (a reply the peer does not take) is ended by
    // closing the stream.
    void stopDispatching();
    // Closes the stream, which wakes a blocked read, and waits for the loop to end.
    void stop();
    // True once the loop has ended, waiting up to ms for it.
    bool waitForEnd(std::uint32_t ms) { return ended_->waitFor(ms); }

private:
    static std::uint32_t readerLoop(void* reader);
    // False once the owner has stopped the dispatching.
    bool beginDispatch();
    void endDispatch();
    // The stream ended, failed or carried a frame that is refused: writes the reason through the
    // "PICL" debug zone, closes the stream and says so on stderr.
    static void endForGood(Stream& stream, const std::string& why);
    std::shared_ptr<Stream> stream();

    static constexpr std::chrono::milliseconds kDispatchGrace{2000};

    std::unique_ptr<Thread> thread_;
    std::mutex mutex_;
    // Whether the loop is inside a dispatch; stopDispatching waits for it to be false.
    std::mutex dispatchMutex_;
    std::condition_variable dispatchEnded_;
    bool dispatching_ = false;
    std::weak_ptr<PICLServerAgent> agent_;
    std::shared_ptr<Stream> stream_;
    std::atomic<bool> running_{false};
    bool started_ = false;
    // Set by the loop as the last thing it does; shared so that setting it stays safe while the
    // owner that saw it destroys the reader.
    std::shared_ptr<SimpleEvent> ended_ = makeSharedSimpleEvent(false);
};
