/*
 * Builds a component's property table with persistence on top of PropertyTable. The constructor
 * creates the removal worker (started later by startWorker) and the PropertyStore, makes the
 * manager's own properties, loads the files once, and only then registers them, so stored values
 * for its own persistent properties are waiting as held values. Every subscriber the manager
 * installs goes through whileAlive, so a property that outlives the manager calls nothing.
 * Removals are queued by key under the removal lock and carried out on the worker, which tells a
 * single property from a whole group by the shape of the key.
 */
#include "framework/props/PropertyManager.h"

#include <mutex>

#include "platform/text/Conversions.h"

namespace {

constexpr char kErrorGroup[] = "2EBF9DEF-D51C-47FE-935E-5EDCC530B867";

}  // namespace

PropertyManager::PropertyManager(std::shared_ptr<ThreadFactory> factory, int workerPriority, int storePriority,
                                 std::wstring propertyFile, std::wstring overrideFile)
    : propertyFile_(std::move(propertyFile)),
      overrideFile_(std::move(overrideFile)),
      life_(std::make_shared<Life>(Life{VorneMutex(), this})) {
    // The thread is only created here; processRemovals receives the manager once startWorker
    // passes it to start.
    worker_ = factory->createThread(processRemovals, workerPriority, 0);
    store_ = std::make_unique<PropertyStore>(factory, storePriority);

    fileName_ = makeStringProperty(platform::text::toUtf8(propertyFile_), "CD31503F-4949-40E1-BA2C-B2A88CF420F0",
                                   "Name of Property File", general_group::kGuid, general_group::kName);
    overrideName_ = makeStringProperty(platform::text::toUtf8(overrideFile_), "C8B8886D-A101-47A9-BC60-477938C53648",
                                       "Name of Property Override File", general_group::kGuid, general_group::kName);
    loadingError_ =
        makeBoolProperty(true, "A32AFFED-7C37-47FE-80DB-B21875E226BD", "Property Loading Error", kErrorGroup, "Error");
    loadTrigger_ = makeTriggerProperty(false, "0D9B0F83-2282-4728-A78E-FE2FF4E3A13C", "Load Properties",
                                       general_group::kGuid, general_group::kName);
    storeTrigger_ = makeTriggerProperty(false, "DDF2926A-0A65-4196-88FE-5858BC957E0B", "Store Properties",
                                        general_group::kGuid, general_group::kName);

    // Loads before any of the manager's properties is in the table, so the stored values of the
    // two file names are held and then taken by addPersistentProperty below. The error flag starts
    // true and clears only on a full load.
    loadingError_->setValue(!loadFiles());

    addPersistentProperty(fileName_);
    addPersistentProperty(overrideName_);
    // These two are registered without persistence; the load trigger is never added to the table
    // and is reached through loadPropertiesTrigger.
    PropertyTable::addProperty(storeTrigger_);
    PropertyTable::addProperty(loadingError_);
    loadTrigger_->addSubscriber(
        whileAlive([](PropertyManager& m, const std::shared_ptr<Property>&) { m.onLoadTriggered(); }));
    storeTrigger_->addSubscriber(
        whileAlive([](PropertyManager& m, const std::shared_ptr<Property>&) { m.onStoreTriggered(); }));
}

PropertyManager::~PropertyManager() {
    {
        // Waits for subscriber calls in flight; later ones find the manager gone.
        std::lock_guard lock(life_->mutex);
        life_->manager = nullptr;
    }
    // The worker checks the stop bit before the removal bit, so removals still queued are not
    // carried out; the loop below releases their waiters instead.
    workerEvent_->setBits(kStopWorker);
    worker_->stop();
    {
        std::lock_guard lock(removalLock_);
        for (auto& record : removals_)
            if (record.done) record.done->set();  // nobody waits for ever on a removal
        removals_.clear();
    }
    // The store goes before persistent_ is cleared, because its destructor makes a last pass over
    // the queue.
    store_.reset();  // writes what is queued first
    std::lock_guard lock(persistentLock_);
    persistent_.clear();
}

