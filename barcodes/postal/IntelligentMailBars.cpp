// USPS Intelligent Mail (USPS-B-3200): the tracking and routing codes as one binary value, its 11-bit
// frame check sequence, ten codewords, ten 13-bit characters and 65 bars.

#include <algorithm>
#include <array>
#include <cstdint>

#include "barcodes/core/TextUnits.h"
#include "barcodes/postal/PostalBars.h"

namespace barcodes {

namespace {

// The binary value of the data: at most 102 bits, in four 32-bit words, most significant first.
class BinaryValue {
public:
    explicit BinaryValue(std::uint64_t v)
        : words_{0, 0, static_cast<std::uint32_t>(v >> 32), static_cast<std::uint32_t>(v)} {}

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (int i = 3; i >= 0; --i) {
            const std::uint64_t x = std::uint64_t{words_[i]} * factor + carry;
            words_[i] = static_cast<std::uint32_t>(x);
            carry = x >> 32;
        }
    }
    // Divides in place and returns the remainder.
    std::uint32_t Divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (std::uint32_t& w : words_) {
            const std::uint64_t x = (remainder << 32) | w;
            w = static_cast<std::uint32_t>(x / divisor);
            remainder = x % divisor;
        }
        return static_cast<std::uint32_t>(remainder);
    }
    // Byte i of the 13 low bytes, the most significant first.
    std::uint8_t Byte(int i) const {
        const int fromLow = 12 - i;
        return static_cast<std::uint8_t>(words_[3 - fromLow / 4] >> (8 * (fromLow % 4)));
    }

private:
    std::array<std::uint32_t, 4> words_;
};

// The 11-bit CRC (generator 0xF35) over the 102 bits of the value in 13 bytes.
unsigned FrameCheckSequence(const BinaryValue& value) {
    constexpr unsigned kGenerator = 0x0F35;
    unsigned fcs = 0x07FF;
    for (int i = 0; i < 13; ++i) {
        unsigned data = static_cast<unsigned>(value.Byte(i)) << 3;
        for (int bit = i == 0 ? 2 : 0; bit < 8; ++bit) {  // the top two bits of the first byte are not data
            const unsigned shifted = i == 0 ? data << 2 : data;
            fcs = ((fcs ^ shifted) & 0x400) ? (fcs << 1) ^ kGenerator : fcs << 1;
            fcs &= 0x7FF;
            data <<= 1;
        }
    }
    return fcs;
}

// The 13-bit characters with n bars of 13 set, in the standard's order: each pattern followed by its
// mirror image, and the symmetric ones from the end of the table backwards.
template <int N, int Length>
constexpr std::array<std::uint16_t, Length> NOf13() {
    std::array<std::uint16_t, Length> table{};
    int low = 0, high = Length - 1;
    for (unsigned count = 0; count < 8192; ++count) {
        if (__builtin_popcount(count) != N) continue;
        unsigned reverse = 0;
        for (int b = 0; b < 13; ++b) reverse |= ((count >> b) & 1u) << (12 - b);
        if (reverse < count) continue;
        if (reverse == count) {
            table[high--] = static_cast<std::uint16_t>(count);
        } else {
            table[low++] = static_cast<std::uint16_t>(count);
            table[low++] = static_cast<std::uint16_t>(reverse);
        }
    }
    return table;
}
constexpr auto k5Of13 = NOf13<5, 1287>();
constexpr auto k2Of13 = NOf13<2, 78>();

