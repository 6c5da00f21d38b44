#include "barcodes/qr/QrSymbol.h"

#include "barcodes/BarcodeError.h"
#include "barcodes/aztec/MatrixSymbol.h"
#include "barcodes/qr/QrEncoder.h"

namespace barcodes {

namespace {

// Each byte with its bits in the opposite order.
struct ReversedBits {
    std::uint8_t bits[256] = {};
    constexpr ReversedBits() {
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 8; ++k)
                if (v & (1 << k)) bits[v] |= static_cast<std::uint8_t>(0x80 >> k);
    }
};
constexpr ReversedBits kReversed;

// The encoder's level letter for the record's code.
char16_t LevelLetter(int level) {
    switch (level) {
        case kQrLevelQ:
            return u'Q';
        case kQrLevelH:
            return u'H';
        case kQrLevelM:
            return u'M';
        default:
            return u'L';
    }
}

}  // namespace

void EncodeQrCode(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    StartMatrixSymbol(c, s, data);
    if (!IsQrModel(s.qrModel) || !IsQrLevel(s.qrLevel)) {
        c.error = kCannotEncode;
        return;
    }
    // Nothing to carry: a symbol of no data would be read as nothing, so it is refused like the other
    // matrix symbols' empty data.
    if (c.error == kNoError && c.data.Length() == 0) {
        c.error = kEmptyData;
        return;
    }
    QrWork& work = c.scratch.qr.Get();
    work.text.assign({LevelLetter(s.qrLevel), u','});
    work.text += c.data.view();
    // Measuring needs the symbol's size only: the version, not the modules.
    const int modules = QrEncode(work, work.text, s.qrModel, c.drawing);
    if (modules <= 0) {
        c.error = kCannotEncode;
        return;
    }
    if (c.drawing) {
        // The symbol as the two-dimensional symbols keep theirs: rows of module bits, the first module in
        // the most significant bit.
        const QrMatrix& m = work.matrix;
        const int rowBytes = (modules + 7) / 8;
        c.matrix.resize(static_cast<std::size_t>(rowBytes) * modules);
        for (int row = 0; row < modules; ++row)
            for (int b = 0; b < rowBytes; ++b)
                c.matrix[static_cast<std::size_t>(row) * rowBytes + b] = kReversed.bits[m.rows[row][b]];
    }
    c.matrixRows = c.matrixColumns = modules;
    if (!SizeMatrixSymbol(c, s.moduleWidth, s.moduleWidth)) {
        c.error = kCannotEncode;
        return;
    }
    c.barHeight = s.moduleWidth;
}

void DrawQrCode(BarcodeContext& c, gdi::HDC dc, int moduleWidth, int moduleHeight) {
    DrawModuleMatrix(c, dc, moduleWidth, moduleHeight);
}

}  // namespace barcodes
