#pragma once
// A symbol drawn through the exported interface on a white 300-dpi page with a quiet zone, and the
// page as a grey image turned back so that the symbol reads left to right again.

#include <cstdint>
#include <string>
#include <vector>

namespace barcodes::testing {

struct SymbolOptions {
    int symbology = 0;
    int orientation = 0;
    int moduleWidth = 3;
    int barHeight = 120;
    int textPlacement = 2;
    int ratio = 0;
    int checkDigitMode = 0;
    int fontSize = -8;
    int addOn = 0;
    int rightMark = 0;
    int leftMark = 0;
    // Two-dimensional symbols.
    int rows = 0;
    int columns = 0;
    int pdfSecurity = 2;
    int pdfTruncated = 0;
    int pdfAspect = 3;
    int microPdfMode = 0;
    int qrModel = 2;
    int qrLevel = 2;
    // GS1 DataBar: the variant letter and the segments per row of Expanded Stacked.
    int variant = 0;
    int stackedOption = 0;
};

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // 0 black, 255 white, rows top to bottom
};

// The drawing call's result (0 or a BarcodeError) and the image turned back; the image is empty when the
// library refused the symbol.
struct DrawnSymbol {
    long error = 0;
    GreyImage image;
};

DrawnSymbol DrawSymbol(const SymbolOptions& options, const std::u16string& data);

}  // namespace barcodes::testing
