// QR Code model 2 through the exported interface: drawn at 300 dpi in the four orientations and read
// by zxing-cpp and zbar; the errors in the order the checks report them; one rectangle a dark module,
// inside the box that measuring and placement give the symbol.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/tests/MatrixTesting.h"
#include "platform/text/Conversions.h"

using namespace barcodes::testing;

namespace {

struct Handle : RecordHandle {
    Handle(int model, int level, int orientation = 0, int moduleWidth = 2) {
        barcodes::BarcodeOptions o;
        o.symbology = 54;
        o.orientation = orientation;
        o.colour = 0x224466;
        o.moduleWidth = moduleWidth;
        o.barHeight = 10;
        o.fontFace = u"";
        o.resolutionX = o.resolutionY = 300;
        o.qrModel = model;
        o.qrLevel = level;
        value = barcodes::CreateBarCode(api, o);
    }
};

}  // namespace

TEST(QrCode, DecodesInEveryOrientation) {
    struct Case {
        std::u16string data;
        int level;  // 0 Q, 1 H, 2 M, 3 L
        std::string decoded;
    };
    std::string long1021;
    for (int i = 0; long1021.size() < 1021; ++i) long1021 += "Label " + std::to_string(i) + "; ";
    long1021.resize(1021);
    const std::string digits(1000, '7');
    const Case cases[] = {
        {u"https://example.com/label/7", 2, "https://example.com/label/7"},
        {u"0123456789", 2, "0123456789"},
        {u"HELLO WORLD", 0, "HELLO WORLD"},
        {u"Order 12345678901234567890 sent", 1, "Order 12345678901234567890 sent"},
        {u"\u65e5\u672c\u8a9e", 2, "\u65e5\u672c\u8a9e"},  // kanji, in kanji mode
        {Latin1Units("Gr\xfc\xdf"
                     "e \xbd"),
         3, "Gr\u00fc\u00dfe \u00bd"},
        {platform::text::toUtf16(long1021), 3, long1021},
        {platform::text::toUtf16(digits), 1, digits},
    };
    for (const Case& k : cases) {
        SymbolOptions o;
        o.symbology = 54;
        o.moduleWidth = 3;
        o.qrModel = barcodes::kQrModel2;
        o.qrLevel = k.level;
        ExpectReadInEveryOrientation(o, k.data, Family::QrCode, k.decoded, true);
    }
}

// Characters up to U+00FF are byte mode's ISO 8859-1, even where two of them look like a Shift JIS
// pair; kanji mode carries kanji only. The readers in people's hands guess Shift JIS for such pairs
// unless the symbol names its character set, so both read it as they do: zxing-cpp guessing, and zbar.
TEST(QrCode, TextReadsBackAsWritten) {
    struct Case {
        std::u16string data;
        std::string decoded;
    };
    const Case cases[] = {
        {u"\u00e9e", "\u00e9e"},  // 0xE9 0x65 is a Shift JIS pair
        {u"\u00e9a", "\u00e9a"},
        {u"\u00e0\u00e9", "\u00e0\u00e9"},
        {u"\u00e1A", "\u00e1A"},
        {u"\u00e9\u00e0\u00e9\u00e0\u00e9\u00e0\u00e9\u00e0", "\u00e9\u00e0\u00e9\u00e0\u00e9\u00e0\u00e9\u00e0"},
        {u"Caf\u00e9 \u65e5\u672c 12345678", "Caf\u00e9 \u65e5\u672c 12345678"},  // bytes, kanji, digits
        {u"\u65e5\u672c Caf\u00e9", "\u65e5\u672c Caf\u00e9"},                    // kanji first
        {u"\u00e9\u65e5\u00e0\u672c\u00e9", "\u00e9\u65e5\u00e0\u672c\u00e9"},    // in turns
        {u"\u3042\u30a2\u6f22\u5b57", "\u3042\u30a2\u6f22\u5b57"},                // kana and kanji
    };
    for (const Case& k : cases) {
        SymbolOptions o;
        o.symbology = 54;
        o.moduleWidth = 3;
        o.qrModel = barcodes::kQrModel2;
        o.qrLevel = barcodes::kQrLevelM;
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE(k.decoded + " orientation " + std::to_string(orientation));
            o.orientation = orientation;
            const DrawnSymbol drawn = DrawSymbol(o, k.data);
            ASSERT_EQ(drawn.error, 0);
            EXPECT_EQ(DecodeWithZxing(drawn.image, Family::QrCode, UnnamedBytes::Guessed),
                      std::optional<std::string>(k.decoded));
            EXPECT_EQ(DecodeWithZbar(drawn.image, Family::QrCode), std::optional<std::string>(k.decoded));
        }
    }
    // Characters that neither byte mode nor kanji mode carries are refused.
    for (const std::u16string& data :
         {std::u16string(u"\u20ac"), std::u16string(u"A\uac00"), std::u16string{0xD83D, 0xDE00}}) {
        Handle h(2, 2);
        h.ExpectResult(data, -9);
    }
}

