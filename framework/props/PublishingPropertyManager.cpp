#include "framework/props/PublishingPropertyManager.h"

#include <mutex>

#include "framework/agent/PICLInterface.h"

PublishingPropertyManager::PublishingPropertyManager(std::shared_ptr<ThreadFactory> factory, int workerPriority,
                                                     int storePriority, std::wstring propertyFile,
                                                     std::wstring overrideFile)
    : PropertyManager(std::move(factory), workerPriority, storePriority, std::move(propertyFile),
                      std::move(overrideFile)) {}

PublishingPropertyManager::~PublishingPropertyManager() {
    std::lock_guard lock(publishingLock_);
    pending_.clear();
    publisher_.reset();
}

std::shared_ptr<PICLInterface> PublishingPropertyManager::publisher() {
    std::lock_guard lock(publishingLock_);
    return publisher_.lock();
}

void PublishingPropertyManager::setPublisher(const std::shared_ptr<PICLInterface>& agent) {
    std::vector<std::shared_ptr<Property>> pending;
    {
        std::lock_guard lock(publishingLock_);
        publisher_ = agent;
        pending = pending_;
    }
    if (!agent) return;
    for (const auto& property : pending) agent->publishProperty(property);
}

bool PublishingPropertyManager::addProperty(std::shared_ptr<Property> property) {
    if (!property) return false;
    // Registered first: a duplicate the table refuses must not reach the property server, where
    // it would stand in for the property that is really registered.
    if (!PropertyManager::addProperty(property)) return false;
    std::shared_ptr<PICLInterface> agent;
    {
        std::lock_guard lock(publishingLock_);
        agent = publisher_.lock();
        if (!agent) pending_.push_back(property);
    }
    if (agent) agent->publishProperty(property);
    return true;
}

void PublishingPropertyManager::removeProperty(std::shared_ptr<Property> property, std::shared_ptr<SimpleEvent>) {
    if (!property) return;
    if (const auto agent = publisher()) agent->withdrawProperty(property);
}
