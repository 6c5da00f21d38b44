#pragma once
// GS1 DataBar Expanded and Expanded Stacked (ISO/IEC 24724): the element string ("#" = FNC1) compacted
// into 12-bit symbol characters, and the rows of element widths those characters make.

#include <cstdint>
#include <string_view>
#include <vector>

namespace barcodes {

// The symbol characters of the data, the check character first; false when the data holds a character
// the encodation cannot carry or needs more than 22 symbol characters. `rowCharacters` (characters per
// row of a stacked symbol, 0 for one row) makes sure that no last row holds a single character.
// Without withCheck the check character is left 0 (enough to size the symbol).
bool DataBarExpandedCharacters(std::u16string_view data, bool linked, int rowCharacters, std::vector<int>& characters,
                               bool withCheck = true);

// One row of a DataBar symbol: element widths from the left, the first a bar when firstIsBar.
struct DataBarRow {
    std::vector<std::uint8_t> widths;
    bool firstIsBar = false;
    int Modules() const {
        int n = 0;
        for (std::uint8_t w : widths) n += w;
        return n;
    }
};

// How row r of a symbol of `characters` symbol characters, rowCharacters to a row, lies: whether it reads
// right to left, whether it starts with a bar, and how many modules right of the symbol's left edge.
struct DataBarExpandedRowForm {
    bool reversed = false;
    bool firstIsBar = false;
    int offset = 0;
};
DataBarExpandedRowForm DataBarExpandedRowFormOf(int r, int characters, int rowCharacters);

// The rows of characters, rowCharacters to a row (every character in one row when 0 or more than the
// characters), each with its guards, in reading direction and colours as DataBarExpandedRowFormOf says.
void DataBarExpandedRows(const std::vector<int>& characters, int rowCharacters, std::vector<DataBarRow>& rows);

// The positions (first module, modules) of the finder patterns of the rows DataBarExpandedRows made.
struct FinderSpan {
    int start = 0;
    int modules = 0;
};
// reversed: the row reads right to left.
void DataBarExpandedFinders(const DataBarRow& row, bool reversed, std::vector<FinderSpan>& finders);

}  // namespace barcodes
