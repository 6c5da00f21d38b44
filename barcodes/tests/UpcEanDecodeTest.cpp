// The retail symbologies drawn at 300 dpi through the exported interface in each of the four
// orientations, turned back and read by zxing-cpp and zbar: the decoded digits must be the data with
// the check digit the standard gives, and the add-on the digits that follow the main ones.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "barcodes/BarcodeValues.h"
#include "barcodes/tests/oracle/Decoders.h"
#include "barcodes/tests/oracle/SymbolImage.h"
#include "platform/text/Conversions.h"

using namespace barcodes::testing;

namespace {

// One retail case, drawn in each of the four orientations; the text placement defaults to below
// the centre and zbarReads false drops the zbar check for cases zbar does not read.
struct DecodeCase {
    const char* why;
    int symbology;
    const char16_t* data;
    int addOn;
    Family family;
    std::string expected;  // as both decoders report it: main digits, then " " and the add-on
    int textPlacement = barcodes::kTextBelowCentre;
    bool zbarReads = true;  // zbar reads UPC-E of number system 0 only
};

// Builds the options for each orientation with both marks asked for, draws the symbol through the
// exported interface and requires every decoder used to report exactly the expected string. The
// ASSERT on the draw error leaves the function at the first failing orientation, so the later ones
// of that case are not tried.
void ExpectDecodes(const DecodeCase& k) {
    for (int orientation = 0; orientation < 4; ++orientation) {
        // Puts the case and the orientation into any failure message, since the same expectations
        // run four times per case.
        SCOPED_TRACE(std::string(k.why) + ", orientation " + std::to_string(orientation));
        SymbolOptions o;
        o.symbology = k.symbology;
        o.orientation = orientation;
        o.addOn = k.addOn;
        o.textPlacement = k.textPlacement;
        // Both marks are switched on in every case, so each case also checks that the marks drawn
        // beside the bars do not stop a decoder reading the symbol.
        o.rightMark = 1;
        o.leftMark = 1;
        const DrawnSymbol drawn = DrawSymbol(o, k.data);
        ASSERT_EQ(drawn.error, 0);
        // Comparing against an engaged optional makes a failed read fail the test just as wrong
        // digits would.
        EXPECT_EQ(DecodeWithZxing(drawn.image, k.family), std::optional<std::string>(k.expected));
        if (k.zbarReads) {
            EXPECT_EQ(DecodeWithZbar(drawn.image, k.family), std::optional<std::string>(k.expected));
        }
    }
}

}  // namespace

// The expected strings end in the standard's mod-10 digit: for UPC-A 03600029145 the digits in odd
// places sum to 0+6+0+2+1+5 = 14, times 3 is 42, plus the even places 3+0+0+9+4 = 16 gives 58, so
// the check digit is 2. Placement 5 draws the text above, 0 draws none.
TEST(UpcEanDecode, MainSymbolsCarryTheDataAndTheStandardCheckDigit) {
    const DecodeCase cases[] = {
        // Check digits published with the standard's examples.
        {"UPC-A", 1, u"03600029145", 0, Family::UpcA, "036000291452"},
        {"UPC-A, text above", 1, u"03600029145", 0, Family::UpcA, "036000291452", 5},
        {"UPC-A, no text", 1, u"03600029145", 0, Family::UpcA, "036000291452", 0},
        {"UPC-A from a GTIN-14", 58, u"00036000291452", 0, Family::UpcA, "036000291452"},
        {"EAN-13", 3, u"400638133393", 0, Family::Ean13, "4006381333931"},
        {"EAN-13 of 13 digits with its own check digit", 59, u"4006381333931", 0, Family::Ean13, "4006381333931"},
        {"EAN-8", 4, u"9638507", 0, Family::Ean8, "96385074"},
        {"EAN-8 from a GTIN-14", 57, u"00000096385074", 0, Family::Ean8, "96385074"},
        {"EAN-8 with its M and S marks", 55, u"1234567", 0, Family::Ean8, "12345670"},
        {"short data is padded with zeros", 3, u"12", 0, Family::Ean13, "1200000000003"},
        {"UPC-E of six digits, number system 0", 17, u"123456", 0, Family::UpcE, "01234565"},
        {"UPC-E of six digits, number system 1", 18, u"123456", 0, Family::UpcE, "11234562", 2, false},
        {"UPC-E from UPC-A, last digit 5 to 9", 2, u"01234500006", 0, Family::UpcE, "01234565"},
        {"UPC-E from UPC-A, product 000PP", 2, u"01230000045", 0, Family::UpcE, "01234531"},
        {"UPC-E from UPC-A, manufacturer MM000", 2, u"01200000345", 0, Family::UpcE, "01234505"},
        {"UPC-E from UPC-A, number system 1", 2, u"11234500006", 0, Family::UpcE, "11234562", 2, false},
    };
    // Each case runs all four orientations through ExpectDecodes.
    for (const DecodeCase& k : cases) ExpectDecodes(k);
}

