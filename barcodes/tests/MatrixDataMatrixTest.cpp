// Data Matrix ECC 200 through the exported interface: drawn at 300 dpi in the four orientations and
// read by zxing-cpp, the symbol sizes chosen for requested rows and columns, the errors in the order the
// checks report them, and the drawing on the device context.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/tests/MatrixTesting.h"
#include "platform/text/Conversions.h"

using namespace barcodes::testing;

namespace {

// Creates a record for a symbology (28 unless given) at 300 dpi with the requested rows and
// columns, keeping the handle in `value`. RecordHandle deletes it at scope end. Rows and columns
// of 0 leave the symbol size to the library.
struct Handle : RecordHandle {
    explicit Handle(int symbology = 28, int moduleWidth = 3, int orientation = 0, int rows = 0, int columns = 0) {
        barcodes::BarcodeOptions o;
        o.symbology = symbology;
        o.orientation = orientation;
        o.moduleWidth = moduleWidth;
        o.barHeight = 40;
        o.fontFace = u"";
        o.rows = rows;
        o.columns = columns;
        o.resolutionX = o.resolutionY = 300;
        value = barcodes::CreateBarCode(api, o);
    }
};

}  // namespace

// Each case is drawn in all four orientations, and zxing-cpp must read back exactly the UTF-8
// given as `decoded`.
TEST(DataMatrix, DecodesInEveryOrientation) {
    struct Case {
        int symbology;
        std::u16string data;
        int rows, columns;
        std::string decoded;  // UTF-8 of what was encoded
    };
    // Appends "Label N; " pieces until at least 500 bytes, then cuts to 500. Being all ASCII, it
    // has the same length in UTF-8 and UTF-16.
    const std::string long500 = [] {
        std::string s;
        for (int i = 0; s.size() < 500; ++i) s += "Label " + std::to_string(i) + "; ";
        return s.substr(0, 500);
    }();
    // The Latin1Units row passes each byte as one unit, including 0x01 and 0x7F, and expects the
    // same code points back as UTF-8. The 83 row is read as Data Matrix too.
    const Case cases[] = {
        {28, u"A", 0, 0, "A"},
        {28, u"Glyphcast DM", 0, 0, "Glyphcast DM"},
        {83, u"0123456789012345678901234567890123456789", 0, 0, "0123456789012345678901234567890123456789"},
        {28,
         Latin1Units("Gr\xFC\xDF"
                     "e \xBD caf\xE9 \x01\x7F"),
         0, 0, "Gr\u00FC\u00DFe \u00BD caf\u00E9 \x01\x7F"},
        {28, u"RECTANGLE 16 X 48", 16, 48, "RECTANGLE 16 X 48"},
        {28, u"rows only", 24, 0, "rows only"},
        {28, platform::text::toUtf16(long500), 0, 0, long500},
    };
    for (const Case& k : cases) {
        SymbolOptions o;
        o.symbology = k.symbology;
        o.rows = k.rows;
        o.columns = k.columns;
        // Module width is left at the SymbolOptions default.
        ExpectReadInEveryOrientation(o, k.data, Family::DataMatrix, k.decoded);
    }
}

