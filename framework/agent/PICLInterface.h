#pragma once
// The protocol agent of one component: learns every property from the publishing property manager,
// remembers which have changed, and has a publisher thread of its own send the changes, the
// properties republished in full and the withdrawals in one "PropertyGetResponses" message per
// publishing period. It also builds the answers to get requests and to "GetAllProperties".
// PICLServerAgent is the concrete agent, bound to a stream.
//
// Always owned by a std::shared_ptr; the change subscribers it puts on properties hold it weakly,
// so a property that outlives its agent queues nothing.
//
// Threading contract: publishProperty, withdrawProperty and queuePropertyChange run on whichever
// thread adds, removes or changes a property; the answers run on the reader thread. Lock order:
// the key lock before the subscribed lock and before the queue lock; the queue, subscribed and
// withdrawn locks are otherwise taken alone and never held while a property is called.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/SimpleEvent.h"
#include "framework/core/Thread.h"
#include "framework/core/ThreadFactory.h"
#include "framework/core/VorneMutex.h"
#include "framework/picl/JSONPICL.h"
#include "framework/props/PropertyManager.h"
#include "framework/props/StringProperty.h"
#include "framework/props/UInt32Property.h"

struct SubscriptionKey {
    std::string groupGUID;
    std::string GUID;

    friend bool operator==(const SubscriptionKey&, const SubscriptionKey&) = default;
};

class PICLInterface : public std::enable_shared_from_this<PICLInterface> {
public:
    // Wakes of the publisher thread; a publication goes out once per publishing period.
    static constexpr std::uint32_t kTickMs = 250;
    // Room for the changes of one tick without allocating. Once 499 are queued, a change of a
    // property that is queued already adds nothing, and others are still added: every queued
    // entry goes out with the value current at the flush, so no property's newest value is lost.
    static constexpr std::size_t kQueueSlots = 500;

    // Registers the publishing period property with the manager (persistent: a stored value wins).
    // The publisher thread does not run until startPublisher.
    PICLInterface(std::shared_ptr<PropertyManager> manager, std::shared_ptr<ThreadFactory> factory, int priority,
                  std::shared_ptr<StringProperty> component);
    // The concrete agent stops the publisher thread before this runs.
    virtual ~PICLInterface();
    PICLInterface(const PICLInterface&) = delete;
    PICLInterface& operator=(const PICLInterface&) = delete;

    virtual bool readMessage(std::shared_ptr<Stream> requester) = 0;
    // Starts publishing the property and queues its value for the next publication. A property
    // whose subscription key was added goes to the subscribed list (republished in full every
    // period) instead of getting a change subscriber.
    virtual void publishProperty(std::shared_ptr<Property> property);
    // Affects properties published afterwards only.
    virtual void addSubscriptionKey(SubscriptionKey key);
    // Reported "Property No Longer Available" at the next publication.
    virtual void withdrawProperty(std::shared_ptr<Property> property);
    // False when the thread could not be started.
    virtual bool startPublisher();
    virtual void answerGetRequests(const PropertyGetRequestList& requests, PropertyGetResponseList& responses);
    // One "Successful" response for every property of the manager's table, in key order.
    virtual void answerGetAllProperties(PropertyGetResponseList& responses);
    virtual void publishLoop() = 0;
    virtual bool dispatchMessage(std::shared_ptr<Stream> requester, std::unique_ptr<JSONPICL> received,
                                 std::unique_ptr<JSONPICL> reply) = 0;

    void queuePropertyChange(std::shared_ptr<Property> property);

    // "Property Publishing Period in ms".
    const std::shared_ptr<UInt32Property>& publishingPeriod() const { return period_; }

protected:
    // The response for a property as it stands now.
    PropertyGetResponse responseFor(const Property& property, const char* status) const;
    // Publisher ticks per publication for the period as it stands now; at least 1.
    std::uint32_t ticksPerFlush() const;
    // Appends a "Successful" response per queued change, newest first, and empties the queue.
    void drainQueue(PropertyGetResponseList& responses);
    void clearQueue();
    void appendSubscribed(PropertyGetResponseList& responses);
    // Appends the withdrawals and forgets them.
    void appendWithdrawn(PropertyGetResponseList& responses);
    // Stops the publisher thread; when it has to be left running (stuck past its grace period),
    // unblock runs and then this waits until the thread has really ended, since it uses the agent.
    void stopPublisher(void (*unblock)(PICLInterface&));

    const std::shared_ptr<PropertyManager> manager_;

private:
    static std::uint32_t publisherProcedure(void* agent);

    VorneMutex keyLock_;
    std::vector<SubscriptionKey> keys_;
    VorneMutex subscribedLock_;
    std::vector<std::shared_ptr<Property>> subscribed_;
    VorneMutex withdrawnLock_;
    std::vector<std::shared_ptr<Property>> withdrawn_;
    std::unique_ptr<Thread> publisher_;
    // Set by the publisher thread as the last thing it does; shared so that setting it is safe
    // even when the agent goes the moment it is seen.
    std::shared_ptr<SimpleEvent> publisherEnded_ = makeSharedSimpleEvent(false);
    std::shared_ptr<UInt32Property> period_;
    VorneMutex queueLock_;
    std::vector<std::shared_ptr<Property>> queue_;
    const std::shared_ptr<StringProperty> component_;
};
