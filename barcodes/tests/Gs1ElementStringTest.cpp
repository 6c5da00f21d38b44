// GS1 element strings through the exported interface: GS1-128, GS1 DataBar Expanded and the composite
// symbols refuse a string that a GS1 parser rejects, each fault with its own code and nothing drawn,
// and draw the sound strings, which zxing-cpp reads back as given.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "barcodes/BarcodeError.h"
#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/DataFault.h"
#include "barcodes/core/Gs1ElementStrings.h"
#include "barcodes/tests/Gs1Testing.h"
#include "barcodes/tests/MatrixTesting.h"

using namespace barcodes::testing;
using barcodes::kGs1BadCharacter, barcodes::kGs1BadCheckDigit, barcodes::kGs1BadLength, barcodes::kGs1UnknownAi,
    barcodes::kGs1BadContent, barcodes::kGs1BadCombination;

namespace {

constexpr int kGs1128 = 14, kGs1128Alias = 65, kDataBar = 43, kComposite = 66;
constexpr char16_t kFnc1 = 0x81;  // FNC1 in GS1-128 data; DataBar and composite data write "#"

struct Handle : RecordHandle {
    Handle(int symbology, int variant, int checkDigitMode = 0) {
        barcodes::BarcodeOptions o;
        o.symbology = symbology;
        o.variant = variant;
        o.moduleWidth = 2;
        o.barHeight = 100;
        o.fontFace = u"";
        o.checkDigitMode = checkDigitMode;
        o.resolutionX = o.resolutionY = 300;
        o.stackedOption = 22;
        value = barcodes::CreateBarCode(api, o);
    }
};

}  // namespace

