#pragma once
// The EAN/UPC symbols (ISO/IEC 15420) and their 2- and 5-digit add-ons, written into the context's
// module buffer one module a bit. The main encoders clear the buffer, compute the check digit and store
// it as the context's check character; the add-on encoders append to what the buffer holds (the 5-digit
// add-on stores its checksum digit as the second check character). Each returns false for data it
// cannot encode: a unit that is not a digit, a wrong count of digits, a UPC-E number system other than
// 0 and 1, or a UPC-A number that has no UPC-E form.
//
// The GS1 composite symbols build their EAN/UPC linear components with these too.

#include <string>
#include <string_view>

#include "barcodes/core/BarcodeContext.h"

namespace barcodes {

// (3 x (d1 + d3 + d5) + 9 x (d2 + d4)) mod 10 over five add-on digits; -1 when they are not five digits.
int AddOn5Checksum(std::u16string_view digits);

// 11 digits: the number system, 5 manufacturer and 5 product digits.
bool EncodeUpcA(BarcodeContext& c, std::u16string_view digits);
// 12 digits: the two flag digits, then 5 and 5.
bool EncodeEan13(BarcodeContext& c, std::u16string_view digits);
// 7 digits: the first four form the left half, the last three and the check digit the right half.
bool EncodeEan8(BarcodeContext& c, std::u16string_view digits);
// The number system ("0" or "1") and the six UPC-E digits.
bool EncodeUpcE(BarcodeContext& c, char16_t numberSystem, std::u16string_view digits);
// 11 UPC-A digits zero-suppressed to UPC-E; upcE receives the six UPC-E digits.
bool EncodeUpcEFromUpcA(BarcodeContext& c, std::u16string_view digits, char16_t (&upcE)[6]);
bool EncodeAddOn2(BarcodeContext& c, std::u16string_view digits);
bool EncodeAddOn5(BarcodeContext& c, std::u16string_view digits);

// The 11 UPC-A digits that a number system and six UPC-E digits stand for, into out (11 units); and as
// a string.
void ExpandUpcEInto(char16_t numberSystem, std::u16string_view upcE, char16_t* out);
std::u16string ExpandUpcE(char16_t numberSystem, std::u16string_view upcE);

}  // namespace barcodes
