// POSTNET and PLANET (USPS): five bars a digit between two full frame bars, and a mod-10 check digit.

#include <algorithm>
#include <array>
#include <cstring>

#include "barcodes/postal/PostalBars.h"

namespace barcodes {

namespace {

// The POSTNET bars of each digit, first bar most significant; a set bit is a full bar. Two full bars
// among five, weighted 7 4 2 1 0.
constexpr unsigned kPostnet[10] = {0b11000, 0b00011, 0b00101, 0b00110, 0b01001,
                                   0b01010, 0b01100, 0b10001, 0b10010, 0b10100};

// The five bar states of each digit, POSTNET's and PLANET's, made at compile time.
using DigitBars = std::array<std::array<char16_t, 5>, 10>;
constexpr DigitBars MakeDigitBars(bool planet) {
    DigitBars table{};
    for (int d = 0; d < 10; ++d)
        for (int bit = 4; bit >= 0; --bit)
            table[d][4 - bit] = ((kPostnet[d] ^ (planet ? 0b11111u : 0u)) >> bit) & 1u ? kFullBar : kHalfBar;
    return table;
}
constexpr DigitBars kPostnetBars = MakeDigitBars(false);
constexpr DigitBars kPlanetBars = MakeDigitBars(true);

}  // namespace

bool MakePostnetBars(std::u16string_view digits, bool planet, PostalBars& out) {
    // Sized once and written in place: appending bar by bar cost most of an encoding.
    out.states.resize(5 * (digits.size() + 1) + 2);
    char16_t* bar = out.states.data();
    *bar++ = kFullBar;
    const DigitBars& table = planet ? kPlanetBars : kPostnetBars;
    // Five states in two fixed-size moves: a copy of a counted length is a library call for ten bytes.
    auto put = [&](unsigned digit) {
        const std::array<char16_t, 5>& states = table[digit];
        std::memcpy(bar, states.data(), 4 * sizeof(char16_t));
        bar[4] = states[4];
        bar += 5;
    };
    unsigned sum = 0;
    for (char16_t d : digits) {
        const unsigned digit = static_cast<unsigned>(d) - u'0';
        if (digit > 9) return false;  // the states written so far are never read
        sum += digit;
        put(digit);
    }
    const unsigned check = (10 - sum % 10) % 10;
    out.check = static_cast<char16_t>(u'0' + check);
    put(check);
    *bar = kFullBar;
    return true;
}

}  // namespace barcodes
