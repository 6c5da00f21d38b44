// Aztec Mesa: the linear part read back by zxing-cpp and zbar, the data layers read back by a reader
// written from the symbology's placement rules (reference columns, layer order, mode message), the
// Code 128 code-set rules, the results of the entry and the errors of the interface.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/aztec/AztecEncoder.h"
#include "barcodes/aztec/AztecMesa.h"
#include "barcodes/aztec/MesaLinear.h"
#include "barcodes/core/ReedSolomon.h"
#include "barcodes/tests/AztecOracle.h"
#include "barcodes/tests/oracle/Decoders.h"
#include "platform/gdi/CairoDeviceContext.h"
#include "platform/gdi/RecordingDeviceContext.h"

using namespace barcodes;
using namespace barcodes::testing;

namespace {

std::u16string Units(const std::string& bytes) {
    std::u16string units;
    for (const unsigned char b : bytes) units += static_cast<char16_t>(b);
    return units;
}

struct Mesa {
    int result = -1;
    int rows = -1;
    int columns = -1;
    std::vector<unsigned char> matrix = std::vector<unsigned char>(22801 + 16, 0xEE);
    bool Module(int r, int c) const { return matrix[r * ((columns + 7) / 8) + c / 8] & (0x80 >> (c % 8)); }
};

Mesa Encode(const std::string& linear, const std::string& twoD, int subtype, int split = 0, int references = 0,
            int option = 0) {
    Mesa m;
    m.result = AztecMesa(Units(twoD).c_str(), Units(linear).c_str(), m.matrix.data(), 0, 0, &m.rows, &m.columns, split,
                         references, subtype, option);
    return m;
}

int Round(int a, int b) {
    return static_cast<int>(std::floor(static_cast<float>(a) / static_cast<float>(b) + 0.5f));
}

// The layers of an EAN-13 kind symbol as the placement rules lay them out, read back.
struct LayerReading {
    int rowLayers = 0;  // as the row count says
    int layers = 0;     // as the mode message says
    bool split = false;
    bool readerInit = false;
    int dataCodewords = 0;
    bool modeMessageValid = false;
    bool codewordsValid = false;
    bool referencesMarked = true;
    std::vector<int> codewords;  // first to last
    int codewordBits = 0;
};

LayerReading ReadEanLayers(const Mesa& m, int split, int references, bool readerInit) {
    const std::vector<int> referenceColumns = {17, 18, 47, 48, 49, 78, 79};
    const std::vector<int> outerDark = {17, 47, 49, 79};
    const int w = m.columns, r = static_cast<int>(referenceColumns.size());
    LayerReading reading;
    int layers = 1;
    while (5 + 2 * layers + references + (split != 0 && layers > 1 ? references : 0) != m.rows) {
        if (++layers > 32) return reading;
    }
    reading.rowLayers = layers;
    // Rows of each layer (inner, outer), from the row order: layers above, then the reference rows and
    // bars; split symbols keep the odd layers below.
    std::vector<std::pair<int, int>> rows(static_cast<std::size_t>(layers));
    int above = split == 0 ? layers : (layers + 1) / 2;
    for (int l = 0, k = 0; l < layers; ++l) {
        if (split == 0 || l % 2 == 0) {
            const int outer = 2 * (above - 1 - k++);
            rows[l] = {outer + 1, outer};
        }
    }
    const int belowStart = 2 * above + references + 5 + references;
    for (int l = 1, k = 0; split != 0 && l < layers; l += 2, ++k)
        rows[l] = {belowStart + 2 * k, belowStart + 2 * k + 1};

    std::vector<int> data;
    for (int c = 1; c <= w - 2; ++c)
        if (std::find(referenceColumns.begin(), referenceColumns.end(), c) == referenceColumns.end()) data.push_back(c);
    const int e = static_cast<int>(data.size()) - 1;
    std::vector<int> modeColumns;
    for (int v = 0; v < 20; ++v) modeColumns.push_back(data[Round(e * v, 19)]);

    for (int l = 0; l < layers; ++l) {
        const auto [inner, outer] = rows[l];
        reading.referencesMarked &=
            m.Module(inner, 0) && m.Module(outer, 0) && m.Module(inner, w - 1) && m.Module(outer, w - 1);
        for (int c : referenceColumns) {
            const bool flag = std::find(outerDark.begin(), outerDark.end(), c) != outerDark.end();
            reading.referencesMarked &= m.Module(outer, c) == flag && m.Module(inner, c) == !flag;
        }
    }

    std::vector<int> mode(10, 0);
    for (int v = 0; v < 20; ++v) {
        mode[v / 2] |= (m.Module(rows[0].second, modeColumns[v]) << 1 | m.Module(rows[0].first, modeColumns[v]))
                       << (2 - 2 * (v % 2));
    }
    int syndromes = 0;
    const GaloisField& gf16 = GaloisField::Gf16();
    for (int i = 1; i <= 6; ++i) {
        int value = 0;
        for (int word : mode) value = gf16.Multiply(value, gf16.Power(i)) ^ word;
        syndromes |= value;
    }
    reading.modeMessageValid = syndromes == 0;
    reading.layers = ((mode[0] << 1) | (mode[1] >> 3)) + 1;
    reading.split = (mode[1] & 4) != 0;
    // The flag shares its bit with the count's tenth bit, which a reader-initialisation symbol never needs.
    reading.readerInit = (mode[1] & 2) != 0;
    reading.dataCodewords = (((mode[1] & (readerInit ? 1 : 3)) << 8) | (mode[2] << 4) | mode[3]) + 1;

    std::vector<bool> bits;
    for (int l = 0; l < layers; ++l) {
        for (int i = 0; i < static_cast<int>(data.size()); ++i) {
            const int c = data[static_cast<std::size_t>(l % 2 == 0 ? i : static_cast<int>(data.size()) - 1 - i)];
            if (l == 0 && std::find(modeColumns.begin(), modeColumns.end(), c) != modeColumns.end()) continue;
            bits.push_back(m.Module(rows[l].first, c));
            bits.push_back(m.Module(rows[l].second, c));
        }
    }
    const int capacity = static_cast<int>(bits.size());
    EXPECT_EQ(capacity, 2 * (w - r - 22) + (layers - 1) * 2 * (w - r - 2));
    const int size = capacity <= 382 ? 6 : capacity <= 2046 ? 8 : capacity <= 10234 ? 10 : 12;
    const int count = capacity / size;
    reading.codewordBits = size;
    reading.codewords.assign(static_cast<std::size_t>(count), 0);
    for (int n = 0; n < count; ++n)
        for (int b = 0; b < size; ++b) reading.codewords[count - 1 - n] |= bits[n * size + b] << b;
    const GaloisField& gf = AztecField(size);
    syndromes = 0;
    for (int i = 1; i <= count - reading.dataCodewords; ++i) {
        int value = 0;
        for (int word : reading.codewords) value = gf.Multiply(value, gf.Power(i)) ^ word;
        syndromes |= value;
    }
    reading.codewordsValid = syndromes == 0 && count > reading.dataCodewords;
    return reading;
}

// The data codewords of the Aztec bit stream of text at a codeword size.
std::vector<int> StreamCodewords(const std::string& text, int codewordBits) {
    AztecRequest request{reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size()), false};
    AztecWork work;
    EXPECT_TRUE(AztecPlanModes(request, work));
    work.geometry.codewordBits = codewordBits;
    EXPECT_TRUE(AztecWriteBits(request, work));
    return work.codewords;
}

