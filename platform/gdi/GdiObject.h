#pragma once
// Drawing objects (brushes, pens, fonts, bitmaps) and the process-wide table that knows which are alive.
// Objects are created and deleted through Gdi.h; the table is locked, so any thread may do so.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace gdi {

enum class ObjectKind { Brush, Pen, Font, Bitmap };

class GdiObject {
public:
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    virtual ~GdiObject() = default;

    ObjectKind kind() const { return kind_; }
    bool isStock() const { return stock_; }
    // How many device-context states (current or saved) hold this object; a held object is not deleted.
    // Stock objects are never deleted, so nobody counts their holders.
    int holders() const { return holders_.load(std::memory_order_relaxed); }
    void hold() {
        if (!stock_) holders_.fetch_add(1, std::memory_order_relaxed);
    }
    void release() {
        if (!stock_) holders_.fetch_sub(1, std::memory_order_relaxed);
    }

protected:
    GdiObject(ObjectKind kind, bool stock) : kind_(kind), stock_(stock) {}

private:
    ObjectKind kind_;
    bool stock_;
    std::atomic<int> holders_{0};
};

class Brush final : public GdiObject {
public:
    Brush(COLORREF colour, bool hollow, bool stock = false)
        : GdiObject(ObjectKind::Brush, stock), colour_(colour), hollow_(hollow) {}
    COLORREF colour() const { return colour_; }
    bool hollow() const { return hollow_; }

private:
    COLORREF colour_;
    bool hollow_;
};

class Pen final : public GdiObject {
public:
    Pen(int style, int width, COLORREF colour, bool stock = false)
        : GdiObject(ObjectKind::Pen, stock), style_(style), width_(width < 1 ? 1 : width), colour_(colour) {}
    int style() const { return style_; }
    int width() const { return width_; }
    COLORREF colour() const { return colour_; }

private:
    int style_;
    int width_;
    COLORREF colour_;
};

class Font final : public GdiObject {
public:
    explicit Font(const LOGFONTW& lf, bool stock = false)
        : GdiObject(ObjectKind::Font, stock), logFont_(lf), serial_(NextSerial()) {
        logFont_.lfFaceName[LF_FACESIZE - 1] = 0;
    }
    const LOGFONTW& logFont() const { return logFont_; }
    // Unique for the life of the process, unlike the object's address: lets backends cache per font.
    std::uint64_t serial() const { return serial_; }

private:
    static std::uint64_t NextSerial() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    LOGFONTW logFont_;
    std::uint64_t serial_;
};

// A monochrome bitmap: 1 is white, 0 is black; rows are padded to 16 bits as in GDI.
class Bitmap final : public GdiObject {
public:
    Bitmap(int width, int height, const void* bits, bool stock = false);
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    bool pixel(int x, int y) const { return (bits_[static_cast<std::size_t>(y) * stride_ + x / 8] >> (7 - x % 8)) & 1; }
    void setPixel(int x, int y, bool white);
    void fill(const RECT& r, bool white);
    const std::vector<std::uint8_t>& bits() const { return bits_; }

private:
    int width_;
    int height_;
    int stride_;
    std::vector<std::uint8_t> bits_;
};

// The object table.
void RegisterObject(GdiObject* object);
bool UnregisterObject(GdiObject* object);  // false when it was not registered
// Unregisters a live object that no context holds, in one step; false (and nothing done) otherwise.
bool UnregisterIfUnheld(GdiObject* object);
bool IsLiveObject(const GdiObject* object);
std::size_t LiveObjectCount();
// Calls that were refused because they named a dead object, deleted a held one or a foreign DC.
std::size_t MisuseCount();
void NoteMisuse();

}  // namespace gdi
