#pragma once
// Check digits shared by several symbologies.

#include <cstddef>
#include <string_view>

namespace barcodes {

// The mod-10 check value of UPC/EAN, GS1 and Interleaved 2 of 5: digits weighted 3 and 1 alternately
// from the rightmost (weight 3); (10 - sum mod 10) mod 10. -1 when a unit is not a digit.
int UpcEanCheckDigit(std::u16string_view digits);

// Where data of `length` units, given for a GTIN, EAN or UPC number of n digits followed by m add-on
// digits, holds the number's own check digit: right after the n digits (n + m + 1 units) and, for GTIN
// input, also at the end of the number given without its add-on (n + 1 units) or of a GTIN-13 or
// GTIN-14 in front of the add-on. npos where it holds none.
std::size_t GivenCheckDigitPlace(std::size_t length, std::size_t n, std::size_t m, bool gtin);
// The same place in the data, where it holds a digit: a unit that is no digit there is no check digit,
// and is carried or refused as any other unit of the data.
std::size_t GivenCheckDigitPlace(std::u16string_view data, std::size_t n, std::size_t m, bool gtin);
// True where data of its length has a check digit's place and a unit there that is no digit: that unit is
// data the symbol cannot carry, and taking the place for a check digit to drop would lose it.
bool NoDigitInCheckDigitPlace(std::u16string_view data, std::size_t n, std::size_t m, bool gtin);

// True when the digit at `place` of data is not the check digit of the digits before it. False without
// a place, and where a unit is no digit (the encoders refuse those themselves).
bool GivenCheckDigitWrong(std::u16string_view data, std::size_t place);
// What the check digit given with the data makes of it: kGs1BadCheckDigit where it is wrong,
// kCannotEncode where a unit in its place is no digit, kNoError where none is given or it is right.
int GivenCheckDigitError(std::u16string_view data, std::size_t n, std::size_t m, bool gtin);

}  // namespace barcodes
