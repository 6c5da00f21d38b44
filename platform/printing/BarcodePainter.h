#pragma once
// Paints barcode drawing objects with the barcodes library through the device-context stand-in. A
// symbol that the library can't make (a type it does not draw, data it refuses) is shown as an
// outlined box with its type name, so that the rest of the label still prints.
//
// Threading: one thread at a time (the barcodes library keeps module-level buffers).

#include "barcodes/YBarcodeInterface.h"
#include "platform/printing/YDrawObject.h"

#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace gdi {
class CairoDeviceContext;
}

namespace printing {

class TextEngine;

struct SymbolSize {
    int width = 0;  // pixels, human-readable text and quiet zones included
    int height = 0;
    int result = 0;     // 0, or the barcodes library's error when the symbol can't be made
    std::string fault;  // what to change in the data, where the data is what the library refuses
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
    // The surface symbols are drawn on before they are laid onto the page, kept with its device
    // context (and so its fonts and glyphs) across symbols; it grows to the largest symbol drawn.
    struct Scratch {
        cairo_surface_t* surface = nullptr;
        std::unique_ptr<gdi::CairoDeviceContext> dc;
        int width = 0, height = 0;
    };

    // The library's record of the object's symbol for this data (0 for a type it does not draw).
    long createHandle(const YDrawObject& object, const std::u16string& data);
    gdi::CairoDeviceContext* measuringContext();
    // A cleared scratch area of at least this size, or null when it can't be made.
    gdi::CairoDeviceContext* scratchFor(int width, int height);
    // Lays the symbol's dots (the scratch's top-left `size`) straight onto a one-bit page when
    // that is the same as masking them on with Cairo: false when it isn't, and nothing is drawn.
    bool orOntoPage(cairo_t* cr, int x, int y, const SymbolSize& size);
    int moduleWidth(const BarcodeLayout& layout) const;
    void paintPlaceholder(cairo_t* cr, const YDrawObject& object, int x, int y, const SymbolSize& size);

    TextEngine& text_;
    int dpi_;
    YBarcodeInterface library_;
    std::unique_ptr<gdi::CairoDeviceContext> measuring_;
    Scratch scratch_;
};

}  // namespace printing
