// MaxiCode structured carrier messages: drawn at 300 dpi through the exported interface in every
// orientation and read back by zxing-cpp; the codewords, metrics, errors and drawing geometry against
// the figures of the symbology.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/core/ReedSolomon.h"
#include "barcodes/maxicode/MaxiCode.h"
#include "barcodes/maxicode/MaxiCodeEncoder.h"
#include "barcodes/tests/AztecOracle.h"
#include "platform/gdi/RecordingDeviceContext.h"

using namespace barcodes;
using namespace barcodes::testing;

namespace {

// Widens each byte to one UTF-16 unit, so bytes such as 0xE0 reach the library as single units.
std::u16string Units(const std::string& bytes) {
    std::u16string units;
    for (const unsigned char b : bytes) units += static_cast<char16_t>(b);
    return units;
}

// Joins the fields in zxing-cpp's reading of a structured carrier message.
const std::string kGs = "\x1d";

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Symbology 27 at 600 dpi and module width 3. The errors test expects the same size as at 300 dpi
// whatever these say.
long CreateMaxiCode(YBarcodeInterface& api, int orientation) {
    BarcodeOptions o;
    o.symbology = 27;
    o.orientation = orientation;
    o.moduleWidth = 3;
    o.barHeight = 100;
    o.resolutionX = o.resolutionY = 600;
    return CreateBarCode(api, o);
}

}  // namespace

TEST(MaxiCodeDecode, StructuredCarrierMessagesReadBackInEveryOrientation) {
    struct Case {
        std::string text;
        std::string read;  // postal code, country, class and secondary message, as zxing-cpp shows them
    } cases[] = {
        {"12345 6789 840 001 ", "123456789" + kGs + "840" + kGs + "001" + kGs},
        {"12345 6789 630 123 Hello, MaxiCode!", "123456789" + kGs + "630" + kGs + "123" + kGs + "Hello, MaxiCode!"},
        // A postal code that ends early has as many digits as were read.
        {"12345 ---- 840 001 ZIP5", "12345" + kGs + "840" + kGs + "001" + kGs + "ZIP5"},
        {"B1050  056 999 1Z00004951\x1dUPSN\x1d"
         "06X610\x1d"
         "159\x1d"
         "1234567\x1d"
         "1/1\x1d\x1dY\x1d"
         "634 ALPHA DR\x1dPITTSBURGH\x1dPA",
         "B1050 " + kGs + "056" + kGs + "999" + kGs +
             "1Z00004951\x1dUPSN\x1d"
             "06X610\x1d"
             "159\x1d"
             "1234567\x1d"
             "1/1\x1d\x1dY\x1d"
             "634 ALPHA DR\x1dPITTSBURGH\x1dPA"},
        {"ABC123 276 010 123456789 12345678 lower UPPER ab",
         "ABC123" + kGs + "276" + kGs + "010" + kGs + "123456789 12345678 lower UPPER ab"},
        {"ABC123 276 010 \xe0\xe9\xc0\xc9\xe0\xe1\xe2\xe3\x01\x02 x{}|~@!\x7f",
         "ABC123" + kGs + "276" + kGs + "010" + kGs + "\xe0\xe9\xc0\xc9\xe0\xe1\xe2\xe3\x01\x02 x{}|~@!\x7f"},
    };
    for (const Case& c : cases) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE("\"" + c.text + "\" orientation " + std::to_string(orientation));
            SymbolOptions o;
            o.symbology = 27;
            o.orientation = orientation;
            const DrawnSymbol drawn = DrawSymbol(o, Units(c.text));
            ASSERT_EQ(drawn.error, 0);
            // The reading's bytes are compared as a string with the postal code, country and class
            // already separated by GS.
            const auto reading = ReadMatrixSymbol(drawn.image, MatrixFamily::MaxiCode);
            ASSERT_TRUE(reading.has_value());
            EXPECT_EQ(std::string(reading->bytes.begin(), reading->bytes.end()), c.read);
        }
    }
}

