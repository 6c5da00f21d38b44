// GS1 DataBar rows, separators included, against libzint's module rows for the same data, and the
// exported separator builders against the separator rows of those symbols.
//
// Named differences, where our rows follow the rules we build to:
// - Limited: libzint ends the row with a 5-module space after the right guard; our row ends with the
//   guard (74 modules), so trailing light modules are not compared.
// - Omnidirectional and Truncated: our row starts 5 modules in (the symbol is 101 modules wide); rows are
//   compared from their first module.

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "barcodes/core/BarcodeContext.h"
#include "barcodes/core/Dispatch.h"
#include "barcodes/databar/DataBar.h"
#include "barcodes/databar/DataBarSeparators.h"
#include "barcodes/databar/DataBarSymbol.h"

namespace barcodes {
namespace {

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}

std::string Modules(const DataBarRow& row) {
    std::string s;
    for (bool b : RowModules(row)) s += b ? '1' : '0';
    return s;
}

// libzint's rows, trailing light modules cut; with a primary, of a composite symbol (the linear data as
// its primary, the component's as its data).
std::vector<std::string> ZintRows(int symbology, const std::string& data, int option2 = 0,
                                  const std::string& primary = "") {
    std::vector<std::string> rows;
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->option_2 = option2;
    if (data.find('[') != std::string::npos) z->input_mode = GS1_MODE;
    std::snprintf(z->primary, sizeof z->primary, "%s", primary.c_str());
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) < 5) {
        for (int r = 0; r < z->rows; ++r) {
            std::string row;
            for (int x = 0; x < z->width; ++x) row += ((z->encoded_data[r][x >> 3] >> (x & 7)) & 1) ? '1' : '0';
            rows.push_back(Trimmed(row));
        }
    }
    ZBarcode_Delete(z);
    return rows;
}

struct Encoded {
    int error = 0;
    DataBarLayout layout;
    std::u16string text;
    int width = 0, height = 0;
};

Encoded Encode(int variant, const std::u16string& data, int stackedOption = 22, bool drawing = true) {
    BarcodeSettings s{};
    s.symbology = 43;
    s.variant = variant;
    s.moduleWidth = 1;
    s.barHeight = 1;
    s.stackedOption = stackedOption;
    BarcodeContext c;
    c.drawing = drawing;
    EncodeSymbol(c, s, data.c_str(), u"");
    Encoded e;
    e.error = c.error;
    if (c.error == 0) {
        e.layout = DataBarRowsOf(c);
        e.text = std::u16string(c.text.view());
        e.width = c.width;
        e.height = c.height;
    }
    return e;
}

// From the leftmost row's first module (the Omnidirectional row's 5 modules in are not compared).
std::vector<std::string> OurRows(const DataBarLayout& layout) {
    int left = INT_MAX;
    for (const DataBarPlacedRow& r : layout.rows) left = std::min(left, r.offset);
    std::vector<std::string> rows;
    for (const DataBarPlacedRow& r : layout.rows)
        rows.push_back(Trimmed(std::string(static_cast<std::size_t>(r.offset - left), '0') + Modules(r.row)));
    return rows;
}

// A module that the standard sets otherwise than libzint does: row, module, our colour.
struct ModuleFix {
    std::size_t row, module;
    char colour;
};

struct RowCase {
    int variant;
    std::u16string data;   // as our interface takes it ("#" is FNC1)
    std::string zintData;  // the same for libzint
    int zintSymbology;
    int stackedOption = 22;             // our segments per row; libzint's columns are half of it
    const char* source = nullptr;       // the standard's figure or rule the row reproduces, or why it differs
    std::vector<ModuleFix> fixes = {};  // libzint's modules that the standard makes otherwise
};

const std::u16string kDigits = u"0123456789";

