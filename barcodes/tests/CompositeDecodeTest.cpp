// The GS1 composite symbols through the exported interface: the linear part drawn at 300 dpi in every
// orientation and read back by zxing-cpp and zbar with the component above it, and nothing drawn on
// error. Their ink inside the measured size: DataBarDrawing in barcodes_databar_interface_tests.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/tests/oracle/Decoders.h"
#include "barcodes/tests/oracle/SymbolImage.h"
#include "platform/gdi/RecordingDeviceContext.h"

using namespace barcodes::testing;

namespace {

struct DecodeCase {
    int variant;
    std::u16string data;
    int addOn;
    Family family;
    std::string expected;  // the linear part as the readers give it
};

// What a reader gives without the symbology's marks: zxing-cpp may bracket the AIs, and a GS1-128
// may come with the GS after a variable-length field or without it.
std::string Plain(std::string s) {
    std::string out;
    for (char ch : s)
        if (ch != '(' && ch != ')' && ch != '\x1d') out += ch;
    return out;
}

TEST(CompositeDecode, ReadersGetTheLinearPartInEveryOrientation) {
    const DecodeCase cases[] = {
        {'!', u"0103312345678903|10ABC", 0, Family::Code128, "0103312345678903"},
        {'C', u"0103312345678903#10AB12|91" + std::u16string(60, u'X'), 0, Family::Code128,
         "0103312345678903"
         "10AB12"},
        {'"', u"0103312345678903|10ABC", 0, Family::Code128, "0103312345678903"},
        {'$', u"123456789012|10ABC", 0, Family::Ean13, "1234567890128"},
        {'%', u"01234567890|10ABC", 0, Family::UpcA, "012345678905"},
        {'#', u"1234567|21XYZ", 0, Family::Ean8, "12345670"},
        {'&', u"01234500006|10ABC", 0, Family::UpcE, "01234565"},
    };
    for (const DecodeCase& k : cases) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE(k.expected + " orientation " + std::to_string(orientation));
            SymbolOptions o;
            o.symbology = 66;
            o.variant = k.variant;
            o.orientation = orientation;
            o.moduleWidth = 3;
            o.addOn = k.addOn;
            const DrawnSymbol drawn = DrawSymbol(o, k.data);
            ASSERT_EQ(drawn.error, 0);
            const std::optional<std::string> zxing = DecodeWithZxing(drawn.image, k.family);
            const std::optional<std::string> zbar = DecodeWithZbar(drawn.image, k.family);
            ASSERT_TRUE(zxing.has_value());
            ASSERT_TRUE(zbar.has_value());
            EXPECT_EQ(Plain(*zxing), k.expected);
            EXPECT_EQ(Plain(*zbar), k.expected);
        }
    }
}

long Create(YBarcodeInterface& api, int variant, int orientation, int placement, int addOn) {
    barcodes::BarcodeOptions o;
    o.symbology = 66;
    o.variant = variant;
    o.orientation = orientation;
    o.moduleWidth = 2;
    o.barHeight = 60;
    o.textPlacement = placement;
    o.fontFace = u"DejaVu Sans";
    o.fontSize = -8;
    o.addOn = addOn;
    o.resolutionX = o.resolutionY = 300;
    return barcodes::CreateBarCode(api, o);
}

// AI 91 with 90 digits, n times with FNC1 between: sound, and more than any component holds at 26.
std::u16string Ai91Again(int n) {
    std::u16string s;
    for (int i = 0; i < n; ++i) s += (i > 0 ? u"#91" : u"91") + std::u16string(90, u'1');
    return s;
}

TEST(CompositeErrors, NothingIsDrawnOnError) {
    const struct {
        int variant;
        std::u16string data;
        long expected;
    } cases[] = {{'!', u"10" + std::u16string(20, u'A') + u"#240" + std::u16string(19, u'A') + u"#22A|21X", -60},
                 {'"', u"10|21X", -64},
                 {'!', u"0103312345678903|" + Ai91Again(26), -62},
                 {'$', u"1234567890128|21X", -60},
                 {'&', u"01234567890|21X", -62}};
    YBarcodeInterface api;
    for (const auto& k : cases) {
        const long handle = Create(api, k.variant, 0, barcodes::kTextBelowCentre, 0);
        gdi::RecordingDeviceContext dc;
        const gdi::DcSnapshot before = dc.snapshot();
        EXPECT_EQ(static_cast<long>(api.GetBarCodeSize(&dc, handle, k.data.c_str(), u"")), k.expected);
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 500, 500, 12, handle, k.data.c_str(), u""), k.expected);
        EXPECT_TRUE(dc.calls().empty());
        EXPECT_TRUE(dc.changesSince(before).empty());
        api.DeleteBarCode(handle);
    }
}

}  // namespace
