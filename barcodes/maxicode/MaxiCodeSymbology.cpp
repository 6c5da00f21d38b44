#include "barcodes/maxicode/MaxiCodeSymbology.h"

#include <algorithm>
#include <new>

#include "barcodes/BarcodeError.h"
#include "barcodes/aztec/AztecSymbology.h"
#include "barcodes/aztec/MatrixSymbol.h"
#include "barcodes/core/Placement.h"
#include "barcodes/core/SelectedBrush.h"
#include "barcodes/maxicode/MaxiCodeEncoder.h"

namespace barcodes {

namespace {

// Thirty hexagon widths and the half width by which odd rows are offset: every hexagon lies inside,
// the last one of an odd row included, so a layout made from the size never overlaps the symbol.
int InkWidth(const MaxiCodeMetrics& m) {
    return 30 * m.hexWidth + m.halfHexWidth;
}

bool Usable(const MaxiCodeMetrics& m) {
    return m.hexWidth >= 1 && m.hexHeight >= 1 && m.rowPitch >= 1 && m.width <= kMaxReportedExtent &&
           m.height <= kMaxReportedExtent;
}

// One upright hexagon as horizontal strips from its anchor: n rows widening to the full width, the
// last of them n high (n - 1 turned a quarter), then n - 1 rows narrowing again.
void DrawHexagon(FillBatch& batch, int ax, int ay, int n, int resolution, bool quarterTurn) {
    const bool fine = resolution >= 100;
    for (int i = 1; i <= n; ++i) {
        const int h = fine && i == n ? (quarterTurn ? n - 1 : n) : 1;
        batch.Device(ax + n + 1 - i, ay + i, 2 * i + n - 3, h);
    }
    const int s = !fine ? n + 1 : quarterTurn ? 2 * n - 1 : 2 * n;
    for (int i = 2; i <= n; ++i) batch.Device(ax + i, ay + s + i - 2, std::max(3 * n - 5, 1) - 2 * (i - 2), 1);
}

// Six rings from the outside in, bar colour and white in turn, centred on the grid's centre.
void DrawMaxiCodeFinder(const BarcodeContext& c, gdi::HDC dc, const MaxiCodeMetrics& m) {
    const int w = m.hexWidth, h = m.hexHeight, p = m.rowPitch, x0 = c.originX, y0 = c.originY;
    int cx, cy;
    switch (c.orientation) {
        // Turned, the grid starts a hexagon out from the origin on the side the hexagons do not grow
        // towards (a hexagon height across by a half or three quarters, a hexagon width along by a quarter
        // or a half): so does the centre.
        case kOrientation90:
            cx = x0 + 16 * p + (h + 1) / 2, cy = y0 - 14 * w - (w + 1) / 2;
            break;
        case kOrientation180:
            cx = x0 - 14 * w - (w + 1) / 2, cy = y0 - h - 16 * p + (h + 1) / 2;
            break;
        case kOrientation270:
            cx = x0 - h - 16 * p + (h + 1) / 2, cy = y0 + 14 * w + (w + 1) / 2;
            break;
        default:
            cx = x0 + 14 * w + (w + 1) / 2, cy = y0 + 16 * p + (h + 1) / 2;
            break;
    }
    const int step = (6 * h - p) / 10;
    for (int ring = 0, r = 3 * h; ring < 6 && r > 0; ++ring, r -= step) {
        const gdi::COLORREF colour = ring % 2 == 0 ? c.settings.colour : gdi::RGB(255, 255, 255);
        const SelectedBrush brush(dc, colour);
        gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, colour);
        gdi::HGDIOBJ oldPen = pen != nullptr ? gdi::SelectObject(dc, pen) : nullptr;
        gdi::Ellipse(dc, cx - r, cy - r, cx + r, cy + r);
        if (oldPen != nullptr) gdi::SelectObject(dc, oldPen);
        if (pen != nullptr) gdi::DeleteObject(pen);
    }
}

}  // namespace

MaxiCodeMetrics MaxiCodeDeviceMetrics(const BarcodeContext& c, gdi::HDC dc) {
    int x = c.settings.resolutionX, y = c.settings.resolutionY;
    if (x == 0 || y == 0) {
        x = gdi::GetDeviceCaps(dc, gdi::LOGPIXELSX);
        y = gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY);
    }
    MaxiCodeMetrics m;
    SetupMetrics(&m, x, y);
    return m;
}

void EncodeMaxiCode(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    StartMatrixSymbol(c, s, data);
    if (c.error != kNoError) return;
    c.matrix.assign(kMaxiGridBytes, 0);
    std::string bytes;
    const MaxiResult result = NarrowText(c.data.c_str(), bytes)
                                  ? MaxiCodeEncode(bytes, c.matrix.data(), c.scratch.maxiCode.Get())
                                  : MaxiResult::Invalid;
    MaxiCodeMetrics m;
    SetupMetrics(&m, s.resolutionX, s.resolutionY);
    if (result == MaxiResult::TooLong)
        c.error = kDataTooLong;
    else if (result != MaxiResult::Ok || !Usable(m))
        c.error = kCannotEncode;
    if (c.error != kNoError) {
        c.matrix.clear();
        return;
    }
    c.matrixRows = kMaxiRows;
    c.matrixColumns = kMaxiColumns;
    c.module = 1;
    c.width = InkWidth(m);
    c.height = m.height;
}

void DrawMaxiCode(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    if (c.matrix.size() != static_cast<std::size_t>(kMaxiGridBytes)) return;
    const MaxiCodeMetrics m = MaxiCodeDeviceMetrics(c, dc);
    if (!Usable(m)) return;
    c.width = InkWidth(m);
    c.height = m.height;
    PlaceSymbol(c, x, y, anchor);

    const SelectedBrush brush(dc, c.settings.colour);
    DrawMaxiCodeFinder(c, dc, m);
    const int resolution = c.settings.resolutionX;
    const int n = resolution > 100 ? resolution / 100 + 1 : 2;
    const int w = m.hexWidth, h = m.hexHeight, p = m.rowPitch, x0 = c.originX, y0 = c.originY;
    FillBatch batch(c, dc);
    for (int v = 0; v < kMaxiRows; ++v) {
        const int half = v % 2 == 1 ? m.halfHexWidth : 0;
        for (int u = 0; u < kMaxiColumns; ++u) {
            if (c.matrix[static_cast<std::size_t>(v) * kMaxiColumns + u] != kMaxiDark) continue;
            int ax, ay;
            switch (c.orientation) {
                case kOrientation90:
                    ax = x0 + v * p, ay = y0 - (u + 1) * w - half;
                    break;
                case kOrientation180:
                    ax = x0 - (u + 1) * w - half, ay = y0 - h - v * p;
                    break;
                case kOrientation270:
                    ax = x0 - h - v * p, ay = y0 + u * w + half;
                    break;
                default:
                    ax = x0 + u * w + half, ay = y0 + v * p;
                    break;
            }
            DrawHexagon(batch, ax, ay, n, resolution, IsQuarterTurn(c.orientation));
        }
    }
    batch.Flush();
}

}  // namespace barcodes