// Expanded data made to a given length of numeric or alphanumeric AI 90 text.
std::string Ai90(int n, const char* alphabet) {
    std::string s;
    for (int i = 0; i < n; ++i) s += alphabet[i % std::char_traits<char>::length(alphabet)];
    return s;
}
std::u16string Wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// libzint's rows with the fixes applied, against ours, a row at a time so that a failure names the row.
void ExpectRowsEqual(const Encoded& e, const RowCase& k) {
    const int columns = k.zintSymbology == BARCODE_DBAR_EXPSTK ? k.stackedOption / 2 : 0;
    std::vector<std::string> zint = ZintRows(k.zintSymbology, k.zintData, columns);
    for (const ModuleFix& f : k.fixes) {
        ASSERT_LT(f.row, zint.size());
        ASSERT_LT(f.module, zint[f.row].size());
        zint[f.row][f.module] = f.colour;
    }
    const std::vector<std::string> ours = OurRows(e.layout);
    ASSERT_EQ(ours.size(), zint.size());
    for (std::size_t r = 0; r < ours.size(); ++r) EXPECT_EQ(ours[r], zint[r]) << "row " << r;
}

// Every kind's whole symbols, every module row with its separators. The Part's own rules that make a row
// differ from libzint are named in the file's head; a standard's figure or rule is named in its row.
TEST(DataBarRows, EqualLibzintForEveryKind) {
    const std::vector<RowCase> cases = {
        // Omnidirectional and Truncated: short, long, the largest value, and the padding forms
        {'E', u"12345", "0000000012345", BARCODE_DBAR_OMN},
        {'.', u"(01)12345", "0000000012345", BARCODE_DBAR_OMN},
        {'E', u"00000000123457", "0000000012345", BARCODE_DBAR_OMN},
        {'E', u"2001234567890", "2001234567890", BARCODE_DBAR_OMN, 22,
         "ISO/IEC 24724's Omnidirectional example, (01)20012345678909"},
        {'E', u"9999999999999", "9999999999999", BARCODE_DBAR_OMN},
        {'G', u"0", "0000000000000", BARCODE_DBAR_OMN},
        {'/', u"4537077", "0000004537077", BARCODE_DBAR_OMN},
        // Stacked and Stacked Omnidirectional
        {'I', u"12345", "0000000012345", BARCODE_DBAR_STK},
        {'0', u"2001234567890", "2001234567890", BARCODE_DBAR_STK},
        {'I', u"9999999999999", "9999999999999", BARCODE_DBAR_STK},
        {'I', u"0000000000000", "0000000000000", BARCODE_DBAR_STK, 22,
         "ISO/IEC 24724 5.3.2.1: where the rows differ, each separator module is the opposite of the one to "
         "its left from the first module on (here modules 0 to 6); the four light modules at each end are "
         "laid over that pattern and do not restart it"},
        {'K', u"12345", "0000000012345", BARCODE_DBAR_OMNSTK},
        {'8', u"2001234567890", "2001234567890", BARCODE_DBAR_OMNSTK},
        {'K', u"9999999999999", "9999999999999", BARCODE_DBAR_OMNSTK},
        {'K', u"12380000000008", "1238000000000", BARCODE_DBAR_OMNSTK, 22,
         "ISO/IEC 24724:2011 5.3.2.2: the single dark module in the 13 modules over finder value 3 is "
         "shifted one module to the right, over the start of the three-module finder bar (modules 28-29 "
         "of the separator above the bottom row)"},
        // Limited: the value range ends at 1999999999999
        {'O', u"12345", "0000000012345", BARCODE_DBAR_LTD},
        {'3', u"1501234567890", "1501234567890", BARCODE_DBAR_LTD, 22,
         "ISO/IEC 24724's Limited example, (01)15012345678907"},
        {'O', u"1999999999999", "1999999999999", BARCODE_DBAR_LTD},
        {'O', u"0", "0000000000000", BARCODE_DBAR_LTD},
        // Expanded: each compaction method, every general-purpose mode, the longest that fits
        {'M', u"0198898765432106", "[01]98898765432106", BARCODE_DBAR_EXP},
        {'M', u"01988987654321063103001234", "[01]98898765432106[3103]001234", BARCODE_DBAR_EXP},
        {'M', u"01988987654321063203012345", "[01]98898765432106[3203]012345", BARCODE_DBAR_EXP},
        {'M', u"0198898765432106320201234515991231", "[01]98898765432106[3202]012345[15]991231", BARCODE_DBAR_EXP, 22,
         "ISO/IEC 24724's Expanded example"},
        {'M', u"0198898765432106310505432111240131", "[01]98898765432106[3105]054321[11]240131", BARCODE_DBAR_EXP},
        {'M', u"01988987654321063105054321", "[01]98898765432106[3105]054321", BARCODE_DBAR_EXP, 22,
         "a weight without a date: the date field holds 38400"},
        {'M', u"0198898765432106320505432113991200", "[01]98898765432106[3205]054321[13]991200", BARCODE_DBAR_EXP, 22,
         "day 00 is a date the compressed field holds"},
        // a date the compressed field cannot hold (ISO/IEC 24724 7.2.5.4: months 01..12, days 00..31) is
        // no GS1 date either, and is refused before encodation (Gs1ElementStringTest)
        {'M', u"019889876543210639221234", "[01]98898765432106[3922]1234", BARCODE_DBAR_EXP},
        {'M', u"019889876543210639329781234", "[01]98898765432106[3932]9781234", BARCODE_DBAR_EXP},
        {'1', u"019889876543210610ABC", "[01]98898765432106[10]ABC", BARCODE_DBAR_EXP},
        {'M', u"10ABC", "[10]ABC", BARCODE_DBAR_EXP},
        {'M', u"90a12#91a", "[90]a12[91]a", BARCODE_DBAR_EXP},
        // the GS1 AI character set has no space (a space is refused before encodation)
        {'M', u"90abc*-XYZ012345#91!%&()+:;<=>?_", "[90]abc*-XYZ012345[91]!%&()+:;<=>?_", BARCODE_DBAR_EXP},
        {'M', Wide("90" + Ai90(30, "0123456789") + "#91" + Ai90(30, "0123456789") + "#9212"),
         "[90]" + Ai90(30, "0123456789") + "[91]" + Ai90(30, "0123456789") + "[92]12", BARCODE_DBAR_EXP},
        // Expanded Stacked: 2, 4 and 6 characters a row
        {'M', u"019889876543210610ABCDEFGHIJKLMNOPQRST#2112345", "[01]98898765432106[10]ABCDEFGHIJKLMNOPQRST[21]12345",
         BARCODE_DBAR_EXPSTK, 4},
        {'M', u"019889876543210610ABCDEFGHIJKLMNOPQRST#2112345", "[01]98898765432106[10]ABCDEFGHIJKLMNOPQRST[21]12345",
         BARCODE_DBAR_EXPSTK, 6},
        {'M', u"019889876543210610ABCDEFGHIJKLMNOPQRST#2112345", "[01]98898765432106[10]ABCDEFGHIJKLMNOPQRST[21]12345",
         BARCODE_DBAR_EXPSTK, 8},
        {'M', u"019889876543210610ABCDEFGHIJKLMNOPQRST#2112345", "[01]98898765432106[10]ABCDEFGHIJKLMNOPQRST[21]12345",
         BARCODE_DBAR_EXPSTK, 5, "an odd option: rows of whole pairs, 4 segments"},
        {'M', u"0198898765432106320201234515991231", "[01]98898765432106[3202]012345[15]991231", BARCODE_DBAR_EXPSTK, 4,
         "ISO/IEC 24724's Expanded Stacked example"},
        // with an even number of pairs to a row, an even-numbered last row of an odd number of pairs reads
        // left to right from a space, one module in, its separator with it (ISO/IEC 24724, Expanded Stacked)
        {'M', u"01906141410000153202000150", "[01]90614141000015[3202]000150", BARCODE_DBAR_EXPSTK, 4,
         "the GS1 General Specifications' Expanded Stacked figure of (01)90614141000015(3202)000150"},
        {'M', u"01906141410000153202000150", "[01]90614141000015[3202]000150", BARCODE_DBAR_EXPSTK, 8},
        {'M', u"019061414100001510ABCDEFGH", "[01]90614141000015[10]ABCDEFGH", BARCODE_DBAR_EXPSTK, 8,
         "a last row of one pair under a row of four"},
    };
    for (const RowCase& k : cases) {
        SCOPED_TRACE(k.zintData + " variant " + static_cast<char>(k.variant) + " option " +
                     std::to_string(k.stackedOption) + (k.source != nullptr ? std::string(": ") + k.source : ""));
        const Encoded e = Encode(k.variant, k.data, k.stackedOption);
        ASSERT_EQ(e.error, 0);
        ExpectRowsEqual(e, k);
    }
}

