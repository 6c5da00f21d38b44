#pragma once
// The Full ASCII mapping that Code 39 and Code 93 share: every ASCII character as itself or as a shift
// character followed by a letter. Characters above 127 are dropped.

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

std::u16string ExpandFullAscii(std::u16string_view text, const FullAsciiShifts& shifts);

}  // namespace barcodes
