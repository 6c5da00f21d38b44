#include "framework/agent/PICLReaderThread.h"

#include <cstdio>
#include <string>

#include "framework/props/DebugZones.h"

PICLReaderThread::PICLReaderThread(std::shared_ptr<ThreadFactory> factory, int priority)
    : thread_(factory->createThread(readerLoop, priority, 0)) {}

PICLReaderThread::~PICLReaderThread() {
    stop();
}

bool PICLReaderThread::start(std::weak_ptr<PICLServerAgent> agent, std::shared_ptr<Stream> stream) {
    if (started_ || !stream) return false;
    {
        std::lock_guard lock(mutex_);
        agent_ = std::move(agent);
        stream_ = std::move(stream);
    }
    ended_ = makeSharedSimpleEvent(false);
    running_ = true;
    started_ = thread_->start(this);
    if (!started_) running_ = false;
    return started_;
}

std::shared_ptr<Stream> PICLReaderThread::stream() {
    std::lock_guard lock(mutex_);
    return stream_;
}

void PICLReaderThread::stopDispatching() {
    if (!started_) return;
    std::unique_lock lock(dispatchMutex_);
    running_ = false;
    if (dispatchEnded_.wait_for(lock, kDispatchGrace, [this] { return !dispatching_; })) return;
    lock.unlock();
    if (const auto s = stream()) s->close();
    lock.lock();
    dispatchEnded_.wait(lock, [this] { return !dispatching_; });
}

bool PICLReaderThread::beginDispatch() {
    std::lock_guard lock(dispatchMutex_);
    dispatching_ = running_;
    return dispatching_;
}

void PICLReaderThread::endDispatch() {
    {
        std::lock_guard lock(dispatchMutex_);
        dispatching_ = false;
    }
    dispatchEnded_.notify_all();
}

void PICLReaderThread::stop() {
    if (!started_) return;
    running_ = false;
    if (const auto s = stream()) s->close();
    // A loop still inside a dispatch past the grace period uses this object: wait it out.
    if (!thread_->stop()) ended_->wait();
    started_ = false;
    std::lock_guard lock(mutex_);
    stream_.reset();
    agent_.reset();
}

std::uint32_t PICLReaderThread::readerLoop(void* argument) {
    auto* reader = static_cast<PICLReaderThread*>(argument);
    const std::shared_ptr<SimpleEvent> ended = reader->ended_;
    const std::shared_ptr<Stream> stream = reader->stream();
    std::weak_ptr<PICLServerAgent> weakAgent;
    {
        std::lock_guard lock(reader->mutex_);
        weakAgent = reader->agent_;
    }
    FrameReader frames(*stream);
    std::string ending;  // why the connection can no longer be read; empty when the owner ends it
    while (reader->running_) {
        auto received = makeJSONPICL();
        if (const FrameImport frame = received->importFrame(frames); !frame) {
            ending = frame.refusal();
            break;
        }
        if (!reader->beginDispatch()) break;
        bool agentGone = false;
        bool replied = true;
        {
            // Released before the dispatch ends: after stopDispatching the owner's is the last.
            const auto agent = weakAgent.lock();
            agentGone = !agent;
            if (agent) replied = agent->dispatchMessage(stream, std::move(received), makeJSONPICL());
        }
        reader->endDispatch();
        if (agentGone) break;
        if (!replied) {
            ending = "a reply could not be written whole";
            break;
        }
    }
    if (reader->running_.exchange(false) && !ending.empty()) endForGood(*stream, ending);
    ended->set();
    return 0;
}

void PICLReaderThread::endForGood(Stream& stream, const std::string& why) {
    // There is no reconnection: closing tells the server that it lost this component, rather than
    // leaving it to talk to a program that no longer listens.
    writeDebugZone(DebugZone::Picl, "reading ends: " + why);
    stream.close();
    std::fprintf(stderr, "picl: the connection to the property server can no longer be read; closed it\n");
}
