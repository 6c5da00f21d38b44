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
            const int twice = d * 2 + carry;
            s += twice % 10;
            carry = twice / 10;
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

}  // namespace

bool EncodeMsiPlessey(BarcodeContext& c, std::u16string& text, int check) {
    c.modules.Clear();
    if (!AllDigits(text)) return false;
    const int first = check == 2 ? Mod11(text) : Mod10(text);
    if (first == 10) return false;  // a mod-11 value with no digit
    c.checkCharacter = static_cast<char16_t>(u'0' + first);
    text += c.checkCharacter;
    if (check != 0) {
        c.secondCheckCharacter = static_cast<char16_t>(u'0' + Mod10(text));
        text += c.secondCheckCharacter;
    }
    c.modules.AppendPattern(0b10, 2);  // start: wide bar, narrow space
    for (char16_t d : text) c.modules.AppendBits(kDigits[d - u'0']);
    c.modules.AppendPattern(0b010, 3);  // stop: narrow bar, wide space, narrow bar
    return !c.modules.Overflowed();
}

}  // namespace barcodes
