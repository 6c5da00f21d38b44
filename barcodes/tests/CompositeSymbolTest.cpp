// The GS1 composite symbols over GS1-128 through the symbol encoder: each row's bars and spaces
// (component, separator, linear) equal libzint's BARCODE_GS1_128_CC with the same component choice,
// the sizes hold all the ink, and bad input gets its code with no rows.
//
// The CC-A/CC-B component ends where the last space module of the symbol character (c - 9) div 2
// from the right begins (ISO/IEC 24723, the stop character counted as 0), as libzint's does, save when
// that character is the stop character: libzint's then ends over the stop's termination bar or, for
// the shortest GS1-128, elsewhere. A CC-C component stands 1 module in from the GS1-128 row; libzint's stands 7 modules
// left of it. Rows are compared from their first bar, and the measured width is the rows' extent.
// An EAN/UPC add-on stands 9 modules after the main symbol, as it does without a composite; libzint's
// EAN and UPC-E composites put it 7 after.

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "barcodes/core/BarcodeContext.h"
#include "barcodes/core/Dispatch.h"
#include "barcodes/databar/DataBarSeparators.h"
#include "barcodes/databar/DataBarSymbol.h"
#include "barcodes/upcean/UpcEanEncoders.h"

namespace barcodes {
namespace {

struct Row {
    int first = -1;       // the first bar, in modules from the symbol's left edge
    std::string modules;  // from the first bar to the last
};

Row RowFrom(const std::string& all) {
    Row r;
    const std::size_t first = all.find('1');
    if (first == std::string::npos) return r;
    r.first = static_cast<int>(first);
    r.modules = all.substr(first, all.rfind('1') + 1 - first);
    return r;
}

std::vector<Row> ZintRows(int symbology, const std::string& primary, const std::string& composite, int ccMode,
                          int columns = 0) {
    std::vector<Row> rows;
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->input_mode = GS1_MODE | GS1NOCHECK_MODE;  // AI 90 longer than its 30 characters for the boundaries
    z->option_1 = ccMode;
    z->option_2 = columns;
    std::strcpy(z->primary, primary.c_str());
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(composite.data()),
                        static_cast<int>(composite.size())) < ZINT_ERROR) {
        for (int r = 0; r < z->rows; ++r) {
            std::string row;
            for (int x = 0; x < z->width; ++x) row += ((z->encoded_data[r][x >> 3] >> (x & 7)) & 1) ? '1' : '0';
            rows.push_back(RowFrom(row));
        }
    }
    ZBarcode_Delete(z);
    return rows;
}

struct Encoded {
    int error = 0;
    std::vector<Row> rows;
    std::vector<int> heights;
    int width = 0, height = 0;
    int inkWidth = 0;  // the modules from the left edge to the last bar of any row
    bool inkInside = true;
};

Encoded Encode(int variant, const std::u16string& data, bool drawing = true, int addOn = 0) {
    BarcodeSettings s{};
    s.symbology = 43;
    s.variant = variant;
    s.moduleWidth = 1;
    s.barHeight = 20;
    s.addOn = addOn;
    s.stackedOption = 22;  // DataBar Expanded: one row
    BarcodeContext c;
    c.drawing = drawing;
    EncodeSymbol(c, s, data.c_str(), u"");
    Encoded e;
    e.error = c.error;
    if (c.error != 0) return e;
    e.width = c.width;
    e.height = c.height;
    int top = 0;
    for (const DataBarPlacedRow& r : DataBarRowsOf(c).rows) {
        std::string m(static_cast<std::size_t>(r.offset), '0');
        for (bool b : RowModules(r.row)) m += b ? '1' : '0';
        e.rows.push_back(RowFrom(m));
        e.heights.push_back(r.height);
        e.inkWidth = std::max(e.inkWidth, e.rows.back().first + static_cast<int>(e.rows.back().modules.size()));
        if (static_cast<int>(m.size()) > c.width) e.inkInside = false;
        top += r.height;
    }
    if (top > c.height) e.inkInside = false;
    return e;
}

std::u16string Wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

