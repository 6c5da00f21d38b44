#include "barcodes/core/CheckDigits.h"

namespace barcodes {

int UpcEanCheckDigit(std::u16string_view digits) {
    // Weight 3 for the last digit and every second one before it, 1 for the others.
    unsigned sums[2] = {0, 0};
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned digit = static_cast<unsigned>(digits[i]) - u'0';
        if (digit > 9) return -1;
        sums[(n - i) & 1] += digit;
    }
    return static_cast<int>((10 - (3 * sums[1] + sums[0]) % 10) % 10);
}

}  // namespace barcodes