// The five bar rows alone, drawn 3 pixels a module and 60 high.
GreyImage BarRows(const Mesa& m, int firstBarRow) {
    std::vector<unsigned char> rows;
    const int rowBytes = (m.columns + 7) / 8;
    for (int r = firstBarRow; r < firstBarRow + 5; ++r)
        rows.insert(rows.end(), m.matrix.begin() + r * rowBytes, m.matrix.begin() + (r + 1) * rowBytes);
    return RasterOfMatrix(rows.data(), 5, m.columns, 3, 10, 12);
}

long CreateMesa(YBarcodeInterface& api, int subtype, int orientation, int moduleWidth, int split = 0,
                int references = 0) {
    BarcodeOptions o;
    o.symbology = 31;
    o.variant = subtype;
    o.orientation = orientation;
    o.moduleWidth = moduleWidth;
    o.resolutionX = o.resolutionY = 300;
    o.mesaOption1 = split;
    o.mesaOption2 = references;
    return CreateBarCode(api, o);
}

}  // namespace

TEST(AztecMesaLinear, BarRowsReadBackAsTheirSymbology) {
    struct Case {
        int subtype;
        std::string text;
        std::optional<Family> family;  // nothing: EAN-13
        std::string read;
        bool zxingReads = true;  // zxing-cpp reads Interleaved 2 of 5 of 6 digits and more only
    } cases[] = {
        {3, "12345", std::nullopt, "0000000123457"},
        {3, "590123412345", std::nullopt, "5901234123457"},
        {5, "MESA-39", Family::Code39, "MESA-39"},
        {7, "123", Family::Itf, "0123", false},
        {7, "12345678", Family::Itf, "12345678"},
        {32, "123456", Family::Itf, "123456"},
        {8, "12345678", Family::Code128, "12345678"},
        {8, "Mesa 128 a\x01z", Family::Code128, "Mesa 128 a\x01z"},
        {8,
         "\x01\x02"
         "ab\x03",
         Family::Code128,
         "\x01\x02"
         "ab\x03"},
        {12, "Mesa 93!", Family::Code93, "Mesa 93!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Mesa m = Encode(c.text, "2D", c.subtype, 0, 1);
        ASSERT_EQ(m.result, 0);
        // Without a split the bars end the symbol, above the solid bearer row of subtype 32.
        const GreyImage bars = BarRows(m, m.rows - 5 - (c.subtype == 32 ? 1 : 0));
        if (!c.family) {
            EXPECT_EQ(ReadEan13(bars), c.read);
            continue;
        }
        if (c.zxingReads) {
            EXPECT_EQ(DecodeWithZxing(bars, *c.family), c.read);
        }
        EXPECT_EQ(DecodeWithZbar(bars, *c.family), c.read);
    }
}

TEST(AztecMesaLinear, DrawnSymbolReadsInEveryOrientation) {
    // Drawn through the exported interface at 300 dpi, 3 dots a module and 6 a row: zbar scans across
    // and along the page, so the bars read whichever way the symbol is turned.
    YBarcodeInterface api;
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        const long handle = CreateMesa(api, 5, orientation, 3, 0, 2);
        gdi::CairoDeviceContext page(700, 700, 300, 300);
        ASSERT_EQ(api.DrawBarCodeToHDC(&page, 350, 350, 12, handle, u"MESA-39|Aztec layers above", nullptr), 0);
        api.DeleteBarCode(handle);
        GreyImage image;
        image.width = page.width();
        image.height = page.height();
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) image.pixels.push_back(gdi::GetGValue(page.pixel(x, y)));
        EXPECT_EQ(DecodeWithZbar(image, Family::Code39), std::optional<std::string>("MESA-39"));
    }
}

