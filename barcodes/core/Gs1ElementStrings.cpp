#include "barcodes/core/Gs1ElementStrings.h"

#include <algorithm>

#include "barcodes/BarcodeError.h"
#include "barcodes/core/CheckDigits.h"
#include "barcodes/core/TextUnits.h"

namespace barcodes {

namespace {

// The GS1 AI encodable character set 82: no space, no control characters.
constexpr std::u16string_view kCharacterSet82 =
    u"!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

// The element strings of predefined length, by the AI's first two digits: the length with the AI
// (GS1 General Specifications, the table of AIs that need no FNC1 after them); 0 for the others.
int PredefinedLength(char16_t first, char16_t second) {
    if (!IsDigit(first) || !IsDigit(second)) return 0;
    static constexpr unsigned char kLengths[100] = {
        20, 16, 16, 16, 18, 0,  0,  0, 0, 0,  // 00-09
        0,  8,  8,  8,  8,  8,  8,  8, 8, 8,  // 10-19
        4,  0,  0,  0,  0,  0,  0,  0, 0, 0,  // 20-29
        0,  10, 10, 10, 10, 10, 10, 0, 0, 0,  // 30-39
        0,  16,                               // 40-41, the rest 0
    };
    return kLengths[(first - u'0') * 10 + (second - u'0')];
}

// The AIs whose last digit checks a GTIN (01, 02) or an SSCC (00).
bool HasCheckDigit(char16_t first, char16_t second) {
    return first == u'0' && (second == u'0' || second == u'1' || second == u'2');
}

int VerifyPredefined(std::u16string_view element, std::size_t length) {
    if (element.size() < length) return kGs1BadLength;
    element = element.substr(0, length);
    if (!std::all_of(element.begin(), element.end(), IsDigit)) return kGs1BadCharacter;
    if (HasCheckDigit(element[0], element[1]) &&
        UpcEanCheckDigit(element.substr(2, length - 3)) != element[length - 1] - u'0')
        return kGs1BadCheckDigit;
    return kNoError;
}

}  // namespace

int VerifyGs1ElementStrings(std::u16string_view text, char16_t fnc1) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == fnc1) {
            ++i;
            continue;
        }
        const std::size_t end = std::min(text.find(fnc1, i), text.size());
        const std::u16string_view rest = text.substr(i, end - i);
        const int length = rest.size() >= 2 ? PredefinedLength(rest[0], rest[1]) : 0;
        if (length > 0) {
            // A FNC1 inside it cuts it short as the end of the data does.
            if (const int error = VerifyPredefined(rest, static_cast<std::size_t>(length)); error != kNoError)
                return error;
            i += static_cast<std::size_t>(length);
            continue;
        }
        for (char16_t c : rest)
            if (kCharacterSet82.find(c) == std::u16string_view::npos) return kGs1BadCharacter;
        i = end;
    }
    return kNoError;
}

bool IsGs1ElementError(int code) {
    return code == kGs1BadCharacter || code == kGs1BadLength || code == kGs1BadCheckDigit;
}

}  // namespace barcodes