TEST(QrCode, ErrorsAreReportedInTheOrderOfTheChecks) {
    struct Case {
        const char* what;
        int model, level, orientation, moduleWidth;
        std::u16string data;
        long expected;
    };
    std::u16string manySegments;
    while (manySegments.size() < 1010) manySegments += u"123456789a";
    const Case cases[] = {
        {"model 2", 2, 2, 0, 2, u"QR", 0},
        {"model 1", 1, 1, 0, 2, u"QR", 0},
        {"model 0", 0, 2, 0, 2, u"QR", -9},
        {"model 3", 3, 2, 0, 2, u"QR", -9},
        {"level -1", 2, -1, 0, 2, u"QR", -9},
        {"level 4", 2, 4, 0, 2, u"QR", -9},
        {"orientation 4", 2, 2, 4, 2, u"QR", -11},
        {"empty data", 2, 2, 0, 2, u"", -16},
        {"empty data, level 4", 2, 4, 0, 2, u"", -9},
        {"orientation and level", 2, 4, -1, 2, u"QR", -9},
        {"1021 characters of data", 2, 3, 0, 2, std::u16string(1021, u'x'), 0},
        {"1022 characters of data", 2, 3, 0, 2, std::u16string(1022, u'x'), -9},
        {"more than model 1 holds", 1, 1, 0, 2, std::u16string(300, u'x'), -9},
        {"more than 200 segments", 2, 3, 0, 2, manySegments, -9},
        {"a unit above 0xFF", 2, 2, 0, 2, u"\u20ac", -9},
        {"module width 0", 2, 2, 0, 0, u"QR", -9},
        {"a symbol too wide to report", 2, 3, 0, 700, std::u16string(1000, u'x'), -9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Handle h(k.model, k.level, k.orientation, k.moduleWidth);
        h.ExpectResult(k.data, k.expected);
    }
}

TEST(QrCode, EveryDarkModuleIsOneRectangleInsideThePlacedBox) {
    struct Case {
        int orientation;
        gdi::RECT box;  // a version 1 symbol of 2-dot modules with its outer top-left anchor on (200, 200)
    };
    const Case cases[] = {
        {0, {200, 200, 242, 242}},
        {1, {200, 158, 242, 200}},  // a quarter turn counter-clockwise: the symbol rises from the point
        {2, {158, 158, 200, 200}},
        {3, {158, 200, 200, 242}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("orientation " + std::to_string(k.orientation));
        Handle h(2, 2, k.orientation);
        EXPECT_EQ(h.Size(u"1"), 42 | (42 << 16));
        gdi::RecordingDeviceContext dc;
        const gdi::DcSnapshot before = dc.snapshot();
        ASSERT_EQ(h.api.DrawBarCodeToHDC(&dc, 200, 200, 0, h.value, u"1", nullptr), 0);
        EXPECT_TRUE(dc.changesSince(before).empty());
        const auto fills = dc.callsOf(gdi::RecordedCall::Kind::PatBlt);
        std::set<std::pair<int, int>> modules;
        gdi::RECT bounds = fills.at(0).rect;
        for (const gdi::RecordedCall& f : fills) {
            EXPECT_EQ(f.colour, 0x224466u);
            EXPECT_EQ(f.rect.right - f.rect.left, 2);
            EXPECT_EQ(f.rect.bottom - f.rect.top, 2);
            modules.insert({f.rect.left, f.rect.top});
            bounds = {std::min(bounds.left, f.rect.left), std::min(bounds.top, f.rect.top),
                      std::max(bounds.right, f.rect.right), std::max(bounds.bottom, f.rect.bottom)};
        }
        EXPECT_EQ(modules.size(), fills.size());  // no module painted twice
        EXPECT_EQ(bounds, k.box);                 // the finder patterns reach every edge
    }
}