TEST(AztecMesaLayers, ReadBackByThePlacementRules) {
    struct Case {
        std::string twoD;
        int split;
        int references;
        int option;
        int layers;  // 0: not checked
    } cases[] = {
        {"", 0, 0, 0, 1},  // no 2-D text: one pad codeword keeps the mode message valid
        {"Aztec Mesa", 0, 1, 0, 1},
        {"Split two rounds three layers up to four, as this text needs.", 0, 2, 0, 3},
        {"AZTEC MESA 2D DATA", 0, 2, 0, 0},
        {std::string(200, 'x'), 0, 0, 0, 0},  // several layers, 8-bit codewords
        {"The layers alternate direction, 0123456789.", 1, 1, 0, 0},
        {"Split two rounds three layers up to four, as this text needs.", 2, 2, 0, 4},
        {"PROGRAM", 0, 0, 1, 0},
        {std::string(1000, '7'), 1, 0, 0, 30},  // 10-bit codewords
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twoD.substr(0, 30) + " split " + std::to_string(c.split));
        const Mesa m = Encode("12345", c.twoD, 3, c.split, c.references, c.option);
        ASSERT_TRUE(m.result == 0 || m.result == 3);
        const LayerReading reading = ReadEanLayers(m, c.split, c.references, c.option != 0);
        EXPECT_TRUE(reading.modeMessageValid);
        EXPECT_TRUE(reading.codewordsValid);
        EXPECT_TRUE(reading.referencesMarked);
        EXPECT_EQ(reading.layers, reading.rowLayers);
        EXPECT_EQ(reading.split, c.split != 0);
        EXPECT_EQ(reading.readerInit, c.option != 0);
        if (c.layers != 0) {
            EXPECT_EQ(reading.layers, c.layers);
        }
        if (c.split == 2) {
            EXPECT_EQ(reading.layers % 2, 0);
        }
        if (c.twoD.empty()) {
            EXPECT_EQ(reading.dataCodewords, 1);
            continue;
        }
        ASSERT_LT(reading.dataCodewords, static_cast<int>(reading.codewords.size()));
        const std::vector<int> data(reading.codewords.begin(), reading.codewords.begin() + reading.dataCodewords);
        EXPECT_EQ(data, StreamCodewords(c.twoD, reading.codewordBits));
    }
}

