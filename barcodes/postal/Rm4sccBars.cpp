// RM4SCC (Royal Mail 4-state customer code): four bars a character, a start ascender, a check character
// and a full stop bar.

#include <array>
#include <cstring>

#include "barcodes/core/TextUnits.h"
#include "barcodes/postal/PostalBars.h"

namespace barcodes {

namespace {

constexpr std::u16string_view kCharacters = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The characters by (row mod 6, column mod 6), read row by row.
constexpr std::u16string_view kByRowAndColumn = u"ZUVWXY501234B6789AHCDEFGNIJKLMTOPQRS";
// Which two of the four bars rise into the top half (by the row, 1..6) and reach into the bottom half
// (by the column); the first bar most significant.
constexpr unsigned kHalves[7] = {0, 0b0011, 0b0101, 0b0110, 0b1001, 0b1010, 0b1100};

constexpr AlphabetIndex kValueOf(kCharacters);

int RowOf(int value) {
    return (value / 6 + 1) % 6;
}
int ColumnOf(int value) {
    return (value + 1) % 6;
}

// The four bar states of each (row, column), made at compile time.
using CharacterBars = std::array<std::array<char16_t, 4>, 36>;
constexpr CharacterBars kBars = [] {
    CharacterBars bars{};
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column) {
            const unsigned top = kHalves[row == 0 ? 6 : row], bottom = kHalves[column == 0 ? 6 : column];
            for (int bit = 3; bit >= 0; --bit) {
                const bool up = (top >> bit) & 1u, down = (bottom >> bit) & 1u;
                bars[row * 6 + column][3 - bit] = up && down ? kFullBar : up ? kAscender : down ? kDescender : kTracker;
            }
        }
    return bars;
}();

char16_t* PutCharacter(char16_t* bar, int row, int column) {
    std::memcpy(bar, kBars[row * 6 + column].data(), 4 * sizeof(char16_t));
    return bar + 4;
}

}  // namespace

bool MakeRm4sccBars(std::u16string_view text, PostalBars& out) {
    // Sized once and written in place: appending bar by bar cost most of an encoding.
    out.states.resize(4 * (text.size() + 1) + 2);
    char16_t* bar = out.states.data();
    *bar++ = kAscender;
    int rows = 0, columns = 0;
    for (char16_t c : text) {
        const char16_t upper = UpperAscii(c);
        const int v = kValueOf(upper);
        if (v < 0) return false;
        rows += RowOf(v);
        columns += ColumnOf(v);
        bar = PutCharacter(bar, RowOf(v), ColumnOf(v));
    }
    rows %= 6;
    columns %= 6;
    out.check = kByRowAndColumn[rows * 6 + columns];
    bar = PutCharacter(bar, rows, columns);
    *bar = kFullBar;
    return true;
}

}  // namespace barcodes
