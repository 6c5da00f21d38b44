#pragma once
// The Code 128 symbol characters (ISO/IEC 15417), one table for every symbology that embeds them.

#include <array>
#include <cstdint>

#include "barcodes/core/ModuleBuffer.h"

namespace barcodes {

constexpr int kCode128StartA = 103;
constexpr int kCode128StartB = 104;
constexpr int kCode128StartC = 105;
constexpr int kCode128Stop = 106;
constexpr int kCode128CodeC = 99;
constexpr int kCode128CodeB = 100;
constexpr int kCode128CodeA = 101;
constexpr int kCode128Fnc1 = 102;
constexpr int kCode128Shift = 98;  // the next character in the other of sets A and B

// The characters that only one of code sets A and B has: control characters only A, "`" to DEL only B.
inline bool OnlyInCode128A(char16_t c) {
    return c < 0x20;
}
inline bool OnlyInCode128B(char16_t c) {
    return c >= 0x60 && c <= 0x7F;
}

struct Code128Pattern {
    std::uint16_t modules;  // first module most significant; 1 is a bar
    int count;              // 11, or 13 for the stop character with its termination bar
};

// The values of a character in code sets A and B, or -1 when the set cannot carry it. The units U+0080 to
// U+0084 stand for SHIFT, FNC1, FNC2, FNC3 and FNC4 (FNC4 is 101 in set A and 100 in set B).
int Code128ValueInA(char16_t c);
int Code128ValueInB(char16_t c);

// The pattern of symbol value 0..106.
Code128Pattern Code128Character(int value);
// The same ready to append to a module buffer.
extern const std::array<ModuleBits, 107> kCode128Modules;
inline ModuleBits Code128Modules(int value) {
    return kCode128Modules[value];
}

}  // namespace barcodes
