#include "barcodes/aztec/AztecSymbology.h"

#include "barcodes/BarcodeError.h"
#include "barcodes/aztec/Aztec.h"
#include "barcodes/aztec/AztecEncoder.h"
#include "barcodes/aztec/AztecMesa.h"
#include "barcodes/aztec/AztecMesaEncoder.h"
#include "barcodes/aztec/MatrixSymbol.h"

namespace barcodes {

namespace {

// The largest symbol, 151 x 151 modules, doubled as the entry writes it.
constexpr std::size_t kAztecMatrixBytes = 2 * 151 * 19;

}  // namespace

void EncodeAztec(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    StartMatrixSymbol(c, s, data);
    if (c.error != kNoError) return;
    if (c.data.Length() == 0) {
        c.error = kEmptyData;
        return;
    }
    // Measuring needs the symbol's size only, not its modules.
    if (c.drawing) c.matrix.assign(kAztecMatrixBytes, 0);
    const int result = AztecSymbolEntry(c.scratch.aztec.Get(), c.data.c_str(), c.drawing ? c.matrix.data() : nullptr,
                                        &c.matrixRows, &c.matrixColumns, s.encoderOption);
    if (result != 0 || !SizeMatrixSymbol(c, s.moduleWidth, s.moduleWidth)) {
        c.error = kCannotEncode;
        c.matrix.clear();
    }
}

void DrawAztec(BarcodeContext& c, gdi::HDC dc, int moduleWidth, int moduleHeight) {
    DrawModuleMatrix(c, dc, moduleWidth, moduleHeight);
}

void EncodeAztecMesa(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    StartMatrixSymbol(c, s, data);
    if (c.error != kNoError) return;
    if (c.data.Length() == 0) {
        c.error = kEmptyData;
        return;
    }
    // The linear text before the first "|", the 2-D text after it.
    const std::u16string_view whole = c.data.view();
    const std::size_t bar = whole.find(u'|');
    const std::u16string linear(whole.substr(0, bar));
    const std::u16string twoD(bar == std::u16string_view::npos ? std::u16string_view() : whole.substr(bar + 1));
    c.matrix.assign(kMesaMaxMatrixBytes, 0);
    const int result = AztecMesa(twoD.c_str(), linear.c_str(), c.matrix.data(), 0, 0, &c.matrixRows, &c.matrixColumns,
                                 s.mesaOption1, s.mesaOption2, s.variant, s.encoderOption);
    if (result == static_cast<int>(MesaResult::LinearTooLong))
        c.error = kDataTooLong;
    else if (result != 0 || !SizeMatrixSymbol(c, s.moduleWidth, 2 * s.moduleWidth))
        c.error = kCannotEncode;
    if (c.error != kNoError) c.matrix.clear();
}

void DrawAztecMesa(BarcodeContext& c, gdi::HDC dc, int moduleWidth, int moduleHeight) {
    DrawModuleMatrix(c, dc, moduleWidth, moduleHeight);
}

}  // namespace barcodes