std::string Repeat(const std::string& piece, std::size_t length) {
    std::string s;
    while (s.size() < length) s += piece;
    return s.substr(0, length);
}

// Sound element strings of `length` characters, digits and FNC1 only: AI 92 with the digits left over
// (after AI 20 where they are more than AI 92 takes), then AI 91 with 90 digits again and again, the
// same value each time. Ours with "#" for FNC1, or as libzint takes them.
std::string Digits(std::size_t length, bool zint = false) {
    constexpr std::size_t kFull = 93;  // FNC1, AI 91, 90 digits
    const std::size_t full = length >= 3 + kFull ? (length - 3) / kFull : 0;
    std::size_t first = length - full * kFull - 2;  // digits of AI 92
    std::string s;
    if (first > 90) {
        s = zint ? "[20]12" : "2012";
        first -= 4;
    }
    s += (zint ? "[92]" : "92") + Repeat("1234567890", first);
    for (std::size_t i = 0; i < full; ++i) s += (zint ? "[91]" : "#91") + Repeat("1234567890", 90);
    return s;
}

struct Case {
    const char* why;
    int variant;
    std::string linear;     // ours, "#" for FNC1
    std::string composite;  // ours
    std::string zintPrimary;
    std::string zintComposite;
    int zintCcMode;  // 1 CC-A, 2 CC-B, 3 CC-C; libzint moves up from this one when it is too small
};

std::vector<Case> Cases() {
    return {
        {"AI 01 with AI 10 of three letters: 4-column CC-A", '!', "0103312345678903", "10ABC", "[01]03312345678903",
         "[10]ABC", 1},
        {"figure of ISO/IEC 24723: GTIN and serial number, CC-A", 'C', "0103212345678906", "21A1B2C3D4E5F6G7H8",
         "[01]03212345678906", "[21]A1B2C3D4E5F6G7H8", 1},
        {"figure of ISO/IEC 24723: SSCC over a CC-C", '"', "00030123456789012340",
         "02130123456789093724#101234567ABCDEF", "[00]030123456789012340", "[02]13012345678909[37]24[10]1234567ABCDEF",
         3},
        {"date alone: FNC1 after it", '!', "0103312345678903", "11990102", "[01]03312345678903", "[11]990102", 1},
        {"FNC1 already first", 'C', "#0103312345678903", "10ABC", "[01]03312345678903", "[10]ABC", 1},
        {"short linear data", '!', "1012", "21X", "[10]12", "[21]X", 1},
        {"code set B last", '!', "010331234567890321abcdef", "22X", "[01]03312345678903[21]abcdef", "[22]X", 1},
        {"code set B last, CC-C", '"', "010331234567890321abcdef", "22X", "[01]03312345678903[21]abcdef", "[22]X", 3},
        {"code set A or B last", '!', "010331234567890310ABC", "21X", "[01]03312345678903[10]ABC", "[21]X", 1},
        {"code set A or B last, CC-C", 'D', "010331234567890310ABC", "21X", "[01]03312345678903[10]ABC", "[21]X", 3},
        {"CC-A over a long GS1-128", '!', "010331234567890310ABCDEFGHIJKLMNOPQRST", "21X",
         "[01]03312345678903[10]ABCDEFGHIJKLMNOPQRST", "[21]X", 1},
        {"CC-B", '!', "0103312345678903", "10ABCDEFGHIJ123456789#21abcdefghij123456789#240ABCDEFGHIJ1234567890",
         "[01]03312345678903", "[10]ABCDEFGHIJ123456789[21]abcdefghij123456789[240]ABCDEFGHIJ1234567890", 1},
        {"337 characters: still CC-A/CC-B", '!', "0103312345678903", Digits(337), "[01]03312345678903",
         Digits(337, true), 1},
        {"338 characters: CC-C", '!', "0103312345678903", Digits(338), "[01]03312345678903", Digits(338, true), 3},
        {"CC-C by letter", '"', "0103312345678903", "10ABC", "[01]03312345678903", "[10]ABC", 3},
        {"CC-C by letter D, long linear data", 'D', "010331234567890310ABCDEFGHIJKLMNOPQRST", "91" + Repeat("X", 40),
         "[01]03312345678903[10]ABCDEFGHIJKLMNOPQRST", "[91]" + Repeat("X", 40), 3},
        {"1000 characters: CC-C", 'D', "010331234567890310ABCDEFGHIJKLMNOPQRST", Digits(1000),
         "[01]03312345678903[10]ABCDEFGHIJKLMNOPQRST", Digits(1000, true), 3},
    };
}

