/*
 * Test double for the host calls: each override asks failing() whether the one installed fault
 * matches its kind of call and its path, and if so returns -1 with the fault's errno instead of
 * calling the FileCalls base. Descriptors are mapped to the paths they were opened with, so read,
 * write and fsync faults can be aimed by path. The fault, that map and the failure count are
 * shared by the calling threads under one mutex.
 */
#pragma once
// Test helper: host calls that fail where a test says (one kind of call, on the paths it names,
// with one error, a number of times or until healed) and otherwise are the host's own. Installed
// for its lifetime; safe to call from the threads of the code under test.

#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/fs/FileCalls.h"

namespace platform::fs::testing {

enum class Call { Status, Open, Read, Write, Fsync, Rename };

inline const char* nameOf(Call call) {
    // Indexed by the enum's value, so this order must follow the order of Call.
    static constexpr const char* kNames[] = {"stat", "open", "read", "write", "fsync", "rename"};
    return kNames[static_cast<int>(call)];
}

using PathTest = std::function<bool(const std::string&)>;

inline PathTest containing(std::string fragment) {
    return
        [fragment = std::move(fragment)](const std::string& path) { return path.find(fragment) != std::string::npos; };
}

class FaultyFileCalls : public FileCalls {
public:
    // A negative count is never decremented, so such a fault stays until heal() or the next
    // fail().
    static constexpr int kUntilHealed = -1;

    FaultyFileCalls() : installed_(*this) {}

    // Replaces any earlier fault and leaves the failure count as it is.
    void fail(Call call, int error, PathTest names, int times = kUntilHealed) {
        std::lock_guard lock(lock_);
        fault_ = Fault{call, error, std::move(names), times};
    }
    void heal() {
        std::lock_guard lock(lock_);
        fault_.reset();
    }
    int failures() const {
        std::lock_guard lock(lock_);
        return failures_;
    }

    int status(const char* path, struct ::stat* info) override {
        return failing(Call::Status, path) ? -1 : FileCalls::status(path, info);
    }
    int open(const char* path, int flags, mode_t mode) override {
        if (failing(Call::Open, path)) return -1;
        const int fd = FileCalls::open(path, flags, mode);
        std::lock_guard lock(lock_);
        // Recorded only for a descriptor the host really opened; an open that failed, or was made
        // to fail, leaves no entry.
        if (fd >= 0) paths_[fd] = path;
        return fd;
    }
    ssize_t read(int fd, void* buffer, size_t count) override {
        return failing(Call::Read, pathOf(fd)) ? -1 : FileCalls::read(fd, buffer, count);
    }
    ssize_t write(int fd, const void* data, size_t count) override {
        return failing(Call::Write, pathOf(fd)) ? -1 : FileCalls::write(fd, data, count);
    }
    int fsync(int fd) override { return failing(Call::Fsync, pathOf(fd)) ? -1 : FileCalls::fsync(fd); }
    int rename(const char* from, const char* to) override {
        // Both paths are joined by a newline into one string, so a PathTest such as containing()
        // matches when either the source or the target holds the fragment.
        return failing(Call::Rename, std::string(from) + '\n' + to) ? -1 : FileCalls::rename(from, to);
    }
    int close(int fd) override {
        {
            std::lock_guard lock(lock_);
            // Forgotten before the real close, so a descriptor number the host hands out again
            // later is not taken for the old path; the host close then runs outside the lock.
            paths_.erase(fd);
        }
        return FileCalls::close(fd);
    }

private:
    struct Fault {
        Call call;
        int error;
        PathTest names;
        int times;
    };

    std::string pathOf(int fd) {
        std::lock_guard lock(lock_);
        const auto found = paths_.find(fd);
        return found == paths_.end() ? std::string() : found->second;
    }

    // Whether this call fails; errno is set when it does.
    bool failing(Call call, const std::string& path) {
        int error = 0;
        {
            std::lock_guard lock(lock_);
            // A count of 0 means the fault is used up: it stays installed but matches nothing.
            if (!fault_ || fault_->call != call || fault_->times == 0 || !fault_->names(path)) return false;
            if (fault_->times > 0) --fault_->times;
            error = fault_->error;
            ++failures_;
        }
        errno = error;
        return true;
    }

    mutable std::mutex lock_;
    std::optional<Fault> fault_;
    std::map<int, std::string> paths_;
    int failures_ = 0;
    // Declared last, so it is built after the mutex, fault and map exist and destroyed before any
    // of them.
    ScopedFileCalls installed_;
};

}  // namespace platform::fs::testing
