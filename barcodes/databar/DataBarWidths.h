#pragma once
// The (n, k) width system of GS1 DataBar (ISO/IEC 24724 Annex B): the element widths of a character
// value, and the checksum weights that are powers of 3.

#include <cstddef>
#include <cstdint>

namespace barcodes {

namespace databar_detail {

// n choose r for the element counts of DataBar characters (n below 32).
struct Pascal {
    int c[32][32] = {};
    constexpr Pascal() {
        for (int n = 0; n < 32; ++n) {
            c[n][0] = 1;
            for (int r = 1; r <= n; ++r) c[n][r] = c[n - 1][r - 1] + (r < n ? c[n - 1][r] : 0);
        }
    }
};
inline constexpr Pascal kPascal;

constexpr int Combinations(int n, int r) {
    if (r < 0 || n < r || n >= 32) return 0;
    return kPascal.c[n][r];
}

}  // namespace databar_detail

// The widths of `elements` elements of total n modules, none wider than maxWidth, that stand for value;
// unless noNarrow is set, at least one element is one module wide. Writes widths[0..elements-1]. The
// standard's width-finding procedure: for each element but the last, the smallest width whose count of
// remaining combinations passes the value. Constant, so that character tables can be made from it.
constexpr void DataBarElementWidths(int value, int n, int elements, int maxWidth, bool noNarrow, int* widths) {
    using databar_detail::Combinations;
    int narrowMask = 0;
    int bar = 0;
    for (; bar < elements - 1; ++bar) {
        int width = 1;
        int subValue = 0;
        for (narrowMask |= 1 << bar;; ++width, narrowMask &= ~(1 << bar)) {
            subValue = Combinations(n - width - 1, elements - bar - 2);
            if (!noNarrow && narrowMask == 0 && n - width - (elements - bar - 1) >= elements - bar - 1)
                subValue -= Combinations(n - width - (elements - bar), elements - bar - 2);
            if (elements - bar - 1 > 1) {
                // The combinations whose widest element passes maxWidth: the sum over each such width
                // of C(n - width - widest - 1, k), which the hockey-stick identity makes one term.
                const int lessValue = Combinations(n - width - maxWidth - 1, elements - bar - 2);
                subValue -= lessValue * (elements - 1 - bar);
            } else if (n - width > maxWidth) {
                --subValue;
            }
            value -= subValue;
            // a value past the last combination stops at the widest width left rather than running on
            if (value < 0 || width >= n - (elements - bar - 1)) break;
        }
        value += subValue;
        n -= width;
        widths[bar] = width;
    }
    widths[bar] = n;
}

// One range of a character set's values, as ISO/IEC 24724's character tables give it: the values from
// `first` on, the modules and widest element of the odd and of the even elements, and the number of
// combinations of the elements that vary fastest.
struct DataBarCharacterGroup {
    int first;
    int oddModules, evenModules;
    int oddWidest, evenWidest;
    int combinations;
};

// Which elements of a character set vary fastest within a group, and which of them may go without a
// one-module element (the other elements must have one).
struct DataBarCharacterSet {
    int elements;  // odd elements, as many as even ones
    bool evenFastest;
    bool oddNoNarrow;
};

// The 2 x set.elements widths of a character value, odd elements at 0, 2, 4, ..., from the group that
// holds the value (groups in ascending order of `first`).
template <std::size_t N>
constexpr void DataBarCharacterWidths(int value, const DataBarCharacterGroup (&groups)[N], DataBarCharacterSet set,
                                      int* widths) {
    std::size_t g = 0;
    while (g + 1 < N && value >= groups[g + 1].first) ++g;
    const DataBarCharacterGroup& group = groups[g];
    const int v = value - group.first;
    const int fast = v % group.combinations, slow = v / group.combinations;
    int odd[7] = {}, even[7] = {};
    DataBarElementWidths(set.evenFastest ? slow : fast, group.oddModules, set.elements, group.oddWidest,
                         set.oddNoNarrow, odd);
    DataBarElementWidths(set.evenFastest ? fast : slow, group.evenModules, set.elements, group.evenWidest,
                         !set.oddNoNarrow, even);
    for (int i = 0; i < set.elements; ++i) {
        widths[2 * i] = odd[i];
        widths[2 * i + 1] = even[i];
    }
}

// 3^exponent modulo m; the powers below kMaxPowerOf3 for the moduli 79, 89 and 211 come from tables.
inline constexpr int kMaxPowerOf3 = 8 * 23;

namespace databar_detail {

// The three moduli of the checksums, their powers made once.
struct PowersOf3 {
    int m;
    int p[kMaxPowerOf3] = {};
    constexpr explicit PowersOf3(int modulus) : m(modulus) {
        int v = 1;
        for (int i = 0; i < kMaxPowerOf3; ++i, v = v * 3 % modulus) p[i] = v;
    }
};
extern const PowersOf3 kPowersOf3Mod79, kPowersOf3Mod89, kPowersOf3Mod211;

}  // namespace databar_detail

// Inline: the checksums ask with a constant modulus, which leaves one look-up a weight.
inline int PowerOf3(int exponent, int m) {
    using namespace databar_detail;
    const PowersOf3& t = m == 79 ? kPowersOf3Mod79 : m == 89 ? kPowersOf3Mod89 : kPowersOf3Mod211;
    if (m == t.m && exponent >= 0 && exponent < kMaxPowerOf3) return t.p[exponent];
    int v = 1;
    for (int i = 0; i < exponent; ++i) v = v * 3 % m;
    return v;
}

}  // namespace barcodes
