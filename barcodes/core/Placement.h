#pragma once
// Where a symbol goes on the device: the anchor placement and the orientation mapping from symbol
// coordinates (x along the symbol from its start, y across it from its top edge) to device coordinates.

#include <cstddef>
#include <utility>

#include "barcodes/core/BarcodeContext.h"
#include "platform/gdi/Gdi.h"

namespace barcodes {

// The device rectangle that covers the symbol rectangle (x, y, w, h) for the origin (X, Y). Inline: a
// matrix symbol maps every module.
inline gdi::RECT MapRect(int orientation, int X, int Y, int x, int y, int w, int h) {
    switch (orientation) {
        case kOrientation90:
            return gdi::RECT{X + y, Y - x - w, X + y + h, Y - x};
        case kOrientation180:
            return gdi::RECT{X - x - w, Y - y - h, X - x, Y - y};
        case kOrientation270:
            return gdi::RECT{X - y - h, Y + x, X - y, Y + x + w};
        default:
            return gdi::RECT{X + x, Y + y, X + x + w, Y + y + h};
    }
}

// The device point of the symbol point (dx, dy).
gdi::POINT MapPoint(int orientation, int originX, int originY, int dx, int dy);

// A device offset for an offset (along, across) given in the symbol's reading direction.
gdi::POINT TurnOffset(int orientation, int along, int across);

// Puts the point of the symbol that the anchor (0..24, 5 x 5 from the outer top-left) names on (x, y).
void PlaceSymbol(BarcodeContext& context, int x, int y, int anchor);

// Paints the symbol rectangle (x, y, w, h) with the selected brush, turned by the orientation.
void FillBar(const BarcodeContext& context, gdi::HDC dc, int x, int y, int w, int h);

// The many rectangles of one symbol painted with the selected brush: gathered and handed to the device
// context a few hundred at a time, in the order given (a recording context sees one PatBlt each). The
// brush stays selected until the batch is flushed or destroyed.
class FillBatch {
public:
    FillBatch(const BarcodeContext& context, gdi::HDC dc) : context_(context), dc_(dc) {}
    FillBatch(const FillBatch&) = delete;
    FillBatch& operator=(const FillBatch&) = delete;
    ~FillBatch() { Flush(); }

    // As FillBar.
    void Bar(int x, int y, int w, int h) {
        Add(MapRect(context_.orientation, context_.originX, context_.originY, x, y, w, h));
    }
    // As PatBlt with PATCOPY, in device coordinates.
    void Device(int x, int y, int w, int h) {
        gdi::RECT r{x, y, x + w, y + h};
        if (w < 0) std::swap(r.left, r.right);
        if (h < 0) std::swap(r.top, r.bottom);
        Add(r);
    }
    // A device rectangle, normalised.
    void Device(const gdi::RECT& r) { Add(r); }
    // Room for up to n (at most kCapacity) device rectangles written in place, then handed back with
    // Taken(the end of those written): a matrix symbol's modules of one byte cost one check.
    gdi::RECT* Room(std::size_t n) {
        if (count_ + n > kCapacity) Flush();
        return kept_.rects + count_;
    }
    void Taken(const gdi::RECT* end) { count_ = static_cast<std::size_t>(end - kept_.rects); }
    void Flush();

private:
    void Add(const gdi::RECT& r) {
        if (count_ == kCapacity) Flush();
        kept_.rects[count_++] = r;
    }

public:
    static constexpr std::size_t kCapacity = 512;

private:
    const BarcodeContext& context_;
    gdi::HDC dc_;
    std::size_t count_ = 0;
    // Left unset until written: clearing 8 KB cost more than drawing a small symbol.
    union Kept {
        Kept() {}
        gdi::RECT rects[kCapacity];
    } kept_;
};

}  // namespace barcodes
