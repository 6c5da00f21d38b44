#include "platform/fs/FileCalls.h"

#include <atomic>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace platform::fs {

namespace {

FileCalls& hostCalls() {
    static FileCalls calls;
    return calls;
}

std::atomic<FileCalls*>& installed() {
    static std::atomic<FileCalls*> calls{&hostCalls()};
    return calls;
}

}  // namespace

int FileCalls::status(const char* path, struct ::stat* info) {
    return ::stat(path, info);
}

int FileCalls::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

ssize_t FileCalls::read(int fd, void* buffer, size_t count) {
    return ::read(fd, buffer, count);
}

ssize_t FileCalls::write(int fd, const void* data, size_t count) {
    return ::write(fd, data, count);
}

int FileCalls::fsync(int fd) {
    return ::fsync(fd);
}

int FileCalls::rename(const char* from, const char* to) {
    return std::rename(from, to);
}

int FileCalls::close(int fd) {
    return ::close(fd);
}

FileCalls& fileCalls() {
    return *installed().load();
}

ScopedFileCalls::ScopedFileCalls(FileCalls& calls) : previous_(installed().exchange(&calls)) {}

ScopedFileCalls::~ScopedFileCalls() {
    installed().store(previous_);
}

}  // namespace platform::fs
