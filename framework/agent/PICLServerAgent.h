#pragma once
// The protocol agent bound to one stream to the property server. The owner's reader thread hands
// it every frame that arrives: it applies set requests, takes in values sent by other components,
// answers get requests to their sender, and rebinds itself to a sender that subscribes. It also
// fetches properties of other components and keeps local copies that follow their owners'
// changes, asks owners to set their properties, and says "Disconnect" when it goes.
//
// Made with std::make_shared. Threading contract: the reader thread runs readMessage and the
// dispatch (so subscribers of set requests and of local copies run on it); the publisher thread
// runs publishLoop; any other thread may call getRemoteProperty and sendSetRequest.
// getRemoteProperty blocks for at most its time-out and must not be called on the reader thread,
// which is the one that takes its answer in.
//
// Locks: the write lock is held around every frame written to the agent's own stream and is
// never taken while the pending lock is held; the pending lock guards the pending list and the
// remote tables and is never held while a frame is written or a subscriber runs. The stream
// pointer itself is guarded by a lock of its own, innermost, so that the destructor can reach a
// stream that a stuck write holds the write lock on.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "framework/agent/PICLInterface.h"
#include "framework/agent/PendingRequest.h"
#include "framework/agent/RetryingStream.h"
#include "framework/props/PropertyTable.h"

class PICLServerAgent : public PICLInterface {
public:
    PICLServerAgent(std::shared_ptr<PropertyManager> manager, std::shared_ptr<ThreadFactory> factory, int priority,
                    std::shared_ptr<StringProperty> component);
    // Stops the publisher, then sends "Disconnect" when a stream is bound.
    ~PICLServerAgent() override;

    // Reads one frame from the requester and dispatches it. False when no message was read or
    // when the reply was not written whole; the reader loop then ends.
    bool readMessage(std::shared_ptr<Stream> requester) override;
    // Handles, in this order: set requests, get responses, get requests or "GetAllProperties",
    // subscriptions (which bind the agent to the requester and send it every property), then the
    // reply. False only when a reply was due and not written whole.
    bool dispatchMessage(std::shared_ptr<Stream> requester, std::unique_ptr<JSONPICL> received,
                         std::unique_ptr<JSONPICL> reply) override;
    void publishLoop() override;
    // Binds the agent to the stream (replacing any other) and sends it every property before
    // anything else goes out on it. An empty stream unbinds.
    virtual void attachStream(std::shared_ptr<Stream> stream);
    // Asks the owner to set one of its properties; true when the whole frame was written. No
    // answer is awaited.
    virtual bool sendSetRequest(std::string componentGUID, std::string groupGUID, std::string GUID, std::string value);

    // The local copy of another component's property, fetched (with a subscription, so that the
    // owner's later changes update it) when there is none yet. Empty when no stream is bound or
    // no successful answer came within the time-out. The copy belongs to the agent's remote
    // tables and goes when its owner reports it "Property No Longer Available".
    template <typename Kind>
    std::weak_ptr<Kind> getRemoteProperty(std::string componentGUID, std::string groupGUID, std::string GUID,
                                          int timeoutMs);

    bool hasStream() const { return currentStream() != nullptr; }

private:
    struct PendingEntry {
        PropertyGetRequest request;
        std::shared_ptr<PendingRequest> pending;
    };

    static void closeStream(PICLInterface& agent);

    std::shared_ptr<RetryingStream> currentStream() const;
    // Called with the write lock held.
    void setStream(std::shared_ptr<RetryingStream> stream);
    void applySetRequests(const PropertySetRequestList& requests);
    void handleGetResponses(const PropertyGetResponseList& responses);
    // Under the pending lock: the copy of a property in the remote tables, if any.
    std::shared_ptr<Property> findCopy(const std::string& componentGUID, const std::string& groupGUID,
                                       const std::string& GUID) const;
    std::shared_ptr<Property> lookUpCopy(const std::string& componentGUID, const std::string& groupGUID,
                                         const std::string& GUID) const;
    // Under the pending lock: registers a new copy, or gives the one registered already.
    std::shared_ptr<Property> registerCopy(const std::string& componentGUID, std::shared_ptr<Property> copy);
    std::shared_ptr<PendingRequest> makePendingRequest(const PropertyGetRequest& request,
                                                       PendingRequest::CopyMaker makeCopy);
    // Sends the message and waits for the request's answer; on a time-out the request is
    // withdrawn from the pending list.
    bool sendAndWait(JSONPICL& message, const std::shared_ptr<PendingRequest>& pending, int timeoutMs);
    std::shared_ptr<Property> fetchRemoteProperty(const std::string& componentGUID, const std::string& groupGUID,
                                                  const std::string& GUID, int timeoutMs,
                                                  PendingRequest::CopyMaker makeCopy);
    bool exportSetRequest(std::string componentGUID, std::string groupGUID, std::string GUID, std::string value,
                          Stream& stream);

    const std::unique_ptr<SimpleEvent> stopEvent_ = makeSimpleEvent(true);
    VorneMutex writeLock_;
    mutable std::mutex streamMutex_;
    std::shared_ptr<RetryingStream> stream_;
    mutable VorneMutex pendingLock_;
    std::deque<PendingEntry> pendingList_;
    std::map<std::string, std::shared_ptr<PropertyTable>> remoteTables_;
};

template <typename Kind>
std::weak_ptr<Kind> PICLServerAgent::getRemoteProperty(std::string componentGUID, std::string groupGUID,
                                                       std::string GUID, int timeoutMs) {
    if (auto held = std::dynamic_pointer_cast<Kind>(lookUpCopy(componentGUID, groupGUID, GUID))) return held;
    auto copy = fetchRemoteProperty(
        componentGUID, groupGUID, GUID, timeoutMs, [](const PropertyGetResponse& answer) -> std::shared_ptr<Property> {
            return std::make_shared<Kind>(answer.value, answer.GUID, answer.name, answer.groupGUID, answer.groupName);
        });
    return std::dynamic_pointer_cast<Kind>(copy);
}
