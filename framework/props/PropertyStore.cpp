/*
 * Persists property values through a queue of store requests drained by storeLoop, either on the
 * store thread or inline on the caller when that thread could not be started. Each pass takes the
 * whole queue, groups it by file, and under the file lock reads each file, applies the lines in
 * queue order and replaces the file whole. A failed file keeps its newest line per key at the
 * front of the queue for a retry about a second later. Sequence numbers let flush wait on
 * lastTried_ for everything queued before it. loadPropertyFiles, under the same file lock, reads
 * the property file, merges the override file into it, and either applies values to registered
 * properties or holds them.
 */
#include "framework/props/PropertyStore.h"

#include <algorithm>
#include <cstdio>

#include "platform/fs/PrinterFileSystem.h"

PropertyStore::PropertyStore(std::shared_ptr<ThreadFactory> factory, int storePriority) : factory_(std::move(factory)) {
    // With no factory thread_ stays empty; with no thread or a failed start threadRunning_ is
    // false and queueStore writes on the caller.
    if (factory_) thread_ = factory_->createThread(storeThread, storePriority, 0);
    threadRunning_ = thread_ && thread_->start(this);
}

PropertyStore::~PropertyStore() {
    event_->setBits(kStop);
    // The stop bit makes the thread's last pass run with stopping set; waiting for stopped_
    // ensures that pass has finished before the thread is stopped.
    if (threadRunning_) stopped_->wait();
    if (thread_) thread_->stop();
    // Drains what is still queued when no store thread ever ran; failures on this pass are
    // dropped, not requeued.
    storeLoop(true);  // anything a store thread that never ran has left
}

std::uint32_t PropertyStore::storeThread(void* argument) {
    auto* store = static_cast<PropertyStore*>(argument);
    for (bool waiting = false;;) {
        // While a write waits for its next try, sets only join the queue: a full disk or a root
        // that cannot be written is tried once a second, not once per set.
        const std::uint32_t flags =
            waiting ? store->event_->waitAnyFor(kStop, kRetryMs) : store->event_->waitAny(kQueued | kStop);
        const bool stopping = (flags & kStop) != 0;
        waiting = store->storeLoop(stopping);
        if (stopping) {
            store->stopped_->set();
            return 0;
        }
    }
}

bool PropertyStore::storeProperty(const std::shared_ptr<Property>& property, const std::wstring& file) {
    return queueStore(formatPropertyLine(*property), property->getPublishString(), file);
}

bool PropertyStore::queueStore(const std::string& keyPart, const std::string& value, const std::wstring& file) {
    // The sequence is assigned below, under the queue lock.
    StoreRequest request{keyPart, keyPart + "=" + value, file};
    // Rejected before it is queued, so the file keeps the property's previous line; "K|G:N=a\nb"
    // is refused.
    if (!storableLine(request.line)) {
        std::fprintf(stderr, "property store: %s holds a line break; its stored line is kept\n", keyPart.c_str());
        return false;
    }
    {
        std::lock_guard lock(queueLock_);
        // Numbering under the same lock as the push keeps the queue in sequence order and lets
        // flush read a target that covers every request already in the queue.
        request.sequence = ++lastQueued_;
        queue_.push_back(std::move(request));
    }
    if (threadRunning_)
        event_->setBits(kQueued);
    else
        storeLoop(false);
    return true;
}

std::shared_ptr<StringProperty> PropertyStore::takeHeldValue(const std::string& propertyKey) {
    std::lock_guard lock(heldLock_);
    const auto found = heldValues_.find(propertyKey);
    if (found == heldValues_.end()) return nullptr;
    // The held value moves to the caller, so a second take of the same key returns empty.
    auto held = std::move(found->second);
    heldValues_.erase(found);
    return held;
}

void PropertyStore::flush() {
    std::uint64_t target;
    {
        std::lock_guard lock(queueLock_);
        target = lastQueued_;
    }
    std::unique_lock lock(progressMutex_);
    // lastTried_ also advances for requests whose write failed, so flush returns once each was
    // tried; with requests 1 to 3 queued, target is 3 and one pass over all three satisfies it.
    progress_.wait(lock, [&] { return lastTried_ >= target; });
}

