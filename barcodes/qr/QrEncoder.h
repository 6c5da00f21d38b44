#pragma once
// QR Code models 1 and 2 (ISO/IEC 18004), our own encoder: the options, the automatic segmentation, the
// version and mask choice, the symbol. Like the encoders of the other symbologies it keeps its working
// storage and its last symbol per thread; the drawer reads the symbol of the encoding that the same
// call made.

#include <cstdint>
#include <string_view>

#include "barcodes/qr/QrTables.h"

namespace barcodes {

// Results of QrEncode besides the module count.
constexpr int kQrTooLong = -1;          // too long, no version fits, no table for it
constexpr int kQrTooManySegments = -2;  // more than 200 segments
constexpr int kQrBadModel = -4;

constexpr int kQrRowBytes = 23;
constexpr std::size_t kQrMaxText = 1023;  // the level prefix included
constexpr int kQrMaxSegments = 200;

// A symbol: each row kQrRowBytes bytes, module j in bit j % 8 of byte j / 8; 1 is dark.
struct QrMatrix {
    int size = 0;
    std::uint8_t rows[kQrMaxModules][kQrRowBytes];
    bool Dark(int row, int column) const { return (rows[row][column >> 3] >> (column & 7)) & 1; }
};

// The level from the text's options ("Q,", "H,", "M," or "L," before the data); false without them.
bool QrParseOptions(std::string_view text, QrLevel& level, std::string_view& data);

// Encodes the options and data of the 8-bit text as a symbol of the model: the module count, or one of
// the negative results above. Without buildSymbol only the version is chosen (and the data stream
// checked): the size of the symbol, not its modules.
int QrEncode(std::string_view text, int model, bool buildSymbol = true);

// The symbol of the last successful QrEncode on this thread that built one.
const QrMatrix& QrSymbolMatrix();

// The mask the last symbol was drawn with, and its version (for tests and diagnostics).
int QrLastMask();
int QrLastVersion();

}  // namespace barcodes