// Expanded and Expanded Stacked across data lengths, every option and so every row count and every form
// of the last row, with and without the compressed methods' fields in front.
TEST(DataBarRows, ExpandedEqualsLibzintForEveryLengthAndSegmentCount) {
    const std::pair<std::string, std::string> heads[] = {
        {"", ""},
        {"0198898765432106", "[01]98898765432106"},
        {"01988987654321063103001234", "[01]98898765432106[3103]001234"}};
    for (const auto& [head, zintHead] : heads) {
        for (int n = 1; n <= 58; n += 3) {
            // AI 90 holds at most 30 characters, AI 91 the rest
            const std::string text = Ai90(std::min(n, 30), "A1B2C3D4E5"), more = Ai90(n - std::min(n, 30), "9Z8Y");
            const std::string data = head + "90" + text + (more.empty() ? "" : "#91" + more);
            const std::string zintData = zintHead + "[90]" + text + (more.empty() ? "" : "[91]" + more);
            for (int option = 4; option <= 22; ++option) {
                const Encoded e = Encode('M', Wide(data), option);
                if (e.error != 0) continue;  // too long for the symbol: the error rows say so
                SCOPED_TRACE(zintData + " option " + std::to_string(option));
                ExpectRowsEqual(
                    e, {'M', Wide(data), zintData, option >= 22 ? BARCODE_DBAR_EXP : BARCODE_DBAR_EXPSTK, option});
            }
        }
    }
}

