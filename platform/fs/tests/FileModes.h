#pragma once
// Test helpers for the modes files are made with: a umask for a scope, and a path's mode bits.
// umask is the process's: use ScopedUmask only while no other thread of the test makes files.

#include <string>

#include <sys/stat.h>

namespace platform::fs::testing {

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

// The permission bits of what is at the host path; 0 when nothing is.
inline mode_t modeOf(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace platform::fs::testing