// Fills each ECC 200 size exactly to its data capacity and checks the measured size. It then
// checks that the drawn symbol reads back.
TEST(DataMatrix, EverySizeFilledToCapacityIsRead) {
    struct Size {
        int rows, columns, dataCodewords;
    };
    // Every ECC 200 symbol; 144 x 144 has blocks of two lengths.
    const Size sizes[] = {
        {10, 10, 3},   {12, 12, 5},   {14, 14, 8},     {16, 16, 12},     {18, 18, 18},     {20, 20, 22},
        {22, 22, 30},  {24, 24, 36},  {26, 26, 44},    {32, 32, 62},     {36, 36, 86},     {40, 40, 114},
        {44, 44, 144}, {48, 48, 174}, {52, 52, 204},   {64, 64, 280},    {72, 72, 368},    {80, 80, 456},
        {88, 88, 576}, {96, 96, 696}, {104, 104, 816}, {120, 120, 1050}, {132, 132, 1304}, {144, 144, 1558},
        {8, 18, 5},    {8, 32, 10},   {12, 26, 16},    {12, 36, 22},     {16, 36, 32},     {16, 48, 49},
    };
    for (const Size& k : sizes) {
        SCOPED_TRACE(std::to_string(k.rows) + " x " + std::to_string(k.columns));
        std::string data;
        // Upper-case letters cycle A to Z, one ASCII codeword each, so the data fills the size
        // exactly. For example, 10 x 10 gets "ABC".
        for (int i = 0; i < k.dataCodewords; ++i) data += static_cast<char>('A' + i % 26);  // a codeword each
        SymbolOptions o;
        o.rows = k.rows;
        o.columns = k.columns;
        o.symbology = 28;
        o.moduleWidth = 3;
        // Measured through a record of its own; DrawSymbol below draws from `o` separately.
        Handle h(28, 3, 0, k.rows, k.columns);
        const long size = h.Size(platform::text::toUtf16(data));
        // Height in the high 16 bits, width in the low. For example, 8 x 18 at width 3 gives (24
        // << 16) | 54.
        ASSERT_EQ(size, (static_cast<long>(k.rows) * 3 << 16) | (k.columns * 3));
        const DrawnSymbol drawn = DrawSymbol(o, platform::text::toUtf16(data));
        ASSERT_EQ(drawn.error, 0);
        EXPECT_EQ(DecodeWithZxing(drawn.image, Family::DataMatrix), std::optional<std::string>(data));
    }
}

TEST(DataMatrix, TheSymbolIsItsModulesTimesTheModuleWidth) {
    struct Case {
        std::u16string data;
        int moduleWidth, rows, columns;
        int symbolRows, symbolColumns;
    };
    // 20 codewords: letters of both cases in turn stay in ASCII.
    std::u16string twenty;
    // Twenty characters, "xY" ten times. At 20 codewords, 18 x 18 (18) is too small and 20 x 20
    // (22) fits. With 12 rows, 12 x 26 (16) is too small and 12 x 36 (22) fits. With 26 columns,
    // 12 x 26 fails and 26 x 26 is chosen.
    for (int i = 0; i < 10; ++i) twenty += u"xY";
    const Case cases[] = {
        {u"A", 3, 0, 0, 10, 10},                                // the smallest square
        {u"A", 7, 0, 0, 10, 10},    {twenty, 2, 0, 0, 20, 20},  // the smallest square that holds them
        {u"A", 2, 16, 48, 16, 48},                              // exactly the size asked for
        {u"A", 2, 12, 0, 12, 12},                               // the smallest of 12 rows
        {twenty, 2, 12, 0, 12, 36},                             // the smallest of 12 rows that holds the data
        {u"A", 2, 0, 36, 12, 36},                               // the smallest of 36 columns, rectangles included
        {twenty, 2, 0, 26, 26, 26},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(platform::text::toUtf8(k.data) + " rows " + std::to_string(k.rows) + " columns " +
                     std::to_string(k.columns));
        Handle h(28, k.moduleWidth, 0, k.rows, k.columns);
        const long size = h.Size(k.data);
        ASSERT_GT(size, 0);
        // For example, the twenty characters with 12 rows give 36 * 2 = 72 dots wide and 12 * 2 =
        // 24 high.
        EXPECT_EQ(size & 0xFFFF, k.symbolColumns * k.moduleWidth);
        EXPECT_EQ(size >> 16, k.symbolRows * k.moduleWidth);
    }
}