PropertySubscriber PropertyManager::whileAlive(void (*call)(PropertyManager&, const std::shared_ptr<Property>&)) {
    // Only a weak reference is captured, so subscribers never keep Life alive; holding Life's
    // mutex for the whole call is what lets the destructor wait for calls in flight.
    return [weakLife = std::weak_ptr<Life>(life_), call](std::shared_ptr<Property> property) {
        const auto life = weakLife.lock();
        if (!life) return;
        std::lock_guard lock(life->mutex);
        if (life->manager != nullptr) call(*life->manager, property);
    };
}

bool PropertyManager::loadFiles() {
    // Held values before the table: the order of addPersistentProperty.
    std::lock_guard held(store_->heldValuesLock());
    // The store applies values to the table's index, so that index must not change during the
    // load.
    std::lock_guard table(tableMutex_);
    return store_->loadPropertyFiles(index_, propertyFile_, overrideFile_);
}

bool PropertyManager::addPersistentProperty(std::shared_ptr<Property> property) {
    if (!property) return false;
    std::lock_guard persistent(persistentLock_);
    // With the held-values lock taken here, no load can add or replace a held value between the
    // duplicate check and the take.
    std::lock_guard held(store_->heldValuesLock());
    for (const auto& known : persistent_)
        if (known->getGUID() == property->getGUID() && known->getGroupGUID() == property->getGroupGUID()) return false;
    // The value is loaded before the manager's subscriber is attached, so this load is not queued
    // back to the file by onPersistentChanged.
    if (const auto stored = store_->takeHeldValue(property->propertyKey()))
        property->loadValueString(stored->getValue());
    property->addSubscriber(
        whileAlive([](PropertyManager& m, const std::shared_ptr<Property>& p) { m.onPersistentChanged(p); }));
    persistent_.push_back(property);
    return addProperty(std::move(property));
}

void PropertyManager::onPersistentChanged(const std::shared_ptr<Property>& property) {
    std::lock_guard lock(persistentLock_);
    // Queues the property's current line; the file is written later, on the store thread or inline
    // when none runs.
    store_->storeProperty(property, propertyFile_);
}

void PropertyManager::onStoreTriggered() {
    {
        std::lock_guard lock(persistentLock_);
        for (const auto& property : persistent_) store_->storeProperty(property, propertyFile_);
    }
    // Reports true once every line is queued; a write that fails later is retried by the store,
    // not reported here.
    storeTrigger_->reportResult(true);
}

void PropertyManager::onLoadTriggered() {
    const bool loaded = loadFiles();
    loadingError_->setValue(!loaded);  // outside the table lock: its subscribers may use the table
    loadTrigger_->reportResult(loaded);
}

void PropertyManager::removeProperty(std::shared_ptr<Property> property, std::shared_ptr<SimpleEvent> done) {
    if (!property) return;
    {
        std::lock_guard lock(removalLock_);
        // Only the key is kept, so the worker removes whatever the table holds under that key when
        // it runs.
        removals_.push_back({property->propertyKey(), std::move(done)});
    }
    workerEvent_->setBits(kRemovalsQueued);
}

void PropertyManager::startWorker() {
    worker_->start(this);
}

std::uint32_t PropertyManager::processRemovals(void* argument) {
    auto* manager = static_cast<PropertyManager*>(argument);
    for (;;) {
        // The stop bit wins even when removals are also queued.
        const std::uint32_t flags = manager->workerEvent_->waitAny(kRemovalsQueued | kStopWorker);
        if (flags & kStopWorker) return 0;
        // The whole queue is drained under the removal lock, which is taken before the table lock
        // inside the removal calls.
        std::lock_guard lock(manager->removalLock_);
        while (!manager->removals_.empty()) {
            RemovalRecord record = std::move(manager->removals_.front());
            manager->removals_.pop_front();
            const auto colon = record.propertyKey.find(':');
            // A key with no colon or nothing after it names a group: "G" or "G:" removes every
            // property of group G, and "G:P" removes only property P.
            if (colon == std::string::npos || colon + 1 == record.propertyKey.size())
                manager->removeGroup(record.propertyKey);
            else
                manager->PropertyTable::removeProperty(record.propertyKey);
            if (record.done) record.done->set();
        }
    }
}