TEST(CompositeGs1128Rows, EqualLibzint) {
    for (const Case& k : Cases()) {
        SCOPED_TRACE(k.why);
        const Encoded ours = Encode(k.variant, Wide(k.linear + "|" + k.composite));
        EXPECT_EQ(ours.error, 0);
        if (ours.error != 0) continue;
        // CC-C: (11 c + 16) div 17 - 4 data columns for c GS1-128 symbol characters
        const int characters = static_cast<int>((ours.rows.back().modules.size() - 2) / 11);
        const int columns = k.zintCcMode == 3 ? (11 * characters + 16) / 17 - 4 : 0;
        const std::vector<Row> zint =
            ZintRows(BARCODE_GS1_128_CC, k.zintPrimary, k.zintComposite, k.zintCcMode, columns);
        EXPECT_EQ(ours.rows.size(), zint.size());
        if (ours.rows.size() != zint.size()) continue;
        const bool ccC = ours.heights.front() == 3;
        const std::size_t linear = ours.rows.size() - 1;
        for (std::size_t r = 0; r < ours.rows.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            EXPECT_EQ(ours.rows[r].modules, zint[r].modules);
        }
        EXPECT_TRUE(ours.inkInside);
        EXPECT_EQ(ours.width, ours.inkWidth);
        // the separator and the linear row stand where libzint's do, relative to each other
        EXPECT_EQ(ours.rows[linear - 1].first - ours.rows[linear].first, zint[linear - 1].first - zint[linear].first);
        const int componentFromLinear = ours.rows[0].first - ours.rows[linear].first;
        const int zintComponentFromLinear = zint[0].first - zint[linear].first;
        const int position = std::max(0, (characters - 9) / 2);
        if (ccC) {
            EXPECT_EQ(componentFromLinear, 1);
        } else {
            const int componentEnd = componentFromLinear + static_cast<int>(ours.rows[0].modules.size());
            EXPECT_EQ(componentEnd, 11 * (characters - position) - 1);
            if (position > 0) {
                EXPECT_EQ(componentFromLinear, zintComponentFromLinear);
            }
        }
    }
}

// The figure's 13 symbol characters: the CC-A ends at module 120, where the last space of the character
// 2 from the right begins, and the symbol is the GS1-128 row's 145 modules wide.
TEST(CompositeGs1128Rows, CcAStandsOverTheCharacterTheStandardNames) {
    const Encoded e = Encode('C', u"0103212345678906|21A1B2C3D4E5F6G7H8");
    ASSERT_EQ(e.error, 0);
    EXPECT_EQ(e.heights.front(), 2);
    EXPECT_EQ(e.rows.front().first, 21);
    EXPECT_EQ(e.rows.front().first + static_cast<int>(e.rows.front().modules.size()), 120);
    EXPECT_EQ(e.rows.back().first, 0);
    EXPECT_EQ(e.width, 145);
}

TEST(CompositeGs1128Rows, ShortLinearDataKeepsTheComponentInside) {
    // 11 (c - (c - 9) div 2) - 91 is negative for a short GS1-128: the linear rows move right instead
    for (const char16_t* data : {u"101|21X", u"2012|21X", u"1012|21X", u"10AB|21X"}) {
        SCOPED_TRACE(std::string(data, data + std::char_traits<char16_t>::length(data)));
        const Encoded e = Encode('!', data);
        ASSERT_EQ(e.error, 0);
        EXPECT_TRUE(e.inkInside);
        EXPECT_EQ(e.width, e.inkWidth);
        for (const Row& r : e.rows) EXPECT_GE(r.first, 0);
    }
}

