#include "framework/props/PropertyStore.h"

#include <cstdio>

#include "platform/fs/PrinterFileSystem.h"

PropertyStore::PropertyStore(std::shared_ptr<ThreadFactory> factory, int storePriority) : factory_(std::move(factory)) {
    if (factory_) thread_ = factory_->createThread(storeThread, storePriority, 0);
    threadRunning_ = thread_ && thread_->start(this);
}

PropertyStore::~PropertyStore() {
    event_->setBits(kStop);
    if (threadRunning_) stopped_->wait();
    if (thread_) thread_->stop();
    storeLoop(true);  // anything a store thread that never ran has left
}

std::uint32_t PropertyStore::storeThread(void* argument) {
    auto* store = static_cast<PropertyStore*>(argument);
    for (;;) {
        const std::uint32_t flags = store->event_->waitAny(kQueued | kStop);
        const bool stopping = (flags & kStop) != 0;
        store->storeLoop(stopping);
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
    StoreRequest request{keyPart, keyPart + "=" + value, file};
    if (!storableLine(request.line)) {
        std::fprintf(stderr, "property store: %s holds a line break; its stored line is kept\n", keyPart.c_str());
        return false;
    }
    {
        std::lock_guard lock(queueLock_);
        queue_.push_back(std::move(request));
    }
    {
        std::lock_guard lock(progressMutex_);
        ++requestsQueued_;
    }
    if (threadRunning_)
        event_->setBits(kQueued);
    else
        storeLoop(false);
    return true;
}

void PropertyStore::trackProperty(std::shared_ptr<Property> property, const std::wstring& file) {
    std::lock_guard lock(trackedLock_);
    tracked_.emplace_back(std::move(property), file);
}

std::shared_ptr<StringProperty> PropertyStore::takeHeldValue(const std::string& propertyKey) {
    std::lock_guard lock(heldLock_);
    const auto found = heldValues_.find(propertyKey);
    if (found == heldValues_.end()) return nullptr;
    auto held = std::move(found->second);
    heldValues_.erase(found);
    return held;
}

void PropertyStore::flush() {
    std::unique_lock lock(progressMutex_);
    const std::uint64_t target = requestsQueued_;
    progress_.wait(lock, [&] { return requestsDone_ >= target; });
}

std::string PropertyStore::currentLines(const std::wstring& file) {
    std::string lines;
    std::lock_guard lock(trackedLock_);
    for (const auto& [property, trackedFile] : tracked_) {
        if (trackedFile != file) continue;
        const std::string keyPart = formatPropertyLine(*property);
        const std::string line = keyPart + "=" + property->getPublishString();
        if (storableLine(line)) lines = applyPropertyLine(lines, keyPart, line);
    }
    return lines;
}

bool PropertyStore::storeFile(const std::wstring& file, const std::vector<StoreRequest>& requests) {
    std::lock_guard lock(fileLock_);
    PropertyFileText old = readPropertyFile(file);
    if (old.state == PropertyFileState::Unreadable) return false;
    std::string lines;
    if (old.state == PropertyFileState::Good)
        lines = std::move(old.lines);
    else if (old.state == PropertyFileState::BadCheck)
        lines = currentLines(file);
    for (const auto& request : requests) lines = applyPropertyLine(lines, request.keyPart, request.line);
    return writePropertyFile(file, lines);
}

void PropertyStore::storeLoop(bool stopping) {
    std::deque<StoreRequest> taken;
    {
        std::lock_guard lock(queueLock_);
        taken.swap(queue_);
    }
    if (taken.empty()) return;

    // Grouped by file, each file's requests in queue order.
    std::vector<std::pair<std::wstring, std::vector<StoreRequest>>> files;
    for (auto& request : taken) {
        auto group = files.begin();
        while (group != files.end() && group->first != request.file) ++group;
        if (group == files.end()) group = files.insert(files.end(), {request.file, {}});
        group->second.push_back(std::move(request));
    }

    std::deque<StoreRequest> failed;
    for (auto& [file, requests] : files) {
        if (storeFile(file, requests)) continue;
        std::fprintf(stderr, "property store: could not write %s%s\n", platform::fs::hostPath(file).c_str(),
                     stopping ? "; values lost" : "; retried");
        if (stopping) continue;
        // Kept for the next pass, one (the newest) request per line.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            bool newer = false;
            for (const auto& kept : failed) newer = newer || (kept.file == it->file && kept.keyPart == it->keyPart);
            if (!newer) failed.push_front(std::move(*it));
        }
    }
    if (!failed.empty()) {
        std::lock_guard lock(queueLock_);
        queue_.insert(queue_.begin(), std::make_move_iterator(failed.begin()), std::make_move_iterator(failed.end()));
    }
    {
        std::lock_guard lock(progressMutex_);
        requestsDone_ += taken.size();
    }
    progress_.notify_all();
}

bool PropertyStore::loadPropertyFiles(const Index& index, const std::wstring& propertyFile,
                                      const std::wstring& overrideFile) {
    PropertyFileMap stored;
    {
        std::lock_guard lock(fileLock_);
        if (!removeStaleTemporary(propertyFile))
            std::fprintf(stderr, "property store: a stale temporary beside the property file cannot be removed\n");
        PropertyFileText file = readPropertyFile(propertyFile);
        if (file.state != PropertyFileState::Good || !parsePropertyLines(file.lines, stored)) return false;

        PropertyFileMap overrides;
        if (!overrideFile.empty() && loadPropertyFile(overrideFile, overrides)) {
            std::string merged = file.lines;
            for (const auto& [key, value] : overrides) {
                auto target = stored.find(key);
                if (target == stored.end()) continue;
                const std::string line = value.keyPart + "=" + value.value;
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

    std::lock_guard held(heldLock_);
    for (const auto& [key, value] : stored) {
        if (const auto registered = index.find(key); registered != index.end()) {
            registered->second->loadValueString(value.value);
            continue;
        }
        const auto colon = key.find(':');
        heldValues_[key] = makeStringProperty(value.value, key.substr(colon + 1), "", key.substr(0, colon), "");
    }
    return true;
}
