/*
 * Turns GS1 general-purpose text into bits. A compile-time table sorts each character below 128
 * into the alphanumeric set, the encodable set, both or neither, and per-mode helpers write each
 * character's code. Gs1GeneralPurposeEncode then runs a mode machine that picks its latches by
 * looking ahead at runs of digits and alphanumeric characters. A single digit left at the end in
 * numeric mode is returned, not written, so that the caller can write it with Gs1AppendLastDigit
 * once the room is known, and then pad with Gs1PadToCapacity.
 */
#include "barcodes/databar/Gs1GeneralPurpose.h"

#include <array>
#include <cstdint>

namespace barcodes {

namespace {

constexpr bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
constexpr bool IsNumeric(char16_t c) {
    return IsDigit(c) || c == kGs1Fnc1;
}
constexpr bool IsUpper(char16_t c) {
    return c >= u'A' && c <= u'Z';
}
constexpr bool IsLower(char16_t c) {
    return c >= u'a' && c <= u'z';
}

constexpr std::u16string_view kAlphaMarks = u"*,-./";
// The ISO/IEC 646 marks in the order of their 8-bit values 232..252.
constexpr std::u16string_view kIsoMarks = u"!\"%&'()*+,-./:;<=>?_ ";

// The sets a character below 128 belongs to, made at compile time: the encoder asks for every
// character several times, and every character of both sets is below 128.
constexpr std::uint8_t kAlphanumericSet = 1, kEncodableSet = 2;
// Alphanumeric covers digits, FNC1, capitals and the five marks; encodable adds lower case and the
// ISO/IEC 646 marks, so every alphanumeric character is also encodable.
constexpr std::array<std::uint8_t, 128> kCharacterSets = [] {
    std::array<std::uint8_t, 128> sets{};
    for (char16_t c = 0; c < 128; ++c) {
        const bool alphanumeric = IsNumeric(c) || IsUpper(c) || kAlphaMarks.find(c) != std::u16string_view::npos;
        const bool encodable = alphanumeric || IsLower(c) || kIsoMarks.find(c) != std::u16string_view::npos;
        sets[c] = static_cast<std::uint8_t>((alphanumeric ? kAlphanumericSet : 0) | (encodable ? kEncodableSet : 0));
    }
    return sets;
}();

// Characters at or above 128 belong to no set, which also keeps the index inside the table.
bool InSet(char16_t c, std::uint8_t set) {
    return c < 128 && (kCharacterSets[c] & set) != 0;
}

bool IsAlphanumericSet(char16_t c) {
    return InSet(c, kAlphanumericSet);
}

// Numeric characters (digits, FNC1) from i on.
std::size_t NumericRun(std::u16string_view t, std::size_t i) {
    std::size_t n = 0;
    while (i + n < t.size() && IsNumeric(t[i + n])) ++n;
    return n;
}

std::size_t AlphanumericRun(std::u16string_view t, std::size_t i) {
    std::size_t n = 0;
    while (i + n < t.size() && IsAlphanumericSet(t[i + n])) ++n;
    return n;
}

// Whether a character outside the alphanumeric set comes within the next count characters from i.
bool IsoOnlyWithin(std::u16string_view t, std::size_t i, std::size_t count) {
    // Looks at no more than count characters and stops at the end of the text, so a short tail
    // finds nothing.
    for (std::size_t k = i; k < t.size() && k < i + count; ++k)
        if (!IsAlphanumericSet(t[k])) return true;
    return false;
}

// FNC1 counts as 10, so a pair packs in base 11: "1#" gives 11 * 1 + 10 + 8 = 29.
int NumericValue(char16_t c) {
    return c == kGs1Fnc1 ? 10 : c - u'0';
}

// Table 13 (alphanumeric) and table 14 (ISO/IEC 646) share the digits and FNC1 in 5 bits.
bool AppendSharedCharacter(char16_t c, BitStream& bits) {
    // Digits 0..9 become 5..14 and FNC1 becomes 15 (01111), all in 5 bits.
    if (IsDigit(c))
        bits.Append(c - u'0' + 5, 5);
    else if (c == kGs1Fnc1)
        bits.Append(0x0F, 5);
    else
        return false;
    return true;
}

void AppendAlphanumeric(char16_t c, BitStream& bits) {
    if (AppendSharedCharacter(c, bits)) return;
    // Capitals take 32..57 and the marks 58..62 in 6 bits; for example "/", the fifth mark, gives
    // 62.
    if (IsUpper(c))
        bits.Append(c - u'A' + 32, 6);
    else
        bits.Append(static_cast<std::uint32_t>(58 + kAlphaMarks.find(c)), 6);
}

void AppendIso646(char16_t c, BitStream& bits) {
    if (AppendSharedCharacter(c, bits)) return;
    // Capitals take 64..89 and lower case 90..115 in 7 bits; the marks take 232..252 in 8 bits, so
    // space, the last mark, gives 252.
    if (IsUpper(c))
        bits.Append(c - u'A' + 64, 7);
    else if (IsLower(c))
        bits.Append(c - u'a' + 90, 7);
    else
        bits.Append(static_cast<std::uint32_t>(232 + kIsoMarks.find(c)), 8);
}

constexpr std::uint32_t kLatchAlphanumericFromNumeric = 0x0;  // 0000
constexpr std::uint32_t kLatchNumeric = 0x0;                  // 000
constexpr std::uint32_t kLatchIso646FromAlphanumeric = 0x4;   // 00100
constexpr std::uint32_t kLatchAlphanumericFromIso646 = 0x4;   // 00100

}  // namespace

bool IsGs1Encodable(char16_t c) {
    return InSet(c, kEncodableSet);
}

Gs1Encodation Gs1GeneralPurposeEncode(std::u16string_view text, BitStream& bits) {
    return Gs1GeneralPurposeEncode(text, Gs1Mode::kNumeric, bits);
}

Gs1Encodation Gs1GeneralPurposeEncode(std::u16string_view t, Gs1Mode start, BitStream& bits) {
    Gs1Encodation result;
    // Every character is checked before anything is appended, so a failure leaves the stream as it
    // was.
    for (char16_t c : t)
        if (!IsGs1Encodable(c)) return result;
    Gs1Mode mode = start;
    std::size_t i = 0;
    while (i < t.size()) {
        const char16_t c = t[i];
        switch (mode) {
            case Gs1Mode::kNumeric:
                // Two FNC1s may not pair, because 11 * 10 + 10 + 8 = 128 does not fit in 7 bits;
                // "#9" gives 127, the largest pair value.
                if (i + 1 < t.size() && IsNumeric(c) && IsNumeric(t[i + 1]) &&
                    !(c == kGs1Fnc1 && t[i + 1] == kGs1Fnc1)) {
                    bits.Append(static_cast<std::uint32_t>(11 * NumericValue(c) + NumericValue(t[i + 1]) + 8), 7);
                    i += 2;
                } else if (i + 1 == t.size() && IsDigit(c)) {
                    result.lastDigit = c - u'0';
                    ++i;
                } else {
                    bits.Append(kLatchAlphanumericFromNumeric, 4);
                    mode = Gs1Mode::kAlphanumeric;
                }
                break;
            case Gs1Mode::kAlphanumeric: {
                const std::size_t run = NumericRun(t, i);
                if (c == kGs1Fnc1) {
                    bits.Append(0x0F, 5);  // FNC1 returns to numeric mode
                    mode = Gs1Mode::kNumeric;
                    ++i;
                } else if (run >= 6 || (run >= 4 && i + run == t.size())) {
                    bits.Append(kLatchNumeric, 3);
                    mode = Gs1Mode::kNumeric;
                } else if (!IsAlphanumericSet(c)) {
                    bits.Append(kLatchIso646FromAlphanumeric, 5);
                    mode = Gs1Mode::kIso646;
                } else {
                    AppendAlphanumeric(c, bits);
                    ++i;
                }
                break;
            }
            case Gs1Mode::kIso646: {
                // Leaving ISO/IEC 646 pays only while no character that needs it comes in the next ten.
                const bool isoAhead = IsoOnlyWithin(t, i, 10);
                if (c == kGs1Fnc1) {
                    bits.Append(0x0F, 5);
                    mode = Gs1Mode::kNumeric;
                    ++i;
                } else if (NumericRun(t, i) >= 4 && !isoAhead) {
                    bits.Append(kLatchNumeric, 3);
                    mode = Gs1Mode::kNumeric;
                } else if (AlphanumericRun(t, i) >= 5 && !isoAhead) {
                    bits.Append(kLatchAlphanumericFromIso646, 5);
                    mode = Gs1Mode::kAlphanumeric;
                } else {
                    AppendIso646(c, bits);
                    ++i;
                }
                break;
            }
        }
    }
    // The caller needs the final mode to know whether padding must latch out of numeric first.
    result.ok = true;
    result.mode = mode;
    return result;
}

// The short form maps 0..9 to 1..10; the long form pairs the digit with FNC1, so 7 gives 11 * 7 +
// 18 = 95.
void Gs1AppendLastDigit(BitStream& bits, int digit, bool fourBits) {
    if (fourBits)
        bits.Append(static_cast<std::uint32_t>(digit + 1), 4);
    else
        bits.Append(static_cast<std::uint32_t>(11 * digit + 10 + 8), 7);
}

// For example, 10 bits in numeric mode with a capacity of 16: the 4-bit latch brings the stream to
// 14, one 00100 to 19, and Truncate cuts it back to 16.
void Gs1PadToCapacity(BitStream& bits, Gs1Mode mode, int capacityBits) {
    if (bits.Size() >= capacityBits) return;
    if (mode == Gs1Mode::kNumeric) bits.Append(kLatchAlphanumericFromNumeric, 4);
    while (bits.Size() < capacityBits) bits.Append(0x4, 5);
    bits.Truncate(capacityBits);
}

}  // namespace barcodes
