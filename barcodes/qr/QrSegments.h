#pragma once
// The data of a QR Code symbol cut into segments of the four data modes, and the version they fit.

#include <string_view>
#include <vector>

#include "barcodes/qr/QrTables.h"

namespace barcodes {

// In the order in which a merged segment takes the larger mode (kanji merged with another mode gives byte).
enum class QrMode { Numeric = 0, Alphanumeric = 1, Byte = 2, Kanji = 3 };

struct QrSegment {
    QrMode mode = QrMode::Byte;
    int length = 0;  // bytes of the text
    int start = 0;
};

// The character count indicator widths of versions 1-9, 10-26 and 27-40.
enum class QrCountGroup { Small = 0, Medium = 1, Large = 2 };
QrCountGroup QrCountGroupOf(int version);
int QrCountWidth(QrMode mode, QrCountGroup group);

// The class of the byte at `at` and how many bytes it takes (2 for a kanji's Shift JIS pair, whose bytes
// `kanji` marks as QrTextBytes does; every other byte is one ISO 8859-1 character).
QrMode QrCharacterClass(std::string_view text, std::string_view kanji, std::size_t at, int& length);

// Bits of one segment: mode indicator, count indicator and data.
int QrSegmentCost(QrMode mode, int length, QrCountGroup group);
QrMode QrMergedMode(QrMode a, QrMode b);

// Cuts the text into segments, weighing the cost of each against merging it with its neighbours; kanji
// (marked in `kanji`) are never merged with other characters.
void QrSegmentText(std::string_view text, QrCountGroup group, std::vector<QrSegment>& segments,
                   std::string_view kanji = {});

// The smallest version of the model whose data codewords at the level hold the segments; 0 when none.
int QrChooseVersion(const std::vector<QrSegment>& segments, int model, QrLevel level);

}  // namespace barcodes
