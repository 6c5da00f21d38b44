#include "barcodes/qr/QrSymbol.h"

#include <string>

#include "barcodes/BarcodeError.h"
#include "barcodes/aztec/MatrixSymbol.h"
#include "barcodes/core/TextUnits.h"
#include "barcodes/qr/QrEncoder.h"

namespace barcodes {

void EncodeQrCode(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    StartMatrixSymbol(c, s, data);
    if ((s.qrModel != 1 && s.qrModel != 2) || s.qrLevel < 0 || s.qrLevel > 3) {
        c.error = kCannotEncode;
        return;
    }
    // Nothing to carry: a symbol of no data would be read as nothing, so it is refused like the other
    // matrix symbols' empty data.
    if (c.error == kNoError && c.data.Length() == 0) {
        c.error = kEmptyData;
        return;
    }
    static constexpr char16_t kLevels[] = u"QHML";
    std::u16string text = {kLevels[s.qrLevel], u','};
    text += c.data.view();
    std::string bytes;
    // Measuring needs the symbol's size only: the version, not the modules.
    const int modules = ToBytes(text, bytes) ? QrEncode(bytes, s.qrModel, c.drawing) : kQrTooLong;
    if (modules <= 0) {
        c.error = kCannotEncode;
        return;
    }
    if (c.drawing) {
        // The symbol as the two-dimensional symbols keep theirs: rows of module bits, the first module in
        // the most significant bit.
        const QrMatrix& m = QrSymbolMatrix();
        const int rowBytes = (modules + 7) / 8;
        c.matrix.assign(static_cast<std::size_t>(rowBytes) * modules, 0);
        for (int row = 0; row < modules; ++row)
            for (int column = 0; column < modules; ++column)
                if (m.Dark(row, column))
                    c.matrix[static_cast<std::size_t>(row) * rowBytes + column / 8] |=
                        static_cast<std::uint8_t>(0x80 >> (column % 8));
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
