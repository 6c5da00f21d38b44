// GS1 DataBar through the exported interface: drawn at 300 dpi in every orientation and read back by
// zxing-cpp and zbar, bad input refused with its code and nothing drawn, every kind's bars inside the
// size that measuring reports, and the placement rule of its own for negative coordinates.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/BarcodeSettings.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/tests/oracle/Decoders.h"
#include "barcodes/tests/oracle/SymbolImage.h"
#include "platform/gdi/RecordingDeviceContext.h"

using barcodes::BarcodeOptions;
using barcodes::BarcodeSettings;
using namespace barcodes::testing;

namespace {

// Modules of 2 dots and bars of 60 at 300 dpi.
BarcodeOptions Options(int symbology, int variant, int orientation) {
    BarcodeOptions o;
    o.symbology = symbology;
    o.variant = variant;
    o.orientation = orientation;
    o.moduleWidth = 2;
    o.barHeight = 60;
    o.fontFace = u"";
    o.resolutionX = o.resolutionY = 300;
    return o;
}

struct DecodeCase {
    int variant;
    std::u16string data;
    Family family;
    std::string expected;  // the element string with its AIs, as the readers give it
    int stackedOption = 22;
    bool zxingReads = true;
    const char* zxingGives = nullptr;  // what zxing-cpp gives when it differs
};

TEST(DataBarDecode, ReadersGetTheElementStringInEveryOrientation) {
    const DecodeCase cases[] = {
        {'E', u"12345", Family::DataBar, "0100000000123457"},
        {'.', u"(01)2001234567890", Family::DataBar, "0120012345678909"},
        {'G', u"9999999999999", Family::DataBar, "0199999999999997"},
        // zxing-cpp reads no Expanded symbol as short as two pairs; zbar does
        {'M', u"0198898765432106", Family::DataBarExpanded, "0198898765432106", 22, false},
        {'M', u"0198898765432106320201234515991231", Family::DataBarExpanded, "0198898765432106320201234515991231"},
        {'1', u"019889876543210610ABC-12#2199", Family::DataBarExpanded,
         "019889876543210610ABC-12\x1d"
         "2199"},
        // the stacked kinds (neither reader knows Limited)
        {'I', u"12345", Family::DataBar, "0100000000123457"},
        {'K', u"2001234567890", Family::DataBar, "0120012345678909"},
        {'M', u"0198898765432106320201234515991231", Family::DataBarExpanded, "0198898765432106320201234515991231", 4},
        {'M', u"0198898765432106320201234515991231", Family::DataBarExpanded, "0198898765432106320201234515991231", 6},
        // last rows read left to right from a space under rows of two and of four pairs
        {'M', u"01906141410000153202000150", Family::DataBarExpanded, "01906141410000153202000150", 4},
        {'M', u"019061414100001510ABCDEFGH", Family::DataBarExpanded, "019061414100001510ABCDEFGH", 8},
        // the linear part of composites
        // zxing-cpp counts the composite's linkage flag into an Omnidirectional number (10^13 more)
        {'F', u"12345|10ABC", Family::DataBar, "0100000000123457", 22, true, "01100000000123456"},
        {'N', u"0198898765432106320201234515991231|10ABC", Family::DataBarExpanded,
         "0198898765432106320201234515991231"},
    };
    for (const DecodeCase& k : cases) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE(k.expected + " orientation " + std::to_string(orientation));
            SymbolOptions o;
            o.symbology = 43;
            o.variant = k.variant;
            o.orientation = orientation;
            o.moduleWidth = 3;
            o.stackedOption = k.stackedOption;
            const DrawnSymbol drawn = DrawSymbol(o, k.data);
            ASSERT_EQ(drawn.error, 0);
            std::optional<std::string> zxing = DecodeWithZxing(drawn.image, k.family);
            std::optional<std::string> zbar = DecodeWithZbar(drawn.image, k.family);
            EXPECT_EQ(zxing.has_value(), k.zxingReads);
            ASSERT_TRUE(zbar.has_value());
            // the readers put the FNC1 after a variable-length field as GS; zxing may bracket AIs
            auto plain = [](std::string s) {
                std::string out;
                for (char ch : s)
                    if (ch != '(' && ch != ')') out += ch;
                return out;
            };
            // zxing-cpp gives an Omnidirectional symbol's GTIN-14 without its AI, and Expanded AIs in brackets
            // without the GS after a variable-length field
            std::string withoutGs = k.expected;
            std::erase(withoutGs, '\x1d');
            if (zxing) {
                EXPECT_EQ((k.family == Family::DataBar ? "01" : "") + plain(*zxing),
                          k.zxingGives != nullptr ? std::string(k.zxingGives) : withoutGs);
            }
            EXPECT_EQ(*zbar, k.expected);
        }
    }
}

