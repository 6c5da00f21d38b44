#include "platform/printing/BarcodePainter.h"

#include "barcodes/BarcodeError.h"
#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/DataFault.h"
#include "barcodes/MicroPdfSizeMode.h"
#include "platform/gdi/CairoDeviceContext.h"
#include "platform/printing/BarcodeTypes.h"
#include "platform/text/Conversions.h"
#include "platform/printing/OneBitPage.h"
#include "platform/printing/TextEngine.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace printing {

namespace {

// The drawing library's human-readable codes (BarcodeSymbol) as the barcodes library's text placements.
barcodes::TextPlacement textPlacement(int humanReadable) {
    return humanReadable == kHumanReadableAbove   ? barcodes::kTextAboveCentre
           : humanReadable == kHumanReadableBelow ? barcodes::kTextBelowCentre
                                                  : barcodes::kTextNone;
}

constexpr int kPdfSecurity = 2;
constexpr char16_t kTextFace[] = u"DejaVu Sans";

}  // namespace

BarcodePainter::BarcodePainter(TextEngine& text, int dpi) : text_(text), dpi_(dpi) {}

BarcodePainter::~BarcodePainter() {
    scratch_.dc.reset();
    if (scratch_.surface != nullptr) cairo_surface_destroy(scratch_.surface);
}

int BarcodePainter::moduleWidth(const BarcodeLayout& layout) const {
    // As on every thermal printer, narrow elements are whole dots: module index 0 to 7, 1 to 8 dots.
    return std::clamp(layout.moduleIndex, 0, 7) + 1;
}

gdi::CairoDeviceContext* BarcodePainter::measuringContext() {
    if (!measuring_) measuring_ = std::make_unique<gdi::CairoDeviceContext>(1, 1, dpi_, dpi_);
    return measuring_.get();
}

long BarcodePainter::createHandle(const YDrawObject& object, const std::u16string& data) {
    const BarcodeSymbol& b = object.barcode;
    const DrawingBarcodeType* s = DrawingBarcodeTypeNamed(b.typeName);
    if (s == nullptr) return 0;
    const int barHeight = std::max(1, static_cast<int>(std::lround(b.heightInches * dpi_)));
    const int ratio = static_cast<int>(std::lround(b.ratio * 10));
    barcodes::BarcodeOptions options;
    options.symbology = s->symbology;
    options.colour = 0x000000;
    options.moduleWidth = moduleWidth(object.barcodeLayout);
    options.barHeight = barHeight;
    options.textPlacement = textPlacement(b.humanReadable);
    options.fontFace = kTextFace;
    options.fontSize = -object.barcodeLayout.textSize;
    options.addOn = s->addOn;
    options.ratio = ratio;
    options.checkDigitMode = b.checkCharacter ? 1 : 0;
    options.pdfSecurity = kPdfSecurity;
    options.pdfAspect = barcodes::kPdfAspectDefault;
    options.microPdfAspect = barcodes::kMicroPdfAspectDefault;
    options.resolutionX = options.resolutionY = dpi_;
    options.qrModel = barcodes::kQrModel2;
    options.qrLevel = barcodes::kQrLevelM;
    const long handle = barcodes::CreateBarCode(library_, options);
    // MicroPDF417 and TLC39 take the smallest of their sizes that holds the data.
    if (handle != 0) barcodes::ChooseMicroPdfSizeMode(measuringContext(), handle, data.c_str(), nullptr);
    return handle;
}

SymbolSize BarcodePainter::measure(const YDrawObject& object) {
    const int placeholderHeight = std::max(1, static_cast<int>(std::lround(object.barcode.heightInches * dpi_)));
    SymbolSize placeholder{
        std::max(placeholderHeight * 2, dpi_ / 2), placeholderHeight, barcodes::kUnknownSymbology, {}};
    const std::u16string data = platform::text::toUtf16(object.barcode.data);
    const long handle = createHandle(object, data);
    if (handle == 0) return placeholder;
    const auto packed = static_cast<long>(library_.GetBarCodeSize(measuringContext(), handle, data.c_str(), nullptr));
    library_.DeleteBarCode(handle);
    if (packed < 0) {
        placeholder.result = static_cast<int>(packed);
        const DrawingBarcodeType* s = DrawingBarcodeTypeNamed(object.barcode.typeName);
        const barcodes::DataFault fault =
            barcodes::FindDataFault(s->symbology, barcodes::BarcodeOptions{}.variant, data, s->addOn);
        if (fault.code == placeholder.result) placeholder.fault = fault.text;
        return placeholder;
    }
    const int quiet = object.barcode.quietZone * moduleWidth(object.barcodeLayout);
    const barcodes::SymbolExtent extent = barcodes::UnpackSymbolSize(packed);
    return {extent.width + 2 * quiet, extent.height, 0, {}};
}

