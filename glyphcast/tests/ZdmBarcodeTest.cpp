// Barcode elements: type keywords, data lengths and character sets, drawing types, children.

#include "glyphcast/document/ZdmBarcode.h"
#include "glyphcast/tests/ElementFixture.h"

#include <gtest/gtest.h>

namespace glyphcast {
namespace {

using test::As;
using test::ParseElement;

// Builds one barcode element with position, height and type, plus one static-text value inside a
// datasource, which is the child layout RefusedElements accepts. The extra text is pasted right
// after the type's closing quote, so it must start with a space. The data is pasted unescaped, so
// an entity such as "&amp;" in it is decoded by the XML layer before the barcode rules see it.
std::string Barcode(const std::string& type, const std::string& data, const std::string& extra = "") {
    return R"(<barcode position-x="1" position-y="2" height="3" type=")" + type + "\"" + extra +
           R"(><datasource><static-text value=")" + data + R"("/></datasource></barcode>)";
}

// Each row gives a type keyword, the data and what GetData should hold afterwards. The rows show a
// length step that runs before the character check. For example, "ean 13" pads "12345" with seven
// zeros to twelve digits and cuts fourteen digits down to twelve. "upc a" turns empty data into
// eleven zeros, "upce2" pads "1" to thirteen characters, and "ean/upc ext5" cuts nineteen digits
// to sixteen.
TEST(ZdmBarcodeTest, DataRulesPerType) {
    const struct {
        const char* type;
        const char* data;
        // Null means the whole element must be refused, so the parse yields no ZdmBarcode.
        const char* stored;  // null: refused
    } cases[] = {
        {"code 39", "abc-12 $/+%.", "abc-12 $/+%."},  // tested upper-cased, kept as written
        {"code 39", "ABC*", nullptr},
        {"code 39", "", ""},
        {"code 93", "lower ok", "lower ok"},
        {"code 93", "\xC3\xA9", nullptr},
        {"hibc", "a1b2", "a1b2"},
        {"hibc", "A_1", nullptr},
        {"codabar", "A1234B", "A1234B"},
        {"codabar", "a1234b", nullptr},  // Codabar keeps case: start and stop must be upper case
        {"codabar a/f", "0-9.$/+:", "0-9.$/+:"},
        {"ean 13", "12345", "123450000000"},
        {"ean 13", "12345678901234", "123456789012"},
        {"ean/jan-13", "12345678901x", nullptr},
        {"ean 8", "1234a67", nullptr},      // a letter still fails after the length step
        {"ean 8", "12345678a", "1234567"},  // what is cut off is not checked
        {"upc a", "", "00000000000"},
        {"upce", "123", "12300000000"},
        {"upce2", "1", "1000000000000"},
        {"ean/upc ext5", "1234567890123456789", "1234567890123456"},
        {"interleaved 2 of 5", "0123456789", "0123456789"},
        {"interleaved 2-of-5", "12 34", nullptr},
        {"msi plessey", "12a", nullptr},
        {"postnet", "", ""},
        {"fim", "A", nullptr},
        {"fim", "", nullptr},
        {"code 128 b", "any \x01 bytes &amp; more", "any \x01 bytes & more"},
        {"qrcode", "https://example.invalid/?a=1&amp;b=2", "https://example.invalid/?a=1&b=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " / " + c.data);
        // Each row is parsed on its own, so a refusal in one row cannot affect the next.
        const auto parsed = ParseElement(Barcode(c.type, c.data));
        const ZdmBarcode* barcode = As<ZdmBarcode>(parsed);
        // Compares acceptance with the expectation. Being an ASSERT, a mismatch ends the whole
        // test right here, before GetData could be called through a null pointer.
        ASSERT_EQ(barcode != nullptr, c.stored != nullptr);
        if (barcode) {
            // The stored data is after entity decoding and the length step. Code 39 data is
            // checked as if upper-cased but kept exactly as written.
            EXPECT_EQ(barcode->GetData(), c.stored);
        }
    }
}

// Several spellings map to one ZdmBarcodes value. A drawing name or number can also be shared
// between values: "upc e" reports the UPCA drawing, ext2 and ext5 share number 2, and "pdf 417"
// and "micro pdf 417" share 16.
TEST(ZdmBarcodeTest, EveryKeywordAndItsDrawingType) {
    const struct {
        const char* keyword;
        ZdmBarcodes type;
        const char* drawingName;
        int drawingNumber;
    } cases[] = {
        {"code 39", ZdmBarcodes::Code39, "Code 39", 5},
        {"code 49", ZdmBarcodes::Code49, "Code 49", 53},
        {"code 93", ZdmBarcodes::Code93, "Code 93", 12},
        {"code 16k", ZdmBarcodes::Code16K, "Code 16K", 52},
        {"code 128 a", ZdmBarcodes::Code128, "Code 128 Auto", 8},
        {"code 128 b", ZdmBarcodes::Code128, "Code 128 Auto", 8},
        {"code 128 c", ZdmBarcodes::Code128, "Code 128 Auto", 8},
        {"code 128 auto", ZdmBarcodes::Code128, "Code 128 Auto", 8},
        {"codabar a/f", ZdmBarcodes::Codabar, "Codabar", 9},
        {"codabar", ZdmBarcodes::Codabar, "Codabar", 9},
        {"ean 8", ZdmBarcodes::Ean8, "EAN/JAN-8", 4},
        {"ean/jan-8", ZdmBarcodes::Ean8, "EAN/JAN-8", 4},
        {"jan 8", ZdmBarcodes::Ean8, "EAN/JAN-8", 4},
        {"ean 13", ZdmBarcodes::Ean13, "EAN/JAN-13", 3},
        {"ean/jan-13", ZdmBarcodes::Ean13, "EAN/JAN-13", 3},
        {"jan 13", ZdmBarcodes::Ean13, "EAN/JAN-13", 3},
        {"ean 128", ZdmBarcodes::Ean128, "UCC128", 14},
        {"ean/ucc 128", ZdmBarcodes::Ean128, "UCC128", 14},
        {"ean/upc ext2", ZdmBarcodes::UpcExt2, "UPCE2", 2},
        {"upc e ext2", ZdmBarcodes::UpcExt2, "UPCE2", 2},
        {"upce2", ZdmBarcodes::UpcExt2, "UPCE2", 2},
        {"ean/upc ext5", ZdmBarcodes::UpcExt5, "UPCE5", 2},
        {"upc e ext5", ZdmBarcodes::UpcExt5, "UPCE5", 2},
        {"upce5", ZdmBarcodes::UpcExt5, "UPCE5", 2},
        {"hibc", ZdmBarcodes::Hibc, "HIBC", 15},
        {"interleaved 2 of 5", ZdmBarcodes::Interleaved2Of5, "Interleaved 2-of-5", 7},
        {"interleaved 2-of-5", ZdmBarcodes::Interleaved2Of5, "Interleaved 2-of-5", 7},
        {"msi plessey", ZdmBarcodes::MsiPlessey, "MSI Plessey", 11},
        {"upc a", ZdmBarcodes::UpcA, "UPCA", 1},
        {"upca", ZdmBarcodes::UpcA, "UPCA", 1},
        {"upc e", ZdmBarcodes::UpcE, "UPCA", 1},
        {"upce", ZdmBarcodes::UpcE, "UPCA", 1},
        {"postnet", ZdmBarcodes::Postnet, "Postnet", 29},
        {"aztec", ZdmBarcodes::Aztec, "Aztec", 30},
        {"datamatrix", ZdmBarcodes::DataMatrix, "Datamatrix", 28},
        {"pdf 417", ZdmBarcodes::Pdf417, "PDF 417", 16},
        {"micro pdf 417", ZdmBarcodes::MicroPdf417, "Micro 417", 16},
        {"micro 417", ZdmBarcodes::MicroPdf417, "Micro 417", 16},
        {"ups maxicode", ZdmBarcodes::UpsMaxicode, "Maxicode", 27},
        {"qr-code", ZdmBarcodes::QrCode, "QRCode", 54},
        {"qrcode", ZdmBarcodes::QrCode, "QRCode", 54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        // Empty data is used so that only the keyword decides acceptance; each type listed here
        // accepts empty data.
        const auto parsed = ParseElement(Barcode(c.keyword, ""));
        const ZdmBarcode* barcode = As<ZdmBarcode>(parsed);
        ASSERT_NE(barcode, nullptr);
        EXPECT_EQ(barcode->GetType(), c.type);
        EXPECT_EQ(barcode->GetDrawingTypeName(), c.drawingName);
        EXPECT_EQ(barcode->GetDrawingTypeNumber(), c.drawingNumber);
    }
    // Keywords match exactly, so a capital letter, a missing space or "code 128" without its
    // a/b/c/auto suffix is refused. "fim" is refused as well, because its data check fails even
    // for empty data.
    for (const char* refused : {"Code 39", "code39", "code 128", "qr code", "fim"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(ParseElement(Barcode(refused, "")).element, nullptr);
    }
}

// The barcode is built directly rather than parsed. For Fim, ResolveDrawingType leaves the name
// empty and the number 0, and ValidateData reports false, which matches the fim rows in
// DataRulesPerType.
TEST(ZdmBarcodeTest, ResolveDrawingTypeLeavesFimUnset) {
    ZdmBarcode barcode;
    barcode.ResolveDrawingType(ZdmBarcodes::Fim);
    EXPECT_EQ(barcode.GetDrawingTypeName(), "");
    EXPECT_EQ(barcode.GetDrawingTypeNumber(), 0);
    EXPECT_FALSE(barcode.ValidateData(ZdmBarcodes::Fim));
}

// The first block parses only the required attributes and reads the defaults. The default density
// of 10 is also the lowest value accepted, since 9 is refused in RefusedElements. The second block
// sets every optional attribute at once.
TEST(ZdmBarcodeTest, AttributesAndDefaults) {
    {
        const auto parsed = ParseElement(Barcode("code 39", "A"));
        const ZdmBarcode* barcode = As<ZdmBarcode>(parsed);
        ASSERT_NE(barcode, nullptr);
        EXPECT_EQ(barcode->GetRotation(), 0);
        EXPECT_FALSE(barcode->GetHumanReadable());
        EXPECT_EQ(barcode->GetHumanReadableLocation(), ZdmHumanReadableLocation::Bottom);
        EXPECT_EQ(barcode->GetDensity(), 10);
        EXPECT_EQ(barcode->GetRatio(), ZdmBarcodeRatio::ThreeToOne);
        EXPECT_FALSE(barcode->GetCheckCharacter());
    }
    // The extra attributes start with a space because Barcode appends them directly after the
    // type's closing quote.
    const auto parsed = ParseElement(Barcode(
        "ean 13", "1",
        R"( rotation="90" human-readable="true" human-readable-location="top" density="85" ratio="2:1" check-character="true")"));
    const ZdmBarcode* barcode = As<ZdmBarcode>(parsed);
    ASSERT_NE(barcode, nullptr);
    // Position and height come back as doubles parsed from the strings "1", "2" and "3".
    EXPECT_EQ(barcode->GetPositionX(), 1.0);
    EXPECT_EQ(barcode->GetPositionY(), 2.0);
    EXPECT_EQ(barcode->GetHeight(), 3.0);
    EXPECT_EQ(barcode->GetRotation(), 90);
    EXPECT_TRUE(barcode->GetHumanReadable());
    EXPECT_EQ(barcode->GetHumanReadableLocation(), ZdmHumanReadableLocation::Top);
    EXPECT_EQ(barcode->GetDensity(), 85);
    EXPECT_EQ(barcode->GetRatio(), ZdmBarcodeRatio::TwoToOne);
    EXPECT_TRUE(barcode->GetCheckCharacter());
}

// The refused cases show these rules: density must lie within 10..90, ratio must be a known
// keyword, and height and type are required. There must be exactly one datasource holding a
// static-text with a value, and no other child element or text may sit beside it.
TEST(ZdmBarcodeTest, RefusedElements) {
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"density below 10", Barcode("code 39", "A", R"( density="9")")},
        {"density above 90", Barcode("code 39", "A", R"( density="91")")},
        {"unknown ratio", Barcode("code 39", "A", R"( ratio="4:1")")},
        {"missing height",
         R"(<barcode position-x="1" position-y="2" type="aztec"><datasource><static-text value="A"/></datasource></barcode>)"},
        {"missing type",
         R"(<barcode position-x="1" position-y="2" height="3"><datasource><static-text value="A"/></datasource></barcode>)"},
        {"no datasource", R"(<barcode position-x="1" position-y="2" height="3" type="aztec"/>)"},
        {"static-text without value",
         R"(<barcode position-x="1" position-y="2" height="3" type="aztec"><datasource><static-text/></datasource></barcode>)"},
        {"two datasources",
         R"(<barcode position-x="1" position-y="2" height="3" type="aztec"><datasource><static-text value="A"/></datasource><datasource/></barcode>)"},
        {"another child",
         R"(<barcode position-x="1" position-y="2" height="3" type="aztec"><datasource><static-text value="A"/></datasource><text-sizing/></barcode>)"},
        {"text beside the datasource",
         R"(<barcode position-x="1" position-y="2" height="3" type="aztec">A<datasource><static-text value="A"/></datasource></barcode>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refusal shows up as a null element in the parse result.
        EXPECT_EQ(ParseElement(c.xml).element, nullptr);
    }
}

}  // namespace
}  // namespace glyphcast
