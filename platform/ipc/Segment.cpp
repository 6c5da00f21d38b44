#include "platform/ipc/Segment.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::ipc::detail {
namespace {

using Key = std::pair<std::uint64_t, std::uint64_t>;

// A creator publishes within microseconds; the bound only matters when a creator died half-way.
constexpr std::chrono::seconds kPublishWait{2};
constexpr std::chrono::milliseconds kPublishPoll{1};
constexpr int kCreateAttempts = 4;

// Serialises acquisitions, so that racing threads never map one object twice.
std::mutex& acquireLock() {
    static std::mutex lock;
    return lock;
}

// Guards the table; taken by Segment's destructor, never while a Segment may be destroyed.
std::mutex& tableLock() {
    static std::mutex lock;
    return lock;
}

std::map<Key, std::weak_ptr<Segment>>& table() {
    static std::map<Key, std::weak_ptr<Segment>> segments;
    return segments;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

SegmentResult failure(int error) {
    SegmentResult result;
    result.error = error;
    return result;
}

std::optional<Key> keyOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return Key{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::size_t sizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

std::shared_ptr<Segment> lookUp(const Key& key, std::size_t size) {
    std::shared_ptr<Segment> segment;
    {
        std::lock_guard guard(tableLock());
        auto it = table().find(key);
        if (it != table().end()) segment = it->second.lock();
    }
    // A mapping too small for this view is left to its holders (released outside the lock).
    return segment && segment->size() >= size ? segment : nullptr;
}

void remember(const std::shared_ptr<Segment>& segment, const Key& key) {
    std::lock_guard guard(tableLock());
    auto& slot = table()[key];
    if (slot.expired()) slot = segment;
}

// True while `path` still names the object `key`.
bool names(const std::string& path, const Key& key) {
    Descriptor fd(::shm_open(path.c_str(), O_RDONLY | O_CLOEXEC, 0));
    return fd.valid() && keyOf(fd.get()) == key;
}

int lockFile(int fd, int operation) {
    int rc;
    while ((rc = ::flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return rc == 0 ? 0 : errno;
}

// This process's mapping of the object behind `fd`, or a new one. `fresh` tells which. ENOENT when
// the object lost its name before this process took hold of it (its last holder removed it).
std::shared_ptr<Segment> map(const std::string& path, int fd, std::size_t size, Key& key, bool& fresh, int& error) {
    auto found = keyOf(fd);
    if (!found) {
        error = errno;
        return nullptr;
    }
    key = *found;
    if (auto segment = lookUp(key, size)) {
        fresh = false;
        return segment;
    }
    Descriptor held(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!held.valid()) {
        error = errno;
        return nullptr;
    }
    if ((error = lockFile(held.get(), LOCK_SH)) != 0) return nullptr;
    if (!names(path, key)) {
        error = ENOENT;
        return nullptr;
    }
    void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        error = errno;
        return nullptr;
    }
    fresh = true;
    return std::make_shared<Segment>(data, size, key.first, key.second, held.release(), path);
}

template <typename Predicate>
bool pollUntil(Predicate done) {
    auto deadline = std::chrono::steady_clock::now() + kPublishWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPublishPoll);
    }
    return true;
}

// The creator's half: sizes the new object and lets `prepare` initialise the mapping.
template <typename Prepare>
SegmentResult createNew(const std::string& path, int fd, std::size_t size, Prepare prepare) {
    int error = 0;
    Key key;
    bool fresh = false;
    std::shared_ptr<Segment> segment;
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        error = errno;
    } else {
        segment = map(path, fd, size, key, fresh, error);
    }
    if (segment) error = prepare(segment->data());
    if (error != 0) {
        ::shm_unlink(path.c_str());
        return failure(error);
    }
    remember(segment, key);
    SegmentResult result;
    result.segment = std::move(segment);
    result.created = true;
    return result;
}

// Opens or creates `path`; `onCreate` and `onOpen` do what differs between kinds of objects.
template <typename OnCreate, typename OnOpen>
SegmentResult acquire(const std::string& path, Disposition disposition, OnCreate onCreate, OnOpen onOpen) {
    std::lock_guard serial(acquireLock());
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        if (disposition == Disposition::CreateOrOpen) {
            Descriptor fd(::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (fd.valid()) return onCreate(fd.get());
            if (errno != EEXIST) return failure(errno);
        }
        Descriptor fd(::shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0));
        int error = errno;
        if (fd.valid()) {
            SegmentResult result = onOpen(fd.get());
            if (result.segment) return result;
            error = result.error;
        }
        // Removed between the two calls, or by its last holder while it was opened: create it after all.
        if (error != ENOENT || disposition != Disposition::CreateOrOpen) return failure(error);
    }
    return failure(EAGAIN);
}

}  // namespace

