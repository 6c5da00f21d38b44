#pragma once
// The 20 characters of Codabar in the order of their values (AIM USS Codabar): digits, six marks and
// the start and stop letters. The interface's character check takes the same set.

#include <iterator>
#include <string_view>

namespace barcodes {

inline constexpr char16_t kCodabarCharacters[] = u"0123456789-$:/.+ABCD";  // zero-terminated
inline constexpr std::u16string_view kCodabarAlphabet(kCodabarCharacters, std::size(kCodabarCharacters) - 1);

}  // namespace barcodes
