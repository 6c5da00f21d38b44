#pragma once
// The pieces of the composite components: the data encodation, the check codewords and the rows.

#include <string_view>
#include <vector>

#include "barcodes/composite/CompositeComponent.h"
#include "barcodes/core/BitStream.h"
#include "barcodes/core/ReedSolomon.h"
#include "barcodes/databar/Gs1GeneralPurpose.h"
#include "barcodes/pdf417/Pdf417Layout.h"

namespace barcodes {

// Composite texts this long or longer take CC-C only; CC-C holds fewer than kCcCMaxText.
constexpr std::size_t kCcAbMaxText = 338;
constexpr std::size_t kCcCMaxText = 2361;

// The encodation-method prefix and the general-purpose field of the composite text. A final digit
// is left to the caller (see Gs1AppendLastDigit); ok is false for a character outside the set.
Gs1Encodation CcEncodation(std::u16string_view text, BitStream& bits);

// Writes the leftover digit, if any, and pads the bits to exactly capacityBits; false when they do
// not fit.
bool CcFinishBits(BitStream& bits, const Gs1Encodation& end, int capacityBits);

// The bits that the leftover digit adds when capacityBits are available.
int CcLastDigitBits(const BitStream& bits, const Gs1Encodation& end, int capacityBits);

// Appends the check codewords of the data codewords, checkCount of them.
void CcReedSolomon(ReedSolomonWork& checks, std::vector<int>& codewords, int checkCount);

}  // namespace barcodes
