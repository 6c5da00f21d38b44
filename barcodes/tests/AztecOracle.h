#pragma once
// zxing-cpp reading the two-dimensional symbols of this family, and a plain raster of a packed module
// matrix for symbols made through the C entries.

#include <optional>
#include <string>
#include <vector>

#include "barcodes/tests/oracle/SymbolImage.h"

namespace barcodes::testing {

enum class MatrixFamily { Aztec, MaxiCode };

struct MatrixReading {
    std::string text;                 // as zxing-cpp shows it (UTF-8)
    std::vector<std::uint8_t> bytes;  // the raw content
    bool readerInit = false;
};

std::optional<MatrixReading> ReadMatrixSymbol(const GreyImage& image, MatrixFamily family);

// The EAN-13 digits that zxing-cpp reads, for the linear part of an Aztec Mesa symbol.
std::optional<std::string> ReadEan13(const GreyImage& image);

// The packed matrix (rows of ceil(columns / 8) bytes, first module in the top bit) at `scale` pixels a
// module (rowScale pixels high, scale when 0) with a quiet zone of `quiet` modules.
GreyImage RasterOfMatrix(const unsigned char* matrix, int rows, int columns, int scale = 4, int quiet = 4,
                         int rowScale = 0);

}  // namespace barcodes::testing
