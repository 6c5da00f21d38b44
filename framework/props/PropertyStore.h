#pragma once
// Reads a component's property file and override file, holds the stored values whose properties do
// not exist yet, and writes changed values back on a store thread of its own.
//
// Writes are queued from any thread and done in queue order, so the last value queued for a property
// is the one the file ends with; each pass over the queue rewrites each file once. The queue is
// drained before the store stops. A write that fails (a full disk, a root that cannot be written)
// keeps its lines queued, newest value per line, and is tried again about once a second until it
// succeeds; stderr says so once when a file's writes start failing and once when they succeed
// again, and names the file whose values are lost when the store stops while it still fails.
// A file that does not load is named once with the reason; its first rewrite keeps every
// well-formed line of it, and its bytes are kept once beside it (PropertyFile.h).
//
// Locks: the held-values lock is taken before the table lock (the manager's order); the queue lock
// and the tracked-properties lock are innermost and held only to touch their lists. File access is
// serialised by a lock of its own, never held while queueing.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/core/Event.h"
#include "framework/core/SimpleEvent.h"
#include "framework/core/ThreadFactory.h"
#include "framework/core/VorneMutex.h"
#include "framework/props/PropertyFile.h"
#include "framework/props/PropertyTable.h"
#include "framework/props/StringProperty.h"

struct StoreRequest {
    std::string keyPart;
    std::string line;  // key part "=" value, without the line feed
    std::wstring file;
    std::uint64_t sequence = 0;  // from 1, in queue order
};

class PropertyStore {
public:
    using Index = std::multimap<std::string, std::shared_ptr<Property>>;

    PropertyStore(std::shared_ptr<ThreadFactory> factory, int storePriority);
    // Writes everything queued, then stops the store thread.
    ~PropertyStore();
    PropertyStore(const PropertyStore&) = delete;
    PropertyStore& operator=(const PropertyStore&) = delete;

    // Loads the property file, merges the override file into it (the merged file is written before
    // the override file is deleted), applies the values to the properties registered in the index
    // without notification and holds the others. False, applying nothing, when the property file is
    // missing, cannot be read now, fails its check or holds a malformed line. A file that cannot be
    // read is named; the stores into it wait, queued, until it can be read (as for a failed write).
    bool loadPropertyFiles(const Index& index, const std::wstring& propertyFile, const std::wstring& overrideFile);

    // Queue the property's current line. False when the line holds a line feed or carriage return:
    // it is not written, and the file keeps the property's previous line.
    bool storeProperty(const std::shared_ptr<Property>& property, const std::wstring& file);
    bool queueStore(const std::string& keyPart, const std::string& value, const std::wstring& file);

    // Held values: taken under this lock (re-entrant).
    VorneMutex& heldValuesLock() { return heldLock_; }
    // Removes and returns the held value of a propertyKey; empty when none is held.
    std::shared_ptr<StringProperty> takeHeldValue(const std::string& propertyKey);

    // Waits until everything queued before the call has been tried once: written, or waiting
    // for its next try.
    void flush();

private:
    static constexpr std::uint32_t kQueued = 1;
    static constexpr std::uint32_t kStop = 2;
    static constexpr std::uint32_t kRetryMs = 1000;

    static std::uint32_t storeThread(void* store);
    // One pass: takes the whole queue and rewrites each file it names once. True when a write
    // failed and waits in the queue for the next try.
    bool storeLoop(bool stopping);
    // Empty when the file was written; otherwise why not.
    std::string storeFile(const std::wstring& file, const std::vector<StoreRequest>& requests);
    // Says the change when a file's writes start or stop failing.
    void noteOutcome(const std::wstring& file, const std::string& failure, bool stopping);
    // Says that a file cannot be loaded because it cannot be read now; under the file lock.
    void noteUnreadable(const std::wstring& file, const std::string& failure);

    std::map<std::string, std::shared_ptr<StringProperty>> heldValues_;
    VorneMutex heldLock_;
    VorneMutex queueLock_;
    std::deque<StoreRequest> queue_;
    std::uint64_t lastQueued_ = 0;  // under the queue lock
    VorneMutex fileLock_;
    std::set<std::wstring> failing_;  // files whose last write failed, under the file lock

    std::mutex progressMutex_;
    std::condition_variable progress_;
    std::uint64_t lastTried_ = 0;

    std::unique_ptr<Event> event_ = makeEvent(true);
    std::unique_ptr<SimpleEvent> stopped_ = makeSimpleEvent(false);
    std::shared_ptr<ThreadFactory> factory_;
    std::unique_ptr<Thread> thread_;
    bool threadRunning_ = false;
};