// libzint widens a CC-C past (11 c + 16) div 17 - 4 columns when the rows would run high; ours keeps
// that width and adds rows.
TEST(CompositeGs1128Rows, CcCKeepsItsWidthFromTheGs1128) {
    const std::string ab = Repeat("ab", 90);
    const Encoded e = Encode(
        '!', u"0103312345678903|" + Wide("91" + ab + "#91" + ab + "#91" + ab + "#91" + ab + "#92" + Repeat("ab", 26)));
    ASSERT_EQ(e.error, 0);
    EXPECT_EQ(e.heights.front(), 3);
    // 13 symbol characters: 5 data columns, 17 modules each between 69 of start, stop and indicators
    EXPECT_EQ(e.rows.front().modules.size(), 17u * 5 + 69);
    EXPECT_EQ(e.rows.size(), 66u + 2);
    EXPECT_TRUE(e.inkInside);
}

TEST(CompositeGs1128Rows, NoBarGivesAnEmptyComposite) {
    const Encoded with = Encode('!', u"0103312345678903|");
    const Encoded without = Encode('!', u"0103312345678903");
    ASSERT_EQ(without.error, 0);
    ASSERT_EQ(with.error, 0);
    ASSERT_EQ(without.rows.size(), with.rows.size());
    for (std::size_t r = 0; r < with.rows.size(); ++r) EXPECT_EQ(without.rows[r].modules, with.rows[r].modules);
}

TEST(CompositeGs1128Rows, MeasuringGivesTheDrawnSize) {
    for (int variant : {'!', '"'}) {
        const std::u16string data = u"010331234567890310ABC|91" + Wide(Repeat("X", 60));
        const Encoded drawn = Encode(variant, data, true), measured = Encode(variant, data, false);
        EXPECT_EQ(measured.error, 0);
        EXPECT_EQ(measured.width, drawn.width);
        EXPECT_EQ(measured.height, drawn.height);
    }
}

struct EanCase {
    const char* why;
    int variant;
    std::string linear;  // ours
    int addOn;
    std::string composite;  // ours
    int zintSymbology;
    std::string zintPrimary;
    std::string zintComposite;
};

// libzint's UPC-E composite takes the number system and the six UPC-E digits; ours the 11 UPC-A digits.
std::string UpcA(const std::string& upcE) {
    const std::u16string a = ExpandUpcE(static_cast<char16_t>(upcE[0]), Wide(upcE.substr(1)));
    return std::string(a.begin(), a.end());
}

