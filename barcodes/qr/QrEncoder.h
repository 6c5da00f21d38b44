#pragma once
// QR Code models 1 and 2 (ISO/IEC 18004), our own encoder: the options, the automatic segmentation, the
// version and mask choice, the symbol. It works in the caller's QrWork, which keeps its room and the
// last symbol it built; the drawer reads the symbol of the encoding that the same call made.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "barcodes/core/ReedSolomon.h"
#include "barcodes/qr/QrSegments.h"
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

// A symbol's rows and columns as lines of bits, module i of a line in bit i % 64 of word i / 64, and a
// spare line (kQrSpareLine) for the bits of model 1 codewords that fall on fixed modules.
constexpr int kQrLineWords = 3;
constexpr int kQrSpareLine = kQrMaxModules;
static_assert(kQrSpareLine < 64 * kQrLineWords);
struct QrLines {
    std::uint64_t rows[kQrMaxModules + 1][kQrLineWords] = {};
    std::uint64_t columns[kQrMaxModules + 1][kQrLineWords] = {};
};

// The working storage of QR encodings, a handle's QR part of its scratch memory.
struct QrWork {
    std::u16string text;  // the level prefix and the data, as the front end hands them over
    std::string bytes;    // the same as the 8-bit text the encoder takes (QrTextBytes)
    std::string kanji;    // which of those bytes belong to kanji
    QrMatrix matrix;      // the symbol being built, and after a success the symbol drawn
    QrMatrix function;    // 1 for modules of the function patterns (and fixed modules of model 1)
    std::vector<QrSegment> segments;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> codewords;
    // The function patterns of the last version built (the format information light), the modules the
    // masks invert, and the data modules in the order the codeword bits fill them (row and column in a
    // byte each): built again only when the model or the version changes.
    QrLines fixed, open;
    std::vector<std::uint16_t> order;
    int layoutModel = 0, layoutVersion = 0;
    QrLines unmasked;  // the symbol before its mask
    struct Block {
        int start, length;
    };
    std::vector<Block> dataBlocks;
    std::vector<int> block, check;
    std::vector<std::uint8_t> ec;
    ReedSolomonWork checks;
    int model = 2;
    bool eci = false;  // the stream names its character sets (QrForEachEciAndSegment)
    int version = 0;
    QrLevel level = QrLevel::M;
    int mask = 0;
    int penalties[8] = {};  // each mask's penalty by the four rules
};

// The level from the text's options ("Q,", "H,", "M," or "L," before the data); false without them.
bool QrParseOptions(std::string_view text, QrLevel& level, std::string_view& data);

// Encodes the options and data of the text as a symbol of the model into work.matrix: the module count,
// or one of the negative results above (kQrTooLong also for a character that no mode carries). Without
// buildSymbol only the version is chosen (and the data stream checked): the size of the symbol, not its
// modules. work.mask and work.version tell the mask and version of the symbol.
int QrEncode(QrWork& work, std::u16string_view text, int model, bool buildSymbol = true);

// For tests and diagnostics: the same in a work of their own, its last symbol, mask and version; the
// 8-bit text is ISO 8859-1.
int QrEncode(std::u16string_view text, int model, bool buildSymbol = true);
int QrEncode(std::string_view text, int model, bool buildSymbol = true);
const QrMatrix& QrSymbolMatrix();
int QrLastMask();
int QrLastVersion();

}  // namespace barcodes
