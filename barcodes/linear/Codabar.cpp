// Codabar (AIM USS Codabar): start and stop letters A to D around digits and six marks.

#include <array>
#include <string_view>

#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/CodabarAlphabet.h"
#include "barcodes/linear/LinearEncoders.h"

namespace barcodes {

namespace {

constexpr std::u16string_view kAlphabet = kCodabarAlphabet;
constexpr AlphabetIndex kIndex(kAlphabet);

// Seven elements per character, bar first; a set bit is a wide element.
constexpr unsigned kPatterns[20] = {
    0x003, 0x006, 0x009, 0x060, 0x012, 0x042, 0x021, 0x024, 0x030, 0x048,  // 0-9
    0x00C, 0x018, 0x045, 0x051, 0x054, 0x015, 0x01A, 0x029, 0x00B, 0x00E,  // - $ : / . + A B C D
};

// Each character with its narrow inter-character gap.
constexpr std::array<ModuleBits, 20> MakeCharacters() {
    std::array<ModuleBits, 20> table{};
    for (int i = 0; i < 20; ++i) table[i] = ModuleBuffer::PatternBits(kPatterns[i], 7, ModuleBuffer::kNarrowUnits);
    return table;
}
constexpr std::array<ModuleBits, 20> kCharacters = MakeCharacters();

bool IsStartStop(char16_t c) {
    return c >= u'A' && c <= u'D';
}

// Check 1: mod 16 over every character, start and stop included.
int Mod16Check(std::u16string_view t) {
    int sum = 0;
    for (char16_t ch : t) sum += kIndex(ch);
    return (16 - sum % 16) % 16;
}

// Check 2: mod 10 over the characters between start and stop, every second one from the rightmost doubled.
int Mod10Check(std::u16string_view t) {
    int sum = 0;
    bool doubled = true;
    for (std::size_t i = t.size() - 1; i-- > 1; doubled = !doubled) {
        int v = kIndex(t[i]);
        if (doubled) v *= 2;
        if (v >= 10) v -= 9;
        sum += v;
    }
    return (10 - sum % 10) % 10;
}

}  // namespace

bool EncodeCodabar(BarcodeContext& c, std::u16string& text, int check) {
    c.modules.Clear();
    for (char16_t& ch : text) ch = UpperAscii(ch);
    if (text.empty() || !IsStartStop(text.front()) || !IsStartStop(text.back())) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (kIndex(ch) < 0) return false;
        if (IsStartStop(ch) && i != 0 && i + 1 != text.size()) return false;
    }
    // A lone start character has no stop to put a check character before.
    if ((check == kCheckDigitOwn || check == kCheckDigitAlternate) && text.size() >= 2) {
        const int value = check == kCheckDigitOwn ? Mod16Check(text) : Mod10Check(text);
        c.checkCharacter = kAlphabet[value];
        text.insert(text.size() - 1, 1, c.checkCharacter);
    }
    for (char16_t ch : text) c.modules.AppendBits(kCharacters[kIndex(ch)]);
    return !c.modules.Overflowed();
}

}  // namespace barcodes
