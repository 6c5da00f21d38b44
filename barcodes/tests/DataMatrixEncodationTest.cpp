// The encodation schemes the Data Matrix encoder chooses, row by row: the symbol's size against
// libzint's encoding by the standard's look-ahead (its fast mode) and libdmtx's best encoding, the
// modules against libzint's where both take the same steps, and what we draw read back by zxing-cpp.
//
// Where libzint's fast mode leaves the standard's look-ahead we follow the standard: libzint starts the
// Base 256 count at 2 instead of 1.25, and out of C40, Text, X12 or EDIFACT it counts what finishing
// the current pair or triple costs, so after such a run its latches can differ from ours.

#include <dmtx.h>
#include <gtest/gtest.h>
#include <zint.h>

#include <string>

#include "barcodes/datamatrix/DataMatrixEncoder.h"
#include "barcodes/tests/MatrixTesting.h"

using namespace barcodes;
using namespace barcodes::testing;

namespace {

struct Modules {
    int rows = 0, columns = 0;
    std::string bits;  // '1' dark, row after row
};

Modules Ours(const std::string& text) {
    DataMatrixEncoder encoder;
    DataMatrixBits m;
    std::uint32_t size = 0;
    Modules out;
    if (DataMatrixInit(encoder) != 0 || DataMatrixInitTables(encoder) != 0 ||
        DataMatrixEncodeEcc200(encoder, text, 0, 0, &m, size) != 0)
        return out;
    out.rows = m.rows;
    out.columns = m.columns;
    for (int row = 0; row < m.rows; ++row)
        for (int column = 0; column < m.columns; ++column) out.bits += m.Module(row, column) ? '1' : '0';
    return out;
}

// libzint's square symbol by the standard's look-ahead.
Modules Zint(const std::string& text) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = BARCODE_DATAMATRIX;
    z->option_3 = DM_SQUARE;
    z->input_mode = DATA_MODE | FAST_MODE;
    Modules out;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) <
        ZINT_ERROR) {
        out.rows = z->rows;
        out.columns = z->width;
        for (int row = 0; row < z->rows; ++row)
            for (int column = 0; column < z->width; ++column)
                out.bits += (z->encoded_data[row][column >> 3] >> (column & 7)) & 1 ? '1' : '0';
    }
    ZBarcode_Delete(z);
    return out;
}

// The rows of libdmtx's best square symbol, 0 when it refuses the text.
int DmtxRows(const std::string& text) {
    DmtxEncode* e = dmtxEncodeCreate();
    dmtxEncodeSetProp(e, DmtxPropScheme, DmtxSchemeAutoBest);
    dmtxEncodeSetProp(e, DmtxPropSizeRequest, DmtxSymbolSquareAuto);
    std::string bytes = text;
    int rows = 0;
    if (dmtxEncodeDataMatrix(e, static_cast<int>(bytes.size()), reinterpret_cast<unsigned char*>(bytes.data())) ==
        DmtxPass)
        rows = e->region.symbolRows;
    dmtxEncodeDestroy(&e);
    return rows;
}

// `length` bytes of `alphabet` taken in turn.
std::string Cycle(const std::string& alphabet, std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s += alphabet[(i * 7) % alphabet.size()];
    return s;
}

std::string Utf8OfLatin1(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const std::string kUpperDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
const std::string kX12 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 *>\r";
const std::string kEdifact = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:;<=>?@!./";

}  // namespace

