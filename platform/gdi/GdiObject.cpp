#include "platform/gdi/GdiObject.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <cstdint>
#include <vector>

namespace gdi {

namespace {

// The live objects: an open-addressing set of addresses, so that creating and deleting an object
// (several times in every barcode call) allocates nothing beyond the object itself.
class ObjectSet {
public:
    bool insert(const GdiObject* p) {
        if ((used_ + 1) * 2 > slots_.size()) rehash(std::max<std::size_t>(64, live_ * 4 + 4));
        std::size_t i = find(p);
        if (slots_[i] == p) return false;
        i = firstFree(p);
        if (slots_[i] == nullptr) ++used_;
        slots_[i] = p;
        ++live_;
        return true;
    }
    bool erase(const GdiObject* p) {
        if (slots_.empty()) return false;
        const std::size_t i = find(p);
        if (slots_[i] != p) return false;
        slots_[i] = tombstone();
        --live_;
        return true;
    }
    bool contains(const GdiObject* p) const { return !slots_.empty() && slots_[find(p)] == p; }
    std::size_t size() const { return live_; }

private:
    static const GdiObject* tombstone() { return reinterpret_cast<const GdiObject*>(alignof(GdiObject)); }
    std::size_t home(const GdiObject* p) const {
        auto v = reinterpret_cast<std::uintptr_t>(p);
        v ^= v >> 17;
        v *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(v >> 20) & (slots_.size() - 1);
    }
    // The slot holding p, or the empty slot that ends its probe sequence.
    std::size_t find(const GdiObject* p) const {
        std::size_t i = home(p);
        while (slots_[i] != nullptr && slots_[i] != p) i = (i + 1) & (slots_.size() - 1);
        return i;
    }
    std::size_t firstFree(const GdiObject* p) const {
        std::size_t i = home(p);
        while (slots_[i] != nullptr && slots_[i] != tombstone()) i = (i + 1) & (slots_.size() - 1);
        return i;
    }
    void rehash(std::size_t wanted) {
        std::size_t size = 64;
        while (size < wanted) size *= 2;
        std::vector<const GdiObject*> old(size, nullptr);
        old.swap(slots_);
        used_ = live_ = 0;
        for (const GdiObject* p : old)
            if (p != nullptr && p != tombstone()) insert(p);
    }

    std::vector<const GdiObject*> slots_;
    std::size_t used_ = 0;  // live entries and tombstones
    std::size_t live_ = 0;
};

// A spin lock: the table is held for a few instructions, and every barcode call takes it several times.
class SpinLock {
public:
    void lock() {
        while (flag_.exchange(true, std::memory_order_acquire))
            while (flag_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() { flag_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> flag_{false};
};

struct ObjectTable {
    SpinLock lock;
    ObjectSet live;
};

ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable;  // never destroyed: objects may outlive static destructors
    return *table;
}

std::atomic<std::size_t> misuses{0};

}  // namespace

Bitmap::Bitmap(int width, int height, const void* bits, bool stock)
    : GdiObject(ObjectKind::Bitmap, stock),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      stride_((width_ + 15) / 16 * 2),
      bits_(static_cast<std::size_t>(stride_) * height_, 0) {
    if (bits != nullptr && !bits_.empty()) std::memcpy(bits_.data(), bits, bits_.size());
}

void Bitmap::setPixel(int x, int y, bool white) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t& byte = bits_[static_cast<std::size_t>(y) * stride_ + x / 8];
    const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    byte = white ? (byte | bit) : (byte & ~bit);
}

void Bitmap::fill(const RECT& r, bool white) {
    const int left = std::max(r.left, 0), right = std::min(r.right, width_);
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, height_);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) setPixel(x, y, white);
}

void RegisterObject(GdiObject* object) {
    ObjectTable& t = Table();
    std::lock_guard<SpinLock> guard(t.lock);
    t.live.insert(object);
}

bool UnregisterObject(GdiObject* object) {
    ObjectTable& t = Table();
    std::lock_guard<SpinLock> guard(t.lock);
    return t.live.erase(object);
}

bool UnregisterIfUnheld(GdiObject* object) {
    ObjectTable& t = Table();
    std::lock_guard<SpinLock> guard(t.lock);
    if (!t.live.contains(object) || object->holders() > 0) return false;
    return t.live.erase(object);
}

bool IsLiveObject(const GdiObject* object) {
    if (object == nullptr) return false;
    ObjectTable& t = Table();
    std::lock_guard<SpinLock> guard(t.lock);
    return t.live.contains(object);
}

std::size_t LiveObjectCount() {
    ObjectTable& t = Table();
    std::lock_guard<SpinLock> guard(t.lock);
    return t.live.size();
}

std::size_t MisuseCount() {
    return misuses.load();
}
void NoteMisuse() {
    misuses.fetch_add(1);
}

}  // namespace gdi
