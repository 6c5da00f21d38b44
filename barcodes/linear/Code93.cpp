// Code 93 (AIM USS Code 93) and its Full ASCII form.

#include <algorithm>
#include <array>
#include <string_view>

#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/Code39Alphabet.h"
#include "barcodes/linear/FullAscii.h"
#include "barcodes/linear/LinearEncoders.h"

namespace barcodes {

namespace {

// Code 39's characters and the four shift characters, values 0 to 46.
constexpr std::array<char16_t, 47> kAlphabetUnits = [] {
    std::array<char16_t, 47> units{};
    std::copy(kCode39Alphabet.begin(), kCode39Alphabet.end(), units.begin());
    units[43] = kCode93Dollar;
    units[44] = kCode93Percent;
    units[45] = kCode93Slash;
    units[46] = kCode93Plus;
    return units;
}();
constexpr std::u16string_view kAlphabet(kAlphabetUnits.data(), kAlphabetUnits.size());
constexpr AlphabetIndex kIndex(kAlphabet);

// Nine modules per character, first module most significant (AIM USS Code 93, table 1).
constexpr unsigned kPatterns[47] = {
    0x114, 0x148, 0x144, 0x142, 0x128, 0x124, 0x122, 0x150, 0x112, 0x10A,  // 0-9
    0x1A8, 0x1A4, 0x1A2, 0x194, 0x192, 0x18A, 0x168, 0x164, 0x162, 0x134,  // A-J
    0x11A, 0x158, 0x14C, 0x146, 0x12C, 0x116, 0x1B4, 0x1B2, 0x1AC, 0x1A6,  // K-T
    0x196, 0x19A, 0x16C, 0x166, 0x136, 0x13A,                              // U-Z
    0x12E, 0x1D4, 0x1D2, 0x1CA, 0x16E, 0x176, 0x1AE,                       // - . space $ / + %
    0x126, 0x1DA, 0x1D6, 0x132,                                            // ($) (%) (/) (+)
};
constexpr unsigned kStartStop = 0x15E;

constexpr std::array<ModuleBits, 47> MakeCharacters() {
    std::array<ModuleBits, 47> table{};
    for (int i = 0; i < 47; ++i) table[i] = ModuleBuffer::MsbFirstBits(kPatterns[i], 9);
    return table;
}
constexpr std::array<ModuleBits, 47> kCharacters = MakeCharacters();

constexpr FullAsciiShifts kShifts{kCode93Dollar, kCode93Percent, kCode93Slash, kCode93Plus, true};

// The weighted sum of the indices from the right, weights 1..limit repeating, starting at `first`.
int WeightedSum(const int* indices, std::size_t count, int first, int limit) {
    int sum = 0, weight = first;
    for (std::size_t i = count; i-- > 0; weight = weight % limit + 1) sum += indices[i] * weight;
    return sum;
}

}  // namespace

bool EncodeCode93(BarcodeContext& c, std::u16string& text, int check) {
    c.modules.Clear();
    // 100 characters and two check characters, at the most.
    int indices[210];
    if (text.size() + 2 > std::size(indices)) return false;
    std::size_t count = 0;
    for (char16_t& ch : text) {
        ch = UpperAscii(ch);
        const int index = kIndex(ch);
        if (index < 0) return false;
        indices[count++] = index;
    }
    if (check != kCheckDigitNone) {
        const int first = WeightedSum(indices, count, 1, 20) % 47;
        indices[count++] = first;
        const int second = WeightedSum(indices, count, 1, 15) % 47;
        indices[count++] = second;
        c.checkCharacter = kAlphabet[first];
        c.secondCheckCharacter = kAlphabet[second];
    }
    c.modules.AppendModules(kStartStop, 9);
    for (std::size_t i = 0; i < count; ++i) c.modules.AppendBits(kCharacters[indices[i]]);
    c.modules.AppendModules(kStartStop, 9);
    c.modules.AppendModules(1, 1);  // termination bar
    return !c.modules.Overflowed();
}

bool EncodeCode93FullAscii(BarcodeContext& c, std::u16string& text, int check) {
    return ExpandFullAsciiInPlace(text, kShifts, c.scratch.fullAscii) && EncodeCode93(c, text, check);
}

}  // namespace barcodes
