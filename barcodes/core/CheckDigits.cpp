/*
 * Computes the mod-10 check digit of GTIN, EAN and UPC numbers, finds where given data holds that
 * digit for the lengths an encoder allows, and turns a missing or wrong digit there into the error
 * an encoder reports.
 */
#include "barcodes/core/CheckDigits.h"

#include "barcodes/BarcodeError.h"

namespace barcodes {

int UpcEanCheckDigit(std::u16string_view digits) {
    // Weight 3 for the last digit and every second one before it, 1 for the others: taken in pairs from
    // the end, each pair's first digit weighs 1 and its second 3.
    const std::size_t n = digits.size();
    unsigned ones = 0, threes = 0;
    // An odd count makes digits[0] a lone leading digit of weight 3, so each pair after it ends on
    // a weight-3 digit. For the 11 digits 03600029145: ones 16, threes 14, 3*14 + 16 = 58, giving
    // 2.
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

std::size_t GivenCheckDigitPlace(std::size_t length, std::size_t n, std::size_t m, bool gtin) {
    if (length == n + m + 1) return n;
    if (!gtin) return std::u16string_view::npos;
    if (length == n + 1) return n;  // the number and its check digit, without the add-on
    // The lengths are tried in this order: an EAN-8 number (n 7) with a 2-digit add-on, given as a
    // GTIN-13 of 15 units, has its check digit at 12.
    if (length == m + 13 && n <= 12) return 12;
    if (length == m + 14 && n <= 13) return 13;
    return std::u16string_view::npos;
}

std::size_t GivenCheckDigitPlace(std::u16string_view data, std::size_t n, std::size_t m, bool gtin) {
    const std::size_t place = GivenCheckDigitPlace(data.size(), n, m, gtin);
    if (place == std::u16string_view::npos || data[place] < u'0' || data[place] > u'9')
        return std::u16string_view::npos;
    return place;
}

bool NoDigitInCheckDigitPlace(std::u16string_view data, std::size_t n, std::size_t m, bool gtin) {
    // The two forms differ only where a place exists but holds no digit.
    return GivenCheckDigitPlace(data.size(), n, m, gtin) != GivenCheckDigitPlace(data, n, m, gtin);
}

bool GivenCheckDigitWrong(std::u16string_view data, std::size_t place) {
    if (place >= data.size()) return false;
    const int check = UpcEanCheckDigit(data.substr(0, place));
    const unsigned given = static_cast<unsigned>(data[place]) - u'0';
    // check is -1 when a unit before the place is no digit, and then nothing is called wrong.
    return check >= 0 && given <= 9 && static_cast<unsigned>(check) != given;
}

int GivenCheckDigitError(std::u16string_view data, std::size_t n, std::size_t m, bool gtin) {
    if (NoDigitInCheckDigitPlace(data, n, m, gtin)) return kCannotEncode;
    return GivenCheckDigitWrong(data, GivenCheckDigitPlace(data, n, m, gtin)) ? kGs1BadCheckDigit : kNoError;
}

}  // namespace barcodes
