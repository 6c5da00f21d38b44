// Code 49 and Code 16K, which neither decoder reads, drawn through the exported interface on the
// recording context and read back into module rows in every orientation: compared row by row with
// libzint's symbols where both make the same choices, and read back into symbol character values
// where the library's own choices differ from libzint's.

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/linear/Code128Table.h"
#include "barcodes/stacked/Code49Patterns.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/text/Conversions.h"

using gdi::RecordedCall;

namespace {

constexpr int kCode49 = 22, kCode16K = 23, kCode16KA = 24, kCode16KB = 25, kCode16KC = 26;
constexpr int kModule = 3;
constexpr int kBarHeight = 30;
constexpr int kRowModules = 81;

struct Drawing {
    long size = 0;
    int result = 0;
    std::vector<std::string> rows;  // every drawn row, "1" a bar module, top to bottom
    std::vector<int> rowHeights;
};

// Rows of kBarHeight dots at 300 dpi.
barcodes::BarcodeOptions Options(int symbology, int orientation, int module) {
    barcodes::BarcodeOptions o;
    o.symbology = symbology;
    o.orientation = orientation;
    o.moduleWidth = module;
    o.barHeight = kBarHeight;
    o.fontFace = u"";
    o.resolutionX = o.resolutionY = 300;
    return o;
}

// Draws and reads the bars back into 81-module rows in the symbol's own frame.
Drawing Draw(int symbology, const std::u16string& data, int orientation = 0, int module = kModule) {
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    const gdi::DcSnapshot before = dc.snapshot();
    barcodes::BarcodeOptions o = Options(symbology, orientation, module);
    o.colour = 0x0A0B0C;
    o.textPlacement = barcodes::kTextBelowCentre;
    const long handle = barcodes::CreateBarCode(api, o);
    Drawing d;
    d.size = static_cast<long>(api.GetBarCodeSize(&dc, handle, data.c_str(), nullptr));
    d.result = api.DrawBarCodeToHDC(&dc, 2000, 2000, 12, handle, data.c_str(), nullptr);
    api.DeleteBarCode(handle);
    EXPECT_TRUE(dc.changesSince(before).empty());
    EXPECT_TRUE(dc.callsOf(RecordedCall::Kind::TextOut).empty());
    struct Bar {
        int along, across, length, height;
    };
    std::vector<Bar> bars;
    for (const RecordedCall& c : dc.callsOf(RecordedCall::Kind::PatBlt)) {
        EXPECT_EQ(c.colour, 0x0A0B0Cu);
        const gdi::RECT& r = c.rect;
        const int w = r.right - r.left, h = r.bottom - r.top;
        switch (orientation) {
            case 1:
                bars.push_back({-r.bottom, r.left, h, w});
                break;
            case 2:
                bars.push_back({-r.right, -r.bottom, w, h});
                break;
            case 3:
                bars.push_back({r.top, -r.right, h, w});
                break;
            default:
                bars.push_back({r.left, r.top, w, h});
                break;
        }
    }
    if (bars.empty()) return d;
    int along = bars[0].along, across = bars[0].across;
    for (const Bar& b : bars) {
        along = std::min(along, b.along);
        across = std::min(across, b.across);
    }
    std::map<int, std::pair<std::string, int>> rows;  // by the row's top
    for (const Bar& b : bars) {
        auto& row = rows[b.across - across];
        if (row.first.empty()) row = {std::string(kRowModules, '0'), b.height};
        EXPECT_EQ(row.second, b.height);
        for (int m = (b.along - along) / module; m < (b.along - along + b.length) / module; ++m) row.first.at(m) = '1';
    }
    for (const auto& [top, row] : rows) {
        d.rows.push_back(row.first);
        d.rowHeights.push_back(row.second);
    }
    return d;
}

// The data rows between the separators.
std::vector<std::string> DataRows(const Drawing& d) {
    std::vector<std::string> rows;
    for (std::size_t r = 1; r < d.rows.size(); r += 2) rows.push_back(d.rows[r]);
    return rows;
}

// libzint's rows, 70 modules: ours without the quiet zone and the trailing space.
std::vector<std::string> ZintRows(int symbology, const std::string& data) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = symbology;
    std::vector<std::string> rows;
    if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) < 5)
        for (int y = 0; y < s->rows; ++y) {
            std::string row;
            for (int x = 0; x < s->width; ++x) row += ((s->encoded_data[y][x >> 3] >> (x & 7)) & 1) ? '1' : '0';
            rows.push_back(row);
        }
    ZBarcode_Delete(s);
    return rows;
}

