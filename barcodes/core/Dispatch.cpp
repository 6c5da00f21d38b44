#include "barcodes/core/Dispatch.h"

#include <optional>

#include "barcodes/BarcodeError.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/SymbologyTable.h"
#include "barcodes/linear/LinearSymbol.h"
#include "barcodes/text/HumanReadable.h"

namespace barcodes {

namespace {

// The fields that encoders may change during a call, put back exactly on every path.
class KeptSettings {
public:
    explicit KeptSettings(BarcodeSettings& s)
        : settings_(s), moduleWidth_(s.moduleWidth), barHeight_(s.barHeight), fontSize_(s.fontSize) {}
    ~KeptSettings() {
        settings_.moduleWidth = moduleWidth_;
        settings_.barHeight = barHeight_;
        settings_.fontSize = fontSize_;
    }
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

private:
    BarcodeSettings& settings_;
    int moduleWidth_, barHeight_, fontSize_;
};

class SavedDcState {
public:
    explicit SavedDcState(gdi::HDC dc) : dc_(dc), level_(gdi::SaveDC(dc)) {}
    ~SavedDcState() {
        if (level_ > 0) gdi::RestoreDC(dc_, level_);
    }
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;

private:
    gdi::HDC dc_;
    int level_;
};

}  // namespace

void EncodeSymbol(BarcodeContext& c, BarcodeSettings& settings, const char16_t* data, const char16_t* text) {
    c.marginLeft = c.marginTop = c.marginRight = c.marginBottom = 0;
    c.error = kNoError;
    // The linear front end reports an id that is not listed: it has no encoding to run.
    if (const SymbologyRow* row = FindSymbology(settings.symbology))
        row->encode(c, settings, data, text);
    else
        EncodeLinear(c, settings, data, text, LinearEncoding{});
}

void EncodeSymbol(BarcodeContext& c, const BarcodeSettings& settings, const char16_t* data, const char16_t* text) {
    BarcodeSettings copy = settings;
    EncodeSymbol(c, copy, data, text);
}

void DrawSymbol(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    if (const SymbologyRow* row = FindSymbology(c.symbology)) row->draw(c, dc, x, y, anchor);
}

long GetSymbolSize(gdi::HDC dc, BarcodeSettings* settings, EncoderScratch& scratch, const char16_t* data,
                   const char16_t* text) {
    if (dc == nullptr || settings == nullptr) return kNullContextOrHandle;
    BarcodeContext context(scratch);  // outlives the saved state: its font is deleted after the restore
    KeptSettings kept(*settings);
    EncodeSymbol(context, *settings, data, text);
    if (context.error != kNoError) return context.error;
    // Encoding never touches the device context, and measuring changes it only to lay a text line out.
    std::optional<SavedDcState> saved;
    if (MeasuresTextOnDc(context)) saved.emplace(dc);
    MeasureHumanReadable(context, dc);
    // A symbol whose size is fixed in inches can still vanish or overflow at the device's resolution.
    if (context.error != kNoError) return context.error;
    const long long width = static_cast<long long>(context.marginLeft) + context.width + context.marginRight;
    const long long height = static_cast<long long>(context.marginTop) + context.height + context.marginBottom;
    if (width < 0 || height < 0 || width > kMaxReportedExtent || height > kMaxReportedExtent) return kCannotEncode;
    return PackSymbolSize(width, height);
}

int DrawSymbolToDC(gdi::HDC dc, BarcodeSettings* settings, EncoderScratch& scratch, int x, int y, int anchor,
                   const char16_t* data, const char16_t* text) {
    if (dc == nullptr || settings == nullptr) return kNullContextOrHandle;
    BarcodeContext context(scratch);
    context.drawing = true;
    KeptSettings kept(*settings);
    SavedDcState saved(dc);
    EncodeSymbol(context, *settings, data, text);
    if (anchor < 0 || anchor >= kAnchorPoints) context.error = kBadAnchor;
    if (context.error != kNoError) return context.error;
    DrawSymbol(context, dc, x, y, anchor);
    // A drawer that finds, measuring on this device, that the symbol cannot be drawn has drawn nothing.
    return context.error;
}

}  // namespace barcodes
