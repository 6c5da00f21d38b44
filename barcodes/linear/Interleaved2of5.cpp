// Interleaved 2 of 5 (ISO/IEC 16390): digit pairs, the first on the bars and the second on the spaces.

#include <array>

#include "barcodes/core/CheckDigits.h"
#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/LinearEncoders.h"

namespace barcodes {

namespace {

// Five element widths per digit, a set bit wide.
constexpr unsigned kDigits[10] = {0b00110, 0b10001, 0b01001, 0b11000, 0b00101,
                                  0b10100, 0b01100, 0b00011, 0b10010, 0b01010};

// The ten elements of a digit pair, the first digit's widths on the bars and the second's on the spaces.
constexpr std::array<ModuleBits, 100> MakePairs() {
    std::array<ModuleBits, 100> table{};
    for (int first = 0; first < 10; ++first)
        for (int second = 0; second < 10; ++second) {
            unsigned pattern = 0;
            for (int k = 4; k >= 0; --k)
                pattern = (pattern << 2) | (((kDigits[first] >> k) & 1) << 1) | ((kDigits[second] >> k) & 1);
            table[first * 10 + second] = ModuleBuffer::PatternBits(pattern, 10);
        }
    return table;
}
constexpr std::array<ModuleBits, 100> kPairs = MakePairs();
constexpr ModuleBits kStart = ModuleBuffer::PatternBits(0b0000, 4);  // narrow bar, space, bar, space
constexpr ModuleBits kStop = ModuleBuffer::PatternBits(0b100, 3);    // wide bar, narrow space, narrow bar

}  // namespace

// No bearer bars: the settings' bearer fields are reserved and always 0.
bool EncodeInterleaved2of5(BarcodeContext& c, std::u16string& text, int check) {
    c.modules.Clear();
    if (!AllDigits(text)) return false;
    if (check != kCheckDigitNone) {
        c.checkCharacter = static_cast<char16_t>(u'0' + UpcEanCheckDigit(text));
        text += c.checkCharacter;
    }
    if (text.size() % 2 == 1) text.insert(text.begin(), u'0');
    c.modules.AppendBits(kStart);
    for (std::size_t i = 0; i < text.size(); i += 2)
        c.modules.AppendBits(kPairs[(text[i] - u'0') * 10 + (text[i + 1] - u'0')]);
    c.modules.AppendBits(kStop);
    return !c.modules.Overflowed();
}

}  // namespace barcodes
