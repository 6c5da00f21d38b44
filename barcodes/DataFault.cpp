/*
 * Finds the first fault in a barcode's data without encoding it, so a caller can tell a user what
 * to change. FindDataFault picks a check by the canonical symbology. GS1-128 and GS1 DataBar go to
 * the GS1 element-string checks, whose Gs1Fault FromGs1 converts. The coupons check their leading
 * digits and then their GS1-128 part. Every other symbology is held against its row's character
 * set, with Outside finding the bad character and CharacterFault building its message.
 */
#include "barcodes/DataFault.h"

#include "barcodes/BarcodeError.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/SymbologyTable.h"
#include "barcodes/core/Gs1ElementStrings.h"
#include "barcodes/core/TextUnits.h"
#include "barcodes/databar/DataBarSymbol.h"
#include "barcodes/databar/Gs1GeneralPurpose.h"
#include "barcodes/linear/CodabarAlphabet.h"
#include "barcodes/linear/Code39Alphabet.h"
#include "barcodes/linear/LinearEncoders.h"

namespace barcodes {

namespace {

// The coupons' GS1-128 part follows the UPC-A or EAN-13 digits.
constexpr std::size_t kUpcACouponDigits = 11, kEan13CouponDigits = 12;

// Only a fault fills the position, AI and text; a clean result keeps the defaults, so a caller
// need test the code alone.
DataFault FromGs1(const Gs1Fault& f) {
    DataFault d;
    d.code = f.code;
    if (f.code == kNoError) return d;
    d.position = f.at;
    d.ai = f.ai;
    d.text = Gs1FaultText(f);
    return d;
}

// "EAN-13 takes digits only: "A" at 8".
DataFault CharacterFault(int code, const char* name, const char* takes, std::u16string_view data, std::size_t at) {
    DataFault d;
    d.code = code;
    d.position = at;
    d.text = std::string(name) + " takes " + takes + ": \"";
    AppendMessageText(d.text, data.substr(at, 1));
    d.text += "\" at " + std::to_string(at);
    return d;
}

// The first character outside the alphabet (letters taken in either case where `upper`), npos if none.
std::size_t Outside(std::u16string_view data, std::u16string_view alphabet, bool upper) {
    // With upper, each character is raised by UpperAscii before the lookup, so "a" matches the
    // alphabet's "A". The index returned still points into the original data.
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char16_t c = upper ? UpperAscii(data[i]) : data[i];
        if (alphabet.find(c) == std::u16string_view::npos) return i;
    }
    return std::u16string_view::npos;
}

DataFault CharacterSetFault(const SymbologyRow& row, std::u16string_view data) {
    struct Set {
        std::u16string_view alphabet;
        bool upper;
        const char* takes;
    };
    Set set;
    // Only these three sets are checked here. Any other set returns an empty fault whose code is
    // kNoError.
    switch (row.characters) {
        case CharacterSet::Digits:
            set = {u"0123456789", false, "digits only"};
            break;
        case CharacterSet::Code39Set:
            set = {kCode39Alphabet, true, "digits, letters and - . space $ / + % only"};
            break;
        case CharacterSet::CodabarSet:
            set = {kCodabarAlphabet, true, "digits, - $ : / . + and the start and stop letters A-D only"};
            break;
        default:
            return {};
    }
    const std::size_t at = Outside(data, set.alphabet, set.upper);
    if (at == std::u16string_view::npos) return {};
    return CharacterFault(kCannotEncode, row.name, set.takes, data, at);
}

DataFault DataBarFault(int variant, std::u16string_view data, int addOn) {
    if (const DataFault gs1 = FromGs1(DataBarMessageFault(variant, data, addOn)); gs1.code != kNoError) return gs1;
    // Kinds that carry element strings were fully checked by the GS1 step above.
    if (CarriesElementStrings(variant)) return {};
    // The GTIN kinds and the EAN/UPC composites carry the digits of a number ("(01)" may lead).
    std::u16string_view linear = data.substr(0, data.find(u'|'));
    // A leading "(01)" is skipped and its length added back to the position. For "(01)12A4",
    // Outside finds 2 and the fault is reported at 6.
    const std::size_t from = linear.substr(0, 4) == u"(01)" ? 4 : 0;
    const std::size_t at = Outside(linear.substr(from), u"0123456789", false);
    if (at == std::u16string_view::npos) return {};
    return CharacterFault(kDataBarCannotEncode, "GS1 DataBar's number", "digits only", data, from + at);
}

}  // namespace

DataFault FindDataFault(int symbology, int variant, std::u16string_view data, int addOn) {
    const int id = CanonicalSymbology(symbology);
    switch (id) {
        case kGs1128:
            return FromGs1(VerifyGs1Message(data, kFnc1));
        case kGs1DataBar:
            return DataBarFault(variant, data, addOn);
        case kUpcACoupon:
        case kEan13Coupon: {
            const std::size_t digits = id == kUpcACoupon ? kUpcACouponDigits : kEan13CouponDigits;
            const std::u16string_view main = data.substr(0, digits);
            if (const std::size_t at = Outside(main, u"0123456789", false); at != std::u16string_view::npos)
                return CharacterFault(kCannotEncode, FindSymbology(id)->name, "digits only before its GS1-128 part",
                                      data, at);
            // Data that ends within the leading digits has no GS1-128 part to check, so no fault
            // is reported.
            if (data.size() <= digits) return {};
            return FromGs1(VerifyGs1Message(u"", kFnc1, data.substr(digits), digits, true));
        }
        default:
            break;
    }
    // Ids without a row, unlisted numbers among them, give an empty fault rather than
    // kUnknownSymbology.
    const SymbologyRow* row = FindSymbology(id);
    return row != nullptr ? CharacterSetFault(*row, data) : DataFault{};
}

}  // namespace barcodes
