#pragma once
// The 43 characters of Code 39 in the order of their values (ISO/IEC 16388, table 1). Code 93 and Code 49
// give these characters the same values and go on with their own, and Aztec Mesa's Code 39 part and the
// interface's character check take the same set.

#include <iterator>
#include <string_view>

namespace barcodes {

inline constexpr char16_t kCode39Characters[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";  // zero-terminated
inline constexpr std::u16string_view kCode39Alphabet(kCode39Characters, std::size(kCode39Characters) - 1);

}  // namespace barcodes