TEST(CompositeEanUpcRows, EqualLibzint) {
    const EanCase cases[] = {
        {"EAN-13, 4-column CC-A", '$', "123456789012", 0, "10ABC", BARCODE_EANX_CC, "123456789012", "[10]ABC"},
        {"figure: EAN-13 with a serial number", '$', "331234567890", 0, "211234-abcd", BARCODE_EANX_CC, "331234567890",
         "[21]1234-abcd"},
        {"figure: UPC-E with a best-before date", '&', UpcA("0121230"), 0, "15021231", BARCODE_UPCE_CC, "0121230",
         "[15]021231"},
        {"EAN-13 left-padded", '$', "12345", 0, "10ABC", BARCODE_EANX_CC, "000000012345", "[10]ABC"},
        {"EAN-13 with a 5-digit add-on", '$', "12345678901212345", 5, "10ABC", BARCODE_EANX_CC, "123456789012+12345",
         "[10]ABC"},
        {"EAN-13 with a 2-digit add-on", '$', "12345678901212", 2, "10ABC", BARCODE_EANX_CC, "123456789012+12",
         "[10]ABC"},
        {"EAN-13, CC-B", '$', "123456789012", 0, "10" + Repeat("ABCDEF1234", 10) + "#21" + Repeat("xyz", 6),
         BARCODE_EANX_CC, "123456789012", "[10]" + Repeat("ABCDEF1234", 10) + "[21]" + Repeat("xyz", 6)},
        {"EAN-13, longest CC-B", '$', "123456789012", 0, Digits(337), BARCODE_EANX_CC, "123456789012",
         Digits(337, true)},
        {"UPC-A", '%', "01234567890", 0, "10ABC", BARCODE_UPCA_CC, "01234567890", "[10]ABC"},
        {"UPC-A with a 2-digit add-on", '%', "0123456789012", 2, "21X", BARCODE_UPCA_CC, "01234567890+12", "[21]X"},
        {"EAN-8, 3-column CC-A", '#', "1234567", 0, "10ABC", BARCODE_EANX_CC, "1234567", "[10]ABC"},
        {"EAN-8, CC-B", '#', "1234567", 0, "10" + Repeat("ABCDEF1234", 5), BARCODE_EANX_CC, "1234567",
         "[10]" + Repeat("ABCDEF1234", 5)},
        {"EAN-8 with a 5-digit add-on", '#', "123456712345", 5, "21X", BARCODE_EANX_CC, "1234567+12345", "[21]X"},
        {"UPC-E, 2-column CC-A", '&', UpcA("0123456"), 0, "10ABC", BARCODE_UPCE_CC, "0123456", "[10]ABC"},
        {"UPC-E with 11 digits and a 5-digit add-on", '&', UpcA("0123456") + "12345", 5, "10ABC", BARCODE_UPCE_CC,
         "0123456+12345", "[10]ABC"},
        {"UPC-E, CC-B", '&', UpcA("1654321"), 0, "10" + Repeat("ABCDEF1234", 5), BARCODE_UPCE_CC, "1654321",
         "[10]" + Repeat("ABCDEF1234", 5)},
    };
    for (const EanCase& k : cases) {
        SCOPED_TRACE(k.why);
        const Encoded ours = Encode(k.variant, Wide(k.linear + "|" + k.composite), true, k.addOn);
        EXPECT_EQ(ours.error, 0);
        if (ours.error != 0) continue;
        const std::vector<Row> zint = ZintRows(k.zintSymbology, k.zintPrimary, k.zintComposite, 1);
        EXPECT_EQ(ours.rows.size(), zint.size());
        if (ours.rows.size() != zint.size()) continue;
        std::vector<Row> expected = zint;
        if (k.addOn != 0 && k.zintSymbology != BARCODE_UPCA_CC) {  // libzint puts it 7 after, save over UPC-A
            std::string& linear = expected.back().modules;
            linear.insert(linear.rfind("00000001011"), "00");
        }
        for (std::size_t r = 0; r < ours.rows.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            EXPECT_EQ(ours.rows[r].modules, expected[r].modules);
            EXPECT_EQ(ours.rows[r].first - ours.rows.back().first, zint[r].first - zint.back().first);
        }
        EXPECT_TRUE(ours.inkInside);
    }
}

// The figures of ISO/IEC 24723 and the GS1 General Specifications over the GS1 DataBar kinds, read
// from their data, against libzint's rows of the same symbol. Each row is compared from its first bar;
// the component's place over the linear rows and the linear rows themselves are the DataBar drawing's
// (barcodes_databar_rows_tests), so where libzint's Stacked middle separator differs from the rows
// about it, that row is not compared.
TEST(CompositeDataBarFigures, EqualLibzint) {
    struct Figure {
        const char* why;
        int variant;
        std::u16string data;
        int zintSymbology;
        std::string zintPrimary, zintComposite;
        int notCompared = -1;
    };
    const Figure figures[] = {
        {"Omnidirectional, production date alone", 'F', u"0361234567890|11990102", BARCODE_DBAR_OMN_CC, "0361234567890",
         "[11]990102"},
        {"Stacked, expiry date alone", 'J', u"0341234567890|17010200", BARCODE_DBAR_STK_CC, "0341234567890",
         "[17]010200", 7},
        {"Stacked Omnidirectional, expiry date and batch", 'L', u"0401234567890|1705010110ABC123",
         BARCODE_DBAR_OMNSTK_CC, "0401234567890", "[17]050101[10]ABC123"},
        {"Limited, expiry date and batch", 'P', u"1311234567890|1701061510A123456", BARCODE_DBAR_LTD_CC,
         "1311234567890", "[17]010615[10]A123456"},
        {"Expanded, company data", 'N', u"01937123456789043103001234|911A2B3C4D5E", BARCODE_DBAR_EXP_CC,
         "[01]93712345678904[3103]001234", "[91]1A2B3C4D5E"},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.why);
        const Encoded ours = Encode(f.variant, f.data);
        ASSERT_EQ(ours.error, 0);
        const std::vector<Row> zint = ZintRows(f.zintSymbology, f.zintPrimary, f.zintComposite, 1);
        ASSERT_EQ(ours.rows.size(), zint.size());
        for (std::size_t r = 0; r < zint.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            if (static_cast<int>(r) != f.notCompared) {
                EXPECT_EQ(ours.rows[r].modules, zint[r].modules);
            }
        }
        EXPECT_TRUE(ours.inkInside);
    }
}