// Each text is encoded alone as a secondary message, and the code-set choices are checked codeword
// by codeword.
TEST(MaxiCodeCodewords, SecondaryMessageCodeSets) {
    struct Case {
        std::string text;
        std::vector<int> codewords;
    } cases[] = {
        {"AB 1", {1, 2, 32, 49}},
        {"123456789", {31, 7, 22, 60, 52, 21}},          // NS and the number in five codewords
        {"12345678", {49, 50, 51, 52, 53, 54, 55, 56}},  // eight digits one by one
        {"a", {59, 1}},                                  // SHIFT B
        {"ab", {63, 1, 2}},                              // LATCH B
        {"abC", {63, 1, 2, 59, 3}},                      // SHIFT A
        {"abCD", {63, 1, 2, 56, 3, 4}},                  // 2 SHIFT A
        {"abCDE", {63, 1, 2, 57, 3, 4, 5}},              // 3 SHIFT A
        {"abCDEFG", {63, 1, 2, 63, 3, 4, 5, 6, 7}},      // LATCH A with four, then in A
        {"\xe0", {61, 0}},                               // SHIFT D
        {"\xe0\xe1\xe2", {61, 0, 61, 1, 61, 2}},
        {"\xe0\xe1\xe2\xe3"
         "A",
         {61, 61, 0, 1, 2, 3, 58, 1}},  // locked in D, LATCH A out of it
        {"\xc0\xc1\xc2\xc3"
         "a",
         {60, 60, 0, 1, 2, 3, 63, 1}},                          // locked in C, LATCH B out of it
        {"\xc0\xc1\xc2\xc3\x01", {60, 60, 0, 1, 2, 3, 62, 1}},  // a SHIFT E from the locked set
        {"\x1d", {29}},                                         // GS in set A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> codewords;
        ASSERT_EQ(MaxiCodeEncodeText(c.text, codewords), MaxiResult::Ok);
        EXPECT_EQ(codewords, c.codewords);
    }
}

TEST(MaxiCodeCodewords, PrimaryMessageAndPadding) {
    MaxiMessage message;
    // A nine-digit numeric postal code with country 840 gives mode 2.
    ASSERT_EQ(MaxiCodeParseMessage("12345 6789 840 001", message), MaxiResult::Ok);
    EXPECT_EQ(message.mode, 2);
    EXPECT_EQ(message.postalNumber, 123456789);
    EXPECT_EQ(message.postalLength, 9);
    std::vector<int> codewords;
    ASSERT_EQ(MaxiCodeBuildCodewords(message, codewords), MaxiResult::Ok);
    // 10 primary codewords and 84 secondary: 10 + 84 = 94.
    ASSERT_EQ(codewords.size(), 94u);
    EXPECT_EQ(codewords[0] & 15, 2);  // the mode, in the first codeword's low bits
    // No secondary text: one codeword 63 and 83 codewords 33.
    EXPECT_EQ(codewords[10], 63);
    EXPECT_EQ(std::count(codewords.begin() + 11, codewords.end(), 33), 83);

    // An alphanumeric postal code gives mode 3, kept as six characters with its trailing space,
    // and "056" gives country 56.
    ASSERT_EQ(MaxiCodeParseMessage("B1050  056 999 text", message), MaxiResult::Ok);
    EXPECT_EQ(message.mode, 3);
    EXPECT_EQ(message.postalText, "B1050 ");
    EXPECT_EQ(message.country, 56);
    EXPECT_EQ(message.serviceClass, 999);
    EXPECT_EQ(message.secondary, "text");

    // The check codewords: each of the three Reed-Solomon blocks vanishes at the roots of its generator.
    ASSERT_EQ(MaxiCodeBuildCodewords(message, codewords), MaxiResult::Ok);
    // Gives 144 codewords. The primary block is the first 20, 10 data and 10 checks. The secondary
    // codewords are split by parity into two blocks of (144 - 20) / 2 = 62, each with 20 checks.
    const std::vector<int> all = MaxiCodeErrorCorrection(codewords);
    const GaloisField& gf = GaloisField::Gf64();
    // Evaluates the block as a polynomial at alpha^1 to alpha^checks in GF(64) by Horner's rule
    // and ORs the results. The result is 0 only if every syndrome is zero.
    auto syndromes = [&](const std::vector<int>& block, int checks) {
        int any = 0;
        for (int i = 1; i <= checks; ++i) {
            int value = 0;
            for (int c : block) value = gf.Multiply(value, gf.Power(i)) ^ c;
            any |= value;
        }
        return any;
    };
    EXPECT_EQ(syndromes(std::vector<int>(all.begin(), all.begin() + 20), 10), 0);
    for (int parity = 0; parity < 2; ++parity) {
        std::vector<int> block;
        // Even indices from 20 form one block and odd indices from 21 the other.
        for (int i = 20 + parity; i < 144; i += 2) block.push_back(all[i]);
        EXPECT_EQ(syndromes(block, 20), 0) << parity;
    }
}

