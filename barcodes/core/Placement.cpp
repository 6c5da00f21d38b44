#include "barcodes/core/Placement.h"

#include <algorithm>
#include <climits>

namespace barcodes {

gdi::POINT MapPoint(int orientation, int X, int Y, int dx, int dy) {
    const gdi::POINT turned = TurnOffset(orientation, dx, dy);
    return gdi::POINT{X + turned.x, Y + turned.y};
}

gdi::POINT TurnOffset(int orientation, int along, int across) {
    switch (orientation) {
        case kOrientation90:
            return gdi::POINT{across, -along};
        case kOrientation180:
            return gdi::POINT{-along, -across};
        case kOrientation270:
            return gdi::POINT{-across, along};
        default:
            return gdi::POINT{along, across};
    }
}

void PlaceSymbol(BarcodeContext& c, int x, int y, int anchor) {
    const int column = AnchorColumnOf(anchor), row = AnchorRowOf(anchor);
    const long long along[] = {-static_cast<long long>(c.marginLeft), 0, c.width / 2, c.width,
                               static_cast<long long>(c.width) + c.marginRight};
    const long long across[] = {-static_cast<long long>(c.marginTop), 0, c.height / 2, c.height,
                                static_cast<long long>(c.height) + c.marginBottom};
    const long long dx = along[std::clamp(column, 0, +kLastAnchorColumn)],
                    dy = across[std::clamp(row, 0, +kLastAnchorRow)];
    long long ox, oy;
    switch (c.orientation) {
        case kOrientation90:
            ox = x - dy, oy = y + dx;
            break;
        case kOrientation180:
            ox = x + dx, oy = y + dy;
            break;
        case kOrientation270:
            ox = x + dy, oy = y - dx;
            break;
        default:
            ox = x - dx, oy = y - dy;
            break;
    }
    // Off the device's top-left a symbol starts at 0; far out it stops where adding its extent still fits.
    c.originX = static_cast<int>(std::clamp<long long>(ox, 0, INT_MAX / 2));
    c.originY = static_cast<int>(std::clamp<long long>(oy, 0, INT_MAX / 2));
    c.penX = c.penY = 0;
}

void FillBar(const BarcodeContext& c, gdi::HDC dc, int x, int y, int w, int h) {
    const gdi::RECT r = MapRect(c.orientation, c.originX, c.originY, x, y, w, h);
    gdi::PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, gdi::PATCOPY);
}

void FillBatch::Flush() {
    if (count_ > 0) gdi::PatBltRects(dc_, kept_.rects, count_);
    count_ = 0;
}

}  // namespace barcodes