struct ErrorCase {
    const char* why;
    std::function<void(BarcodeSettings&)> change;
    const char16_t* data;
    long expected;
};

const std::u16string kLongComposite = u"12345|91" + std::u16string(90, u'A') + u"#92" + std::u16string(90, u'A') +
                                      u"#93" + std::u16string(90, u'A') + u"#94" + std::u16string(90, u'A') + u"#95" +
                                      std::u16string(40, u'A');

TEST(DataBarErrors, BadInputGetsItsCodeAndNothingIsDrawn) {
    const ErrorCase cases[] = {
        {"no data", [](BarcodeSettings&) {}, nullptr, -9},
        {"orientation", [](BarcodeSettings& s) { s.orientation = 4; }, u"12345", -11},
        {"font style", [](BarcodeSettings& s) { s.fontStyle = 4; }, u"12345", -15},
        {"text placement", [](BarcodeSettings& s) { s.textPlacement = 7; }, u"12345", -12},
        {"15 digits", [](BarcodeSettings&) {}, u"123456789012345", -60},
        {"a letter in a GTIN", [](BarcodeSettings&) {}, u"12A45", -62},
        {"unknown variant", [](BarcodeSettings& s) { s.variant = 'Z'; }, u"12345", -62},
        {"Limited from 2", [](BarcodeSettings& s) { s.variant = 'O'; }, u"2000000000000", -62},
        {"Expanded option 3", [](BarcodeSettings& s) { s.variant = 'M', s.stackedOption = 3; }, u"0198898765432106",
         -62},
        {"Expanded option 23", [](BarcodeSettings& s) { s.variant = 'M', s.stackedOption = 23; }, u"0198898765432106",
         -62},
        {"Expanded character outside the GS1 AI set", [](BarcodeSettings& s) { s.variant = 'M'; }, u"10AB~", -63},
        // no element string: nothing a reader would get; an AI without its data, or no AI, is named as such
        {"Expanded empty", [](BarcodeSettings& s) { s.variant = 'M'; }, u"", -62},
        {"Expanded AI alone", [](BarcodeSettings& s) { s.variant = 'M'; }, u"99", -64},
        {"Expanded one digit", [](BarcodeSettings& s) { s.variant = 'M'; }, u"0", -66},
        {"Expanded FNC1 alone", [](BarcodeSettings& s) { s.variant = 'M'; }, u"#", -62},
        {"Expanded AI and FNC1", [](BarcodeSettings& s) { s.variant = 'M'; }, u"99#", -64},
        {"Expanded composite without linear data", [](BarcodeSettings& s) { s.variant = 'N'; }, u"|10ABC", -62},
        {"Expanded too long", [](BarcodeSettings& s) { s.variant = 'M'; },
         u"910123456789012345678901234567890123456789#9201234567890123456789012345678901234567890123", -60},
        {"composite character outside the GS1 AI set", [](BarcodeSettings& s) { s.variant = 'F'; }, u"12345|10AB~",
         -63},
        {"composite no CC-A or CC-B holds", [](BarcodeSettings& s) { s.variant = 'P'; }, kLongComposite.c_str(), -62},
        {"symbol past 16 bits", [](BarcodeSettings& s) { s.moduleWidth = 700; }, u"12345", -9},
    };
    YBarcodeInterface api;
    for (const ErrorCase& k : cases) {
        BarcodeOptions o = Options(43, 'E', 0);
        o.textPlacement = barcodes::kTextBelowCentre;
        o.stackedOption = 22;
        const long handle = barcodes::CreateBarCode(api, o);
        k.change(*reinterpret_cast<BarcodeSettings*>(handle));
        gdi::RecordingDeviceContext dc;
        const gdi::DcSnapshot before = dc.snapshot();
        EXPECT_EQ(static_cast<long>(api.GetBarCodeSize(&dc, handle, k.data, u"")), k.expected) << k.why;
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 500, 500, 12, handle, k.data, u""), k.expected) << k.why;
        EXPECT_TRUE(dc.calls().empty()) << k.why;
        EXPECT_TRUE(dc.changesSince(before).empty()) << k.why;
        api.DeleteBarCode(handle);
    }
}

