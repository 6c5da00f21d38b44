#include "barcodes/databar/DataBarWidths.h"

namespace barcodes {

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
