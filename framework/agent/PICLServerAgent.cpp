/*
 * The concrete agent bound to a stream. A subscribe request attaches the requester's stream,
 * wrapped in a RetryingStream, and sends every property at once; the publisher thread then sends
 * changes, subscribed properties and withdrawals on it each period, split into frames that fit.
 * Incoming frames are handled in a fixed order: set requests are applied, get responses are
 * matched to pending fetches, and get requests are answered. fetchRemoteProperty sends a get and a
 * subscribe request and waits for handleGetResponses, which keeps the fetched copy in a
 * per-component table. writeLock_ orders whole frames, streamMutex_ guards the stream pointer
 * alone, and pendingLock_ guards the pending list and copy tables.
 */
#include "framework/agent/PICLServerAgent.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "framework/json/JSONWriter.h"
#include "framework/props/DebugZones.h"
#include "platform/text/Utf8.h"

namespace {

// Whether one publication of these responses fits into a frame. Sizes are estimated first (every
// escaped byte takes at most six), and the text is measured only when the estimate is in doubt.
bool fitsOneFrame(const PropertyGetResponseList& responses) {
    // 32 bytes for the message around the list and 128 per response for keys and punctuation are
    // added to the field lengths; for example, a publication estimated at 10,000 bytes passes
    // unmeasured whenever the frame maximum is at least 60,000.
    std::size_t estimate = 32;
    for (const auto& r : responses)
        estimate += 128 + r.componentGUID.size() + r.componentName.size() + r.groupGUID.size() + r.groupName.size() +
                    r.GUID.size() + r.name.size() + r.value.size() + r.status.size();
    if (estimate * 6 <= piclFrameMaxLength) return true;
    JSONPICL message;
    // The responses are copied, since the caller still needs the list for the split.
    message.addGetResponses(std::make_unique<PropertyGetResponseList>(responses));
    std::string text;
    {
        std::lock_guard lock(jsonLock);
        appendJSONObject(text, message.document());
    }
    return text.size() <= piclFrameMaxLength;
}

// A publication too large for one frame goes out as several, so that large values neither block
// the others nor cost the connection. A single response that no frame can hold is left out.
void splitIntoFrames(PropertyGetResponseList responses, std::vector<PropertyGetResponseList>& parts) {
    if (responses.empty()) return;
    if (fitsOneFrame(responses)) {
        parts.push_back(std::move(responses));
        return;
    }
    // A lone response that does not fit is dropped without a note, and the rest of the publication
    // still goes out.
    if (responses.size() == 1) return;
    // Halves at size / 2 and recurses on the front half first, so order is kept; for example, 5
    // responses that do not fit are tried as 2 and 3, and each half is split again only if it
    // still does not fit.
    const auto middle = responses.begin() + static_cast<std::ptrdiff_t>(responses.size() / 2);
    PropertyGetResponseList later(std::make_move_iterator(middle), std::make_move_iterator(responses.end()));
    responses.erase(middle, responses.end());
    splitIntoFrames(std::move(responses), parts);
    splitIntoFrames(std::move(later), parts);
}

// A frame holding none of the messages of the protocol is ignored, and the connection goes on; the
// "PICL" zone names what it held.
void noteUnknownMessage(const JSONObject& document) {
    if (!debugZoneEnabled(DebugZone::Picl)) return;
    for (const char* key : piclMessageKeys)
        if (findMember(document, key).first) return;
    std::string keys;
    // Member names are joined with ", ", so a frame {"a":1,"b":2} is noted as "a, b".
    for (const auto& member : document) keys += (keys.empty() ? "" : ", ") + member.first;
    writeDebugZone(DebugZone::Picl, "ignored a frame with no known message: " + (keys.empty() ? "{}" : keys));
}

}  // namespace

PICLServerAgent::PICLServerAgent(std::shared_ptr<PropertyManager> manager, std::shared_ptr<ThreadFactory> factory,
                                 int priority, std::shared_ptr<StringProperty> component)
    : PICLInterface(std::move(manager), std::move(factory), priority, std::move(component)) {}

PICLServerAgent::~PICLServerAgent() {
    // The stop event is set first, so the loop returns at its next wait instead of publishing
    // again.
    stopEvent_->set();
    stopPublisher(closeStream);
    {
        // Disconnect is written under the write lock so it cannot land inside another frame; its
        // result is ignored since the stream is dropped right after.
        std::lock_guard write(writeLock_);
        if (const auto stream = currentStream()) {
            auto farewell = makeJSONPICL();
            farewell->addDisconnect();
            farewell->exportFrame(*stream);
        }
        setStream(nullptr);
    }
    // Waiters of dropped fetches hold their own reference and end at their time-out.
    std::lock_guard pending(pendingLock_);
    remoteTables_.clear();
    pendingList_.clear();
}

