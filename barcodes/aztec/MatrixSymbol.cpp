#include "barcodes/aztec/MatrixSymbol.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "barcodes/BarcodeError.h"
#include "barcodes/aztec/AztecEncoder.h"
#include "barcodes/core/Placement.h"
#include "barcodes/core/SelectedBrush.h"

namespace barcodes {

namespace {

// The size report holds 16 bits a side.

// Each byte with its bits in the opposite order.
constexpr auto kReversed = [] {
    std::array<std::uint8_t, 256> reversed{};
    for (int v = 0; v < 256; ++v)
        for (int b = 0; b < 8; ++b)
            if (v & (1 << b)) reversed[v] |= static_cast<std::uint8_t>(0x80 >> b);
    return reversed;
}();

// A rectangle's four sides as the lanes of one vector.
typedef int Lanes __attribute__((vector_size(16)));
static_assert(sizeof(Lanes) == sizeof(gdi::RECT));

Lanes ToLanes(const gdi::RECT& r) {
    Lanes lanes;
    std::memcpy(&lanes, &r, sizeof lanes);
    return lanes;
}

constexpr int kPieceBytes = static_cast<int>(FillBatch::kCapacity / 8);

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
    if (!IsOrientation(s.orientation)) c.error = kBadOrientation;
}

bool SizeMatrixSymbol(BarcodeContext& c, int moduleWidth, int moduleHeight) {
    const long long width = static_cast<long long>(c.matrixColumns) * moduleWidth;
    const long long height = static_cast<long long>(c.matrixRows) * moduleHeight;
    if (moduleWidth < 1 || moduleHeight < 1 || width > kMaxReportedExtent || height > kMaxReportedExtent) return false;
    c.module = moduleWidth;
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
    return true;
}

void DrawModuleMatrix(BarcodeContext& c, gdi::HDC dc, int moduleWidth, int moduleHeight) {
    if (c.matrix.empty()) return;
    const SelectedBrush brush(dc, c.settings.colour);
    const int rowBytes = PackedRowBytes(c.matrixColumns);
    const unsigned lastMask = (0xFFu << (8 * rowBytes - c.matrixColumns)) & 0xFFu;
    {
        FillBatch batch(c, dc);
        // The device rectangle of the first module, how far the next module of a row and the next row lie
        // from it, and the module k of a byte from the byte's first: a module is one vector addition away.
        const Lanes first = ToLanes(MapRect(c.orientation, c.originX, c.originY, 0, 0, moduleWidth, moduleHeight));
        const Lanes along =
            ToLanes(MapRect(c.orientation, c.originX, c.originY, moduleWidth, 0, moduleWidth, moduleHeight)) - first;
        const Lanes across =
            ToLanes(MapRect(c.orientation, c.originX, c.originY, 0, moduleHeight, moduleWidth, moduleHeight)) - first;
        Lanes inByte[8];
        for (int k = 0; k < 8; ++k) inByte[k] = along * k;
        Lanes rowStart = first;
        for (int r = 0; r < c.matrixRows; ++r, rowStart += across) {
            const std::uint8_t* row = c.matrix.data() + static_cast<std::size_t>(r) * rowBytes;
            Lanes at = rowStart;
            // Room a row at a time (in pieces where a row holds more modules than a batch).
            for (int piece = 0; piece < rowBytes; piece += kPieceBytes) {
                const int end = std::min(rowBytes, piece + kPieceBytes);
                gdi::RECT* out = batch.Room(static_cast<std::size_t>(8 * (end - piece)));
                for (int b = piece; b < end; ++b, at += along * 8) {
                    // The dark modules of a byte, from its top bit (the lowest of the reversed byte); none past
                    // the last column.
                    for (unsigned bits = kReversed[row[b] & (b == rowBytes - 1 ? lastMask : 0xFFu)]; bits != 0;
                         bits &= bits - 1) {
                        const Lanes module = at + inByte[__builtin_ctz(bits)];
                        std::memcpy(static_cast<void*>(out++), &module, sizeof module);
                    }
                }
                batch.Taken(out);
            }
        }
    }
}

}  // namespace barcodes
