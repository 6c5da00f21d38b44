#include "barcodes/core/CheckDigits.h"

#include "barcodes/core/TextUnits.h"

namespace barcodes {

int UpcEanCheckDigit(std::u16string_view digits) {
    if (!AllDigits(digits)) return -1;
    int sum = 0, weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, weight = 4 - weight) sum += (*it - u'0') * weight;
    return (10 - sum % 10) % 10;
}

}  // namespace barcodes