void PICLServerAgent::closeStream(PICLInterface& agent) {
    // The publisher is stuck in a write that holds the write lock: only closing the stream ends it.
    if (const auto stream = static_cast<PICLServerAgent&>(agent).currentStream()) stream->close();
}

std::shared_ptr<RetryingStream> PICLServerAgent::currentStream() const {
    // Only the pointer is guarded here; whole frames are ordered by writeLock_, taken by the
    // callers that write.
    std::lock_guard lock(streamMutex_);
    return stream_;
}

void PICLServerAgent::setStream(std::shared_ptr<RetryingStream> stream) {
    std::lock_guard lock(streamMutex_);
    stream_ = std::move(stream);
}

bool PICLServerAgent::readMessage(std::shared_ptr<Stream> requester) {
    if (!requester) return false;
    auto received = makeJSONPICL();
    if (!received->importFrame(*requester)) return false;
    return dispatchMessage(std::move(requester), std::move(received), makeJSONPICL());
}

// Returns false only when a reply was due and could not be written whole; everything else,
// including a null message, counts as handled.
bool PICLServerAgent::dispatchMessage(std::shared_ptr<Stream> requester, std::unique_ptr<JSONPICL> received,
                                      std::unique_ptr<JSONPICL> reply) {
    if (!received) return true;
    const JSONObject& document = received->document();
    const auto present = [&document](const char* key) { return findMember(document, key).first; };
    noteUnknownMessage(document);

    // Sets are applied before gets are answered, so a get in the same frame already sees the new
    // value.
    if (present(keyPropertySetRequests)) {
        PropertySetRequestList requests;
        received->readSetRequests(requests);
        applySetRequests(requests);
    }
    if (present(keyPropertyGetResponses)) {
        PropertyGetResponseList responses;
        received->readGetResponses(responses);
        handleGetResponses(responses);
    }
    bool replyDue = false;
    if (present(keyPropertyGetRequests) || present(keyGetAllProperties)) {
        auto responses = std::make_unique<PropertyGetResponseList>();
        // GetAllProperties wins: get requests in the same frame are then not read.
        if (present(keyGetAllProperties)) {
            answerGetAllProperties(*responses);
        } else {
            PropertyGetRequestList requests;
            received->readGetRequests(requests);
            answerGetRequests(requests, *responses);
        }
        // A caller may pass no reply object; one is made only when there is something to send.
        if (!reply) reply = makeJSONPICL();
        reply->addGetResponses(std::move(responses));
        replyDue = true;
    }
    // Attached before the reply is written, so the full send of every property goes ahead of the
    // answer to a get in the same frame; a later subscribe replaces the stream attached before.
    if (requester && (present(keyPropertySubscribeRequests) || present(keySubscribeAllCurrentAndNewProperties)))
        attachStream(requester);
    // Without a requester, the answer is built but has nowhere to go.
    if (!replyDue || !requester) return true;

    std::unique_lock write(writeLock_);
    const auto own = currentStream();
    // A reply to the attached stream goes through its RetryingStream under the write lock, so it
    // cannot interleave with a publication; any other stream is written directly after the lock is
    // released.
    if (own && own->id() == requester->id()) return reply->exportFrame(*own);
    write.unlock();
    return reply->exportFrame(*requester);
}

void PICLServerAgent::attachStream(std::shared_ptr<Stream> stream) {
    // Held through the full send, so no publication or reply reaches the new stream before every
    // property has.
    std::lock_guard write(writeLock_);
    if (!stream) {
        setStream(nullptr);
        return;
    }
    auto bound = std::make_shared<RetryingStream>(std::move(stream));
    setStream(bound);
    auto responses = std::make_unique<PropertyGetResponseList>();
    answerGetAllProperties(*responses);
    auto message = makeJSONPICL();
    message->addGetResponses(std::move(responses));
    // The result of the full send is not checked; the stream stays attached until a publication
    // write fails.
    message->exportFrame(*bound);
}

