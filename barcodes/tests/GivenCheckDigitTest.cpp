// A check digit given with a GTIN, EAN or UPC number is the number's own or the data is refused (-65):
// mended, it would make a symbol of another item's number. Each symbology that takes one, with the
// right digit (read back by zxing-cpp and zbar, where they read the symbology) and a wrong one.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "barcodes/BarcodeError.h"
#include "barcodes/tests/oracle/Decoders.h"
#include "barcodes/tests/oracle/SymbolImage.h"
#include "platform/text/Conversions.h"

using namespace barcodes::testing;

namespace {

// zxing-cpp shows DataBar's digits without the AI, zbar reads UPC-E of number system 0 only; neither knows
// DataBar Limited.
enum class Readers { Both, Zxing, Zbar, None };

// One case for ExpectCheckDigits. Every field before readers has no default, so each brace row
// must give all eight values in this order; only readers may be left out.
struct Row {
    const char* what;
    // The symbology number as SymbolOptions takes it; each row's what names the symbol it makes.
    int symbology;
    // A character in the DataBar rows ('E', 'I', 'O' and so on) and 0 elsewhere; copied into
    // SymbolOptions::variant unchanged.
    int variant;
    // 0, 2 or 5 in the rows. Where 2 or 5 is asked for but data holds no add-on digits, read
    // expects that many zeros after the space, as in "4006381333931 00".
    int addOn;
    // UTF-16 text handed to DrawSymbol as it stands; a letter in it marks a unit that must be
    // refused rather than dropped or mended.
    const char16_t* data;
    // 0 when the symbol must be drawn and read back; otherwise the exact code DrawSymbol must
    // report, and no reader is run.
    long error;
    Family family;
    // Compared only when error is 0, so refused rows leave it empty. The readers can show more
    // than the data: GTIN-14 data "95012345678903" is read as "0195012345678903", and UPC-E's six
    // digits "1234565" as "01234565".
    std::string read;  // what the readers read: digits, then " " and the add-on
    // Left as Both in most rows. With None, a row that expects error 0 only checks that drawing
    // succeeds.
    Readers readers = Readers::Both;
};

// Expected for any digit-only number whose last digit is not its own check digit, DataBar
// included. A DataBar row with a non-digit there expects kDataBarCannotEncode instead.
constexpr long kWrong = barcodes::kGs1BadCheckDigit;
// Expected where a non-digit stands in the check digit's place or in a part the length cut would
// drop, and where symbology 17 is given a number system of 1.
constexpr long kCannotEncode = barcodes::kCannotEncode;

// Draws each row, checks the error code, then decodes the image with the readers the row names.
// The error check comes first, and the loop moves on whenever drawing failed, so an image is
// decoded only when the row expects success.
void ExpectCheckDigits(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // Prefixes every failure with the row's label, symbology and data, converted to UTF-8, so
        // the failing row can be found among the many that share a symbology.
        SCOPED_TRACE(std::string(row.what) + ", symbology " + std::to_string(row.symbology) + ", data " +
                     platform::text::toUtf8(row.data));
        // Built fresh for each row, so no setting carries over from the row before. Only
        // symbology, variant and addOn are set; everything else keeps what SymbolOptions starts
        // with.
        SymbolOptions o;
        o.symbology = row.symbology;
        o.variant = row.variant;
        o.addOn = row.addOn;
        const DrawnSymbol drawn = DrawSymbol(o, row.data);
        // EXPECT rather than ASSERT, so one wrong row is reported and the remaining rows still
        // run.
        EXPECT_EQ(drawn.error, row.error);
        // Skips decoding after a failed draw, whether the failure was expected or not; a
        // mismatched code has already been reported above.
        if (drawn.error != 0) continue;
        if (row.readers == Readers::Both || row.readers == Readers::Zxing) {
            // The decoders return an optional. Comparing with an engaged optional means that
            // reading nothing fails just as reading the wrong digits does.
            EXPECT_EQ(DecodeWithZxing(drawn.image, row.family), std::optional<std::string>(row.read));
        }
        if (row.readers == Readers::Both || row.readers == Readers::Zbar) {
            // Same check with zbar, which runs only where the enum allows it. For example, the
            // rows for UPC-E of number system 1 are limited to Zxing.
            EXPECT_EQ(DecodeWithZbar(drawn.image, row.family), std::optional<std::string>(row.read));
        }
    }
}

}  // namespace

