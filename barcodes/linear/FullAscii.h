#pragma once
// The Full ASCII mapping that Code 39 and Code 93 share: every ASCII character as itself or as a shift
// character followed by a letter. A character above 127 has no form there.

#include <string>
#include <string_view>

namespace barcodes {

struct FullAsciiShifts {
    char16_t dollar;
    char16_t percent;
    char16_t slash;
    char16_t plus;
    // Code 93 carries $ % / + as characters of their own; Code 39 needs them as shift pairs.
    bool symbolsNative;
};

// Writes the expansion of text into out, which keeps its room (text and out must not overlap); false
// at a character above 127.
bool ExpandFullAscii(std::u16string_view text, const FullAsciiShifts& shifts, std::u16string& out);
// The work text replaced by its expansion, written into spare, which then holds the old text: the two
// keep their room from call to call. False, with the text as it was, at a character above 127.
bool ExpandFullAsciiInPlace(std::u16string& text, const FullAsciiShifts& shifts, std::u16string& spare);

}  // namespace barcodes