TEST(MaxiCodeErrors, BadMessagesAndTheirCodes) {
    struct Case {
        const char* why;
        std::string text;
        int orientation;
        long expected;  // through the interface
    } cases[] = {
        {"neither form", "12345678901234567890", 0, -9},
        {"country not digits", "12345 6789 8X0 001 x", 0, -9},
        {"mode 2 needs 840 or 630", "12345 6789 276 001 x", 0, -9},
        {"mode 3 may not have 840", "ABC123 840 001 x", 0, -9},
        {"empty", "", 0, -9},
        {"orientation", "12345 6789 840 001", 4, -11},
        {"84 secondary characters fit", "ABC123 276 001 " + std::string(84, 'A'), 0, 0},
        {"85 do not", "ABC123 276 001 " + std::string(85, 'A'), 0, -2},
        {"84 codewords exactly",
         "ABC123 276 001 " + Repeat("\x01"
                                    "A",
                                    28),
         0, 0},
        {"one shifted character more",
         "ABC123 276 001 " +
             Repeat("\x01"
                    "A",
                    28) +
             "\x01",
         0, -2},
    };
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const long handle = CreateMaxiCode(api, c.orientation);
        const long size = static_cast<long>(api.GetBarCodeSize(&dc, handle, Units(c.text).c_str(), nullptr));
        // 300 dpi whatever the record said; 30 hexagons and the half by which odd rows are offset.
        EXPECT_EQ(size, c.expected == 0 ? 305 | (300 << 16) : c.expected);
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 400, 400, 12, handle, Units(c.text).c_str(), nullptr), c.expected);
        if (c.expected != 0) {
            EXPECT_TRUE(dc.calls().empty());
        }
        // The context is shared by the cases, so its record is emptied before the next one.
        dc.clear();
        api.DeleteBarCode(handle);

        // 990 cells are 33 rows of 30, as the row * 30 + column indexing in the drawing test
        // shows. The 0xEE fill shows which cells are written.
        std::vector<unsigned char> grid(990, 0xEE);
        // The grid function takes no orientation, so the orientation case succeeds with 0 there.
        // It returns 1 on the other errors.
        EXPECT_EQ(MaxiCode(Units(c.text).c_str(), grid.data()), c.expected == 0 ? 0 : c.expected == -11 ? 0 : 1);
        if (c.expected != 0 && c.expected != -11) {
            // On a failed message no cell is written.
            EXPECT_EQ(grid, std::vector<unsigned char>(990, 0xEE));
        }
    }
}

TEST(MaxiCodeMetricsTest, ResolutionsGiveTheFiguresOfThePrinter) {
    struct Case {
        int x, y;
        MaxiCodeMetrics expected;
    } cases[] = {
        {300, 300, {300, 304, 10, 12, 9, 5, {}}},
        {203, 203, {200, 224, 7, 8, 6, 3, {}}},
        {150, 150, {167, 160, 5, 7, 5, 2, {}}},  // 32 rows too short: pitch and height grow by one
        {90, 90, {66, 96, 3, 2, 2, 1, {}}},      // too tall: both shrink by one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        MaxiCodeMetrics m;
        // Fills the twelve ints of the struct with -1, so a field SetupMetrics leaves unset fails
        // its check. The reserved ints must come back 0.
        std::fill_n(reinterpret_cast<int*>(&m), 12, -1);
        // The x resolution is returned.
        EXPECT_EQ(SetupMetrics(&m, c.x, c.y), c.x);
        EXPECT_EQ(m.height, c.expected.height);
        EXPECT_EQ(m.width, c.expected.width);
        EXPECT_EQ(m.hexWidth, c.expected.hexWidth);
        EXPECT_EQ(m.hexHeight, c.expected.hexHeight);
        EXPECT_EQ(m.rowPitch, c.expected.rowPitch);
        EXPECT_EQ(m.halfHexWidth, c.expected.halfHexWidth);
        for (int r : m.reserved) EXPECT_EQ(r, 0);
    }
}