std::string PropertyStore::storeFile(const std::wstring& file, const std::vector<StoreRequest>& requests) {
    PropertyFileText old = readPropertyFile(file);
    // Its lines are still there: written over now, they would be lost.
    if (old.state == PropertyFileState::Unreadable) return damageOf(old);
    std::string lines;
    // Only a damaged file reaches this branch; a missing file has no damage and an empty text, so
    // it is written fresh.
    if (!damageOf(old).empty()) {
        // Kept before its rewrite drops what cannot be read, so nothing of it is lost.
        const std::string bytes = old.lines + old.check;
        std::string reason;
        // If the copy cannot be kept, the damaged file is not replaced and the requests are
        // retried.
        if (!keepDamagedFile(file, bytes, &reason)) return reason;
        lines = readableLines(bytes);
    } else {
        lines = std::move(old.lines);
    }
    // Requests are applied in queue order, so with "A=1" then "A=2" for the same key part the file
    // ends with "A=2".
    for (const auto& request : requests) lines = applyPropertyLine(lines, request.keyPart, request.line);
    std::string reason;
    return writePropertyFile(file, lines, &reason) ? std::string() : reason;
}

void PropertyStore::noteOutcome(const std::wstring& file, const std::string& failure, bool stopping) {
    const std::string host = platform::fs::hostPath(file);
    if (failure.empty()) {
        // failing_ makes each outage print once when it starts and once when the file is written
        // again.
        if (failing_.erase(file) != 0) std::fprintf(stderr, "property store: %s written again\n", host.c_str());
    } else if (stopping) {
        failing_.erase(file);
        // A stop gives the lines up, so the file leaves failing_ and its message says the values
        // are lost.
        std::fprintf(stderr, "property store: could not write %s: %s; values lost\n", host.c_str(), failure.c_str());
    } else if (failing_.insert(file).second) {
        std::fprintf(stderr, "property store: could not write %s: %s; trying again\n", host.c_str(), failure.c_str());
    }
}

void PropertyStore::noteUnreadable(const std::wstring& file, const std::string& failure) {
    // The outage of its writes starts here: their first failed try says nothing more.
    failing_.insert(file);
    std::fprintf(stderr,
                 "property store: cannot read %s: %s; not loaded; what is set is kept in memory and "
                 "written once it can be read\n",
                 platform::fs::hostPath(file).c_str(), failure.c_str());
}

bool PropertyStore::storeLoop(bool stopping) {
    std::deque<StoreRequest> taken;
    {
        std::lock_guard lock(queueLock_);
        // Swapping takes the whole queue at once, so threads that queue are held back only for the
        // swap.
        taken.swap(queue_);
    }
    if (taken.empty()) return false;

    // Grouped by file, each file's requests in queue order.
    std::vector<std::pair<std::wstring, std::vector<StoreRequest>>> files;
    std::uint64_t newest = 0;
    for (auto& request : taken) {
        // Retried requests keep their old sequence, so newest is the largest sequence among those
        // taken.
        newest = std::max(newest, request.sequence);
        auto group = files.begin();
        while (group != files.end() && group->first != request.file) ++group;
        if (group == files.end()) group = files.insert(files.end(), {request.file, {}});
        group->second.push_back(std::move(request));
    }

    std::deque<StoreRequest> failed;
    {
        // The file lock spans the whole pass, so a load never reads a file between two of these
        // writes.
        std::lock_guard lock(fileLock_);
        for (auto& [file, requests] : files) {
            const std::string failure = storeFile(file, requests);
            noteOutcome(file, failure, stopping);
            if (failure.empty() || stopping) continue;
            // Kept for the next try, one (the newest) request per line.
            for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
                bool newer = false;
                for (const auto& kept : failed) newer = newer || (kept.file == it->file && kept.keyPart == it->keyPart);
                if (!newer) failed.push_front(std::move(*it));
            }
        }
    }
    const bool waiting = !failed.empty();
    if (waiting) {
        std::lock_guard lock(queueLock_);
        // Retried lines go in front of anything queued during the pass, so a newer value for the
        // same line is applied after them and wins.
        queue_.insert(queue_.begin(), std::make_move_iterator(failed.begin()), std::make_move_iterator(failed.end()));
    }
    {
        std::lock_guard lock(progressMutex_);
        // max keeps lastTried_ from moving back when a pass takes only older requeued requests.
        lastTried_ = std::max(lastTried_, newest);
    }
    progress_.notify_all();
    return waiting;
}

