#pragma once
// The property table of one component, with persistence: a property made persistent takes its value
// from the property file when there is one, and every later change of it is written back. It also
// removes properties on a worker thread, and serves five properties of its own (the two file names,
// "Property Loading Error", "Store Properties" and the unregistered "Load Properties").
//
// Lock order, outermost first: the persistent lock, the store's held-values lock, the table lock.
// The removal lock is taken before the table lock and never together with the persistent lock.
// Subscribers of the manager's own properties run outside its locks.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Event.h"
#include "framework/core/SimpleEvent.h"
#include "framework/core/ThreadFactory.h"
#include "framework/props/BoolProperty.h"
#include "framework/props/PropertyStore.h"
#include "framework/props/PropertyTable.h"
#include "framework/props/StringProperty.h"

// The groups every component's table holds: "General" (the manager's own properties, the agent's
// publishing period and each program's device-wide facts) and "Components" (each component's name
// under its component GUID).
namespace general_group {
inline constexpr char kGuid[] = "99A61D40-20CE-41EA-A579-EB92C6ED94C6";
inline constexpr char kName[] = "General";
}  // namespace general_group
namespace components_group {
inline constexpr char kGuid[] = "ADC1E631-2C12-4267-B128-95830EC9857D";
inline constexpr char kName[] = "Components";
}  // namespace components_group

struct RemovalRecord {
    std::string propertyKey;
    std::shared_ptr<SimpleEvent> done;
};

class PropertyManager : public PropertyTable {
public:
    PropertyManager(std::shared_ptr<ThreadFactory> factory, int workerPriority, int storePriority,
                    std::wstring propertyFile, std::wstring overrideFile);
    ~PropertyManager() override;

    // Makes the property persistent and registers it: the result of addProperty, or false when a
    // property with its GUID and group GUID is persistent already.
    bool addPersistentProperty(std::shared_ptr<Property> property);

    using PropertyTable::removeProperty;
    // Queues the removal; the worker removes it from the table (its whole group when its GUID is
    // empty), then sets the done event, which may be empty.
    virtual void removeProperty(std::shared_ptr<Property> property, std::shared_ptr<SimpleEvent> done);
    void startWorker();

    std::shared_ptr<TriggerProperty> loadPropertiesTrigger() const { return loadTrigger_; }
    // Waits until every store queued so far is in the file.
    void flushStores() { store_->flush(); }

private:
    static constexpr std::uint32_t kRemovalsQueued = 1;
    static constexpr std::uint32_t kStopWorker = 2;

    // Lets subscribers on properties that outlive the manager find it gone.
    struct Life {
        VorneMutex mutex;
        PropertyManager* manager;
    };

    static std::uint32_t processRemovals(void* manager);
    void onPersistentChanged(const std::shared_ptr<Property>& property);
    void onStoreTriggered();
    void onLoadTriggered();
    bool loadFiles();
    PropertySubscriber whileAlive(void (*call)(PropertyManager&, const std::shared_ptr<Property>&));

    VorneMutex removalLock_;
    std::deque<RemovalRecord> removals_;
    std::unique_ptr<Event> workerEvent_ = makeEvent(true);
    std::unique_ptr<Thread> worker_;
    std::vector<std::shared_ptr<Property>> persistent_;
    VorneMutex persistentLock_;
    std::shared_ptr<TriggerProperty> loadTrigger_;
    std::shared_ptr<TriggerProperty> storeTrigger_;
    std::shared_ptr<BoolProperty> loadingError_;
    std::shared_ptr<StringProperty> fileName_;
    std::shared_ptr<StringProperty> overrideName_;
    std::wstring propertyFile_;
    std::wstring overrideFile_;
    std::unique_ptr<PropertyStore> store_;
    std::shared_ptr<Life> life_;
};