TEST(DataBarDrawing, EveryKindInksOnlyInsideItsMeasuredSize) {
    const struct {
        int variant;
        const char16_t* data;
        int addOn = 0;
    } kinds[] = {{'E', u"12345"},
                 {'G', u"12345"},
                 {'I', u"12345"},
                 {'K', u"12345"},
                 {'O', u"12345"},
                 {'M', u"019889876543210610ABCDEFGHIJKLMNOPQRST#2112345"},
                 {'F', u"12345|10ABC"},
                 {'H', u"12345|10ABC"},
                 {'J', u"12345|10ABC"},
                 {'L', u"12345|10ABC"},
                 {'P', u"12345|10ABC"},
                 {'N', u"019889876543210610ABCDEFGHIJKLMNOPQRST#2112345|22ABC"},
                 // the GS1-128 and EAN/UPC composites; a short GS1-128 puts the component's offset below 0
                 {'!', u"1012|21X"},
                 {'C', u"0103312345678903|10ABC"},
                 {'"', u"0103312345678903|10ABC"},
                 {'D', u"0103312345678903#10ABCDEFGHIJ|91ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
                 {'#', u"1234567|21X"},
                 {'#', u"123456712|21X", 2},
                 {'$', u"12345678901212345|21X", 5},
                 {'%', u"01234567890|21X"},
                 {'&', u"0123450000612345|21X", 5}};
    YBarcodeInterface api;
    for (const auto& k : kinds) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            for (int placement : {0, 2, 5}) {
                BarcodeOptions o = Options(43, k.variant, orientation);
                o.textPlacement = placement;
                o.fontFace = u"DejaVu Sans";
                o.fontSize = -8;
                o.addOn = k.addOn;
                o.stackedOption = 4;
                const long handle = barcodes::CreateBarCode(api, o);
                gdi::RecordingDeviceContext dc;
                const unsigned long size = api.GetBarCodeSize(&dc, handle, k.data, u"");
                ASSERT_LT(static_cast<long>(size), 0x7FFFFFFF);
                const int along = static_cast<int>(size & 0xFFFF), across = static_cast<int>(size >> 16);
                const bool turned = orientation % 2 == 1;
                const int w = turned ? across : along, h = turned ? along : across;
                ASSERT_EQ(api.DrawBarCodeToHDC(&dc, 1000, 1000, 0, handle, k.data, u""), 0);
                // anchor 0 puts the outer corner that comes first in reading order on (1000, 1000)
                const int left = orientation == 0 || orientation == 1 ? 1000 : 1000 - w;
                const int top = orientation == 0 || orientation == 3 ? 1000 : 1000 - h;
                int bars = 0;
                for (const auto& call : dc.callsOf(gdi::RecordedCall::Kind::PatBlt)) {
                    ++bars;
                    EXPECT_GE(call.rect.left, left);
                    EXPECT_GE(call.rect.top, top);
                    EXPECT_LE(call.rect.right, left + w);
                    EXPECT_LE(call.rect.bottom, top + h);
                }
                EXPECT_GT(bars, 20);
                api.DeleteBarCode(handle);
            }
        }
    }
}

TEST(DataBarPlacement, HalfTurnKeepsNegativeCoordinatesOtherSymbolsDoNot) {
    YBarcodeInterface api;
    BarcodeOptions databarOptions = Options(43, 'E', 2);
    databarOptions.stackedOption = 22;
    const long databar = barcodes::CreateBarCode(api, databarOptions);
    const long code128 = barcodes::CreateBarCode(api, Options(8, 0, 2));
    // anchor 0 in a half turn puts the symbol's origin on (-5, -5), the symbol reaching left and up from it
    gdi::RecordingDeviceContext a, b;
    ASSERT_EQ(api.DrawBarCodeToHDC(&a, -5, -5, 0, databar, u"12345", u""), 0);
    ASSERT_EQ(api.DrawBarCodeToHDC(&b, -5, -5, 0, code128, u"12345", u""), 0);
    auto rightmost = [](const gdi::RecordingDeviceContext& dc) {
        int right = -(1 << 30);
        for (const auto& call : dc.callsOf(gdi::RecordedCall::Kind::PatBlt)) right = std::max(right, call.rect.right);
        return right;
    };
    EXPECT_EQ(rightmost(a), -5 - 6 * 2);  // kept where it was put: the first bar is 6 modules in
    EXPECT_EQ(rightmost(b), 0);           // moved to the device's origin
    api.DeleteBarCode(databar);
    api.DeleteBarCode(code128);
}

}  // namespace
