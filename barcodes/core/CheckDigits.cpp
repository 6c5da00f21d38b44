#include "barcodes/core/CheckDigits.h"

namespace barcodes {

int UpcEanCheckDigit(std::u16string_view digits) {
    // Weights 3 and 1 alternate from the last digit: the first digit's is 3 when the count is odd.
    unsigned sum = 0, weight = digits.size() % 2 == 1 ? 3 : 1;
    for (const char16_t c : digits) {
        const unsigned digit = static_cast<unsigned>(c) - u'0';
        if (digit > 9) return -1;
        sum += digit * weight;
        weight = 4 - weight;
    }
    return static_cast<int>((10 - sum % 10) % 10);
}

}  // namespace barcodes
