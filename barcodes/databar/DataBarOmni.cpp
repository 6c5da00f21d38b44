/*
 * Turns a DataBar Omnidirectional or Limited value into one row of element widths written into the
 * caller's row. Omnidirectional splits the value into two outside and two inside characters and
 * reads their widths from tables built at compile time. A weighted checksum of all 32 widths then
 * picks the row's two finder patterns. Limited splits the value into two 14-element characters and
 * puts a checksum pattern between them. Both functions add guard elements at the ends.
 */
#include "barcodes/databar/DataBarOmni.h"

#include "barcodes/databar/DataBarWidths.h"

namespace barcodes {

namespace {

// Outside characters (16 modules) and inside characters (15 modules).
constexpr DataBarCharacterGroup kOutside[] = {
    {0, 12, 4, 8, 1, 1},     {161, 10, 6, 6, 3, 10},   {961, 8, 8, 4, 5, 34},
    {2015, 6, 10, 3, 6, 70}, {2715, 4, 12, 1, 8, 126},
};
// Inside characters are the second and fourth of the row; each is written reversed by
// DataBarOmniWidths.
constexpr DataBarCharacterGroup kInside[] = {
    {0, 5, 10, 2, 7, 4},
    {336, 7, 8, 4, 5, 20},
    {1036, 9, 6, 6, 3, 48},
    {1516, 11, 4, 8, 1, 81},
};
constexpr DataBarCharacterSet kOutsideSet{4, true, true}, kInsideSet{4, false, false};

// The finder patterns, 9 values of 5 elements (the last two one module).
constexpr std::uint8_t kFinders[9][5] = {
    {3, 8, 2, 1, 1}, {3, 5, 5, 1, 1}, {3, 3, 7, 1, 1}, {3, 1, 9, 1, 1}, {2, 7, 4, 1, 1},
    {2, 5, 6, 1, 1}, {2, 3, 8, 1, 1}, {1, 5, 7, 1, 1}, {1, 3, 9, 1, 1},
};

// Every outside and inside character's widths, made at compile time: a width (at most 8) in each 4 bits,
// the first element lowest.
constexpr int kOutsideValues = 2841, kInsideValues = 1597;
// Both tables are indexed by character value: outside by 0..2840, inside by 0..1596, the ranges
// DataBarOmniWidths divides the value into.
struct OmniCharacters {
    std::uint32_t outside[kOutsideValues];
    std::uint32_t inside[kInsideValues];
};
// Packs the 8 widths of one character, element 0 in bits 0..3 and element 7 in bits 28..31. Four
// bits are enough because no width exceeds 8.
constexpr std::uint32_t PackedWidths(int value, bool outside) {
    int widths[8] = {};
    if (outside)
        DataBarCharacterWidths(value, kOutside, kOutsideSet, widths);
    else
        DataBarCharacterWidths(value, kInside, kInsideSet, widths);
    std::uint32_t packed = 0;
    // Shifting from the last element down leaves element 0 lowest, which is what the `>> (4 * e) &
    // 0xF` in DataBarOmniWidths reads back.
    for (int e = 7; e >= 0; --e) packed = packed << 4 | static_cast<std::uint32_t>(widths[e]);
    return packed;
}
// An immediately invoked constexpr lambda fills both tables during compilation. At run time each
// character costs one lookup instead of a DataBarCharacterWidths call.
constexpr OmniCharacters kOmniCharacters = [] {
    OmniCharacters t{};
    for (int v = 0; v < kOutsideValues; ++v) t.outside[v] = PackedWidths(v, true);
    for (int v = 0; v < kInsideValues; ++v) t.inside[v] = PackedWidths(v, false);
    return t;
}();

// Limited characters (26 modules, 7 odd and 7 even elements).
constexpr DataBarCharacterGroup kLimited[] = {
    {0, 17, 9, 6, 3, 28},          {183064, 13, 13, 5, 4, 728},   {820064, 9, 17, 3, 6, 6454},
    {1000776, 15, 11, 5, 4, 203},  {1491021, 11, 15, 4, 5, 2408}, {1979845, 19, 7, 8, 1, 1},
    {1996939, 7, 19, 1, 8, 16632},
};
constexpr DataBarCharacterSet kLimitedSet{7, true, true};

// The 89 check-character patterns of Limited, 14 elements each, from a space.
constexpr std::uint8_t kLimitedCheckPatterns[89][14] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 3, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 1, 1}, {1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 3, 1, 1, 1}, {1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 3, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1}, {1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1},
    {1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1}, {1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 3, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 2, 1, 1, 1}, {1, 1, 1, 1, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1, 1}, {1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 2, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1}, {1, 1, 1, 3, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1}, {1, 2, 1, 1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 2, 1, 2, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1}, {1, 3, 1, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 2, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1}, {1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1},
    {1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 2, 2, 1, 1, 2, 1, 1, 1},
    {1, 1, 1, 2, 1, 2, 2, 1, 1, 1, 2, 1, 1, 1}, {1, 1, 1, 3, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1}, {1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1, 1},
    {1, 2, 1, 2, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1}, {1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 1, 1, 1},
    {1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1}, {1, 1, 1, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1, 1},
    {1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 2, 2, 1, 1}, {1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1},
    {1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 1, 1, 1}, {1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1}, {1, 2, 1, 2, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1},
    {1, 3, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1}, {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1}, {1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1}, {1, 1, 2, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1, 1}, {1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 1, 1},
    {1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 1}, {1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1, 1}, {2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 1}, {2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1},
};

}  // namespace

