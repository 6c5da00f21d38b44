#pragma once
// The property manager every program creates: each property added to it is also handed to the
// program's protocol agent, which sends its value to the property server and keeps sending its
// changes. Properties added while no agent is attached wait in a pending list and are handed over
// by setPublisher.
//
// The manager holds its agent only weakly (the agent holds the manager); once the agent is gone
// the manager behaves as detached again.
//
// Threading contract: any thread may add or remove properties while the agent's threads run. The
// publishing lock is held only to read or change the publisher and the pending list, never while
// the agent is called, so it cannot invert with the agent's or the table's locks.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/VorneMutex.h"
#include "framework/props/PropertyManager.h"

class PICLInterface;

class PublishingPropertyManager : public PropertyManager {
public:
    PublishingPropertyManager(std::shared_ptr<ThreadFactory> factory, int workerPriority, int storePriority,
                              std::wstring propertyFile, std::wstring overrideFile);
    ~PublishingPropertyManager() override;

    // Attaches the agent and hands it every pending property, in the order added. The pending
    // list is kept: a later agent is handed the same properties again.
    void setPublisher(const std::shared_ptr<PICLInterface>& agent);

    // Registers the property, then publishes it (or keeps it pending). A property whose key is
    // registered already is refused: false, and it is neither published nor kept.
    bool addProperty(std::shared_ptr<Property> property) override;

    using PropertyManager::removeProperty;
    // Withdraws the property from the attached agent, which reports it gone. The property stays
    // in the table and the done event is not set: callers that want it gone remove it from the
    // table themselves.
    void removeProperty(std::shared_ptr<Property> property, std::shared_ptr<SimpleEvent> done) override;

private:
    std::shared_ptr<PICLInterface> publisher();

    std::weak_ptr<PICLInterface> publisher_;
    std::vector<std::shared_ptr<Property>> pending_;
    VorneMutex publishingLock_;
};