TEST(DataMatrixEncodation, SymbolsAreAsSmallAsTheStandardsAlgorithmMakesThem) {
    struct Row {
        const char* what;
        std::string data;
        int rows;          // our square symbol, 0 when the text is refused
        bool sameModules;  // libzint takes the same steps
        int zintRows = 0;  // libzint's where it differs from ours
        int dmtxRows = 0;  // libdmtx's where it differs from ours
    };
    const Row rows[] = {
        {"C40, whole pairs", "ABCDEFGHIJKL", 16, true},
        {"C40, two values left: unlatch and ASCII", "ABCDEFGH", 14, true},
        {"C40, one value left", "ABCDEFGHIJK", 16, true},
        {"C40, the unlatch fills the symbol", std::string(30, 'A'), 20, true},
        {"C40, the last byte in the last codeword", std::string(29, 'A'), 20, true},
        {"C40 with digits", "DATA MATRIX 0123456789AB", 18, true},
        {"upper case and digits, 100", Cycle(kUpperDigits, 100), 36, true},
        {"upper case and digits, 500", Cycle(kUpperDigits, 500), 72, true},
        {"2000 upper case and digits", Cycle(kUpperDigits, 2000), 144, true},
        {"the most C40 holds", std::string(2335, 'A'), 144, true},
        {"one more than C40 holds", std::string(2336, 'A'), 0, true},
        {"Text", "the quick brown fox jumps over", 20, true},
        {"Text, two values left", "hello world", 16, true},
        {"Text then digits", "Label 0 Label 1 Label 2 Label 3", 22, true},
        {"Text, 300 lower case", Cycle("abcdefghijklmnopqrstuvwxyz ", 300), 52, true},
        {"X12", "ABC>ABC>ABC>", 16, true},
        {"X12 with a separator", "X12X12X12*X12X12X12", 18, true},
        {"X12, two left in ASCII", std::string(26, '>'), 20, true},
        {"X12 set, 100", Cycle(kX12, 100), 36, true},
        {"X12 left for a byte it cannot hold", std::string(13, '>') + "x" + std::string(13, '>'), 20, false},
        {"EDIFACT, whole triples", std::string(8, '@'), 14, true},
        {"EDIFACT, the last byte in ASCII", std::string(9, '@'), 14, true},
        {"EDIFACT, unlatch after two values", std::string(10, '@'), 16, true},
        {"EDIFACT, unlatch after three values", std::string(11, '@'), 16, true},
        {"EDIFACT punctuation", "EDIFACT;;::..@@??", 18, true},
        {"EDIFACT set, 200", Cycle(kEdifact, 200), 48, true},
        {"EDIFACT left for a byte it cannot hold", std::string(9, '@') + "x" + std::string(12, '@'), 20, false},
        {"Base 256 to the end of the symbol", "CeNM\xE9\xE8", 14, true},
        {"Base 256 with a length", "\xE9\xE8\xE0\xF9\xFC\xF6\xE4\xDF", 16, true},
        {"Base 256, two length bytes", Cycle("\x80\x9F\xA5\xC8\xE1\xFE\xB3", 400), 80, true},
        {"bytes above 127 in ASCII",
         "12\xE9"
         "34Ab56xY",
         16, true},
        {"Base 256 then ASCII",
         "Gr\xFC\xDF"
         "e caf\xE9 ABC",
         18, false},
        // The standard's Base 256 count of 1.25 latches where libzint's 2 keeps ASCII.
        {"Base 256 for one byte",
         "1234\xE9"
         "Ab56xY56xY",
         18, false, 16, 16},
        {"upper shift in C40",
         "ABCDEF\xC4"
         "GHIJKL",
         16, true},
        {"mixed", "ABCDEFabcdef123456@@@@", 20, true},
        {"controls",
         "AB\x01\x02\x03\x04\x05\x06\x07\x08"
         "CD",
         16, true},
    };
    for (const Row& k : rows) {
        SCOPED_TRACE(k.what);
        const Modules ours = Ours(k.data);
        EXPECT_EQ(ours.rows, k.rows);
        EXPECT_EQ(ours.columns, k.rows);
        const Modules zint = Zint(k.data);
        EXPECT_EQ(zint.rows, k.zintRows != 0 ? k.zintRows : k.rows);
        if (k.sameModules) {
            EXPECT_EQ(ours.bits, zint.bits);
        }
        EXPECT_EQ(DmtxRows(k.data), k.dmtxRows != 0 ? k.dmtxRows : k.rows);
        if (k.rows == 0) continue;
        SymbolOptions o;
        o.symbology = 28;
        o.moduleWidth = 3;
        const DrawnSymbol drawn = DrawSymbol(o, Latin1Units(k.data));
        ASSERT_EQ(drawn.error, 0);
        EXPECT_EQ(DecodeWithZxing(drawn.image, Family::DataMatrix), std::optional<std::string>(Utf8OfLatin1(k.data)));
    }
}
