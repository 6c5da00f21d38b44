#include "barcodes/datamatrix/DataMatrixSymbol.h"

#include <algorithm>
#include <string>

#include "barcodes/BarcodeError.h"
#include "barcodes/aztec/MatrixSymbol.h"
#include "barcodes/core/Placement.h"
#include "barcodes/core/SelectedBrush.h"
#include "barcodes/core/TextUnits.h"
#include "barcodes/datamatrix/DataMatrixEncoder.h"

namespace barcodes {

// Kept from call to call on a handle: fresh buffers cost more than the encoding.
struct DataMatrixWork {
    std::string bytes;
    DataMatrixEncoder encoder;
    DataMatrixBits matrix;
};

namespace {

void CheckSettings(BarcodeContext& c, const BarcodeSettings& s) {
    if (s.dataMatrixFormat < 1 || s.dataMatrixFormat > 14) c.error = kBadDataMatrixFormat;
    if (s.dataMatrixParameter < 1 || s.dataMatrixParameter > 15) c.error = kBadDataMatrixParameter;
    if ((s.dataMatrixEcc < 0 || s.dataMatrixEcc > 12) && s.dataMatrixEcc != 26) c.error = kBadSecurityOrEcc;
}

int EncoderError(int result) {
    switch (result) {
        case kDataMatrixEmptyData:
            return kEmptyData;
        case kDataMatrixDataTooLong:
            return kDataMatrixTooLong;
        default:
            return kCannotEncode;
    }
}

// The matrix as runs of modules read row after row, dark first (a first run of 0 when the first module
// is light), each run the character "0" + its length.
void WriteRuns(BarcodeContext& c, const DataMatrixBits& m) {
    const std::size_t total = static_cast<std::size_t>(m.rows) * m.columns;
    char16_t* out = c.pattern.Reserve(total + 2);
    std::size_t runs = 0, length = 0;
    bool dark = true;
    for (int row = 0; row < m.rows; ++row) {
        for (int column = 0; column < m.columns; ++column) {
            if (m.Module(row, column) != dark) {
                out[runs++] = static_cast<char16_t>(u'0' + length);
                dark = !dark;
                length = 0;
            }
            ++length;
        }
    }
    out[runs++] = static_cast<char16_t>(u'0' + length);
    out[runs] = u'\0';
}

}  // namespace

void EncodeDataMatrix(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    StartMatrixSymbol(c, s, data);
    c.settings.barHeight = c.settings.moduleWidth;  // square modules
    CheckSettings(c, s);

    DataMatrixWork& work = c.scratch.dataMatrix.Get();
    std::string& bytes = work.bytes;
    DataMatrixEncoder& encoder = work.encoder;
    DataMatrixBits& matrix = work.matrix;
    const bool narrowed = ToBytes(c.data.view(), bytes);
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());
    if (DataMatrixCheckInput(text, static_cast<int>(bytes.size())) != 0 || DataMatrixInit(encoder) != 0) {
        c.error = kDataMatrixStartFailed;
        return;
    }
    if (DataMatrixInitTables(encoder) != 0) {
        c.error = kDataMatrixTablesFailed;
        return;
    }
    if (!narrowed) {
        c.error = kCannotEncode;
        return;
    }
    std::uint32_t size = 0;
    // Measuring needs the symbol's size only, not its modules.
    DataMatrixBits* modules = c.drawing ? &matrix : nullptr;
    if (const int result = DataMatrixEncodeEcc200(encoder, bytes, s.rows, s.columns, modules, size); result != 0) {
        c.error = EncoderError(result);
        return;
    }
    const int rows = static_cast<int>(size & 0xFFFF), columns = static_cast<int>(size >> 16);
    c.module = s.moduleWidth;
    c.barHeight = s.moduleWidth;
    // A module of no size, or a symbol too large to report, cannot be drawn.
    if (s.moduleWidth < 1 || static_cast<long long>(std::max(rows, columns)) * s.moduleWidth > kMaxReportedExtent) {
        c.error = kCannotEncode;
        return;
    }
    c.width = columns * c.module;
    c.height = rows * c.module;
    if (modules != nullptr) WriteRuns(c, matrix);
}

void DrawDataMatrix(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    const SelectedBrush brush(dc, c.settings.colour);
    PlaceSymbol(c, x, y, anchor);
    const int m = c.module;
    const long long columns = m > 0 ? c.width / m : 0;
    long long position = 0;
    bool dark = true;
    FillBatch batch(c, dc);
    for (char16_t run : c.pattern.view()) {
        long long length = run - u'0';
        while (dark && length > 0) {
            const long long row = position / columns, column = position % columns;
            const long long piece = std::min(length, columns - column);
            batch.Bar(static_cast<int>(column * m), static_cast<int>(row * m), static_cast<int>(piece * m), m);
            position += piece;
            length -= piece;
        }
        position += length;
        dark = !dark;
    }
    batch.Flush();
}

}  // namespace barcodes
