#pragma once
// The GS1 general-purpose data encodation (ISO/IEC 24724 7.2.5.5, ISO/IEC 24723 5.4.3): numeric,
// alphanumeric and ISO/IEC 646 modes with their latches, shared by GS1 DataBar Expanded and the
// composite components. "#" in the text stands for FNC1.
//
// Use: Gs1GeneralPurposeEncode appends the bits of the text; a digit left alone at the end in numeric
// mode is not written, because how it is written depends on the room left in the symbol: once the caller
// knows that room, Gs1AppendLastDigit writes it, and Gs1PadToCapacity fills the rest.

#include <string_view>

#include "barcodes/core/BitStream.h"

namespace barcodes {

enum class Gs1Mode { kNumeric, kAlphanumeric, kIso646 };

struct Gs1Encodation {
    bool ok = false;                   // false: a character outside the encodable set; nothing useful appended
    Gs1Mode mode = Gs1Mode::kNumeric;  // the mode the encoder ended in
    int lastDigit = -1;                // a final single digit (0..9) still to write, else -1
};

inline constexpr char16_t kGs1Fnc1 = u'#';

// True for the characters the encodation can carry: digits, "#", letters and the ISO/IEC 646 marks
// !"%&'()*+,-./:;<=>?_ and space.
bool IsGs1Encodable(char16_t c);

// Appends the text's bits, starting in numeric mode.
Gs1Encodation Gs1GeneralPurposeEncode(std::u16string_view text, BitStream& bits);
// Like Gs1GeneralPurposeEncode, starting in the given mode.
Gs1Encodation Gs1GeneralPurposeEncode(std::u16string_view text, Gs1Mode start, BitStream& bits);

// Bits the leftover digit takes: 4 when fourBits (the short form, for 4 to 6 bits of room), else 7.
// The short form writes digit + 1 in 4 bits; the long form the digit paired with FNC1.
void Gs1AppendLastDigit(BitStream& bits, int digit, bool fourBits);

// Pads to capacityBits: from numeric mode a latch to alphanumeric first, then 00100 repeated, the last
// pattern cut at the capacity. Nothing happens when the stream is already that long.
void Gs1PadToCapacity(BitStream& bits, Gs1Mode mode, int capacityBits);

}  // namespace barcodes