void ExpectSameAsZint(int symbology, int zintSymbology, const std::string& data) {
    const std::vector<std::string> expected = ZintRows(zintSymbology, data);
    ASSERT_FALSE(expected.empty()) << data;
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE("\"" + data + "\" orientation " + std::to_string(orientation));
        const Drawing d = Draw(symbology, platform::text::toUtf16(data), orientation);
        ASSERT_EQ(d.result, 0);
        const std::vector<std::string> rows = DataRows(d);
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].substr(0, 10), std::string(10, '0'));
            EXPECT_EQ(rows[r].substr(10, 70), expected[r]) << "row " << r;
            EXPECT_EQ(rows[r].back(), '0');
        }
    }
}

// The Code 16K symbol character values of a drawn symbol: the Code 128 patterns (106 has a pattern of
// its own) read from each row's five characters, which begin with a space.
std::vector<int> Code16KValues(const Drawing& d) {
    std::map<std::string, int> byPattern;
    auto bits = [](unsigned modules) {
        std::string s;
        for (int k = 10; k >= 0; --k) s += ((modules >> k) & 1) ? '0' : '1';
        return s;
    };
    for (int v = 0; v < 106; ++v) byPattern[bits(barcodes::Code128Character(v).modules)] = v;
    byPattern[bits(0b11010111000)] = 106;  // 2 1 1 1 3 3
    std::vector<int> values;
    for (const std::string& row : DataRows(d))
        for (int k = 0; k < 5; ++k) {
            const auto found = byPattern.find(row.substr(18 + 11 * k, 11));
            values.push_back(found == byPattern.end() ? -1 : found->second);
        }
    return values;
}

// The Code 49 character values of data rows whose start pattern begins at `start`, two from each
// 16-module word.
std::vector<int> Code49Values(const std::vector<std::string>& rows, std::size_t start) {
    std::map<std::string, int> byPattern;
    for (int w = 0; w < 2401; ++w)
        for (const auto* table : {&barcodes::kCode49OddParity, &barcodes::kCode49EvenParity}) {
            std::string s;
            for (int k = 15; k >= 0; --k) s += (((*table)[w] >> k) & 1) ? '1' : '0';
            byPattern[s] = w;
        }
    std::vector<int> values;
    for (const std::string& row : rows)
        for (int k = 0; k < 4; ++k) {
            const auto found = byPattern.find(row.substr(start + 2 + 16 * k, 16));
            values.push_back(found == byPattern.end() ? -1 : found->second / 49);
            values.push_back(found == byPattern.end() ? -1 : found->second % 49);
        }
    return values;
}

std::vector<int> Code49Values(const Drawing& d) {
    return Code49Values(DataRows(d), 10);
}

}  // namespace

TEST(StackedAgainstZint, Code16KRowsMatch) {
    const std::string seventyFive(75, 'A');
    for (const std::string& data : {
             std::string("ABC"), std::string("Hello World"),
             std::string("A12345678"),  // one character in set B, then set C
             std::string("AB123456"),   // two in set B
             std::string("A1234567"), std::string("12345678"), std::string("12345678901234"),
             std::string("\x01"
                         "abc"),  // set A, then set B
             std::string("AN"),   // a check character of value 106
             seventyFive,         // 16 rows: every start and stop pattern
         })
        ExpectSameAsZint(kCode16K, BARCODE_CODE16K, data);
}

TEST(StackedAgainstZint, Code49RowsMatch) {
    const std::string fortyNine(49, 'W');
    const std::string digits81(81, '7');
    for (const std::string& data : {
             std::string("A"),
             std::string("ABCDEFGH"),        // the last data row is the check row
             std::string("ABCDEFGHIJKLMN"),  // the check row is a row of its own
             std::string("AB123456"),        // A, B, NS, the group 12345, the digit 6
             std::string("12345"),
             std::string("123456789012"),
             std::string("A1234567B"),  // NS, four and three digits, NS
             std::string("ABCDEFa"),    // a shift in the seventh place, its character in the next row
             std::string("Hello, World!"),
             std::string("ABCDE12345"),  // a group that continues in the next row
             fortyNine,                  // 8 rows, with the Z check word
             digits81,
         })
        ExpectSameAsZint(kCode49, BARCODE_CODE49, data);
}

