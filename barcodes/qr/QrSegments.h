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

// The ECI mode indicator and a one-byte designator.
constexpr int kQrEciBits = 4 + 8;
constexpr int kQrEciLatin1 = 3, kQrEciShiftJis = 20;

// The segments in order and, when the stream names its character sets (`eci`), each ECI designator
// before them: readers take byte and kanji segments alike in the set the last ECI named, so byte
// segments need ISO 8859-1 and kanji segments Shift JIS. The first one opens the stream.
template <typename Designator, typename Segment>
void QrForEachEciAndSegment(const std::vector<QrSegment>& segments, bool eci, Designator&& designator,
                            Segment&& segment) {
    auto named = [](QrMode mode) {
        return mode == QrMode::Byte ? kQrEciLatin1 : mode == QrMode::Kanji ? kQrEciShiftJis : 0;
    };
    int current = 0;
    for (std::size_t i = 0; eci && current == 0 && i < segments.size(); ++i)
        if ((current = named(segments[i].mode)) != 0) designator(current);
    for (const QrSegment& s : segments) {
        const int wanted = eci ? named(s.mode) : 0;
        if (wanted != 0 && wanted != current) designator(current = wanted);
        segment(s);
    }
}

// The smallest version of the model whose data codewords at the level hold the segments (and the ECIs
// when `eci` is set); 0 when none.
int QrChooseVersion(const std::vector<QrSegment>& segments, int model, QrLevel level, bool eci = false);

}  // namespace barcodes