// The expected string is the main digits, a space and the add-on digits. Missing add-on digits are
// read back as zeros, and the book symbol (id 85) always carries five: its main check digit for
// 978030640615 is 9+21+8+0+3+0+6+12+0+18+1+15 = 93, giving 7.
TEST(UpcEanDecode, AddOnsFollowTheMainDigits) {
    const DecodeCase cases[] = {
        {"UPC-A, 2 digits", 1, u"0360002914512", 2, Family::UpcA, "036000291452 12"},
        {"UPC-A of eleven digits gets the add-on 00", 1, u"03600029145", 2, Family::UpcA, "036000291452 00"},
        {"UPC-A, 5 digits", 1, u"0360002914554321", 5, Family::UpcA, "036000291452 54321"},
        {"EAN-13, 2 digits of every parity", 3, u"40063813339303", 2, Family::Ean13, "4006381333931 03"},
        {"EAN-13, 5 digits", 3, u"40063813339390000", 5, Family::Ean13, "4006381333931 90000"},
        {"EAN-13 from GTIN-13 and add-on", 59, u"400638133393152495", 5, Family::Ean13, "4006381333931 52495"},
        {"EAN-8, 2 digits", 4, u"963850799", 2, Family::Ean8, "96385074 99"},
        {"UPC-E, 5 digits", 17, u"12345667890", 5, Family::UpcE, "01234565 67890"},
        {"UPC-E from UPC-A, 2 digits", 2, u"0123450000642", 2, Family::UpcE, "01234565 42"},
        {"the book symbol always has the price add-on", 85, u"978030640615", 0, Family::Ean13, "9780306406157 00000"},
        {"the book symbol, add-on asked as 2", 85, u"97803064061559999", 2, Family::Ean13, "9780306406157 59999"},
        {"the book symbol, text above", 85, u"97803064061551995", 0, Family::Ean13, "9780306406157 51995", 5},
    };
    for (const DecodeCase& k : cases) ExpectDecodes(k);
}

// The coupon data is the main symbol's digits followed by the GS1-128 part's digits; the main
// symbol is read by both decoders in its family and the GS1-128 part by zxing as Code 128.
TEST(UpcEanDecode, CouponSymbolsAreTheMainSymbolAndAGs1128Part) {
    struct Case {
        int symbology;
        const char16_t* data;
        int checkDigitMode;
        Family main;
        std::string mainDigits, gs1;
    };
    // With checkDigitMode 2, id 82's part 8012123 gets its GS1 mod-10 digit: weighting from the
    // right 3,1,3,… gives 9+2+3+2+3+0+24 = 43, so 7 is appended.
    const Case cases[] = {
        {63, u"036000291458012123456", 0, Family::UpcA, "036000291452", "8012123456"},
        {81, u"0360002914580121", 0, Family::UpcA, "036000291452", "80121"},
        {64, u"40063813339380121234", 0, Family::Ean13, "4006381333931", "80121234"},
        // The GS1-128 part's own mod-10 digit is appended to it; the main check digit stays its own.
        {82, u"4006381333938012123", 2, Family::Ean13, "4006381333931", "80121237"},
    };
    for (const Case& k : cases) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE("symbology " + std::to_string(k.symbology) + " orientation " + std::to_string(orientation));
            SymbolOptions o;
            o.symbology = k.symbology;
            o.orientation = orientation;
            o.checkDigitMode = k.checkDigitMode;
            const DrawnSymbol drawn = DrawSymbol(o, k.data);
            ASSERT_EQ(drawn.error, 0);
            EXPECT_EQ(DecodeWithZxing(drawn.image, k.main), std::optional<std::string>(k.mainDigits));
            EXPECT_EQ(DecodeWithZbar(drawn.image, k.main), std::optional<std::string>(k.mainDigits));
            // Only zxing is asked for the GS1-128 part; zbar checks the main symbol alone.
            EXPECT_EQ(DecodeWithZxing(drawn.image, Family::Code128), std::optional<std::string>(k.gs1));
        }
    }
}
