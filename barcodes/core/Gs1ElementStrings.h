#pragma once
// GS1 element strings (application identifiers with their data, one after another, a variable-length
// one ended by FNC1) checked before a GS1 symbol carries them, as a GS1 parser checks them (GS1 General
// Specifications): the AI character set, the lengths of the AIs of predefined length, and the check
// digits of GTINs and SSCCs. AIs are otherwise taken as they come.

#include <string_view>

namespace barcodes {

// kNoError, or kGs1BadCharacter, kGs1BadLength or kGs1BadCheckDigit for the first element string that
// fails; `fnc1` is the unit that stands for FNC1 in the text.
int VerifyGs1ElementStrings(std::u16string_view text, char16_t fnc1);

// Whether the code is one of those.
bool IsGs1ElementError(int code);

}  // namespace barcodes