void PICLServerAgent::publishLoop() {
    // Counts ticks down to the next publication; it is read afresh after each one, so a period
    // change takes effect from the next publication on.
    std::uint32_t ticks = ticksPerFlush();
    auto pending = std::make_unique<PropertyGetResponseList>();
    for (;;) {
        if (stopEvent_->waitFor(kTickMs)) return;
        {
            // Checked and cleared under the write lock, so that a change queued after a new
            // stream's full send is never cleared with the ones from before it.
            std::lock_guard write(writeLock_);
            if (!currentStream()) {
                // Without a stream, changes and any half-built publication are dropped, and the
                // countdown pauses where it was, since continue skips the decrement.
                clearQueue();
                pending->clear();
                continue;
            }
        }
        // Drained every tick, so the queue holds only the changes of one tick, which kQueueSlots
        // is sized for.
        drainQueue(*pending);
        // With the default 500 ms period, ticks starts at 2: the first tick only drains, and the
        // second drains and publishes.
        if (--ticks != 0) continue;
        appendSubscribed(*pending);
        appendWithdrawn(*pending);
        if (!pending->empty()) {
            std::vector<PropertyGetResponseList> parts;
            splitIntoFrames(std::move(*pending), parts);
            pending = std::make_unique<PropertyGetResponseList>();
            std::lock_guard write(writeLock_);
            for (auto& part : parts) {
                auto message = makeJSONPICL();
                message->addGetResponses(std::make_unique<PropertyGetResponseList>(std::move(part)));
                const auto stream = currentStream();
                // Parts left when the stream is gone are not sent and are not kept for later.
                if (!stream) break;
                // A failed write detaches the stream, and the next tick then clears the queue
                // until a subscribe attaches one again.
                if (!message->exportFrame(*stream)) setStream(nullptr);
            }
        }
        ticks = ticksPerFlush();
    }
}

bool PICLServerAgent::sendSetRequest(std::string componentGUID, std::string groupGUID, std::string GUID,
                                     std::string value) {
    std::lock_guard write(writeLock_);
    const auto stream = currentStream();
    if (!stream) return false;
    return exportSetRequest(std::move(componentGUID), std::move(groupGUID), std::move(GUID), std::move(value), *stream);
}

// Takes no lock: sendSetRequest holds the write lock around it.
bool PICLServerAgent::exportSetRequest(std::string componentGUID, std::string groupGUID, std::string GUID,
                                       std::string value, Stream& stream) {
    auto message = makeJSONPICL();
    message->addSetRequest(
        PropertySetRequest(std::move(componentGUID), std::move(groupGUID), std::move(GUID), std::move(value)));
    return message->exportFrame(stream);
}

// A set of a property the manager does not have is skipped without a note.
void PICLServerAgent::applySetRequests(const PropertySetRequestList& requests) {
    if (!manager_) return;
    for (const auto& request : requests) {
        const auto property = manager_->findProperty(request.GUID, request.groupGUID);
        if (!property) continue;
        // Taken, such a text would go out in every later publication, and a strict server ends the
        // connection at the first frame that is not UTF-8. The unescaped text of a lone surrogate
        // is not UTF-8 either (see unescapeJSONString).
        if (!platform::text::isUtf8(request.value)) {
            std::fprintf(stderr, "picl: the set of %s brings a text that is not UTF-8; the property keeps its value\n",
                         property->propertyKey().c_str());
            continue;
        }
        property->setValueString(request.value);
    }
}

// Callers hold pendingLock_; lookUpCopy takes it for them.
std::shared_ptr<Property> PICLServerAgent::findCopy(const std::string& componentGUID, const std::string& groupGUID,
                                                    const std::string& GUID) const {
    const auto table = remoteTables_.find(componentGUID);
    return table == remoteTables_.end() ? nullptr : table->second->findProperty(GUID, groupGUID);
}

std::shared_ptr<Property> PICLServerAgent::lookUpCopy(const std::string& componentGUID, const std::string& groupGUID,
                                                      const std::string& GUID) const {
    std::lock_guard lock(pendingLock_);
    return findCopy(componentGUID, groupGUID, GUID);
}

// Runs under pendingLock_, taken by handleGetResponses; a component's table is made with its first
// copy.
std::shared_ptr<Property> PICLServerAgent::registerCopy(const std::string& componentGUID,
                                                        std::shared_ptr<Property> copy) {
    auto& table = remoteTables_[componentGUID];
    if (!table) table = makePropertyTable();
    if (table->addProperty(copy)) return copy;
    // When addProperty refuses the copy, the one already registered under the same key is
    // returned, so all fetches of a property share one copy.
    return table->findProperty(copy->getGUID(), copy->getGroupGUID());
}

