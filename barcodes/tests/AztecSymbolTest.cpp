// Aztec Code through the exported interface and the C entry: drawn at 300 dpi in every orientation
// and read back by zxing-cpp, the entry's contract, the errors, and the module rectangles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/aztec/Aztec.h"
#include "barcodes/tests/AztecOracle.h"
#include "platform/gdi/RecordingDeviceContext.h"

using namespace barcodes::testing;

namespace {

std::u16string Units(const std::string& bytes) {
    std::u16string units;
    for (unsigned char b : bytes) units += static_cast<char16_t>(b);
    return units;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string AllBytes() {
    std::string bytes;
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

struct Entry {
    int result = -1;
    int rows = -1;
    int columns = -1;
    std::vector<unsigned char> matrix = std::vector<unsigned char>(8000, 0xEE);
};

Entry Encode(const std::u16string& text, int option = 0) {
    Entry e;
    e.result = Aztec(text.c_str(), e.matrix.data(), 300, 300, &e.rows, &e.columns, option);
    return e;
}

long CreateAztec(YBarcodeInterface& api, int orientation, int moduleWidth, int option = 0) {
    barcodes::BarcodeOptions o;
    o.symbology = 30;
    o.orientation = orientation;
    o.moduleWidth = moduleWidth;
    o.encoderOption = option;
    o.resolutionX = o.resolutionY = 300;
    return barcodes::CreateBarCode(api, o);
}

}  // namespace

TEST(AztecDecode, EveryModeAndSizeReadsBackInEveryOrientation) {
    const std::string cases[] = {
        "A",
        "Hello, World!",                                             // Upper, Lower, Punct shifts and a pair
        "abc DEF 123.45, x: y\r\nz",                                 // all four pairs
        "@\\^_`|~\x7f\x01\x1b",                                      // Mixed
        "!\"#$%&'()*+,-./:;<=>?[]{}",                                // Punct latch
        "0123456789 0123456789,0123.",                               // Digit
        "\x80\xff\xe9t\xe9 " + std::string(31, '\xc4'),              // binary runs, 31 bytes the short form
        std::string(40, '\xa0') + "end",                             // 32 bytes and more: the long form
        Repeat("The quick brown fox jumps over the lazy dog. ", 6),  // full, 8-bit codewords
        Repeat("0123456789", 60),                                    // full, 10-bit codewords and reference lines
        AllBytes(),
    };
    for (const std::string& text : cases) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE("\"" + text.substr(0, 40) + "\" orientation " + std::to_string(orientation));
            SymbolOptions o;
            o.symbology = 30;
            o.orientation = orientation;
            o.moduleWidth = 3;
            const DrawnSymbol drawn = DrawSymbol(o, Units(text));
            ASSERT_EQ(drawn.error, 0);
            const auto reading = ReadMatrixSymbol(drawn.image, MatrixFamily::Aztec);
            ASSERT_TRUE(reading.has_value());
            EXPECT_EQ(std::string(reading->bytes.begin(), reading->bytes.end()), text);
            EXPECT_FALSE(reading->readerInit);
        }
    }
}

TEST(AztecDecode, LargestSymbolsAndReaderInitialisation) {
    struct Case {
        std::string text;
        int option;
        int size;
    } cases[] = {
        {Repeat("9", 3835), 0, 151},          // 32 layers, 12-bit codewords
        {Repeat("Aztec ", 40), 0, 0},         // 23 layers or fewer
        {"PROGRAM", 1, 15},                   // compact, one layer
        {Repeat("PROGRAMMING ", 4), 1, 0},    // full
        {Repeat("reader init ", 100), 1, 0},  // near the 22 layers a reader-initialisation symbol may have
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20) + " option " + std::to_string(c.option));
        const Entry e = Encode(Units(c.text), c.option);
        ASSERT_EQ(e.result, 0);
        if (c.size != 0) {
            EXPECT_EQ(e.rows, c.size);
        }
        const auto reading = ReadMatrixSymbol(RasterOfMatrix(e.matrix.data(), e.rows, e.columns), MatrixFamily::Aztec);
        ASSERT_TRUE(reading.has_value());
        EXPECT_EQ(std::string(reading->bytes.begin(), reading->bytes.end()), c.text);
        EXPECT_EQ(reading->readerInit, c.option != 0);
    }
}

