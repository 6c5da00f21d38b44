#pragma once
// Mapped POSIX shared-memory objects: the one piece that every named object here is built on.
//
// A process maps each object once, however many handles refer to it, as the kernel keeps one object
// behind many handles: a process-shared mutex then has one address in the process. Objects with a
// header are published only once their creator has initialised them; openers wait briefly for that.
//
// As the kernel's named objects do, an object lives while some process holds it: every mapping
// holds a shared lock on the object's file, which ends with the process however it ends, and the
// mapping that goes last, in whichever process, removes the name. Thread-safe.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::ipc::detail {

// Leading word of every initialised object; it names the kind of object, so a name that belongs to
// an object of another kind is refused.
struct SegmentHeader {
    std::atomic<std::uint32_t> kind;
    std::uint32_t reserved;
};

enum class Disposition { OpenExisting, CreateOrOpen };

class Segment {
public:
    // Takes over `fd`, which holds the shared lock, and removes `path` when it is the last holder.
    Segment(void* data, std::size_t size, std::uint64_t device, std::uint64_t inode, int fd, std::string path);
    ~Segment();
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    void* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void* data_;
    std::size_t size_;
    std::uint64_t device_;
    std::uint64_t inode_;
    int fd_;
    std::string path_;
};

struct SegmentResult {
    std::shared_ptr<Segment> segment;
    bool created = false;
    int error = 0;  // errno-style code when segment is empty
};

// Maps raw memory of at least `size` bytes, zero-filled when created.
SegmentResult acquireRawSegment(const std::string& path, std::size_t size, Disposition disposition);

// Maps an object that starts with a SegmentHeader. The creator runs `initialise` on the zeroed
// memory (0 or an errno-style code) before it stores `kind` in the header; an opener accepts only
// an object of that kind. A creator whose initialisation fails removes the object again.
SegmentResult acquireInitialisedSegment(const std::string& path, std::size_t size, std::uint32_t kind,
                                        Disposition disposition, const std::function<int(void*)>& initialise);

// Removes the name; mappings that exist stay valid. False when there was no such name.
bool removeName(const std::string& path);

}  // namespace platform::ipc::detail