TEST(MaxiCodeDrawing, HexagonsAndFinderAtTheGridCentreInEveryOrientation) {
    const std::u16string text = u"12345 6789 840 001 Hello";
    std::vector<unsigned char> grid(990);
    ASSERT_EQ(MaxiCode(text.c_str(), grid.data()), 0);
    // Cell values: 2 is a dark hexagon, 0 is light and 3 is the finder area, as the checks below
    // require.
    const int dark = static_cast<int>(std::count(grid.begin(), grid.end(), 2));
    // Row 16, column 14 lies under the finder rings.
    EXPECT_EQ(grid[16 * 30 + 14], 3);  // the finder area holds no modules
    EXPECT_TRUE(std::all_of(grid.begin(), grid.end(), [](unsigned char v) { return v == 0 || v == 2 || v == 3; }));

    YBarcodeInterface api;
    int rowDistance0 = 0;
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        gdi::RecordingDeviceContext dc;
        const gdi::DcSnapshot before = dc.snapshot();
        const long handle = CreateMaxiCode(api, orientation);
        ASSERT_EQ(api.DrawBarCodeToHDC(&dc, 1000, 1000, 12, handle, text.c_str(), nullptr), 0);
        api.DeleteBarCode(handle);
        // Brushes and pens put back and deleted, the context as it was.
        EXPECT_TRUE(dc.changesSince(before).empty());
        const auto strips = dc.callsOf(gdi::RecordedCall::Kind::PatBlt);
        // Seven strips per dark hexagon at this resolution, so the total is 7 times the dark
        // cells.
        EXPECT_EQ(static_cast<int>(strips.size()), 7 * dark);  // 4 strips up, 3 down at 300 dpi
        // One hexagon: 9 dots wide, 10 high (9 turned a quarter).
        int top = strips[0].rect.top, bottom = strips[0].rect.bottom, left = 1 << 20, right = -(1 << 20);
        for (int i = 0; i < 7; ++i) {
            top = std::min<int>(top, strips[i].rect.top);
            bottom = std::max<int>(bottom, strips[i].rect.bottom);
            left = std::min<int>(left, strips[i].rect.left);
            right = std::max<int>(right, strips[i].rect.right);
        }
        EXPECT_EQ(right - left, 9);
        EXPECT_EQ(bottom - top, orientation % 2 == 0 ? 10 : 9);

        const auto rings = dc.callsOf(gdi::RecordedCall::Kind::Ellipse);
        // Outer ring first, radii falling by 6, alternating black and white from black.
        ASSERT_EQ(rings.size(), 6u);
        const int radii[] = {36, 30, 24, 18, 12, 6};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(rings[i].rect.right - rings[i].rect.left, 2 * radii[i]);
            EXPECT_EQ(rings[i].colour, i % 2 == 0 ? gdi::COLORREF{0} : gdi::RGB(255, 255, 255));
        }
        // The centre of the outermost ring.
        const int cx = (rings[0].rect.left + rings[0].rect.right) / 2,
                  cy = (rings[0].rect.top + rings[0].rect.bottom) / 2;
        // How far the centre lies from the edge where row 0 is: the same whichever way the symbol turns.
        int boxTop = 1 << 20, boxBottom = -(1 << 20), boxLeft = 1 << 20, boxRight = -(1 << 20);
        for (const auto& s : strips) {
            boxTop = std::min<int>(boxTop, s.rect.top);
            boxBottom = std::max<int>(boxBottom, s.rect.bottom);
            boxLeft = std::min<int>(boxLeft, s.rect.left);
            boxRight = std::max<int>(boxRight, s.rect.right);
        }
        // The distance from the centre to the side holding grid row 0. That side is the top, left,
        // bottom or right for orientations 0 to 3, and the distance must match orientation 0 to
        // within one dot.
        const int rowDistance = orientation == 0   ? cy - boxTop
                                : orientation == 1 ? cx - boxLeft
                                : orientation == 2 ? boxBottom - cy
                                                   : boxRight - cx;
        if (orientation == 0) rowDistance0 = rowDistance;
        EXPECT_NEAR(rowDistance, rowDistance0, 1);
    }
}