// The Omnidirectional characters' widths come from a table made at compile time: every value of the
// outside characters (in the third place) and of the inside ones (in the second and fourth), against
// libzint. Limited numbers spread over its range.
TEST(DataBarRows, EqualLibzintForEveryCharacterValue) {
    auto expectEqual = [](int variant, int zintSymbology, long long number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%013lld", number);
        SCOPED_TRACE(digits);
        const Encoded e = Encode(variant, Wide(digits));
        ASSERT_EQ(e.error, 0);
        EXPECT_EQ(OurRows(e.layout), ZintRows(zintSymbology, digits));
    };
    for (long long v = 0; v < 2841; ++v) {
        // left and right halves of 2841 x 1597 values; the first outside character stays below 1380
        // for a 13-digit number
        const long long left = v % 1380 * 1597 + v % 1597, right = v * 1597 + v * 7 % 1597;
        expectEqual('E', BARCODE_DBAR_OMN, left * 4537077 + right);
    }
    for (long long i = 0; i <= 600; ++i)
        expectEqual('O', BARCODE_DBAR_LTD, std::min(1999999999999LL, i * (1999999999999LL / 600 + 7919)));
}

TEST(DataBarRows, GtinPaddingGivesOneSymbolWithCheckDigit7) {
    const Encoded plain = Encode('E', u"12345"), withAi = Encode('E', u"(01)12345"),
                  full = Encode('E', u"00000000123457");
    EXPECT_EQ(plain.text, u"(01)00000000123457");
    EXPECT_EQ(OurRows(withAi.layout), OurRows(plain.layout));
    EXPECT_EQ(OurRows(full.layout), OurRows(plain.layout));
    EXPECT_EQ(full.text, plain.text);
    // 33 modules high, the 42 character elements (92 modules) + 9 wide
    EXPECT_EQ(plain.height, 33);
    EXPECT_EQ(plain.width, 101);
    EXPECT_EQ(Gs1CheckDigit(u"0000000012345", 13), 7);
    EXPECT_EQ(Gs1CheckDigit(u"00000x0012345", 13), 7);  // a non-digit counts as 0
    EXPECT_EQ(Gs1CheckDigit(u"12345", 13), Gs1CheckDigit(u"1234500000000", 13));
}

