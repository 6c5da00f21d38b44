// POSTNET and PLANET (USPS): five bars a digit between two full frame bars, and a mod-10 check digit.

#include "barcodes/core/TextUnits.h"
#include "barcodes/postal/PostalBars.h"

namespace barcodes {

namespace {

// The POSTNET bars of each digit, first bar most significant; a set bit is a full bar. Two full bars
// among five, weighted 7 4 2 1 0.
constexpr unsigned kPostnet[10] = {0b11000, 0b00011, 0b00101, 0b00110, 0b01001,
                                   0b01010, 0b01100, 0b10001, 0b10010, 0b10100};

}  // namespace

bool MakePostnetBars(std::u16string_view digits, bool planet, PostalBars& out) {
    if (!AllDigits(digits)) return false;
    int sum = 0;
    for (char16_t d : digits) sum += d - u'0';
    out.check = static_cast<char16_t>(u'0' + (10 - sum % 10) % 10);
    // Sized once and written in place: appending bar by bar cost most of an encoding.
    out.states.resize(5 * (digits.size() + 1) + 2);
    char16_t* bar = out.states.data();
    *bar++ = kFullBar;
    auto put = [&](char16_t digit) {
        const unsigned bars = kPostnet[digit - u'0'] ^ (planet ? 0b11111u : 0u);
        for (int bit = 4; bit >= 0; --bit) *bar++ = (bars >> bit) & 1u ? kFullBar : kHalfBar;
    };
    for (char16_t d : digits) put(d);
    put(out.check);
    *bar = kFullBar;
    return true;
}

}  // namespace barcodes
