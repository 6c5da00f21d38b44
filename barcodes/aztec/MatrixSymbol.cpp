#include "barcodes/aztec/MatrixSymbol.h"

#include <array>

#include "barcodes/BarcodeError.h"
#include "barcodes/aztec/AztecEncoder.h"
#include "barcodes/core/Placement.h"

namespace barcodes {

namespace {

// The size report holds 16 bits a side.
constexpr long long kMaxExtent = 0xFFFF;

// Each byte with its bits in the opposite order.
constexpr auto kReversed = [] {
    std::array<std::uint8_t, 256> reversed{};
    for (int v = 0; v < 256; ++v)
        for (int b = 0; b < 8; ++b)
            if (v & (1 << b)) reversed[v] |= static_cast<std::uint8_t>(0x80 >> b);
    return reversed;
}();

}  // namespace

void StartMatrixSymbol(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    c.error = kNoError;
    c.settings = s;
    c.symbology = s.symbology;
    c.variant = s.variant;
    c.orientation = s.orientation;
    c.rightMark = s.rightMark;
    c.leftMark = s.leftMark;
    c.matrix.clear();
    c.matrixRows = c.matrixColumns = 0;
    c.width = c.height = 0;
    // The data is kept with the error too: an encoder that goes on may report a later error instead.
    c.data.Assign(data);
    if (s.orientation < 0 || s.orientation > 3) c.error = kBadOrientation;
}

bool SizeMatrixSymbol(BarcodeContext& c, int moduleWidth, int moduleHeight) {
    const long long width = static_cast<long long>(c.matrixColumns) * moduleWidth;
    const long long height = static_cast<long long>(c.matrixRows) * moduleHeight;
    if (moduleWidth < 1 || moduleHeight < 1 || width > kMaxExtent || height > kMaxExtent) return false;
    c.module = moduleWidth;
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
    return true;
}

void DrawModuleMatrix(BarcodeContext& c, gdi::HDC dc, int moduleWidth, int moduleHeight) {
    if (c.matrix.empty()) return;
    gdi::HBRUSH brush = gdi::CreateSolidBrush(c.settings.colour);
    gdi::HGDIOBJ previous = brush != nullptr ? gdi::SelectObject(dc, brush) : nullptr;
    const int rowBytes = PackedRowBytes(c.matrixColumns);
    const unsigned lastMask = (0xFFu << (8 * rowBytes - c.matrixColumns)) & 0xFFu;
    {
        FillBatch batch(c, dc);
        for (int r = 0; r < c.matrixRows; ++r) {
            const std::uint8_t* row = c.matrix.data() + static_cast<std::size_t>(r) * rowBytes;
            // The device rectangle of the row's first module, and how far the next one lies from it.
            const gdi::RECT first =
                MapRect(c.orientation, c.originX, c.originY, 0, r * moduleHeight, moduleWidth, moduleHeight);
            const gdi::RECT second =
                MapRect(c.orientation, c.originX, c.originY, moduleWidth, r * moduleHeight, moduleWidth, moduleHeight);
            const int dx = second.left - first.left, dy = second.top - first.top;
            for (int b = 0; b < rowBytes; ++b) {
                // The dark modules of a byte, from its top bit (the lowest of the reversed byte); none past
                // the last column.
                unsigned bits = kReversed[row[b] & (b == rowBytes - 1 ? lastMask : 0xFFu)];
                for (; bits != 0; bits &= bits - 1) {
                    const int k = 8 * b + __builtin_ctz(bits);
                    batch.Device(gdi::RECT{first.left + k * dx, first.top + k * dy, first.right + k * dx,
                                           first.bottom + k * dy});
                }
            }
        }
    }
    if (previous != nullptr) gdi::SelectObject(dc, previous);
    if (brush != nullptr) gdi::DeleteObject(brush);
}

}  // namespace barcodes
