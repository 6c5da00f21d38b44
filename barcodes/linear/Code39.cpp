// Code 39 (ISO/IEC 16388) and its Full ASCII form.

#include <array>
#include <string_view>

#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/Code39Alphabet.h"
#include "barcodes/linear/FullAscii.h"
#include "barcodes/linear/LinearEncoders.h"

namespace barcodes {

namespace {

constexpr std::u16string_view kAlphabet = kCode39Alphabet;
constexpr AlphabetIndex kIndex(kAlphabet);

// Nine elements per character, bar first; a set bit is a wide element (ISO/IEC 16388, table 1).
constexpr unsigned kPatterns[43] = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064,  // 0-9
    0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C,  // A-J
    0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016,  // K-T
    0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0,                              // U-Z
    0x085, 0x184, 0x0C4, 0x0A8, 0x0A2, 0x08A, 0x02A,                       // - . space $ / + %
};
constexpr unsigned kStartStop = 0x094;  // *

// Each character with its narrow inter-character gap, ready to append.
constexpr std::array<ModuleBits, 44> MakeCharacters() {
    std::array<ModuleBits, 44> table{};
    for (int i = 0; i < 43; ++i) table[i] = ModuleBuffer::PatternBits(kPatterns[i], 9, ModuleBuffer::kNarrowUnits);
    table[43] = ModuleBuffer::PatternBits(kStartStop, 9, ModuleBuffer::kNarrowUnits);
    return table;
}
constexpr std::array<ModuleBits, 44> kCharacters = MakeCharacters();
constexpr int kStartStopIndex = 43;

constexpr FullAsciiShifts kShifts{u'$', u'%', u'/', u'+', false};

void PutCharacter(BarcodeContext& c, int index) {
    c.modules.AppendBits(kCharacters[index]);
}

}  // namespace

bool EncodeCode39(BarcodeContext& c, std::u16string& text, int check) {
    c.modules.Clear();
    PutCharacter(c, kStartStopIndex);
    int sum = 0;
    for (char16_t& ch : text) {
        ch = UpperAscii(ch);
        const int index = kIndex(ch);
        if (index < 0) return false;
        PutCharacter(c, index);
        sum += index;
    }
    if (check != kCheckDigitNone) {
        const int index = sum % 43;
        PutCharacter(c, static_cast<int>(index));
        c.checkCharacter = kAlphabet[index];
        text += kAlphabet[index];
    }
    PutCharacter(c, kStartStopIndex);
    return !c.modules.Overflowed();
}

bool EncodeCode39FullAscii(BarcodeContext& c, std::u16string& text, int check) {
    return ExpandFullAsciiInPlace(text, kShifts, c.scratch.fullAscii) && EncodeCode39(c, text, check);
}

}  // namespace barcodes