TEST(Gs1ElementStrings, AStringAGs1ParserRejectsIsRefusedWithItsOwnCode) {
    struct Case {
        const char* source;
        int symbology, variant;
        std::u16string data;
        long expected;
        int checkDigitMode = 0;
    };
    const Case cases[] = {
        // GS1 General Specifications: the AI character set 82 has no space.
        {"a space in AI 10", kGs1128, 0, u"010950110153000310LOT 7", kGs1BadCharacter},
        {"a space in AI 10, the alias", kGs1128Alias, 0, u"010950110153000310LOT 7", kGs1BadCharacter},
        {"a control character in AI 21", kGs1128, 0,
         u"21AB\x01"
         u"C",
         kGs1BadCharacter},
        {"a letter in AI 17, a date of six digits", kGs1128, 0, u"17AB0101", kGs1BadCharacter},
        // The AIs of predefined length: 01 has 14 digits, 11 six.
        {"AI 01 two digits short", kGs1128, 0, u"01095011015300", kGs1BadLength},
        {"AI 11 cut short by FNC1", kGs1128, 0, u"1121010" + std::u16string(1, kFnc1) + u"10ABC", kGs1BadLength},
        // The GS1 mod-10 check digit: GTIN 0950110153000 has 3, SSCC 10614141123456789 has 7.
        {"GTIN check digit 4 where 3 is right", kGs1128, 0, u"010950110153000410LOT7", kGs1BadCheckDigit},
        {"SSCC check digit 8 where 7 is right", kGs1128, 0, u"00106141411234567898", kGs1BadCheckDigit},
        {"AI 02 check digit", kGs1128, 0, u"0209501101530004", kGs1BadCheckDigit},
        // Check-digit mode 2 adds the mod-10 digit of the whole data, AI included: not AI 01's.
        {"AI 01 with the data's mod-10 digit", kGs1128, 0, u"011234567890123", kGs1BadCheckDigit, 2},
        // DataBar Expanded and the composite components carry the same element strings.
        {"DataBar Expanded, a space in AI 10", kDataBar, 'M', u"0109501101530003#10LOT 7", kGs1BadCharacter},
        {"DataBar Expanded, GTIN check digit", kDataBar, 'M', u"0198898765432107", kGs1BadCheckDigit},
        {"DataBar Expanded, AI 17 short", kDataBar, 'M', u"019889876543210617010", kGs1BadLength},
        {"a GS1-128 composite's linear part", kComposite, '!', u"0103312345678904|10ABC", kGs1BadCheckDigit},
        {"a GS1-128 composite's component", kComposite, '!', u"0103312345678903|10A C", kGs1BadCharacter},
        {"a UPC-A composite's component", kComposite, '%', u"01234567890|1112345", kGs1BadLength},
        {"a DataBar Expanded composite's component", kDataBar, 'N', u"0198898765432106|0112345678901232",
         kGs1BadCheckDigit},
        {"a Stacked Omnidirectional composite's component", kDataBar, 'L', u"12345|17AB0101", kGs1BadCharacter},
        // Every AI is one of GS1's syntax dictionary, with its own length: none is taken as it comes.
        {"AI 01 of 15 digits", kGs1128, 0, u"01123456789012311", kGs1BadLength},
        {"AI 01 and a letter", kGs1128, 0, u"0112345678901231A", kGs1BadLength},
        {"an SSCC, FNC1 and a lone 1", kGs1128, 0, u"00106141411234567897" + std::u16string(1, kFnc1) + u"1",
         kGs1UnknownAi},
        {"no AI at all", kGs1128, 0, u"HELLO", kGs1UnknownAi},
        {"an AI GS1 withdrew", kGs1128, 0, u"8100123456", kGs1UnknownAi},
        {"AI 10 of 21 characters", kGs1128, 0, u"10ABCDEFGHIJKLMNOPQRSTU", kGs1BadLength},
        {"a GLN's check digit", kGs1128, 0, u"4101234567890127", kGs1BadCheckDigit},
        {"a GMN's check character pair", kGs1128, 0, u"80131987654Ad4X4bL5ttr2310c2L", kGs1BadCheckDigit},
        {"a date of month 13", kGs1128, 0, u"010950110153000317251332", kGs1BadContent},
        {"a country code", kGs1128, 0, u"422999", kGs1BadContent},
        {"a currency code", kGs1128, 0, u"3910000123", kGs1BadContent},
        {"a piece beyond its total", kGs1128, 0, u"8006095011015300030302", kGs1BadContent},
        {"AI 02 with AI 01", kGs1128, 0,
         u"0109501101530003"
         u"0209501101530003",
         kGs1BadCombination},
        {"AI 10 twice with two values", kGs1128, 0, u"10ABC" + std::u16string(1, kFnc1) + u"10ABD", kGs1BadCombination},
        {"a signature without a serialised key", kGs1128, 0,
         u"0109501101530003"
         u"8030ABCDEF",
         kGs1BadCombination},
        {"DataBar Expanded, data without an AI after FNC1", kDataBar, 'M', u"0120012345678909#ABC", kGs1UnknownAi},
        {"DataBar Expanded, bracketed form with a wrong check digit", kDataBar, 'M', u"(01)20012345678908",
         kGs1BadCheckDigit},
        {"DataBar Expanded, a bracket that is not GS1's", kDataBar, 'M', u"(1)20012345678909", kGs1UnknownAi},
        {"DataBar Expanded, a date that its compressed field cannot hold", kDataBar, 'M',
         u"0190012345678908310209999911200000", kGs1BadContent},
        {"a composite's component without an AI", kDataBar, 'N', u"0120012345678909|ABC", kGs1UnknownAi},
        {"one AI twice across a composite's parts", kComposite, '!', u"0103312345678903#21A|21B", kGs1BadCombination},
        {"AIs that exclude each other across a composite's parts", kDataBar, 'N', u"0198898765432106|0209501101530003",
         kGs1BadCombination},
        // an Omnidirectional composite's number is AI 01 of the message
        {"another GTIN in an Omnidirectional composite's component", kDataBar, 'F', u"12345|0109501101530003",
         kGs1BadCombination},
        {"AI 02 in an Omnidirectional composite's component", kDataBar, 'F', u"12345|0209501101530003",
         kGs1BadCombination},
        // and so is an EAN/UPC composite's: EAN-13 400638133393 is GTIN 04006381333931, UPC-A 01234567890
        // is 00012345678905, EAN-8 9638507 is 00000096385074, UPC-E stands for its UPC-A number
        {"another GTIN in an EAN-13 composite's component", kComposite, '$', u"400638133393|0109501101530003",
         kGs1BadCombination},
        {"the EAN-13 composite's own GTIN in its component", kComposite, '$', u"400638133393|0104006381333931", 0},
        {"AI 02 in a UPC-A composite's component", kComposite, '%', u"01234567890|0209501101530003",
         kGs1BadCombination},
        {"another GTIN in an EAN-8 composite's component", kComposite, '#', u"9638507|0109501101530003",
         kGs1BadCombination},
        {"the EAN-8 composite's own GTIN in its component", kComposite, '#', u"9638507|0100000096385074", 0},
        {"the UPC-E composite's own GTIN in its component", kComposite, '&', u"01234500005|0100012345000058", 0},
        {"another GTIN in a UPC-E composite's component", kComposite, '&', u"01234500005|0109501101530003",
         kGs1BadCombination},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source);
        Handle h(k.symbology, k.variant, k.checkDigitMode);
        h.ExpectResult(k.data, k.expected);
    }
}