TEST(DataBarRows, SizesOfEveryKind) {
    struct Size {
        int variant;
        std::u16string data;
        int stackedOption;
        int width, height;
    } sizes[] = {
        {'G', u"12345", 22, 101, 13},
        {'I', u"12345", 22, 50, 13},
        {'K', u"12345", 22, 50, 69},
        {'O', u"12345", 22, 74, 10},
        {'M', u"0198898765432106", 22, 134, 34},
        {'M', u"019889876543210610ABCDEFGHIJKLMNOPQRST#2112345", 4, 102, 34 * 5 + 3 * 4},
        {'M', u"019889876543210610ABCDEFGHIJKLMNOPQRST#2112345", 6, 151, 34 * 4 + 3 * 3},
        {'M', u"10ABC", 22, 102, 34},
    };
    for (const Size& k : sizes) {
        for (bool drawing : {true, false}) {  // measuring takes a shorter road to the same size
            const Encoded e = Encode(k.variant, k.data, k.stackedOption, drawing);
            EXPECT_EQ(e.width, k.width) << static_cast<char>(k.variant);
            EXPECT_EQ(e.height, k.height) << static_cast<char>(k.variant);
        }
    }
}

// The separator rows of the symbols above, made again by the exported builders from the rows' elements.
TEST(DataBarSeparators, ExportedBuildersMakeTheSymbolsSeparators) {
    // 1238000000000 puts a finder of value 3 in the bottom row.
    for (const char16_t* data : {u"12345", u"2001234567890", u"9999999999999", u"1238000000000"}) {
        const Encoded stacked = Encode('I', data);
        ASSERT_EQ(stacked.layout.rows.size(), 3u);
        std::vector<unsigned char> in;
        const DataBarRow& top = stacked.layout.rows[0].row;
        const DataBarRow& bottom = stacked.layout.rows[2].row;
        in.insert(in.end(), top.widths.begin() + 2, top.widths.end() - 2);
        in.insert(in.end(), bottom.widths.begin() + 2, bottom.widths.end() - 2);
        ASSERT_EQ(in.size(), 42u);
        unsigned char out[64] = {};
        const int n = separator14S(in.data(), out);
        DataBarRow sep;
        sep.widths.assign(out, out + n);
        EXPECT_EQ(Modules(sep), Modules(stacked.layout.rows[1].row));

        const Encoded omni = Encode('K', data);
        for (int r : {0, 4}) {
            const DataBarRow& row = omni.layout.rows[static_cast<std::size_t>(r)].row;
            unsigned char buffer[64] = {};
            const int m =
                cnvRSSSeparator(static_cast<int>(row.widths.size()), row.widths.data(), buffer, r == 0 ? 1 : 0);
            DataBarRow built;
            built.widths.assign(buffer, buffer + m);
            EXPECT_EQ(Modules(built), Modules(omni.layout.rows[r == 0 ? 1u : 3u].row));
        }
    }
    const Encoded expanded = Encode('M', u"019889876543210610ABCDEFGHIJKLMNOPQRST#2112345", 4);
    for (std::size_t r = 0; r + 4 < expanded.layout.rows.size(); r += 4) {
        for (std::size_t side : {r, r + 4}) {
            const DataBarRow& row = expanded.layout.rows[side].row;
            std::vector<unsigned char> buffer(static_cast<std::size_t>(row.Modules()) + 1);
            const int m = cnvRSSSeparator(static_cast<int>(row.widths.size()), row.widths.data(), buffer.data(),
                                          row.firstIsBar ? 0 : 1);
            DataBarRow built;
            built.widths.assign(buffer.begin(), buffer.begin() + m);
            EXPECT_EQ(Trimmed(Modules(built)), Trimmed(Modules(expanded.layout.rows[side == r ? r + 1 : r + 3].row)));
        }
    }
    // Limited under a composite: the row's complement with light ends.
    const Encoded limited = Encode('O', u"1501234567890");
    const DataBarRow& row = limited.layout.rows[0].row;
    unsigned char out[80] = {};
    const int n = separator14L(row.widths.data(), out);
    DataBarRow sep;
    sep.widths.assign(out, out + n);
    std::string expected;
    const std::string modules = Modules(row);
    for (std::size_t i = 0; i < modules.size(); ++i)
        expected += (i < 4 || i + 4 >= modules.size()) ? '0' : (modules[i] == '1' ? '0' : '1');
    EXPECT_EQ(Modules(sep), expected);
}

}  // namespace
}  // namespace barcodes

