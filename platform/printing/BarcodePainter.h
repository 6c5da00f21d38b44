#pragma once
// Paints barcode drawing objects with the barcodes library through the device-context stand-in. A
// symbol that the library can't make (a type it does not draw, data it refuses) is shown as an
// outlined box with its type name, so that the rest of the label still prints.
//
// Threading: one thread at a time (the barcodes library keeps module-level buffers).

#include "barcodes/YBarcodeInterface.h"
#include "platform/printing/YDrawObject.h"

#include <memory>

typedef struct _cairo cairo_t;

namespace gdi {
class CairoDeviceContext;
}

namespace printing {

class TextEngine;

struct SymbolSize {
    int width = 0;  // pixels, human-readable text and quiet zones included
    int height = 0;
    int result = 0;  // 0, or the barcodes library's error when the symbol can't be made
};

class BarcodePainter {
public:
    BarcodePainter(TextEngine& text, int dpi);
    ~BarcodePainter();

    // The size the symbol takes at the printer's resolution.
    SymbolSize measure(const YDrawObject& object);
    // Paints the symbol with its top-left corner at (x, y) in the current frame of `cr`.
    void paint(cairo_t* cr, const YDrawObject& object, int x, int y, const SymbolSize& size);

private:
    long createHandle(const YDrawObject& object);
    int moduleWidth(const BarcodeRecord& barcode) const;
    void paintPlaceholder(cairo_t* cr, const YDrawObject& object, int x, int y, const SymbolSize& size);

    TextEngine& text_;
    int dpi_;
    YBarcodeInterface library_;
    std::unique_ptr<gdi::CairoDeviceContext> measuring_;
};

}  // namespace printing
