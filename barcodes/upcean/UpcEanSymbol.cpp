#include "barcodes/upcean/UpcEanSymbol.h"

#include <algorithm>
#include <string>

#include "barcodes/BarcodeError.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/SymbologyTable.h"
#include "barcodes/core/CheckDigits.h"
#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/LinearEncoders.h"
#include "barcodes/upcean/UpcEanEncoders.h"

namespace barcodes {

namespace {

using MainEncoder = bool (*)(BarcodeContext&, std::u16string_view);

// The digits of s in their places (NormalizeDigits). Data that ends in the number's check digit, the
// add-on not given, has it cut off first: padded, it would be taken for the add-on's first digit. False
// when a unit taken away was no digit.
bool PlaceDigits(BarString& s, bool gtin, std::size_t main, std::size_t addOn) {
    const std::size_t length = s.Length();
    const std::size_t check = GivenCheckDigitPlace(s.view(), main, addOn, gtin);
    if (check != std::u16string_view::npos && check + 1 == length && length < main + addOn) s.Resize(check, u'\0');
    return s.NormalizeDigits(main, addOn);
}

// s cut, or padded with zeros, to n units. False when a unit cut off was no digit: the symbol would not
// carry all the data given.
bool CutDigitsTo(BarString& s, std::size_t n) {
    const std::u16string_view given = s.view();
    const bool onlyDigitsCut = given.size() <= n || AllDigits(given.substr(n));
    s.Resize(n, u'0');
    return onlyDigitsCut;
}

// Short data is padded with zeros and long data cut, where all it loses is digits (else -9); GTIN input
// gives its digits in a 13- or 14-digit GTIN, with or without the check digit, and data of full length
// (the number, its check digit and the add-on) has its check digit after the number. A given check digit
// is the number's own or the data is refused: the symbol would carry another item's number. A unit in
// that place that is no digit is refused (-9), not cut off. The shown text follows the data unless it is
// the caller's own.
bool ToDigitPlaces(BarcodeContext& c, bool gtin, std::size_t main, std::size_t addOn) {
    BarString& s = c.data;
    if (const int error = GivenCheckDigitError(s.view(), main, addOn, gtin); error != kNoError) {
        c.error = error;
        return false;
    }
    if (gtin || GivenCheckDigitPlace(s.view(), main, addOn, gtin) != std::u16string_view::npos) {
        if (!PlaceDigits(s, gtin, main, addOn)) return false;
        if (gtin || !c.plainText) PlaceDigits(c.text, gtin, main, addOn);
        return true;
    }
    return CutDigitsTo(s, main + addOn);
}

// s cut to the six UPC-E digits from `first` and the add-on digits after the check digit at `check`.
void TakeUpcEDigits(BarString& s, std::size_t first, std::size_t check, std::size_t addOn) {
    char16_t digits[6 + 5];
    const std::u16string_view given = s.view();
    given.copy(digits, 6, first);
    const std::size_t n = 6 + given.copy(digits + 6, addOn, check + 1);
    s.Assign(std::u16string_view(digits, n));
}

// UPC-E data gives the six digits, or the number system and them, and may end them in the check digit of
// the UPC-A number they stand for, the add-on after it. A number system other than the symbology's
// (-9), a wrong check digit (-65), a unit that is no digit in its place (-9) and one that longer data
// would have cut off (-9) are refused: the symbol would carry another number.
bool ToUpcEDigitPlaces(BarcodeContext& c, char16_t numberSystem, std::size_t addOn) {
    BarString& s = c.data;
    const std::u16string_view given = s.view();
    std::size_t first = 0, check = GivenCheckDigitPlace(given, 6, addOn, false);
    if (check == std::u16string_view::npos) {
        first = 1;
        check = GivenCheckDigitPlace(given, 7, addOn, false);
    }
    if (check == std::u16string_view::npos) {
        if (NoDigitInCheckDigitPlace(given, 6, addOn, false) || NoDigitInCheckDigitPlace(given, 7, addOn, false))
            return false;
        return CutDigitsTo(s, addOn + 6);
    }
    if (first == 1 && given[0] != numberSystem) return false;
    char16_t upcA[12];
    ExpandUpcEInto(numberSystem, given.substr(first, 6), upcA);
    upcA[11] = given[check];
    if (GivenCheckDigitWrong(std::u16string_view(upcA, 12), 11)) {
        c.error = kGs1BadCheckDigit;
        return false;
    }
    TakeUpcEDigits(s, first, check, addOn);
    if (!c.plainText) c.text.Assign(s.view());
    return true;
}

// The main symbol from the first `main` digits of the data, then the add-on from the digits after them.
bool EncodeWithAddOn(BarcodeContext& c, std::size_t main, std::size_t addOn, MainEncoder encode) {
    const std::u16string_view digits = c.data.view();
    if (!encode(c, digits.substr(0, main))) return false;
    if (addOn == kAddOn2) return EncodeAddOn2(c, digits.substr(main, kAddOn2));
    if (addOn == kAddOn5) return EncodeAddOn5(c, digits.substr(main, kAddOn5));
    return true;
}

// A coupon symbol: the UPC-A or EAN-13 symbol of the first `main` characters, and the rest of the data
// as a GS1-128 part after it.
bool EncodeCoupon(BarcodeContext& c, std::size_t main, MainEncoder encode) {
    std::u16string digits(c.data.view().substr(0, main));
    digits.resize(main, u'0');
    if (!encode(c, digits)) return false;
    if (c.data.Length() <= main) return true;
    std::u16string rest(c.data.view().substr(main));
    // The GS1-128 part's own mod-10 digit must not take the place of the check digit shown beside the
    // main symbol.
    const char16_t check = c.checkCharacter;
    const bool encoded = EncodeCode128(c, rest, Code128Mode::Coupon, c.settings.checkDigitMode, Code128Set::Automatic);
    c.checkCharacter = check;
    return encoded;
}

bool EncodeUpcE0(BarcodeContext& c, std::u16string_view d) {
    return EncodeUpcE(c, u'0', d);
}
bool EncodeUpcE1(BarcodeContext& c, std::u16string_view d) {
    return EncodeUpcE(c, u'1', d);
}

// UPC-E from UPC-A data: the text shows the number system and the six digits the symbol carries.
bool EncodeSuppressedUpcA(BarcodeContext& c, std::size_t addOn) {
    char16_t upcE[6];
    const std::u16string_view digits = c.data.view();
    if (!EncodeUpcEFromUpcA(c, digits.substr(0, 11), upcE)) return false;
    char16_t shown[13];  // the number system, six digits, at most five add-on digits and ">"
    std::size_t n = 0;
    shown[n++] = digits[0];
    n = std::copy(upcE, upcE + 6, shown + n) - shown;
    if (addOn != kNoAddOn) {
        n += digits.substr(11, addOn).copy(shown + n, addOn);
        shown[n++] = u'>';
    }
    c.text.Assign(std::u16string_view(shown, n));
    if (addOn == kAddOn2) return EncodeAddOn2(c, digits.substr(11, kAddOn2));
    if (addOn == kAddOn5) return EncodeAddOn5(c, digits.substr(11, kAddOn5));
    return true;
}

// The text's first n digits, padded with zeros, between the marks' places: EAN-8 shows "<" before them,
// and every kind ">" after them (each mark drawn only when asked for).
void FrameShownDigits(BarString& text, std::size_t n, bool leftMark) {
    char16_t shown[1 + 12 + 5 + 1];
    const std::u16string_view digits = text.view().substr(0, n);
    char16_t* out = shown;
    if (leftMark) *out++ = u'<';
    out = std::fill_n(std::copy(digits.begin(), digits.end(), out), n - digits.size(), u'0');
    *out++ = u'>';
    text.Assign(std::u16string_view(shown, static_cast<std::size_t>(out - shown)));
}

}  // namespace

bool IsUpcEanSymbology(int id) {
    const SymbologyRow* row = FindSymbology(id);
    return row != nullptr && row->text == SymbolText::UpcEan;
}

bool EncodeUpcEanSymbol(BarcodeContext& c) {
    const int id = CanonicalSymbology(c.symbology);
    // Another add-on is refused by the settings check; the symbol is still prepared, without one.
    std::size_t a = static_cast<std::size_t>(AddOnDigitCount(c.settings.addOn));
    BarString& data = c.data;
    BarString& text = c.text;
    switch (id) {
        case kUpcA:
        case kUpcAGtin:
            if (!ToDigitPlaces(c, id == kUpcAGtin, 11, a)) return false;
            FrameShownDigits(text, a + 11, false);
            return EncodeWithAddOn(c, 11, a, EncodeUpcA);
        case kUpcEFromUpcA:
            return ToDigitPlaces(c, false, 11, a) && EncodeSuppressedUpcA(c, a);
        case kUpcE0:
        case kUpcE1:
            if (!ToUpcEDigitPlaces(c, id == kUpcE0 ? u'0' : u'1', a)) return false;
            FrameShownDigits(text, a + 6, false);
            return EncodeWithAddOn(c, 6, a, id == kUpcE0 ? EncodeUpcE0 : EncodeUpcE1);
        case kEan13Isbn:
            // The book symbol always carries the 5-digit price add-on.
            c.settings.addOn = kAddOn5;
            a = kAddOn5;
            [[fallthrough]];
        case kEan13:
        case kEan13Gtin:
            if (!ToDigitPlaces(c, id != kEan13, 12, a)) return false;
            FrameShownDigits(text, a + 12, false);
            return EncodeWithAddOn(c, 12, a, EncodeEan13);
        case kEan8:
        case kEan8Gtin:
            if (!ToDigitPlaces(c, id == kEan8Gtin, 7, a)) return false;
            FrameShownDigits(text, a + 7, true);
            return EncodeWithAddOn(c, 7, a, EncodeEan8);
        case kEan8Marks:
            if (!ToDigitPlaces(c, false, 7, 0)) return false;
            if (!c.plainText) text.Resize(9, u'0');
            *text.At(0) = u'M';
            *text.At(7) = u'S';
            return EncodeEan8(c, data.view());
        case kUpcACoupon:
            return EncodeCoupon(c, 11, EncodeUpcA);
        case kEan13Coupon:
            return EncodeCoupon(c, 12, EncodeEan13);
        default:
            return false;
    }
}

}  // namespace barcodes
