// MSI/Plessey: each digit as four bits, most significant first, with one or two check digits.

#include <array>
#include <string_view>

#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/LinearEncoders.h"

namespace barcodes {

namespace {

// The digits at odd places from the right form a number that is doubled; its digit sum and the other
// digits give s; the check is (10 - s mod 10) mod 10.
int Mod10(std::u16string_view digits) {
    // The digits at odd places from the right form a number whose double's digits are summed; doubling
    // digit by digit from the right, with the carry, gives them. The other digits are summed as they are.
    int s = 0, carry = 0;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const int d = digits[digits.size() - 1 - k] - u'0';
        if (k % 2 == 0) {
            const int twice = d * 2 + carry;  // at most 19
            carry = twice >= 10 ? 1 : 0;
            s += twice - 10 * carry;
        } else {
            s += d;
        }
    }
    s += carry;
    return (10 - s % 10) % 10;
}

// Weights 2 to 7 from the right, repeating.
int Mod11(std::u16string_view digits) {
    int sum = 0, weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, weight = weight == 7 ? 2 : weight + 1)
        sum += (*it - u'0') * weight;
    return (11 - sum % 11) % 11;
}

// Each digit's four bits as bar-space pairs: 1 a wide bar and a narrow space, 0 the other way round.
constexpr std::array<ModuleBits, 10> MakeDigits() {
    std::array<ModuleBits, 10> table{};
    for (unsigned d = 0; d < 10; ++d) {
        unsigned pattern = 0;
        for (int bit = 3; bit >= 0; --bit) pattern = (pattern << 2) | (((d >> bit) & 1) ? 0b10u : 0b01u);
        table[d] = ModuleBuffer::PatternBits(pattern, 8);
    }
    return table;
}
constexpr std::array<ModuleBits, 10> kDigits = MakeDigits();
constexpr ModuleBits kStart = ModuleBuffer::PatternBits(0b10, 2);  // wide bar, narrow space
constexpr ModuleBits kStop = ModuleBuffer::PatternBits(0b010, 3);  // narrow bar, wide space, narrow bar

}  // namespace

bool EncodeMsiPlessey(BarcodeContext& c, std::u16string& text, int check) {
    c.modules.Clear();
    if (!AllDigits(text)) return false;
    const int first = check == kCheckDigitAlternate ? Mod11(text) : Mod10(text);
    if (first == 10) return false;  // a mod-11 value with no digit
    c.checkCharacter = static_cast<char16_t>(u'0' + first);
    text += c.checkCharacter;
    if (check != kCheckDigitNone) {
        c.secondCheckCharacter = static_cast<char16_t>(u'0' + Mod10(text));
        text += c.secondCheckCharacter;
    }
    // Two digits of 28 modules each to an append.
    c.modules.AppendBits(kStart);
    std::size_t i = 0;
    for (; i + 1 < text.size(); i += 2) c.modules.AppendBits(kDigits[text[i] - u'0'].Then(kDigits[text[i + 1] - u'0']));
    if (i < text.size()) c.modules.AppendBits(kDigits[text[i] - u'0']);
    c.modules.AppendBits(kStop);
    return !c.modules.Overflowed();
}

}  // namespace barcodes