bool PropertyStore::loadPropertyFiles(const Index& index, const std::wstring& propertyFile,
                                      const std::wstring& overrideFile) {
    PropertyFileMap stored;
    {
        std::lock_guard lock(fileLock_);
        // A stale temporary is removed here because no rewrite can run while the file lock is
        // held.
        if (!removeStaleTemporary(propertyFile))
            std::fprintf(stderr, "property store: a stale temporary beside the property file cannot be removed\n");
        PropertyFileText file = readPropertyFile(propertyFile);
        if (file.state == PropertyFileState::Unreadable) {
            noteUnreadable(propertyFile, file.failure);
            return false;
        }
        // A damaged file is left as it is; the first store into it keeps its bytes and its
        // readable lines.
        if (const std::string damage = damageOf(file); !damage.empty()) {
            const std::string host = platform::fs::hostPath(propertyFile);
            std::fprintf(stderr,
                         "property store: %s is damaged: %s; not loaded; the first store keeps its readable "
                         "lines and the file as it is in %s\n",
                         host.c_str(), damage.c_str(), platform::fs::hostPath(damagedCopyOf(propertyFile)).c_str());
            return false;
        }
        // A missing property file also ends here, applying nothing.
        if (file.state != PropertyFileState::Good || !parsePropertyLines(file.lines, stored)) return false;

        PropertyFileMap overrides;
        // An empty override name reads as a missing file, so nothing is merged and nothing is
        // removed.
        const PropertyFileText override = overrideFile.empty() ? PropertyFileText{} : readPropertyFile(overrideFile);
        if (override.state == PropertyFileState::Unreadable)
            std::fprintf(stderr, "property store: cannot read %s: %s; not merged, kept for the next start\n",
                         platform::fs::hostPath(overrideFile).c_str(), override.failure.c_str());
        if (override.state == PropertyFileState::Good && parsePropertyLines(override.lines, overrides)) {
            std::string merged = file.lines;
            for (const auto& [key, value] : overrides) {
                auto target = stored.find(key);
                // Only keys the property file already holds are merged; an override for any other
                // key is dropped when the override file is removed.
                if (target == stored.end()) continue;
                const std::string line = value.keyPart + "=" + value.value;
                // A line that cannot be stored is left out of the file, but its value is still
                // applied in memory below.
                if (storableLine(line)) merged = applyPropertyLine(merged, value.keyPart, line);
                target->second.value = value.value;
            }
            // The merge is in the property file before the override file goes, so a crash in
            // between cannot lose it; when it cannot be written the override stays for next time.
            if (merged == file.lines || writePropertyFile(propertyFile, merged))
                removePropertyFile(overrideFile);
            else
                std::fprintf(stderr, "property store: override not merged, kept for the next start\n");
        }
    }

    // Values are applied after the file lock is released; the manager already holds this lock and
    // the table lock when it calls.
    std::lock_guard held(heldLock_);
    for (const auto& [key, value] : stored) {
        if (const auto registered = index.find(key); registered != index.end()) {
            registered->second->loadValueString(value.value);
            continue;
        }
        const auto colon = key.find(':');
        // The key is split at its first colon: "G:P" is held with GUID "P" in group "G", with
        // empty names.
        heldValues_[key] = makeStringProperty(value.value, key.substr(colon + 1), "", key.substr(0, colon), "");
    }
    return true;
}