// Format, parameter and ECC selectors are written into the record after creation. The table shows
// their ranges and order: format 0 and 15 give -40, parameter 0 and 16 give -41, ECC 13 and -1
// give -30. When several are bad, the later check's code wins. Orientation is checked before
// format, and empty data and over-long data replace a selector error.
TEST(DataMatrix, ErrorsAreReportedInTheOrderOfTheChecks) {
    struct Case {
        const char* what;
        int format, parameter, ecc;
        int orientation, moduleWidth, rows, columns;
        std::u16string data;
        long expected;
    };
    // The largest symbol holds 1558 codewords of two digits each, 3116 digits, so 3117 cannot fit.
    const std::u16string tooLong(3117, u'7');  // one digit more than the largest symbol holds
    const Case cases[] = {
        {"defaults", 6, 1, 26, 0, 3, 0, 0, u"OK", 0},
        {"every valid selector", 14, 15, 0, 0, 3, 0, 0, u"OK", 0},
        {"format 0", 0, 1, 26, 0, 3, 0, 0, u"OK", -40},
        {"format 15", 15, 1, 26, 0, 3, 0, 0, u"OK", -40},
        {"parameter 0", 6, 0, 26, 0, 3, 0, 0, u"OK", -41},
        {"parameter 16", 6, 16, 26, 0, 3, 0, 0, u"OK", -41},
        {"ecc 13", 6, 1, 13, 0, 3, 0, 0, u"OK", -30},
        {"ecc -1", 6, 1, -1, 0, 3, 0, 0, u"OK", -30},
        {"format and parameter: the later check", 0, 0, 26, 0, 3, 0, 0, u"OK", -41},
        {"all three selectors", 0, 0, 13, 0, 3, 0, 0, u"OK", -30},
        {"orientation 4", 6, 1, 26, 4, 3, 0, 0, u"OK", -11},
        {"orientation and format", 0, 1, 26, -1, 3, 0, 0, u"OK", -40},
        {"empty data replaces a selector error", 0, 1, 26, 0, 3, 0, 0, u"", -16},
        {"data too long for any symbol", 6, 1, 26, 0, 3, 0, 0, tooLong, -44},
        {"data too long for the size asked for", 0, 1, 26, 0, 3, 10, 10, u"ABCDEFGHIJ", -44},
        {"no symbol of that size", 6, 1, 26, 0, 3, 11, 11, u"OK", -9},
        {"a unit above 0xFF", 6, 1, 26, 0, 3, 0, 0, u"A\u0141B", -9},
        {"a unit whose low byte is 0", 6, 1, 26, 0, 3, 0, 0, u"A\u0100B", -9},
        {"module width 0", 6, 1, 26, 0, 0, 0, 0, u"OK", -9},
        {"a symbol too wide to report", 6, 1, 26, 0, 7000, 0, 0, u"OK", -9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Handle h(28, k.moduleWidth, k.orientation, k.rows, k.columns);
        // Set after CreateBarCode so that they override what creation stored.
        h.record().dataMatrixFormat = k.format;
        h.record().dataMatrixParameter = k.parameter;
        h.record().dataMatrixEcc = k.ecc;
        // Measuring and drawing must both give the code, and drawing must record no call on an
        // error.
        h.ExpectResult(k.data, k.expected);
    }
}

TEST(DataMatrix, DarkRunsArePaintedOneRowAtATimeAndTheContextIsLeftAsItWas) {
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        Handle h(28, 4, orientation);
        // Every fill must carry this colour, showing the record's colour reaches the brush.
        h.record().colour = 0x3366CC;
        gdi::RecordingDeviceContext dc;
        const gdi::DcSnapshot before = dc.snapshot();
        // The centre of the 10 x 10 symbol (40 x 40 dots) on (500, 600).
        ASSERT_EQ(h.api.DrawBarCodeToHDC(&dc, 500, 600, 12, h.value, u"A", nullptr), 0);
        // Brushes and any other state chosen into the context are put back after drawing.
        EXPECT_TRUE(dc.changesSince(before).empty());
        const auto fills = dc.callsOf(gdi::RecordedCall::Kind::PatBlt);
        ASSERT_FALSE(fills.empty());
        gdi::RECT bounds = fills.front().rect;
        for (const gdi::RecordedCall& f : fills) {
            EXPECT_EQ(f.colour, 0x3366CCu);
            EXPECT_EQ(f.rop, gdi::PATCOPY);
            // Rows run horizontally in orientations 0 and 2, so a fill's height is across the rows
            // there; in 1 and 3 it is the width.
            const int across = orientation % 2 == 0 ? f.rect.bottom - f.rect.top : f.rect.right - f.rect.left;
            const int along = orientation % 2 == 0 ? f.rect.right - f.rect.left : f.rect.bottom - f.rect.top;
            EXPECT_EQ(across, 4);  // never more than one row
            // Each fill spans whole modules of 4 dots, joining adjacent dark modules of one row.
            EXPECT_EQ(along % 4, 0);
            // Grows a box around all fills to compare with the symbol's expected extent.
            bounds = {std::min(bounds.left, f.rect.left), std::min(bounds.top, f.rect.top),
                      std::max(bounds.right, f.rect.right), std::max(bounds.bottom, f.rect.bottom)};
        }
        // 40 dots on each side centred on (500, 600) in every orientation, so dark modules reach
        // all four edges of the symbol.
        EXPECT_EQ(bounds, (gdi::RECT{480, 580, 520, 620}));
    }
}