gdi::CairoDeviceContext* BarcodePainter::scratchFor(int width, int height) {
    if (width > scratch_.width || height > scratch_.height) {
        const int w = std::max(width, scratch_.width), h = std::max(height, scratch_.height);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, w, h);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        scratch_.dc.reset();
        if (scratch_.surface != nullptr) cairo_surface_destroy(scratch_.surface);
        scratch_.surface = surface;
        scratch_.width = w;
        scratch_.height = h;
        scratch_.dc = std::make_unique<gdi::CairoDeviceContext>(surface, dpi_, dpi_);
        return scratch_.dc.get();  // a new surface is clear
    }
    scratch_.dc->flush();
    unsigned char* data = cairo_image_surface_get_data(scratch_.surface);
    const int stride = cairo_image_surface_get_stride(scratch_.surface);
    const std::size_t bytes = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    for (int row = 0; row < height; ++row) std::memset(data + static_cast<std::size_t>(row) * stride, 0, bytes);
    cairo_surface_mark_dirty_rectangle(scratch_.surface, 0, 0, width, height);
    return scratch_.dc.get();
}

bool BarcodePainter::orOntoPage(cairo_t* cr, int x, int y, const SymbolSize& size) {
    // Only an unclipped page: the masks of a clip would be Cairo's to apply.
    OneBitPage page(cr);
    long long left = 0, top = 0;
    if (!page.ready() || !page.unclipped() || !page.toPage(x, y, left, top)) return false;
    scratch_.dc->flush();
    const auto* symbol = cairo_image_surface_get_data(scratch_.surface);
    const int stride = cairo_image_surface_get_stride(scratch_.surface);
    page.begin();
    for (int row = 0; row < size.height; ++row)
        page.orRow(top + row, left,
                   reinterpret_cast<const std::uint32_t*>(symbol + static_cast<std::size_t>(row) * stride), size.width);
    page.end();
    return true;
}

void BarcodePainter::paint(cairo_t* cr, const YDrawObject& object, int x, int y, const SymbolSize& size) {
    if (size.result != 0 || size.width <= 0 || size.height <= 0) {
        paintPlaceholder(cr, object, x, y, size);
        return;
    }
    // Most symbols are drawn on the kept scratch surface and ORed onto the page.
    if (gdi::CairoDeviceContext* dc = scratchFor(size.width, size.height)) {
        const std::u16string data = platform::text::toUtf16(object.barcode.data);
        const long handle = createHandle(object, data);
        const int quiet = object.barcode.quietZone * moduleWidth(object.barcodeLayout);
        const int level = dc->save();
        const int drawn =
            library_.DrawBarCodeToHDC(dc, quiet, 0, barcodes::kAnchorOuterTopLeft, handle, data.c_str(), nullptr);
        dc->restore(level);
        library_.DeleteBarCode(handle);
        if (drawn != 0) {
            paintPlaceholder(cr, object, x, y, size);
            return;
        }
        if (orOntoPage(cr, x, y, size)) return;
    }
    // The symbol is drawn dot for dot on a surface of its own, then laid onto the page in the
    // object's frame (turned, or scaled onto a PDF page).
    cairo_surface_t* symbol = cairo_image_surface_create(CAIRO_FORMAT_A1, size.width, size.height);
    const std::u16string data = platform::text::toUtf16(object.barcode.data);
    const long handle = createHandle(object, data);
    int drawn = barcodes::kUnknownSymbology;
    {
        gdi::CairoDeviceContext dc(symbol, dpi_, dpi_);
        const int quiet = object.barcode.quietZone * moduleWidth(object.barcodeLayout);
        drawn = library_.DrawBarCodeToHDC(&dc, quiet, 0, barcodes::kAnchorOuterTopLeft, handle, data.c_str(), nullptr);
    }
    library_.DeleteBarCode(handle);
    if (drawn != 0) {
        cairo_surface_destroy(symbol);
        paintPlaceholder(cr, object, x, y, size);
        return;
    }
    cairo_surface_flush(symbol);
    cairo_save(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(symbol);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t at;
    cairo_matrix_init_translate(&at, -x, -y);
    cairo_pattern_set_matrix(pattern, &at);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(symbol);
}

void BarcodePainter::paintPlaceholder(cairo_t* cr, const YDrawObject& object, int x, int y, const SymbolSize& size) {
    const int pen = std::max(1, dpi_ / 100);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size.width, size.height);
    cairo_clip_preserve(cr);
    cairo_set_line_width(cr, 2.0 * pen);
    cairo_stroke(cr);
    TextStyle style;
    style.fontName = L"Sans";
    const std::wstring name = toWide(object.barcode.typeName.empty() ? "barcode" : object.barcode.typeName);
    style.sizePx =
        std::min<double>(dpi_ / 8.0, text_.fitSize(name, style, size.width - 4 * pen, size.height - 4 * pen));
    PangoLayout* layout = text_.layout(name, style);
    const TextExtent e = TextEngine::extent(layout);
    cairo_move_to(cr, x + (size.width - e.width) / 2, y + (size.height - e.height) / 2);
    text_.show(cr, layout);
    cairo_restore(cr);
}

}  // namespace printing
