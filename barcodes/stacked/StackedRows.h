#pragma once
// The rows of the stacked symbols as their encoders lay them out: the symbol character values of each
// row, and each row's modules written into the module buffer. Every row is 81 modules: a 10-module
// quiet zone, the row and a trailing space.

#include <string>
#include <string_view>
#include <vector>

#include "barcodes/core/ModuleBuffer.h"
#include "barcodes/core/TextUnits.h"

namespace barcodes {

constexpr int kStackedRowModules = 81;
constexpr int kStackedQuietModules = 10;

enum class Code16KStart { Automatic = 0, A = 1, B = 2, C = 3 };

// The stacked encoders' part of a handle's scratch memory: the values of every row (the result), the
// rows' run lengths, and the encoders' own steps.
struct StackedWork {
    std::vector<int> values;
    std::u16string pattern;
    std::vector<int> characters;       // the symbol characters before rows and checks are added
    std::vector<int> lastData, words;  // Code 49: the last row's data characters, the symbol's words
};

// How many units of text from i on are of the kind (RunLength(text, IsDigit, i): the digits there).
template <class Kind>
std::size_t RunLength(std::u16string_view text, Kind kind, std::size_t i) {
    std::size_t n = 0;
    while (i + n < text.size() && kind(text[i + n])) ++n;
    return n;
}

// Code 16K: five values a row into work.values, the row count and mode first and the two check values
// last. False when a character cannot be carried or more than 16 rows are needed.
bool EncodeCode16K(std::u16string_view data, Code16KStart start, StackedWork& work);
void PutCode16KRow(ModuleBuffer& modules, const std::vector<int>& values, int row);

// Code 49: eight values a row into work.values, the last row holding the check words and the row count
// and mode. False when a character cannot be carried or more than 8 rows are needed.
bool EncodeCode49(std::u16string_view data, StackedWork& work);
void PutCode49Row(ModuleBuffer& modules, const std::vector<int>& values, int row);

}  // namespace barcodes