// Each group pairs a right check digit with a wrong one, then adds rows with add-ons asked for,
// non-digits in the check digit's place, over-long data and the DataBar variants. The right digits
// follow the GS1 mod-10 rule. For EAN-13 "400638133393", weights 1 and 3 from the left give
// 4+0+0+18+3+24+1+9+3+9+9+9 = 89, so the check digit is 10 − 9 = 1. That makes "4006381333931"
// right and "…932" wrong.
TEST(GivenCheckDigit, RightIsPrintedWrongIsRefused) {
    // UPC-E's digits are checked through the UPC-A number they expand to. "123456" ends in 6, so
    // it expands to 0 12345 00006. Weights 3 and 1 give 0+1+6+3+12+5+0+0+0+0+18 = 45, so the check
    // digit is 5. With number system 1 the sum becomes 48 and the check digit 2, which is why
    // "1234565" is refused for symbology 18.
    ExpectCheckDigits({
        {"GTIN-14, right", 60, 0, 0, u"95012345678903", 0, Family::Code128, "0195012345678903"},
        {"GTIN-14, wrong", 60, 0, 0, u"95012345678904", kWrong, Family::Code128, ""},
        {"ITF-14, right", 62, 0, 0, u"95012345678903", 0, Family::Itf, "95012345678903"},
        {"ITF-14, wrong", 62, 0, 0, u"95012345678904", kWrong, Family::Itf, ""},

        {"EAN-13, right", 3, 0, 0, u"4006381333931", 0, Family::Ean13, "4006381333931"},
        {"EAN-13, wrong", 3, 0, 0, u"4006381333932", kWrong, Family::Ean13, ""},
        {"EAN-13 and add-on, right", 3, 0, 2, u"400638133393112", 0, Family::Ean13, "4006381333931 12"},
        {"EAN-13 and add-on, wrong", 3, 0, 2, u"400638133393212", kWrong, Family::Ean13, ""},
        {"EAN-8, right", 4, 0, 0, u"96385074", 0, Family::Ean8, "96385074"},
        {"EAN-8, wrong", 4, 0, 0, u"96385073", kWrong, Family::Ean8, ""},
        {"EAN-8 with M and S marks, wrong", 55, 0, 0, u"96385073", kWrong, Family::Ean8, ""},
        {"UPC-A, right", 1, 0, 0, u"036000291452", 0, Family::UpcA, "036000291452"},
        {"UPC-A, wrong", 1, 0, 0, u"036000291453", kWrong, Family::UpcA, ""},
        {"UPC-A and add-on, right", 1, 0, 5, u"03600029145254321", 0, Family::UpcA, "036000291452 54321"},
        {"UPC-E from UPC-A, right", 2, 0, 0, u"012345000065", 0, Family::UpcE, "01234565"},
        {"UPC-E from UPC-A, wrong", 2, 0, 0, u"012345000060", kWrong, Family::UpcE, ""},

        {"EAN-13 from GTIN-13, right", 59, 0, 0, u"4006381333931", 0, Family::Ean13, "4006381333931"},
        {"EAN-13 from GTIN-13, wrong", 59, 0, 0, u"4006381333930", kWrong, Family::Ean13, ""},
        {"EAN-13 from GTIN-14, wrong", 59, 0, 0, u"04006381333932", kWrong, Family::Ean13, ""},
        {"EAN-8 from GTIN-14, right", 57, 0, 0, u"00000096385074", 0, Family::Ean8, "96385074"},
        {"EAN-8 from GTIN-13, wrong", 57, 0, 0, u"0000096385070", kWrong, Family::Ean8, ""},
        {"EAN-8 of 8 digits from GTIN input, wrong", 57, 0, 0, u"96385079", kWrong, Family::Ean8, ""},
        {"UPC-A from GTIN-13, right", 58, 0, 0, u"0036000291452", 0, Family::UpcA, "036000291452"},
        {"UPC-A from GTIN-13, wrong", 58, 0, 0, u"0036000291450", kWrong, Family::UpcA, ""},
        {"book symbol, right", 85, 0, 0, u"978030640615790000", 0, Family::Ean13, "9780306406157 90000"},
        {"book symbol, wrong", 85, 0, 0, u"978030640615890000", kWrong, Family::Ean13, ""},

        // The number and its check digit alone, where an add-on is asked for: the add-on is left to zeros, as
        // for the number without its check digit (the book symbol always has one).
        {"book symbol of 13 digits, right", 85, 0, 0, u"9780306406157", 0, Family::Ean13, "9780306406157 00000"},
        {"book symbol of 13 digits, wrong", 85, 0, 0, u"9780306406158", kWrong, Family::Ean13, ""},
        {"book symbol of 13 digits, add-on asked as 2, wrong", 85, 0, 2, u"9780306406150", kWrong, Family::Ean13, ""},
        {"EAN-13 from GTIN-13 and a 2-digit add-on asked, right", 59, 0, 2, u"4006381333931", 0, Family::Ean13,
         "4006381333931 00"},
        {"EAN-13 from GTIN-13 and a 2-digit add-on asked, wrong", 59, 0, 2, u"4006381333932", kWrong, Family::Ean13,
         ""},
        {"UPC-A from GTIN-12 and a 5-digit add-on asked, right", 58, 0, 5, u"036000291452", 0, Family::UpcA,
         "036000291452 00000"},
        {"UPC-A from GTIN-12 and a 5-digit add-on asked, wrong", 58, 0, 5, u"036000291453", kWrong, Family::UpcA, ""},
        {"EAN-8 from GTIN-8 and a 2-digit add-on asked, right", 57, 0, 2, u"96385074", 0, Family::Ean8, "96385074 00"},
        {"EAN-8 from GTIN-8 and a 5-digit add-on asked, wrong", 57, 0, 5, u"96385073", kWrong, Family::Ean8, ""},

        // UPC-E's check digit is the UPC-A number's that the number system and the six digits stand for.
        {"UPC-E, six digits and check digit, right", 17, 0, 0, u"1234565", 0, Family::UpcE, "01234565"},
        {"UPC-E, six digits and check digit, wrong", 17, 0, 0, u"1234564", kWrong, Family::UpcE, ""},
        {"UPC-E, number system, six digits and check digit, right", 17, 0, 0, u"01234565", 0, Family::UpcE, "01234565"},
        {"UPC-E, number system, six digits and check digit, wrong", 17, 0, 0, u"01234564", kWrong, Family::UpcE, ""},
        {"UPC-E of number system 1, six digits and check digit, right", 18, 0, 0, u"1234562", 0, Family::UpcE,
         "11234562", Readers::Zxing},
        {"UPC-E of number system 1 given number system 0's check digit", 18, 0, 0, u"1234565", kWrong, Family::UpcE,
         ""},
        {"UPC-E of number system 1, eight digits, right", 18, 0, 0, u"11234562", 0, Family::UpcE, "11234562",
         Readers::Zxing},
        {"UPC-E of number system 1, eight digits, wrong", 18, 0, 0, u"11234560", kWrong, Family::UpcE, ""},
        {"UPC-E of number system 0 given number system 1", 17, 0, 0, u"11234562", kCannotEncode, Family::UpcE, ""},
        {"UPC-E, check digit and add-on, right", 17, 0, 2, u"123456512", 0, Family::UpcE, "01234565 12"},
        {"UPC-E, check digit and add-on, wrong", 17, 0, 2, u"123456012", kWrong, Family::UpcE, ""},
        {"UPC-E, eight digits and add-on, right", 17, 0, 5, u"0123456567890", 0, Family::UpcE, "01234565 67890"},
        {"UPC-E, eight digits and add-on, wrong", 17, 0, 5, u"0123456467890", kWrong, Family::UpcE, ""},

        // A unit in the check digit's place that is no digit is data, carried or refused as such: never lost.
        {"EAN-13 and add-on, a letter in the check digit's place", 3, 0, 2, u"400638133393X12", kCannotEncode,
         Family::Ean13, ""},
        {"book symbol, a letter in the check digit's place", 85, 0, 0, u"978030640615X", kCannotEncode, Family::Ean13,
         ""},
        {"UPC-E and add-on, a letter in the check digit's place", 17, 0, 2, u"123456X12", kCannotEncode, Family::UpcE,
         ""},
        {"EAN-13, a letter in the check digit's place", 3, 0, 0, u"400638133393X", kCannotEncode, Family::Ean13, ""},
        {"EAN-8, a letter in the check digit's place", 4, 0, 0, u"9638507X", kCannotEncode, Family::Ean8, ""},
        {"UPC-A, a letter in the check digit's place", 1, 0, 0, u"03600029145X", kCannotEncode, Family::UpcA, ""},
        {"UPC-E from UPC-A, a letter in the check digit's place", 2, 0, 0, u"01234500006X", kCannotEncode, Family::UpcE,
         ""},
        {"UPC-E, a letter after the six digits", 17, 0, 0, u"123456X", kCannotEncode, Family::UpcE, ""},
        {"UPC-E, a letter after the number system and six digits", 18, 0, 0, u"1123456X", kCannotEncode, Family::UpcE,
         ""},
        {"EAN-13 from GTIN-13, a letter in the check digit's place", 59, 0, 0, u"400638133393X", kCannotEncode,
         Family::Ean13, ""},
        {"EAN-13 from GTIN-14, a letter in the check digit's place", 59, 0, 0, u"0400638133393X", kCannotEncode,
         Family::Ean13, ""},
        {"EAN-8 from GTIN-13, a letter in the check digit's place", 57, 0, 0, u"000009638507X", kCannotEncode,
         Family::Ean8, ""},
        {"UPC-A from GTIN-14, a letter in the check digit's place", 58, 0, 0, u"0003600029145X", kCannotEncode,
         Family::UpcA, ""},
        {"GTIN-14, a letter in the check digit's place", 60, 0, 0, u"9501234567890X", kCannotEncode, Family::Code128,
         ""},
        {"ITF-14, a letter in the check digit's place", 62, 0, 0, u"9501234567890X", kCannotEncode, Family::Itf, ""},
        {"DataBar, a letter in the check digit's place (refused as every non-digit)", 43, 'E', 0, u"(01)2001234567890X",
         barcodes::kDataBarCannotEncode, Family::DataBar, ""},

        // Longer data keeps its last digits, but a unit the cut would take away that is no digit is refused.
        {"EAN-8 from GTIN-14, a letter in front", 57, 0, 0, u"X000096385074", kCannotEncode, Family::Ean8, ""},
        {"EAN-13 from GTIN-14, a letter in front", 59, 0, 0, u"X4006381333931", kCannotEncode, Family::Ean13, ""},
        {"UPC-A from GTIN-14, a letter in front", 58, 0, 0, u"X036000291452", kCannotEncode, Family::UpcA, ""},
        {"book symbol of 19 units, a letter in front", 85, 0, 0, u"X978030640615790000", kCannotEncode, Family::Ean13,
         ""},
        {"GTIN-14 of 15 units, a letter in front", 60, 0, 0, u"X95012345678903", kCannotEncode, Family::Code128, ""},
        {"ITF-14 of 15 units, a letter in front", 62, 0, 0, u"X95012345678903", kCannotEncode, Family::Itf, ""},
        {"EAN-13, a letter after the number", 3, 0, 0, u"40063813339311X", kCannotEncode, Family::Ean13, ""},
        {"EAN-8, a letter after the number", 4, 0, 0, u"963850744X", kCannotEncode, Family::Ean8, ""},
        {"EAN-8 with marks, a letter after the number", 55, 0, 0, u"963850744X", kCannotEncode, Family::Ean8, ""},
        {"UPC-A, a letter after the number", 1, 0, 0, u"0360002914522X", kCannotEncode, Family::UpcA, ""},
        {"UPC-E from UPC-A, a letter after the number", 2, 0, 0, u"0123450000655X", kCannotEncode, Family::UpcE, ""},
        {"UPC-E, a letter after the number", 17, 0, 0, u"012345655X", kCannotEncode, Family::UpcE, ""},
        {"EAN-13 from GTIN of 16 digits keeps its last 12, as before", 59, 0, 0, u"1234400638133393", 0, Family::Ean13,
         "4006381333931"},

        {"DataBar Omnidirectional, right", 43, 'E', 0, u"(01)20012345678909", 0, Family::DataBar, "0120012345678909",
         Readers::Zbar},
        {"DataBar Omnidirectional, wrong", 43, 'E', 0, u"(01)20012345678908", kWrong, Family::DataBar, ""},
        {"DataBar Omnidirectional without (01), wrong", 43, '.', 0, u"20012345678908", kWrong, Family::DataBar, ""},
        {"DataBar Truncated, wrong", 43, 'G', 0, u"20012345678908", kWrong, Family::DataBar, ""},
        {"DataBar Stacked, right", 43, 'I', 0, u"20012345678909", 0, Family::DataBar, "0120012345678909",
         Readers::Zbar},
        {"DataBar Stacked, wrong", 43, 'I', 0, u"20012345678908", kWrong, Family::DataBar, ""},
        {"DataBar Stacked Omnidirectional, wrong", 43, 'K', 0, u"20012345678908", kWrong, Family::DataBar, ""},
        {"DataBar Limited, right", 43, 'O', 0, u"01234567890128", 0, Family::DataBar, "", Readers::None},
        {"DataBar Limited, wrong", 43, 'O', 0, u"01234567890127", kWrong, Family::DataBar, ""},
        {"DataBar Omnidirectional composite, wrong", 43, 'F', 0, u"20012345678908|10ABC", kWrong, Family::DataBar, ""},
        {"DataBar Limited composite, wrong", 43, 'P', 0, u"01234567890127|10ABC", kWrong, Family::DataBar, ""},
        {"DataBar Expanded, wrong (as before)", 43, 'M', 0, u"0120012345678908", kWrong, Family::DataBarExpanded, ""},
    });
}