namespace barcodes {
namespace {

struct CompositeCase {
    int variant;
    std::u16string data;
    std::string primary, cc;
    int zintSymbology;
    int stackedOption = 22;
    int shift = 0;        // modules our rows start further right than libzint's
    int linearShift = 0;  // modules our linear rows (those not at 0) start further right than libzint's
};

// Named differences: the Omnidirectional row starts 5 modules in (4 in libzint), so every row of an
// Omnidirectional or Truncated composite is one module further right. Under a wide CC-B a Limited row
// starts 10 modules in (9 in libzint).
TEST(DataBarRows, WithACompositeComponentEqualLibzint) {
    const CompositeCase cases[] = {
        {'F', u"12345|10ABC", "0000000012345", "[10]ABC", BARCODE_DBAR_OMN_CC, 22, 1},
        {'\'', u"2001234567890|10ABC123#21XYZ", "2001234567890", "[10]ABC123[21]XYZ", BARCODE_DBAR_OMN_CC, 22, 1},
        {'J', u"12345|10ABC", "0000000012345", "[10]ABC", BARCODE_DBAR_STK_CC},
        {'L', u"12345|10ABC", "0000000012345", "[10]ABC", BARCODE_DBAR_OMNSTK_CC},
        // ISO/IEC 24724:2011 5.3.2.2's shifted module over a bottom finder of value 3, under a component
        {'L', u"39595|10ABC", "0000000039595", "[10]ABC", BARCODE_DBAR_OMNSTK_CC},
        {'P', u"12345|10ABC", "0000000012345", "[10]ABC", BARCODE_DBAR_LTD_CC},
        // a CC-B of 45-element rows moves the Limited row 10 modules in
        {'P', u"12345|10ABCDEFGHIJKLMNOPQRST#21ABCDEFGHIJKLMNOPQRST#22ABCDEFGHIJ", "0000000012345",
         "[10]ABCDEFGHIJKLMNOPQRST[21]ABCDEFGHIJKLMNOPQRST[22]ABCDEFGHIJ", BARCODE_DBAR_LTD_CC, 22, 0, 1},
        {'N', u"0198898765432106|10ABC", "[01]98898765432106", "[10]ABC", BARCODE_DBAR_EXP_CC},
        {'N', u"019889876543210610ABCDEFGHIJKLMNOPQRST#2112345|22ABC",
         "[01]98898765432106[10]ABCDEFGHIJKLMNOPQRST[21]12345", "[22]ABC", BARCODE_DBAR_EXPSTK_CC, 4},
        // a last row read left to right from a space, one module in
        {'N', u"01906141410000153202000150|10ABC", "[01]90614141000015[3202]000150", "[10]ABC", BARCODE_DBAR_EXPSTK_CC,
         4},
    };
    for (const CompositeCase& k : cases) {
        SCOPED_TRACE(k.primary + " | " + k.cc);
        const Encoded e = Encode(k.variant, k.data, k.stackedOption);
        ASSERT_EQ(e.error, 0);
        std::vector<std::string> ours;
        for (const DataBarPlacedRow& r : e.layout.rows)
            ours.push_back(
                Trimmed((std::string(static_cast<std::size_t>(r.offset), '0') + Modules(r.row))
                            .substr(static_cast<std::size_t>(k.shift + (r.offset > 0 ? k.linearShift : 0)))));
        const int columns = k.zintSymbology == BARCODE_DBAR_EXPSTK_CC ? k.stackedOption / 2 : 0;
        EXPECT_EQ(ours, ZintRows(k.zintSymbology, k.cc, columns, k.primary));
    }
}

}  // namespace
}  // namespace barcodes
