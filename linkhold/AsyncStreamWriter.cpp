#include "linkhold/AsyncStreamWriter.h"

#include "linkhold/SharedThreadState.h"

#include <climits>
#include <mutex>

namespace linkhold {

namespace {

constexpr std::uint32_t kStopBit = 1;
constexpr std::uint32_t kQueuedBit = 2;
constexpr std::uint32_t kEndWaitMs = 500;
constexpr std::size_t kQueueReserve = 100;

}  // namespace

AsyncStreamWriter::AsyncStreamWriter(std::unique_ptr<Stream> stream, std::shared_ptr<ThreadFactory> threadFactory,
                                     int priority)
    : state_(std::make_shared<State>()) {
    state_->stream = std::move(stream);
    state_->queue.reserve(kQueueReserve);
    writerThread_ = threadFactory->createThread(&AsyncStreamWriter::threadProcedure, priority, 0);
    if (!startWithSharedState(*writerThread_, state_)) {
        state_->running = false;
        state_->endedEvent->set();
    }
}

AsyncStreamWriter::~AsyncStreamWriter() {
    stop();
    if (state_->endedEvent->waitFor(kEndWaitMs)) {
        // Texts queued while the thread could not be started.
        writeQueued(*state_);
    }
    // Deleting the thread object waits its grace period once more, then leaves a stuck thread to end
    // by itself; it holds the state, stream included, until then.
    writerThread_.reset();
    state_.reset();
}

void AsyncStreamWriter::queueText(std::string text) {
    {
        std::lock_guard guard(state_->queueLock);
        state_->queue.push_back(std::move(text));
    }
    state_->wakeEvent->setBits(kQueuedBit);
}

void AsyncStreamWriter::stop() {
    state_->running = false;
    state_->wakeEvent->setBits(kStopBit);
}

std::uint32_t AsyncStreamWriter::threadProcedure(void* argument) {
    std::shared_ptr<State> state = takeSharedState<State>(argument);
    writerLoop(*state);
    state->endedEvent->set();
    return 0;
}

void AsyncStreamWriter::writerLoop(State& state) {
    while (state.running) {
        std::uint32_t bits = state.wakeEvent->waitAny(kStopBit | kQueuedBit);
        writeQueued(state);
        if (bits & kStopBit) state.running = false;
    }
    // A text queued just before the stop is written, not dropped.
    writeQueued(state);
}

void AsyncStreamWriter::writeQueued(State& state) {
    std::vector<std::string> texts;
    {
        std::lock_guard guard(state.queueLock);
        state.wakeEvent->clearBits(kQueuedBit);
        texts.swap(state.queue);
        state.queue.reserve(kQueueReserve);
    }
    for (const std::string& text : texts) {
        // Failures are not reported: the log is the place they would be reported to.
        if (!text.empty() && text.size() <= static_cast<std::size_t>(INT_MAX))
            state.stream->write(text.data(), static_cast<int>(text.size()));
    }
}

}  // namespace linkhold
