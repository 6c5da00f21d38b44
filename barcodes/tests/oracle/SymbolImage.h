#pragma once
// A symbol drawn through the exported interface on a white 300-dpi page with a quiet zone, and the
// page as a grey image turned back so that the symbol reads left to right again.

#include <cstdint>
#include <string>
#include <vector>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"

namespace barcodes::testing {

// A symbol at the page's 300 dpi in DejaVu Sans, 8 points; PDF417 at security level 2 and aspect 3, QR
// Code model 2 at level M.
struct SymbolOptions : BarcodeOptions {
    SymbolOptions() {
        moduleWidth = 3;
        barHeight = 120;
        textPlacement = barcodes::kTextBelowCentre;
        fontFace = u"DejaVu Sans";
        fontSize = -8;
        pdfSecurity = 2;
        pdfAspect = barcodes::kPdfAspectDefault;
        qrModel = barcodes::kQrModel2;
        qrLevel = barcodes::kQrLevelM;
        resolutionX = resolutionY = 300;
    }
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
