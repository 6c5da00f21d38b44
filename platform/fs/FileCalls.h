#pragma once
// The host calls beneath the printer's file system (stat, open, read, write, fsync, rename, close),
// behind one interface, so that a test can make any of them fail as failing flash, a lack of memory
// or a signal would.
//
// Threading contract: the installed calls are used from any thread, so an implementation must be
// safe to call concurrently. Install one only while no other thread uses the file system.

#include <sys/stat.h>
#include <sys/types.h>

namespace platform::fs {

class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int status(const char* path, struct ::stat* info);
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* buffer, size_t count);
    virtual ssize_t write(int fd, const void* data, size_t count);
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int close(int fd);
};

// The calls in force: the host's own unless a test installed others.
FileCalls& fileCalls();

// Puts the calls in force for its lifetime (tests).
class ScopedFileCalls {
public:
    explicit ScopedFileCalls(FileCalls& calls);
    ~ScopedFileCalls();
    ScopedFileCalls(const ScopedFileCalls&) = delete;
    ScopedFileCalls& operator=(const ScopedFileCalls&) = delete;

private:
    FileCalls* previous_;
};

}  // namespace platform::fs