// For each bar, the character (A = 0 .. J = 9) and bit that make its descender, then its ascender.
struct BarSource {
    std::uint8_t descenderCharacter, descenderBit, ascenderCharacter, ascenderBit;
};
enum : std::uint8_t { A, B, C, D, E, F, G, H, I, J };
constexpr BarSource kBars[65] = {
    {H, 2, E, 3},  {B, 10, A, 0}, {J, 12, C, 8}, {F, 5, G, 11}, {I, 9, D, 1},  {A, 1, F, 12},  {C, 5, B, 8},
    {E, 4, J, 11}, {G, 3, I, 10}, {D, 9, H, 6},  {F, 11, B, 4}, {I, 5, C, 12}, {J, 10, A, 2},  {H, 1, G, 7},
    {D, 6, E, 9},  {A, 3, I, 6},  {G, 4, C, 7},  {B, 1, J, 9},  {H, 10, F, 2}, {E, 0, D, 8},   {G, 2, A, 4},
    {I, 11, B, 0}, {J, 8, D, 12}, {C, 6, H, 7},  {F, 1, E, 10}, {B, 12, G, 9}, {H, 3, I, 0},   {F, 8, J, 7},
    {E, 6, C, 10}, {D, 4, A, 5},  {I, 4, F, 7},  {H, 11, B, 9}, {G, 0, J, 6},  {A, 6, E, 8},   {C, 1, D, 2},
    {F, 9, I, 12}, {E, 11, G, 1}, {J, 5, H, 4},  {D, 3, B, 2},  {A, 7, C, 0},  {B, 3, E, 1},   {G, 10, D, 5},
    {I, 7, J, 4},  {C, 11, F, 6}, {A, 8, H, 12}, {E, 2, I, 1},  {F, 10, D, 0}, {J, 3, A, 9},   {G, 5, C, 4},
    {H, 8, B, 7},  {F, 0, E, 5},  {C, 3, A, 10}, {G, 12, J, 2}, {D, 11, B, 6}, {I, 8, H, 9},   {F, 4, A, 11},
    {B, 5, C, 2},  {J, 1, E, 12}, {I, 3, G, 6},  {H, 0, D, 7},  {E, 7, H, 5},  {A, 12, B, 11}, {C, 9, J, 0},
    {G, 8, F, 3},  {D, 10, I, 2},
};

constexpr std::size_t kTrackingDigits = 20;
constexpr std::size_t kMaxRoutingDigits = 11;

// The routing code's value: its digits plus the count of all shorter routing codes.
std::uint64_t RoutingValue(std::u16string_view routing) {
    if (routing.empty()) return 0;
    std::uint64_t r = 0;
    for (char16_t d : routing) r = r * 10 + static_cast<std::uint64_t>(d - u'0');
    if (routing.size() <= 5) return r + 1;
    if (routing.size() <= 9) return r + 100000 + 1;
    return r + 1000000000 + 100000 + 1;
}

}  // namespace

bool MakeIntelligentMailBars(std::u16string_view digits, PostalBars& out) {
    if (!AllDigits(digits) || digits.size() > kTrackingDigits + kMaxRoutingDigits) return false;
    std::u16string tracking(digits.substr(0, kTrackingDigits));
    tracking.resize(kTrackingDigits, u'0');
    // The barcode identifier's second digit is taken times 5: 5 to 9 would stand for other data.
    if (tracking[1] > u'4') return false;
    BinaryValue value(RoutingValue(digits.substr(std::min(digits.size(), kTrackingDigits))));
    value.MultiplyAdd(10, tracking[0] - u'0');
    value.MultiplyAdd(5, tracking[1] - u'0');
    for (std::size_t i = 2; i < kTrackingDigits; ++i) value.MultiplyAdd(10, tracking[i] - u'0');

    const unsigned fcs = FrameCheckSequence(value);
    std::uint32_t codewords[10];
    codewords[9] = value.Divide(636);
    for (int i = 8; i >= 1; --i) codewords[i] = value.Divide(1365);
    codewords[0] = value.Divide(1365);  // what is left, below 659
    codewords[9] *= 2;                  // room for the orientation
    if (fcs & 0x400) codewords[0] += 659;

    unsigned characters[10];
    for (int i = 0; i < 10; ++i) {
        characters[i] = codewords[i] < 1287 ? k5Of13[codewords[i]] : k2Of13[codewords[i] - 1287];
        if ((fcs >> i) & 1u) characters[i] = ~characters[i] & 0x1FFFu;
    }
    out.states.clear();
    for (const BarSource& bar : kBars) {
        const bool down = (characters[bar.descenderCharacter] >> bar.descenderBit) & 1u;
        const bool up = (characters[bar.ascenderCharacter] >> bar.ascenderBit) & 1u;
        out.states += up && down ? kFullBar : up ? kAscender : down ? kDescender : kTracker;
    }
    out.check = 0;
    return true;
}

}  // namespace barcodes