Segment::Segment(void* data, std::size_t size, std::uint64_t device, std::uint64_t inode, int fd, std::string path)
    : data_(data), size_(size), device_(device), inode_(inode), fd_(fd), path_(std::move(path)) {}

Segment::~Segment() {
    ::munmap(data_, size_);
    {
        std::lock_guard guard(tableLock());
        auto it = table().find({device_, inode_});
        if (it != table().end() && it->second.expired()) table().erase(it);
    }
    // Only the last holder, in any process, gets the file to itself. An opener that took the object
    // meanwhile waits for this lock and then sees the name gone, so it makes the object anew.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 && names(path_, {device_, inode_})) ::shm_unlink(path_.c_str());
    ::close(fd_);
}

SegmentResult acquireRawSegment(const std::string& path, std::size_t size, Disposition disposition) {
    auto onCreate = [&](int fd) { return createNew(path, fd, size, [](void*) { return 0; }); };
    auto onOpen = [&](int fd) {
        std::size_t existing = sizeOf(fd);
        // An empty object is one whose creator has not sized it yet; it becomes what the creator
        // makes of it. A smaller one is another object, which a view of `size` bytes would overrun.
        if (existing == 0) {
            if (::ftruncate(fd, static_cast<off_t>(size)) != 0) return failure(errno);
        } else if (existing < size) {
            return failure(EINVAL);
        }
        int error = 0;
        Key key;
        bool fresh = false;
        auto segment = map(path, fd, size, key, fresh, error);
        if (!segment) return failure(error);
        if (fresh) remember(segment, key);
        SegmentResult result;
        result.segment = std::move(segment);
        return result;
    };
    return acquire(path, disposition, onCreate, onOpen);
}

SegmentResult acquireInitialisedSegment(const std::string& path, std::size_t size, std::uint32_t kind,
                                        Disposition disposition, const std::function<int(void*)>& initialise) {
    auto onCreate = [&](int fd) {
        return createNew(path, fd, size, [&](void* data) {
            int error = initialise(data);
            if (error == 0) static_cast<SegmentHeader*>(data)->kind.store(kind, std::memory_order_release);
            return error;
        });
    };
    auto onOpen = [&](int fd) {
        // Size 0: the creator is between creating and sizing it. Any other short size is another object.
        if (!pollUntil([&] { return sizeOf(fd) != 0; })) return failure(ETIMEDOUT);
        if (sizeOf(fd) < size) return failure(EINVAL);
        int error = 0;
        Key key;
        bool fresh = false;
        auto segment = map(path, fd, size, key, fresh, error);
        if (!segment) return failure(error);
        auto& header = *static_cast<SegmentHeader*>(segment->data());
        std::uint32_t found = 0;
        pollUntil([&] { return (found = header.kind.load(std::memory_order_acquire)) != 0; });
        if (found == 0) return failure(ETIMEDOUT);
        if (found != kind) return failure(EINVAL);
        if (fresh) remember(segment, key);
        SegmentResult result;
        result.segment = std::move(segment);
        return result;
    };
    return acquire(path, disposition, onCreate, onOpen);
}

bool removeName(const std::string& path) {
    return ::shm_unlink(path.c_str()) == 0;
}

}  // namespace platform::ipc::detail