TEST(AztecEntry, WritesTheMatrixTwiceOverAndCountsOnlyOnSuccess) {
    const Entry e = Encode(u"AZTEC");
    ASSERT_EQ(e.result, 0);
    ASSERT_EQ(e.rows, 15);
    ASSERT_EQ(e.columns, 15);
    const int bytes = 15 * 2;  // 15 rows of 2 bytes
    for (int i = bytes; i < 2 * bytes; ++i) EXPECT_EQ(e.matrix[i], 0) << i;
    EXPECT_EQ(e.matrix[2 * bytes], 0xEE);  // nothing beyond
    // The centre module of the bull's-eye is dark: row 7, column 7.
    EXPECT_TRUE(e.matrix[7 * 2] & 0x01);

    struct Failure {
        const char* why;
        std::u16string text;
        int option;
    } failures[] = {
        {"empty", u"", 0},
        {"a unit above U+00FF first", u"\u0100ABC", 0},
        {"too long for 32 layers", Units(Repeat("9", 3900)), 0},
        {"too long for 22 layers with reader initialisation", Units(Repeat("reader init ", 200)), 1},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.why);
        const Entry bad = Encode(f.text, f.option);
        EXPECT_EQ(bad.result, 1);
        EXPECT_EQ(bad.rows, 0);
        EXPECT_EQ(bad.columns, 0);
    }
    int rows = -1, columns = -1;
    EXPECT_EQ(Aztec(u"A", nullptr, 0, 0, &rows, &columns, 0), 1);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(Aztec(nullptr, std::vector<unsigned char>(100).data(), 0, 0, &rows, &columns, 0), 1);
}

TEST(AztecInterface, ErrorsAndSizes) {
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    struct Case {
        const char* why;
        int orientation;
        int moduleWidth;
        std::u16string data;
        long expected;
    } cases[] = {
        {"15 x 15 modules of 4 dots", 0, 4, u"AZTEC", 60 | (60 << 16)},
        {"turned, the same size", 1, 4, u"AZTEC", 60 | (60 << 16)},
        {"orientation", 4, 4, u"AZTEC", -11},
        {"orientation before empty data", -1, 4, u"", -11},
        {"empty data", 0, 4, u"", -16},
        {"data that cannot be encoded", 0, 4, Units(Repeat("9", 3900)), -9},
        {"module width 0", 0, 0, u"AZTEC", -9},
        {"too large to report", 0, 5000, u"AZTEC", -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const long handle = CreateAztec(api, c.orientation, c.moduleWidth);
        EXPECT_EQ(static_cast<long>(api.GetBarCodeSize(&dc, handle, c.data.c_str(), nullptr)), c.expected);
        const int drawn = api.DrawBarCodeToHDC(&dc, 100, 100, 0, handle, c.data.c_str(), nullptr);
        EXPECT_EQ(drawn, c.expected < 0 ? c.expected : 0);
        if (c.expected < 0) {
            EXPECT_TRUE(dc.calls().empty());
        }
        dc.clear();
        api.DeleteBarCode(handle);
    }
}

TEST(AztecInterface, ModulesAreTurnedWithTheSymbol) {
    // The module of row 7, column 7 (the centre) and of row 0, column 0 (light in every symbol: the
    // outer layer's first bit is a pad bit) compared through the orientation rule: with origin
    // (x0, y0) and module m, row r and column c cover, by orientation, left/top
    // 0 (x0 + c m, y0 + r m), 1 (x0 + r m, y0 - (c + 1) m), 2 (x0 - (c + 1) m, y0 - (r + 1) m),
    // 3 (x0 - (r + 1) m, y0 + c m).
    const Entry e = Encode(u"AZTEC");
    int dark = 0;
    for (int i = 0; i < 30; ++i) dark += __builtin_popcount(e.matrix[i]);
    YBarcodeInterface api;
    const int m = 4, x0 = 500, y0 = 500;
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        gdi::RecordingDeviceContext dc;
        const gdi::DcSnapshot before = dc.snapshot();
        const long handle = CreateAztec(api, orientation, m);
        // Anchor 1: the symbol's own top-left corner (no margins) on the point, in the symbol's frame.
        ASSERT_EQ(api.DrawBarCodeToHDC(&dc, x0, y0, 1, handle, u"AZTEC", nullptr), 0);
        api.DeleteBarCode(handle);
        EXPECT_TRUE(dc.changesSince(before).empty());
        const auto rects = dc.callsOf(gdi::RecordedCall::Kind::PatBlt);
        EXPECT_EQ(static_cast<int>(rects.size()), dark);
        const int r = 7, c = 7;
        gdi::RECT want;
        switch (orientation) {
            case 0:
                want = {x0 + c * m, y0 + r * m, x0 + (c + 1) * m, y0 + (r + 1) * m};
                break;
            case 1:
                want = {x0 + r * m, y0 - (c + 1) * m, x0 + (r + 1) * m, y0 - c * m};
                break;
            case 2:
                want = {x0 - (c + 1) * m, y0 - (r + 1) * m, x0 - c * m, y0 - r * m};
                break;
            default:
                want = {x0 - (r + 1) * m, y0 + c * m, x0 - r * m, y0 + (c + 1) * m};
                break;
        }
        bool found = false;
        for (const auto& call : rects) {
            found |= call.rect.left == want.left && call.rect.top == want.top && call.rect.right == want.right &&
                     call.rect.bottom == want.bottom;
            EXPECT_EQ(call.rop, gdi::PATCOPY);
        }
        EXPECT_TRUE(found);
    }
}