struct ErrorCase {
    const char* why;
    int variant;
    std::u16string data;
    int expected;
};

TEST(CompositeGs1128Errors, BadInputGetsItsCode) {
    const std::u16string gtin = u"0103312345678903";
    // 49 characters of sound element strings: one more than a GS1-128 linear part holds
    const std::u16string kLinear49 = u"10" + Wide(Repeat("A", 20)) + u"#240" + Wide(Repeat("A", 19)) + u"#22A";
    const ErrorCase cases[] = {
        {"linear data of 49 characters", '!', kLinear49 + u"|21X", -60},
        {"linear data of 49 characters, CC-C", 'D', kLinear49 + u"|21X", -60},
        // the shortest sound GS1-128 holds a CC-C: AI 10 without its data is refused first
        {"GS1-128 too short for CC-C", '"', u"10|21X", -64},
        {"2361 characters", '!', gtin + u"|" + Wide(Digits(2361)), -62},
        {"2400 characters", '!', gtin + u"|" + Wide(Digits(2400)), -62},
        {"2361 characters, CC-C", '"', gtin + u"|" + Wide(Digits(2361)), -62},
        // 2360 digits need all 928 codewords in 29 columns; the longest GS1-128 gives 15
        {"2360 characters over the longest GS1-128", 'D', Wide(Repeat("1", 48)) + u"|" + Wide(Digits(2360)), -62},
        {"too much for CC-C over this GS1-128", '"', u"1012|" + Wide(Digits(800)), -62},
        // outside the GS1 AI character set
        {"composite character outside the set", '!', gtin + u"|21A\u00e9", -63},
        {"composite control character", '!', gtin + u"|21A\x01", -63},
        {"linear character outside the set", '!', u"10\u00e9|21X", -63},
        {"EAN-8 of 8 digits", '#', u"12345670|21X", -60},
        {"EAN-13 of 13 digits", '$', u"1234567890128|21X", -60},
        {"UPC-A of 12 digits", '%', u"012345678905|21X", -60},
        {"UPC-E of 12 digits", '&', u"012345678905|21X", -60},
        {"UPC-A digits without a UPC-E form", '&', u"01234567890|21X", -62},
        {"EAN-13 letter", '$', u"12345A|21X", -62},
        {"EAN-13 composite that no CC-B holds", '$', u"123456789012|" + Wide(Digits(338)), -62},
    };
    for (const ErrorCase& k : cases) {
        SCOPED_TRACE(k.why);
        const Encoded e = Encode(k.variant, k.data);
        EXPECT_EQ(e.error, k.expected);
        EXPECT_TRUE(e.rows.empty());
    }
    // the add-on's digits count: UPC-E with 11 digits and a 5-digit add-on takes 16 digits, not 17
    EXPECT_EQ(Encode('&', Wide(UpcA("0123456")) + u"12345|21X", true, 5).error, 0);
    EXPECT_EQ(Encode('&', Wide(UpcA("0123456")) + u"123456|21X", true, 5).error, -60);
}

}  // namespace
}  // namespace barcodes