TEST(Gs1ElementStrings, SoundStringsAreDrawnAndReadBackAsGiven) {
    struct Case {
        int symbology, variant;
        std::u16string data;
        Family family;
        std::string read;
    };
    const Case cases[] = {
        {kGs1128, 0, u"010950110153000310LOT7", Family::Code128, "010950110153000310LOT7"},
        {kGs1128, 0, u"00106141411234567897", Family::Code128, "00106141411234567897"},
        {kGs1128, 0, u"112101013103001234" + std::u16string(1, kFnc1) + u"21A-b/9%", Family::Code128,
         "11210101310300123421A-b/9%"},
        {kDataBar, 'M', u"0109501101530003#10LOT7", Family::DataBarExpanded, "010950110153000310LOT7"},
        {kDataBar, 'M', u"0198898765432106#21A-b/9%_z", Family::DataBarExpanded, "019889876543210621A-b/9%_z"},
        // the set's marks (brackets aside: the reader brackets the AIs)
        {kGs1128, 0, u"21!\"%&'*+,-./:;<=>?_z", Family::Code128, "21!\"%&'*+,-./:;<=>?_z"},
        // GS1's bracketed syntax is the same symbol as the plain form; an FNC1 after the last element is dropped
        {kGs1128, 0, u"(01)09501101530003(10)LOT7(21)A\\(1", Family::Code128,
         "010950110153000310LOT721A1"},  // Gs1Plain drops the "("
        {kDataBar, 'M', u"(01)20012345678909(10)ABC(11)250101", Family::DataBarExpanded,
         "01200123456789091"
         "0ABC11250101"},
        {kDataBar, 'M', u"0120012345678909#10ABC#", Family::DataBarExpanded, "012001234567890910ABC"},
        {kGs1128, 0, u"010950110153000310LOT7" + std::u16string(1, kFnc1), Family::Code128, "010950110153000310LOT7"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.read);
        SymbolOptions o;
        o.symbology = k.symbology;
        o.variant = k.variant;
        o.stackedOption = 22;
        const DrawnSymbol drawn = DrawSymbol(o, k.data);
        ASSERT_EQ(drawn.error, 0);
        const std::optional<std::string> read = DecodeWithZxing(drawn.image, k.family);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(Gs1Plain(*read), k.read);
    }
}

// GS1's bracketed syntax and an FNC1 after the last element string make the very symbol of the plain
// form, in each GS1 symbology and in both parts of a composite.
TEST(Gs1ElementStrings, TheBracketedFormAndATrailingFnc1MakeThePlainFormsSymbol) {
    const std::u16string fnc1(1, kFnc1);
    struct Case {
        const char* source;
        int symbology, variant;
        std::u16string given, plain;
    };
    const Case cases[] = {
        {"GS1-128, FNC1 after AI 10 only", kGs1128, 0, u"(01)09501101530003(10)LOT7(17)250131",
         u"010950110153000310LOT7" + fnc1 + u"17250131"},
        {"GS1-128, a \"(\" of the data", kGs1128, 0, u"(21)A\\(1(10)B", u"21A(1" + fnc1 + u"10B"},
        {"GS1-128, FNC1 last", kGs1128, 0, u"010950110153000310LOT7" + fnc1, u"010950110153000310LOT7"},
        {"DataBar Expanded", kDataBar, 'M', u"(01)98898765432106(3202)012345(15)991231",
         u"0198898765432106320201234515991231"},
        {"DataBar Expanded, FNC1 last", kDataBar, 'M', u"0120012345678909#10ABC#", u"0120012345678909#10ABC"},
        {"a GS1-128 composite, both parts bracketed", kComposite, '!', u"(01)03312345678903(10)AB|(21)X(22)Y",
         u"010331234567890310AB|21X#22Y"},
        {"a DataBar Expanded composite, FNC1 last in the component", kDataBar, 'N', u"0198898765432106|10ABC#",
         u"0198898765432106|10ABC"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source);
        SymbolOptions o;
        o.symbology = k.symbology;
        o.variant = k.variant;
        o.stackedOption = 22;
        o.textPlacement = 0;  // the bars: a text shows the data as given
        const DrawnSymbol given = DrawSymbol(o, k.given), plain = DrawSymbol(o, k.plain);
        ASSERT_EQ(given.error, 0);
        ASSERT_EQ(plain.error, 0);
        EXPECT_EQ(given.image.width, plain.image.width);
        EXPECT_TRUE(given.image.pixels == plain.image.pixels);
    }
}

// An EAN/UPC composite's add-on digits follow its number, so the add-on decides which GTIN the linear
// data stands for: 400638133393 with a 2-digit add-on is 0040063813339 and add-on 93.
TEST(Gs1ElementStrings, AnEanCompositesAddOnDecidesItsGtin) {
    const std::u16string data = u"400638133393|0104006381333931";
    using namespace barcodes;
    EXPECT_EQ(FindDataFault(kComposite, kEan13Composite, data, kNoAddOn).code, kNoError);
    const DataFault withAddOn = FindDataFault(kComposite, kEan13Composite, data, kAddOn2);
    EXPECT_EQ(withAddOn.code, kGs1BadCombination);
    EXPECT_NE(withAddOn.text.find("AI 01"), std::string::npos) << withAddOn.text;
}

// A bracketed "\(" is read into room of the reader's own; data whose escaped values outgrow it is
// refused, never verified or encoded cut short.
TEST(Gs1ElementStrings, BracketedDataIsReadWholeOrRefused) {
    using namespace barcodes;
    constexpr std::size_t kElements = 24, kValue = 90;
    std::u16string data;
    for (std::size_t i = 0; i < kElements; ++i) data += u"(91)\\(" + std::u16string(kValue - 1, u'A');
    const Gs1Fault fault = VerifyGs1Message(data, u'#');
    std::u16string plain;
    Gs1PlainForm(data, u'#', plain);
    EXPECT_TRUE(fault.code == kDataTooLong || (fault.code == kNoError && plain.size() == kElements * (2 + kValue)))
        << fault.code << " " << plain.size();
}