// Writes 46 elements: 2 guard, 8, 5 finder, 8, 8, 5 finder, 8, 2 guard. The value must be below
// 4537077 * 4537077 so that every character value stays inside its table.
void DataBarOmniWidths(std::int64_t value, DataBarOmniRow& row) {
    // 4537077 is 2841 * 1597. Each half therefore splits into an outside value (half / 1597, below
    // 2841) and an inside value (half % 1597).
    const std::int64_t left = value / 4537077, right = value % 4537077;
    const int data[4] = {static_cast<int>(left / 1597), static_cast<int>(left % 1597), static_cast<int>(right / 1597),
                         static_cast<int>(right % 1597)};
    int widths[4][8];
    int checksum = 0;
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t packed = c % 2 == 0 ? kOmniCharacters.outside[data[c]] : kOmniCharacters.inside[data[c]];
        for (int e = 0; e < 8; ++e) {
            widths[c][e] = static_cast<int>(packed >> (4 * e) & 0xF);
            // Character c's element e gets weight PowerOf3(8 * c + e, 79), so no two of the 32
            // width positions share a weight index.
            checksum += widths[c][e] * PowerOf3(8 * c + e, 79);
        }
    }
    checksum %= 79;
    // The two increments spread the 79 checksum values over 0..80 while skipping 8 and 72. For
    // example, checksum 8 becomes 9, and checksum 71 becomes 73 after both increments. The finder
    // pairs 8 = (0, 8) and 72 = (8, 0) therefore never occur.
    if (checksum >= 8) ++checksum;
    if (checksum >= 72) ++checksum;
    // The checksum in 0..80 is read as two base-9 digits: the tens digit picks the left finder and
    // the units digit the right. For example, 40 gives finders 4 and 4.
    const std::uint8_t* leftFinder = kFinders[checksum / 9];
    const std::uint8_t* rightFinder = kFinders[checksum % 9];
    int n = 0;
    auto put = [&](int w) { row[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(w); };
    put(1);
    put(1);
    for (int e = 0; e < 8; ++e) put(widths[0][e]);
    for (int e = 0; e < 5; ++e) put(leftFinder[e]);
    // The second character of each half is written last element first, and so are the right finder
    // and the third character. This mirrors the right half of the row about its centre.
    for (int e = 7; e >= 0; --e) put(widths[1][e]);
    // Character 3 follows character 1, so the right half of the row holds the right value's
    // characters in the order 3, then 2.
    for (int e = 0; e < 8; ++e) put(widths[3][e]);
    for (int e = 4; e >= 0; --e) put(rightFinder[e]);
    for (int e = 7; e >= 0; --e) put(widths[2][e]);
    put(1);
    put(1);
}

// Writes 47 elements: 2 guard, 14, 14 check, 14, then the guards 1, 1 and a 5-module space. The
// left and right characters are value / 2013571 and value % 2013571.
void DataBarLimitedWidths(std::int64_t value, DataBarLimitedRow& row) {
    int widths[2][14];
    DataBarCharacterWidths(static_cast<int>(value / 2013571), kLimited, kLimitedSet, widths[0]);
    DataBarCharacterWidths(static_cast<int>(value % 2013571), kLimited, kLimitedSet, widths[1]);
    int checksum = 0;
    for (int c = 0; c < 2; ++c)
        for (int e = 0; e < 14; ++e) checksum += widths[c][e] * PowerOf3(14 * c + e, 89);
    checksum %= 89;
    std::size_t n = 0;
    row[n++] = 1;
    row[n++] = 1;
    for (int e = 0; e < 14; ++e) row[n++] = static_cast<std::uint8_t>(widths[0][e]);
    // The checksum modulo 89 picks one of the 89 rows of kLimitedCheckPatterns directly. Unlike
    // the Omnidirectional finders, no values are skipped.
    for (int e = 0; e < 14; ++e) row[n++] = kLimitedCheckPatterns[checksum][e];
    for (int e = 0; e < 14; ++e) row[n++] = static_cast<std::uint8_t>(widths[1][e]);
    row[n++] = 1;
    row[n++] = 1;
    // This space is part of the right guard, so a Limited row is one element longer than its
    // Omnidirectional counterpart.
    row[n++] = 5;  // the right guard's trailing space
}

}  // namespace barcodes