TEST(AztecMesaLinear, ReferenceColumnsAndWidths) {
    MesaLinear ean;
    ASSERT_TRUE(MesaEncodeLinear('U', "12345", ean));
    EXPECT_EQ(ean.width, 97);
    EXPECT_EQ(ean.references.size(), 7u);
    // 97 columns less the two borders, the 7 reference columns and one: e = 87.
    EXPECT_EQ(ean.width - static_cast<int>(ean.references.size()) - 3, 87);

    struct Case {
        char kind;
        std::string text;
        int width;
        std::vector<std::pair<int, int>> references;
    } cases[] = {
        {'I', "123", 38, {{3, 1}, {4, 0}, {5, 1}, {32, 0}, {33, 1}}},  // a leading 0 makes two pairs
        {'I', "123456", 52, {{17, 1}, {18, 0}, {19, 1}, {46, 0}, {47, 1}}},
        {'3', "A", 40, {{12, 1}, {13, 0}, {14, 1}, {26, 0}, {27, 1}}},
        {'3', "ABC", 66, {{12, 1}, {13, 0}, {14, 1}, {39, 0}, {40, 1}, {52, 0}, {53, 1}}},  // round(1.5) is 2
        {'1', "", 37, {{10, 1}, {11, 0}, {12, 1}, {22, 0}, {23, 1}}},
        {'9', "", 39, {{8, 1}, {9, 0}, {10, 1}, {27, 0}, {28, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " " + c.text);
        MesaLinear linear;
        ASSERT_TRUE(MesaEncodeLinear(c.kind, c.text, linear));
        EXPECT_EQ(linear.width, c.width);
        std::vector<std::pair<int, int>> got;
        for (const MesaReference& r : linear.references) got.emplace_back(r.column, r.flag);
        EXPECT_EQ(got, c.references);
        for (const auto& [column, flag] : c.references) {
            if (flag == 1 && column != c.references.front().first) {
                EXPECT_TRUE(linear.referenceRow[column]) << column;
            }
        }
    }

    struct Bad {
        char kind;
        std::string text;
    } bad[] = {
        {'U', "1234567890123"},
        {'U', "12a"},
        {'3', ""},
        {'3', "abc"},
        {'I', "12"},
        {'I', "12x4"},
        {'1', "\x84"},
        {'1', "\xff"},
        {'9', "\x80"},
        {0, "1"},
        {'1', std::string(57, 'x')},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(std::string(1, b.kind) + " " + b.text);
        MesaLinear linear;
        EXPECT_FALSE(MesaEncodeLinear(b.kind, b.text, linear));
    }
}

TEST(AztecMesaLinear, Code128CodeSets) {
    struct Case {
        std::string text;
        std::vector<int> values;  // start to the last data value; the check value and stop follow
    } cases[] = {
        {"12", {105, 12}},
        {"1234ab", {105, 12, 34, 100, 65, 66}},
        {"ab123", {104, 65, 66, 17, 18, 19}},  // three digits, odd: no latch
        {"ab1234", {104, 65, 66, 99, 12, 34}},
        {"a\x01"
         "b",
         {104, 65, 98, 65, 66}},                // one control character: SHIFT
        {"a\x01\x02", {104, 65, 101, 65, 66}},  // two: latch to A
        {"\x01"
         "a\x02",
         {103, 65, 98, 65, 66}},  // in A, one lower-case letter before a control: SHIFT
        {"\x01"
         "ab",
         {103, 65, 100, 65, 66}},
        {"\x80"
         "12",
         {105, 102, 12}},              // FNC1 counts as two digits
        {"1\x81", {104, 17, 97}},      // FNC2
        {"A\x83", {104, 33, 100}},     // FNC4 in B
        {"\x01\x83", {103, 65, 101}},  // FNC4 in A
        {"123", {105, 12, 100, 19}},   // C, then the last digit in B
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> values = MesaCode128Values(c.text);
        ASSERT_GE(values.size(), 2u);
        EXPECT_EQ(values.back(), 106);
        int sum = values[0];
        for (std::size_t k = 1; k + 2 < values.size(); ++k) sum += static_cast<int>(k) * values[k];
        EXPECT_EQ(values[values.size() - 2], sum % 103);
        values.resize(values.size() - 2);
        EXPECT_EQ(values, c.values);
    }
}

TEST(AztecMesaEntry, ResultsAndCounts) {
    struct Case {
        const char* why;
        std::string linear;
        std::string twoD;
        int subtype;
        int split;
        int references;
        int result;
        int rows;  // -1: not checked
    } cases[] = {
        {"unsplit, one layer", "12345", "A", 3, 0, 0, 0, 7},
        {"split with one layer: 7 rows", "12345", "A", 3, 1, 0, 3, 7},
        {"split with 2 reference rows: 9 rows", "12345", "A", 3, 1, 2, 0, 9},
        {"bearer rows", "1234", "A", 32, 0, 0, -1, -1},
        {"49 linear characters", std::string(49, '1'), "", 8, 0, 0, 4, 0},
        {"48 are allowed", std::string(48, '1'), "", 8, 0, 0, 0, -1},
        {"unknown subtype", "1234", "", 30, 0, 0, 1, 0},
        {"bad character", "12a", "", 3, 0, 0, 1, 0},
        {"negative reference rows", "12345", "", 3, 0, -1, 1, 0},
        {"reference rows beyond the buffer", "12345", "", 3, 0, 2000, 1, 0},
        {"2-D text too long", "12345", std::string(9000, '\xff'), 3, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Mesa m = Encode(c.linear, c.twoD, c.subtype, c.split, c.references);
        if (c.result >= 0) {
            EXPECT_EQ(m.result, c.result);
        } else {
            EXPECT_EQ(m.result, 0);
        }
        if (c.rows >= 0) {
            EXPECT_EQ(m.rows, c.rows);
        }
        if (m.result == 0 || m.result == 3) {
            const int bytes = m.rows * ((m.columns + 7) / 8);
            for (int i = bytes; i < 2 * bytes; ++i) ASSERT_EQ(m.matrix[i], 0) << i;
            EXPECT_EQ(m.matrix[2 * bytes], 0xEE);
        } else {
            EXPECT_EQ(m.columns, 0);
        }
    }
    // Subtype 32 adds the notched and solid bearer rows around the bars.
    EXPECT_EQ(Encode("1234", "A", 32).rows, Encode("1234", "A", 7).rows + 2);
}

TEST(AztecMesaInterface, ErrorsSizesAndTheSeparator) {
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    struct Case {
        const char* why;
        int subtype;
        int orientation;
        int moduleWidth;
        int split;
        std::u16string data;
        long expected;  // 0: the size of the entry's symbol for the text, 3 x 6 dots a module
    } cases[] = {
        {"EAN-13 with 2-D text", 3, 0, 3, 0, u"12345|Mesa", 0},
        {"a separator at the end: no 2-D text", 3, 0, 3, 0, u"12345|", 0},
        {"no separator: all linear", 3, 1, 3, 0, u"12345", 0},
        {"orientation", 3, 4, 3, 0, u"12345", -11},
        {"empty data", 3, 0, 3, 0, u"", -16},
        {"linear part too long", 8, 0, 3, 0, std::u16string(49, u'1'), -2},
        {"cannot be encoded", 3, 0, 3, 0, u"12a45", -9},
        {"split under 9 rows", 3, 0, 3, 1, u"12345|A", -9},
        {"module width 0", 3, 0, 0, 0, u"12345", -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const long handle = CreateMesa(api, c.subtype, c.orientation, c.moduleWidth, c.split);
        long expected = c.expected;
        if (expected == 0) {
            const std::u16string& d = c.data;
            const std::size_t bar = d.find(u'|');
            const std::string linear(d.begin(), bar == std::u16string::npos ? d.end() : d.begin() + bar);
            const std::string twoD = bar == std::u16string::npos ? "" : std::string(d.begin() + bar + 1, d.end());
            const Mesa m = Encode(linear, twoD, c.subtype, c.split);
            ASSERT_EQ(m.result, 0);
            expected = (m.columns * 3) | ((m.rows * 6L) << 16);
        }
        EXPECT_EQ(static_cast<long>(api.GetBarCodeSize(&dc, handle, c.data.c_str(), nullptr)), expected);
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 300, 300, 12, handle, c.data.c_str(), nullptr),
                  expected < 0 ? expected : 0);
        if (expected < 0) {
            EXPECT_TRUE(dc.calls().empty());
        } else {
            EXPECT_FALSE(dc.calls().empty());
        }
        dc.clear();
        api.DeleteBarCode(handle);
    }
    // A "|" at the end leaves the 2-D text empty: the same symbol as no "|" at all.
    std::vector<std::vector<gdi::RecordedCall>> drawn;
    for (const char16_t* data : {u"12345|", u"12345"}) {
        const long handle = CreateMesa(api, 3, 0, 3);
        ASSERT_EQ(api.DrawBarCodeToHDC(&dc, 300, 300, 12, handle, data, nullptr), 0);
        api.DeleteBarCode(handle);
        drawn.push_back(dc.callsOf(gdi::RecordedCall::Kind::PatBlt));
        dc.clear();
    }
    ASSERT_EQ(drawn[0].size(), drawn[1].size());
    for (std::size_t i = 0; i < drawn[0].size(); ++i) {
        EXPECT_EQ(drawn[0][i].rect.left, drawn[1][i].rect.left);
        EXPECT_EQ(drawn[0][i].rect.top, drawn[1][i].rect.top);
    }
}

TEST(AztecMesaInterface, ModulesAreTwiceAsHighAsWide) {
    const Mesa m = Encode("12345", "", 3);
    YBarcodeInterface api;
    const int w = 2, x0 = 1000, y0 = 1000;
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        gdi::RecordingDeviceContext dc;
        const long handle = CreateMesa(api, 3, orientation, w);
        ASSERT_EQ(api.DrawBarCodeToHDC(&dc, x0, y0, 1, handle, u"12345", nullptr), 0);
        api.DeleteBarCode(handle);
        // Row 0, column 0 is dark (the layer's border column): a w x 2w rectangle at the corner, turned.
        const int r = 0, k = 0, b = w, c = 2 * w;
        gdi::RECT want;
        switch (orientation) {
            case 0:
                want = {x0 + k * b, y0 + r * c, x0 + (k + 1) * b, y0 + (r + 1) * c};
                break;
            case 1:
                want = {x0 + r * c, y0 - (k + 1) * b, x0 + (r + 1) * c, y0 - k * b};
                break;
            case 2:
                want = {x0 - (k + 1) * b, y0 - (r + 1) * c, x0 - k * b, y0 - r * c};
                break;
            default:
                want = {x0 - (r + 1) * c, y0 + k * b, x0 - r * c, y0 + (k + 1) * b};
                break;
        }
        const auto rects = dc.callsOf(gdi::RecordedCall::Kind::PatBlt);
        const bool found = std::any_of(rects.begin(), rects.end(), [&](const gdi::RecordedCall& call) {
            return call.rect.left == want.left && call.rect.top == want.top && call.rect.right == want.right &&
                   call.rect.bottom == want.bottom;
        });
        EXPECT_TRUE(found);
        int dark = 0;
        for (int row = 0; row < m.rows; ++row)
            for (int col = 0; col < m.columns; ++col) dark += m.Module(row, col);
        EXPECT_EQ(static_cast<int>(rects.size()), dark);
    }
}
