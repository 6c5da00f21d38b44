#pragma once
// The content checks that GS1's syntax dictionary names on the components of AIs, each written once.

#include <string_view>

#include "barcodes/core/Gs1AiTable.h"
#include "barcodes/core/TextUnits.h"

namespace barcodes {

// GS1's 82-character set (GS1 General Specifications 7.11) in its order, which gives each character its
// value in a check character pair.
inline constexpr AlphabetIndex kGs1Set82(
    u"!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");

// Whether a component's value (of its type and length already) passes the check.
bool Gs1CheckPasses(Gs1Check check, std::u16string_view value);

// What a failed check says of the value, to follow it: "is not a date".
const char* Gs1CheckFault(Gs1Check check);

// The check digit (csum) or check character pair (csumalpha) a value takes in its last place(s), to
// tell the caller what it should be.
char Gs1CheckDigitOf(std::u16string_view digits);
void Gs1CheckCharactersOf(std::u16string_view value, char pair[2]);

}  // namespace barcodes
