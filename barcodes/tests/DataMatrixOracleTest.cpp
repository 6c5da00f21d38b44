// Our Data Matrix modules against libdmtx's, module for module, in every size where libdmtx follows
// ISO/IEC 16022 (all but 144 x 144, whose blocks it interleaves its own way): texts that the standard's
// encodation keeps in ASCII, as libdmtx is told to, so the codewords, their padding, the check codewords
// and the placement must agree. The 144 x 144 symbol of digits, which libzint also encodes in ASCII,
// against libzint's.

#include <dmtx.h>
#include <gtest/gtest.h>
#include <zint.h>

#include <string>

#include "barcodes/datamatrix/DataMatrixEncoder.h"

using namespace barcodes;

namespace {

// libdmtx's modules, one grey pixel each, as rows of '1' (dark) and '0'.
std::string DmtxModules(int sizeIdx, const std::string& text) {
    DmtxEncode* e = dmtxEncodeCreate();
    dmtxEncodeSetProp(e, DmtxPropScheme, DmtxSchemeAscii);
    dmtxEncodeSetProp(e, DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(e, DmtxPropMarginSize, 0);
    dmtxEncodeSetProp(e, DmtxPropPixelPacking, DmtxPack8bppK);
    dmtxEncodeSetProp(e, DmtxPropSizeRequest, sizeIdx);
    std::string bytes = text;
    std::string out;
    if (dmtxEncodeDataMatrix(e, static_cast<int>(bytes.size()), reinterpret_cast<unsigned char*>(bytes.data())) ==
        DmtxPass) {
        for (int row = 0; row < e->region.symbolRows; ++row) {
            const unsigned char* pixels = e->image->pxl + static_cast<std::size_t>(row) * e->image->rowSizeBytes;
            for (int column = 0; column < e->region.symbolCols; ++column) out += pixels[column] < 128 ? '1' : '0';
            out += '\n';
        }
    }
    dmtxEncodeDestroy(&e);
    return out;
}

std::string OurModules(int rows, int columns, const std::string& text) {
    DataMatrixEncoder encoder;
    DataMatrixBits m;
    std::uint32_t size = 0;
    if (DataMatrixInit(encoder) != 0 || DataMatrixInitTables(encoder) != 0 ||
        DataMatrixEncodeEcc200(encoder, text, rows, columns, &m, size) != 0)
        return {};
    std::string out;
    for (int row = 0; row < m.rows; ++row) {
        for (int column = 0; column < m.columns; ++column) out += m.Module(row, column) ? '1' : '0';
        out += '\n';
    }
    return out;
}

}  // namespace

TEST(DataMatrixOracle, ModulesMatchLibdmtxInEverySizeWhereItFollowsTheStandard) {
    const int count = DmtxSymbolSquareCount + DmtxSymbolRectCount;
    for (int sizeIdx = 0; sizeIdx < count; ++sizeIdx) {
        const int rows = dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, sizeIdx);
        const int columns = dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, sizeIdx);
        if (rows == 144) continue;
        const int capacity = dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, sizeIdx);
        // A short text (mostly pads), digit pairs and bytes above 127, and one that fills the symbol:
        // letters of both cases in turn cost C40 and Text as much as ASCII, so ASCII is kept.
        std::string mixed =
            "12\xE9"
            "34Ab";
        while (static_cast<int>(mixed.size()) + 6 < capacity) mixed += "56xY";
        std::string filled;
        while (static_cast<int>(filled.size()) < capacity) filled += filled.size() % 2 == 0 ? 'x' : 'Y';
        const std::string texts[] = {"A", mixed, filled};
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(columns) + " text of " +
                         std::to_string(text.size()));
            const std::string expected = DmtxModules(sizeIdx, text);
            if (expected.empty()) continue;  // more codewords than this size holds
            EXPECT_EQ(OurModules(rows, columns, text), expected);
        }
    }
}

TEST(DataMatrixOracle, TheLargestSymbolMatchesLibzint) {
    std::string digits;
    for (int i = 0; i < 1558; ++i) digits += std::to_string(i * 37 % 90 + 10);  // a digit pair a codeword
    zint_symbol* z = ZBarcode_Create();
    z->symbology = BARCODE_DATAMATRIX;
    z->option_2 = 24;  // 144 x 144
    ASSERT_EQ(
        ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(digits.data()), static_cast<int>(digits.size())), 0);
    std::string expected;
    for (int row = 0; row < z->rows; ++row) {
        for (int column = 0; column < z->width; ++column)
            expected += (z->encoded_data[row][column >> 3] >> (column & 7)) & 1 ? '1' : '0';
        expected += '\n';
    }
    ZBarcode_Delete(z);
    EXPECT_EQ(OurModules(144, 144, digits), expected);
}
