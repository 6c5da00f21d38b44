#include "barcodes/core/CheckDigits.h"

namespace barcodes {

int UpcEanCheckDigit(std::u16string_view digits) {
    // Weight 3 for the last digit and every second one before it, 1 for the others: taken in pairs from
    // the end, each pair's first digit weighs 1 and its second 3.
    const std::size_t n = digits.size();
    unsigned ones = 0, threes = 0;
    std::size_t i = n % 2;
    if (i == 1) {
        threes = static_cast<unsigned>(digits[0]) - u'0';
        if (threes > 9) return -1;
    }
    for (; i < n; i += 2) {
        const unsigned one = static_cast<unsigned>(digits[i]) - u'0',
                       three = static_cast<unsigned>(digits[i + 1]) - u'0';
        if (one > 9 || three > 9) return -1;
        ones += one;
        threes += three;
    }
    return static_cast<int>((10 - (3 * threes + ones) % 10) % 10);
}

}  // namespace barcodes
