/*
 * Base of a component's protocol agent. The constructor makes, but does not start, the publisher
 * thread, and it finds or registers the publishing period. The publish, withdraw and change calls
 * fill three lists, each under its own lock, and the concrete agent's publish loop empties them
 * through drainQueue, appendSubscribed and appendWithdrawn. Every response comes from responseFor,
 * so it carries the value at the moment it is built, not at the moment of the change.
 */
#include "framework/agent/PICLInterface.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr char kPeriodGuid[] = "DA821DC5-948D-4659-9B52-177E4C102129";
// With the 250 ms tick this gives a publication every second tick.
constexpr std::uint32_t kDefaultPeriodMs = 500;

}  // namespace

PICLInterface::PICLInterface(std::shared_ptr<PropertyManager> manager, std::shared_ptr<ThreadFactory> factory,
                             int priority, std::shared_ptr<StringProperty> component)
    : manager_(std::move(manager)), component_(std::move(component)) {
    publisher_ = factory->createThread(publisherProcedure, priority, 0);
    queue_.reserve(kQueueSlots);
    keys_.reserve(25);
    subscribed_.reserve(25);
    withdrawn_.reserve(50);
    // An agent made for a later connection of the same component takes the period that is
    // registered already: a second one could not be registered, and set requests and the
    // stored value would reach only the first.
    if (manager_)
        period_ = std::dynamic_pointer_cast<UInt32Property>(manager_->findProperty(kPeriodGuid, general_group::kGuid));
    // A property found under the key but of another type fails the cast and is treated like a
    // missing one, so a new one is made.
    if (period_) return;
    period_ = makeUInt32Property(kDefaultPeriodMs, kPeriodGuid, "Property Publishing Period in ms",
                                 general_group::kGuid, general_group::kName);
    if (manager_) manager_->addPersistentProperty(period_);
}

PICLInterface::~PICLInterface() = default;

std::uint32_t PICLInterface::publisherProcedure(void* argument) {
    auto* agent = static_cast<PICLInterface*>(argument);
    // Copied before the loop runs: once the loop returns, the agent may already be destroyed, and
    // the copy keeps the event alive for the set.
    const std::shared_ptr<SimpleEvent> ended = agent->publisherEnded_;
    agent->publishLoop();
    ended->set();
    return 0;
}

bool PICLInterface::startPublisher() {
    return publisher_->start(this);
}

void PICLInterface::stopPublisher(void (*unblock)(PICLInterface&)) {
    if (publisher_->stop()) return;
    unblock(*this);
    publisherEnded_->wait();
}

void PICLInterface::publishProperty(std::shared_ptr<Property> property) {
    if (!property) return;
    std::lock_guard keys(keyLock_);
    const SubscriptionKey key{property->getGroupGUID(), property->getGUID()};
    // The key lock is held across the lookup and the insertion, so a key added meanwhile cannot
    // split the decision; the subscribed lock nests inside it, in lock order.
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end()) {
        std::lock_guard subscribed(subscribedLock_);
        subscribed_.push_back(property);
    } else {
        // The subscriber queues the property again whenever it reports a change.
        property->addSubscriber([weakAgent = weak_from_this()](std::shared_ptr<Property> changed) {
            if (const auto agent = weakAgent.lock()) agent->queuePropertyChange(changed);
        });
    }
    queuePropertyChange(std::move(property));
}

void PICLInterface::addSubscriptionKey(SubscriptionKey key) {
    std::lock_guard lock(keyLock_);
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.push_back(std::move(key));
}

void PICLInterface::withdrawProperty(std::shared_ptr<Property> property) {
    if (!property) return;
    std::lock_guard lock(withdrawnLock_);
    withdrawn_.push_back(std::move(property));
}

void PICLInterface::queuePropertyChange(std::shared_ptr<Property> property) {
    if (!property) return;
    std::lock_guard lock(queueLock_);
    // Every queued entry is answered with the value current when it is drained, so once the
    // queue is full one entry per property is enough.
    if (queue_.size() + 1 >= kQueueSlots && std::find(queue_.begin(), queue_.end(), property) != queue_.end()) return;
    queue_.push_back(std::move(property));
}

void PICLInterface::drainQueue(PropertyGetResponseList& responses) {
    for (;;) {
        std::shared_ptr<Property> property;
        {
            // The lock is taken per entry and released before responseFor calls the property, so
            // changes queued meanwhile are picked up by this same drain.
            std::lock_guard lock(queueLock_);
            if (queue_.empty()) return;
            property = std::move(queue_.back());
            queue_.pop_back();
        }
        responses.push_back(responseFor(*property, statusSuccessful));
    }
}

void PICLInterface::clearQueue() {
    std::lock_guard lock(queueLock_);
    queue_.clear();
}

void PICLInterface::appendSubscribed(PropertyGetResponseList& responses) {
    std::vector<std::shared_ptr<Property>> subscribed;
    {
        std::lock_guard lock(subscribedLock_);
        // Copied under the lock so the property calls below run without it; the list itself stays
        // for the next period.
        subscribed = subscribed_;
    }
    for (const auto& property : subscribed) responses.push_back(responseFor(*property, statusSuccessful));
}

void PICLInterface::appendWithdrawn(PropertyGetResponseList& responses) {
    std::vector<std::shared_ptr<Property>> withdrawn;
    {
        std::lock_guard lock(withdrawnLock_);
        // The swap hands over the whole list and leaves an empty one, so each withdrawal is
        // reported in one publication only; the fresh vector has no capacity, hence the reserve.
        withdrawn.swap(withdrawn_);
        withdrawn_.reserve(50);
    }
    for (const auto& property : withdrawn) responses.push_back(responseFor(*property, statusPropertyNoLongerAvailable));
}

std::uint32_t PICLInterface::ticksPerFlush() const {
    // Integer division: 500 ms gives 2 ticks, 600 ms also gives 2, and anything under 250 ms gives
    // 0, which is raised to 1.
    return std::max<std::uint32_t>(1, period_->getValue() / kTickMs);
}

// Without a component, both component fields are empty strings.
PropertyGetResponse PICLInterface::responseFor(const Property& property, const char* status) const {
    // The writer escapes every string on the way out; escaping here would do it twice.
    return PropertyGetResponse(component_ ? component_->getGUID() : std::string(),
                               component_ ? component_->getName() : std::string(), property.getGroupGUID(),
                               property.getGroupName(), property.getGUID(), property.getName(),
                               property.getPublishString(), status);
}

void PICLInterface::answerGetRequests(const PropertyGetRequestList& requests, PropertyGetResponseList& responses) {
    if (!manager_) return;
    for (const auto& request : requests) {
        // An empty GUID asks for the whole group: one response for each of its properties.
        if (request.GUID.empty()) {
            PropertyList group;
            manager_->getGroupProperties(group, request.groupGUID);
            for (const auto& property : group) responses.push_back(responseFor(*property, statusSuccessful));
        } else if (const auto property = manager_->findProperty(request.GUID, request.groupGUID)) {
            responses.push_back(responseFor(*property, statusSuccessful));
        } else {
            // Echoes the request's own component, group and GUID.
            responses.emplace_back(request.componentGUID, request.groupGUID, request.GUID, statusPropertyNotFound);
        }
    }
}

void PICLInterface::answerGetAllProperties(PropertyGetResponseList& responses) {
    if (!manager_) return;
    PropertyList all;
    manager_->getAllProperties(all);
    for (const auto& property : all) responses.push_back(responseFor(*property, statusSuccessful));
}