TEST(StackedValues, Code16KChoicesOfItsOwn) {
    struct Case {
        const char* why;
        int symbology;
        std::u16string data;
        std::vector<int> values;  // the data part, before the pads and checks
    };
    const Case cases[] = {
        {"an odd digit run starts in C with the first digit in B", kCode16K, u"12345", {5, 17, 23, 45}},
        {"forced set C of an odd count shifts its first character", kCode16KC, u"12345", {5, 17, 23, 45}},
        {"forced set C of an even count", kCode16KC, u"1234", {2, 12, 34}},
        {"six digits in set B are shifted to C", kCode16K, u"123456", {1, 106, 12, 34, 56}},
        {"four digits between letters are shifted to C", kCode16K, u"abc1234de", {8, 65, 66, 67, 105, 12, 34, 68, 69}},
        {"one lower-case letter in set A is shifted to B",
         kCode16K,
         u"\x01"
         u"a\x02",
         {0, 65, 98, 65, 66}},
        {"two control characters in set B are shifted to A",
         kCode16K,
         u"ab\x01\x02"
         u"c",
         {1, 65, 66, 104, 65, 66, 67}},
        // ISO/IEC 15417 Annex E, which Code 16K's code sets follow: upper case stays in set A, so two
        // rows hold it.
        {"a control character then upper case stays in set A",
         kCode16K,
         u"\x01"
         u"ABCDEF",
         {0, 65, 33, 34, 35, 36, 37, 38}},
        {"one letter before an even digit run in set C", kCode16K, u"12345678A12", {2, 12, 34, 56, 78, 104, 33, 12}},
        {"one letter before an odd run in set C takes a digit along",
         kCode16K,
         u"12345678A123",
         {9, 12, 34, 56, 78, 105, 33, 17, 23}},
        // Eleven values need three rows (libzint 2.11 makes this symbol a row short).
        {"eight digit pairs", kCode16K, u"1234567890123456", {9, 12, 34, 56, 78, 90, 12, 34, 56}},
        {"forced set A", kCode16KA, u"ABC\x01", {0, 33, 34, 35, 65}},
        {"forced set B", kCode16KB, u"abc", {1, 65, 66, 67}},
        {"an explicit value of set A only keeps set A",
         kCode16K,
         u"\x01\x87"
         u"abc",
         {0, 65, 104, 100, 65, 66, 67}},
        {"explicit function characters",
         kCode16KB,
         u"\x81"
         u"A\x85",
         {1, 102, 33, 103}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        const Drawing d = Draw(k.symbology, k.data);
        ASSERT_EQ(d.result, 0);
        std::vector<int> values = Code16KValues(d);
        ASSERT_GE(values.size(), k.values.size() + 2);
        const std::vector<int> data(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k.values.size()));
        EXPECT_EQ(data, k.values);
        // Pads fill the rest of the last row up to the two checks.
        for (std::size_t i = k.values.size(); i + 2 < values.size(); ++i) EXPECT_EQ(values[i], 103);
    }
}

TEST(StackedValues, Code49ChoicesOfItsOwn) {
    struct Case {
        std::u16string data;
        std::vector<int> first;  // the first data row, with its row check
        int countAndMode;        // the last row's seventh value: 7 x (rows - 2) + start mode
    };
    const Case cases[] = {
        // Seven leading digits: start mode 6, the group 1234 in three characters (offset by 100000, base
        // 48) and 567 in two.
        {u"1234567", {43, 45, 2, 11, 39, 48, 48, 40}, 6},
        {u"123", {1, 2, 3, 48, 48, 48, 48, 2}, 0},
        {u"a", {44, 10, 48, 48, 48, 48, 48, 0}, 0},              // S2 and a value
        {u",", {43, 40, 48, 48, 48, 48, 48, 29}, 0},             // S1 and a value
        {u"\x82\x83\x84", {45, 46, 47, 48, 48, 48, 48, 36}, 0},  // F1, F2, F3 as themselves
    };
    for (const Case& k : cases) {
        const Drawing d = Draw(kCode49, k.data);
        ASSERT_EQ(d.result, 0);
        const std::vector<int> values = Code49Values(d);
        ASSERT_EQ(values.size(), 16u);
        EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 8), k.first);
        EXPECT_EQ(values[14], k.countAndMode);
    }
}

