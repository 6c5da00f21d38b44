#include "barcodes/databar/DataBarWidths.h"

namespace barcodes {

namespace {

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
constexpr Pascal kPascal;

int Combinations(int n, int r) {
    if (r < 0 || n < r || n >= 32) return 0;
    return kPascal.c[n][r];
}

}  // namespace

// The standard's width-finding procedure: for each element but the last, the smallest width whose
// count of remaining combinations passes the value.
void DataBarElementWidths(int value, int n, int elements, int maxWidth, bool noNarrow, int* widths) {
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
                int lessValue = 0;
                for (int widest = n - width - (elements - bar - 2); widest > maxWidth; --widest)
                    lessValue += Combinations(n - width - widest - 1, elements - bar - 3);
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

int PowerOf3(int exponent, int m) {
    // The three moduli of the checksums, their powers made once.
    struct Powers {
        int m;
        int p[kMaxPowerOf3] = {};
        constexpr explicit Powers(int modulus) : m(modulus) {
            int v = 1;
            for (int i = 0; i < kMaxPowerOf3; ++i, v = v * 3 % modulus) p[i] = v;
        }
    };
    static constexpr Powers k79(79), k89(89), k211(211);
    const Powers& t = m == 79 ? k79 : m == 89 ? k89 : k211;
    if (m == t.m && exponent >= 0 && exponent < kMaxPowerOf3) return t.p[exponent];
    int v = 1;
    for (int i = 0; i < exponent; ++i) v = v * 3 % m;
    return v;
}

}  // namespace barcodes