void PICLServerAgent::handleGetResponses(const PropertyGetResponseList& responses) {
    std::set<std::pair<std::string, std::string>> answeredGroups;
    for (const auto& response : responses) {
        if (response.status == statusPropertyNotFound) continue;
        // A withdrawal updates the copy's value one last time and then removes it from its
        // component's table, so a later fetch makes a new copy; it answers no pending request.
        const bool gone = response.status == statusPropertyNoLongerAvailable;
        auto copy = lookUpCopy(response.componentGUID, response.groupGUID, response.GUID);
        if (copy) {
            copy->setValueString(response.value);  // outside every lock: its subscribers run
            if (gone) {
                std::lock_guard lock(pendingLock_);
                if (const auto table = remoteTables_.find(response.componentGUID); table != remoteTables_.end())
                    table->second->removeProperty(makePropertyKey(response.GUID, response.groupGUID));
            }
        }
        if (gone) continue;

        std::shared_ptr<PendingRequest> answered;
        {
            std::lock_guard lock(pendingLock_);
            // The first pending entry of the same component and group matches when it asks for
            // this GUID or for the whole group.
            const auto entry = std::find_if(pendingList_.begin(), pendingList_.end(), [&](const PendingEntry& e) {
                return e.request.componentGUID == response.componentGUID && e.request.groupGUID == response.groupGUID &&
                       (e.request.GUID == response.GUID || e.request.GUID.empty());
            });
            if (entry != pendingList_.end()) {
                PendingRequest& pending = *entry->pending;
                pending.responses.push_back(response);
                // A whole-group request collects every response of its group from this message and
                // stays pending until the loop ends.
                if (entry->request.GUID.empty()) {
                    answeredGroups.emplace(response.componentGUID, response.groupGUID);
                } else {
                    // A request that finds a copy already there (another thread fetched the same
                    // property meanwhile) is answered with that copy.
                    if (!copy && pending.makeCopy && response.status == statusSuccessful)
                        copy = registerCopy(response.componentGUID, pending.makeCopy(response));
                    pending.copy = copy;
                    answered = std::move(entry->pending);
                    pendingList_.erase(entry);
                }
            }
        }
        // Set after pendingLock_ is released, so the waiter can take it at once.
        if (answered) answered->answered.set();
    }
    // A whole-group request is complete with the end of the message that brought its group.
    for (const auto& group : answeredGroups) {
        std::shared_ptr<PendingRequest> answered;
        {
            std::lock_guard lock(pendingLock_);
            const auto entry = std::find_if(pendingList_.begin(), pendingList_.end(), [&](const PendingEntry& e) {
                return e.request.componentGUID == group.first && e.request.groupGUID == group.second;
            });
            if (entry != pendingList_.end()) {
                answered = std::move(entry->pending);
                pendingList_.erase(entry);
            }
        }
        if (answered) answered->answered.set();
    }
}

// Listed before the request is sent, so an answer read right after the write still finds it.
std::shared_ptr<PendingRequest> PICLServerAgent::makePendingRequest(const PropertyGetRequest& request,
                                                                    PendingRequest::CopyMaker makeCopy) {
    auto pending = std::make_shared<PendingRequest>();
    pending->makeCopy = std::move(makeCopy);
    std::lock_guard lock(pendingLock_);
    pendingList_.push_back({request, pending});
    return pending;
}

bool PICLServerAgent::sendAndWait(JSONPICL& message, const std::shared_ptr<PendingRequest>& pending, int timeoutMs) {
    bool sent = false;
    {
        std::lock_guard write(writeLock_);
        if (const auto stream = currentStream()) sent = message.exportFrame(*stream);
    }
    // A negative time-out counts as zero; when nothing was written, the wait is skipped and the
    // entry is removed.
    if (sent && pending->answered.waitFor(std::chrono::milliseconds(std::max(timeoutMs, 0)))) return true;
    std::lock_guard lock(pendingLock_);
    const auto entry = std::find_if(pendingList_.begin(), pendingList_.end(),
                                    [&](const PendingEntry& e) { return e.pending == pending; });
    if (entry == pendingList_.end()) return sent;  // answered just as the time ran out
    pendingList_.erase(entry);
    return false;
}

std::shared_ptr<Property> PICLServerAgent::fetchRemoteProperty(const std::string& componentGUID,
                                                               const std::string& groupGUID, const std::string& GUID,
                                                               int timeoutMs, PendingRequest::CopyMaker makeCopy) {
    // Without a stream, nothing is listed or sent.
    if (!currentStream()) return nullptr;
    const PropertyGetRequest request(componentGUID, groupGUID, GUID);
    const auto pending = makePendingRequest(request, std::move(makeCopy));
    auto message = makeJSONPICL();
    message->addGetRequest(request);
    // Asks the server for the property's later changes too, which handleGetResponses writes into
    // the copy.
    message->addSubscribeRequest(PropertySubscribeRequest(componentGUID, groupGUID, GUID));
    if (!sendAndWait(*message, pending, timeoutMs)) return nullptr;
    std::lock_guard lock(pendingLock_);
    // The first response decides: anything other than Successful gives nullptr even when a copy
    // exists.
    if (pending->responses.empty() || pending->responses.front().status != statusSuccessful) return nullptr;
    return pending->copy;
}