// Where our start-mode rules choose differently from libzint, both symbols are valid Code 49: ours
// keeps the start modes 0, 2 and 6 and writes shifts explicitly, libzint folds a leading shift into
// start modes 4 and 5 and starts seven digits in numeric mode.
TEST(StackedValues, Code49StartModesWhereOursDifferFromZint) {
    struct Case {
        std::string data;
        std::vector<int> ours, zint;  // the first data row, with its row check
        int oursMode, zintMode;
    };
    const Case cases[] = {
        // The same groups; only the start mode differs.
        {"1234567", {43, 45, 2, 11, 39, 48, 48, 40}, {43, 45, 2, 11, 39, 48, 48, 40}, 6, 2},
        {"a", {44, 10, 48, 48, 48, 48, 48, 0}, {10, 48, 48, 48, 48, 48, 48, 4}, 0, 5},
        {",", {43, 40, 48, 48, 48, 48, 48, 29}, {40, 48, 48, 48, 48, 48, 48, 34}, 0, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        const std::vector<int> ours = Code49Values(Draw(kCode49, platform::text::toUtf16(k.data)));
        const std::vector<int> zint = Code49Values(ZintRows(BARCODE_CODE49, k.data), 0);
        ASSERT_EQ(ours.size(), 16u);
        ASSERT_EQ(zint.size(), 16u);
        EXPECT_EQ(std::vector<int>(ours.begin(), ours.begin() + 8), k.ours);
        EXPECT_EQ(std::vector<int>(zint.begin(), zint.begin() + 8), k.zint);
        EXPECT_EQ(ours[14], k.oursMode);
        EXPECT_EQ(zint[14], k.zintMode);
    }
}

TEST(StackedGeometry, RowsAreSeparatedByBarsOneModuleHighInEveryOrientation) {
    for (const int symbology : {kCode49, kCode16K}) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE("symbology " + std::to_string(symbology) + " orientation " + std::to_string(orientation));
            const Drawing d = Draw(symbology, u"ABCDEFGHIJKLMNOP", orientation);
            ASSERT_EQ(d.result, 0);
            const int rows = static_cast<int>(d.rows.size()) / 2;
            ASSERT_EQ(d.rows.size(), static_cast<std::size_t>(2 * rows + 1));
            EXPECT_EQ(d.size & 0xFFFF, kRowModules * kModule);
            EXPECT_EQ(d.size >> 16, rows * kBarHeight + (rows + 1) * kModule);
            for (std::size_t r = 0; r < d.rows.size(); ++r) {
                if (r % 2 == 1) {
                    EXPECT_EQ(d.rowHeights[r], kBarHeight);
                    continue;
                }
                EXPECT_EQ(d.rowHeights[r], kModule);
                const bool outer = r == 0 || r + 1 == d.rows.size();
                EXPECT_EQ(d.rows[r], outer ? std::string(81, '1') : std::string(10, '0') + std::string(70, '1') + "0");
            }
        }
    }
}

TEST(StackedGeometry, ShortTextGivesTheMinimumOfTwoRows) {
    for (const int symbology : {kCode49, kCode16K, kCode16KB}) {
        const Drawing d = Draw(symbology, u"AB");
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(DataRows(d).size(), 2u);
        EXPECT_EQ(d.size >> 16, 2 * kBarHeight + 3 * kModule);
    }
}

TEST(StackedErrors, BadInputGetsThePartsCodes) {
    struct Case {
        const char* why;
        int symbology;
        std::u16string data;
        int orientation;
        int module;
        long expected;
    };
    const Case cases[] = {
        {"Code 49 of 82 characters", kCode49, std::u16string(82, u'1'), 0, kModule, -34},
        {"Code 49 needing more than 8 rows", kCode49, std::u16string(50, u'A'), 0, kModule, -34},
        {"Code 49 has no such character", kCode49, u"A\u00e9", 0, kModule, -34},
        {"Code 16K of 155 characters", kCode16K, std::u16string(155, u'1'), 0, kModule, -34},
        {"Code 16K needing 17 rows", kCode16K, std::u16string(78, u'A'), 0, kModule, -34},
        {"Code 16K has no such character", kCode16K, u"A\u00e9", 0, kModule, -34},
        {"Code 16K set A has no lower case", kCode16KA, u"Ab", 0, kModule, -34},
        {"Code 16K set B has no control characters", kCode16KB, u"A\x01", 0, kModule, -34},
        {"Code 16K set C has only digits after its first", kCode16KC, u"12A4", 0, kModule, -34},
        {"an orientation outside 0..3", kCode49, u"A", 4, kModule, -11},
        {"the orientation before the data", kCode16K, std::u16string(200, u'A'), -1, kModule, -11},
        {"no data", kCode16K, u"", 0, kModule, -16},
        {"no data", kCode49, u"", 0, kModule, -16},
        {"a module width of 0", kCode49, u"A", 0, 0, -9},
        {"too large to report", kCode16K, u"A", 0, 1000, -9},
    };
    YBarcodeInterface api;
    for (const Case& k : cases) {
        const long handle = barcodes::CreateBarCode(api, Options(k.symbology, k.orientation, k.module));
        gdi::RecordingDeviceContext dc;
        EXPECT_EQ(static_cast<long>(api.GetBarCodeSize(&dc, handle, k.data.c_str(), nullptr)), k.expected) << k.why;
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 500, 500, 12, handle, k.data.c_str(), nullptr), k.expected) << k.why;
        EXPECT_TRUE(dc.calls().empty()) << k.why;
        api.DeleteBarCode(handle);
    }
}
