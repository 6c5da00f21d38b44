/*
 * Keeps a component's properties in one multimap, each under two entries: its property key and its
 * group prefix "group GUID:". One map thus serves lookup by key and listing by group. isKeyEntry
 * tells the two kinds apart by text after the colon. Removal erases both entries of a property,
 * matching by pointer because many properties share a prefix. Removed properties are released only
 * after the table lock is dropped.
 */
#include "framework/props/PropertyTable.h"

#include <mutex>
#include <vector>

namespace {

// "G:P" is a key entry; "G:" and "G" are not.
bool isKeyEntry(const std::string& key) {
    const auto colon = key.find(':');
    return colon != std::string::npos && colon + 1 < key.size();
}

}  // namespace

PropertyTable::~PropertyTable() {
    // Property destructors run once the index is already empty.
    std::vector<std::shared_ptr<Property>> released;
    {
        std::lock_guard lock(tableMutex_);
        released.reserve(index_.size());
        for (auto& entry : index_) released.push_back(std::move(entry.second));
        // Clearing under the lock while the vector still holds the properties means their
        // destructors run after the lock is released, at the end of the function.
        index_.clear();
    }
}

std::string PropertyTable::groupPrefix(const std::string& text) {
    // Both "G:P" and "G" give "G:".
    return text.substr(0, text.find(':')) + ':';
}

bool PropertyTable::addProperty(std::shared_ptr<Property> property) {
    if (!property) return false;
    const std::string key = property->propertyKey();
    const std::string prefix = property->getGroupGUID() + ':';
    std::lock_guard lock(tableMutex_);
    // The check covers every entry under exactly this key, group prefixes included.
    if (index_.find(key) != index_.end()) return false;
    // A property with an empty GUID has its key equal to the group prefix: one entry serves both.
    if (key != prefix) index_.emplace(key, property);
    index_.emplace(prefix, std::move(property));
    return true;
}

std::shared_ptr<Property> PropertyTable::findProperty(std::string guid, std::string groupGuid) const {
    // An empty GUID finds nothing here, even though a property with one can be in the table.
    if (guid.empty()) return nullptr;
    const std::string key = makePropertyKey(guid, groupGuid);
    std::lock_guard lock(tableMutex_);
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : found->second;
}

void PropertyTable::eraseEntry(const std::string& key, const Property* property) {
    auto [begin, end] = index_.equal_range(key);
    for (auto it = begin; it != end; ++it) {
        // Matching by pointer removes this property's own entry among the many that share a group
        // prefix.
        if (it->second.get() == property) {
            index_.erase(it);
            return;
        }
    }
}

void PropertyTable::removeProperty(const std::string& propertyKey) {
    // Declared before the lock, so the property is released only after the lock is gone.
    std::shared_ptr<Property> removed;  // released after the lock
    std::lock_guard lock(tableMutex_);
    const auto found = index_.find(propertyKey);
    if (found == index_.end()) return;
    removed = found->second;
    eraseEntry(removed->getGroupGUID() + ':', removed.get());
    // For a property with an empty GUID both keys are the same prefix; the first call erases its
    // one entry, and the second finds nothing.
    eraseEntry(removed->propertyKey(), removed.get());
}

void PropertyTable::removeGroup(const std::string& text) {
    const std::string prefix = groupPrefix(text);
    std::vector<std::shared_ptr<Property>> removed;
    std::lock_guard lock(tableMutex_);
    // The search starts again after each erase; each round removes one group entry and that
    // property's key entry.
    for (auto it = index_.find(prefix); it != index_.end(); it = index_.find(prefix)) {
        removed.push_back(it->second);
        index_.erase(it);
        const auto& property = removed.back();
        eraseEntry(property->propertyKey(), property.get());
    }
}

void PropertyTable::getGroupProperties(PropertyList& list, const std::string& groupGuid) const {
    std::lock_guard lock(tableMutex_);
    // Only the prefix entries are listed, so each property of the group appears once.
    auto [begin, end] = index_.equal_range(groupGuid + ':');
    for (auto it = begin; it != end; ++it) list.push_back(it->second);
}

void PropertyTable::getAllProperties(PropertyList& list) const {
    std::lock_guard lock(tableMutex_);
    // Only key entries are listed, so a property with an empty GUID, which has just its prefix
    // entry, is left out.
    for (const auto& [key, property] : index_)
        if (isKeyEntry(key)) list.push_back(property);
}

std::shared_ptr<PropertyTable> makePropertyTable() {
    return std::make_shared<PropertyTable>();
}
