#include "barcodes/core/Dispatch.h"

#include <optional>
#include <string>
#include <utility>

#include "barcodes/BarcodeError.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/aztec/AztecSymbology.h"
#include "barcodes/core/Placement.h"
#include "barcodes/databar/DataBarSymbol.h"
#include "barcodes/datamatrix/DataMatrixSymbol.h"
#include "barcodes/linear/LinearSymbol.h"
#include "barcodes/maxicode/MaxiCodeSymbology.h"
#include "barcodes/pdf417/Pdf417Symbol.h"
#include "barcodes/postal/PostalSymbols.h"
#include "barcodes/qr/QrSymbol.h"
#include "barcodes/stacked/StackedSymbol.h"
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

// The linear encoders' work text keeps its room from one call of the thread to the next: a fresh
// string of more than a few units is an allocation on every call. Moved rather than swapped: a nested
// call finds the spare empty and makes its own.
class LentWorkText {
public:
    explicit LentWorkText(BarcodeContext& c) : c_(c) { c_.workText = std::move(spare); }
    ~LentWorkText() { spare = std::move(c_.workText); }
    LentWorkText(const LentWorkText&) = delete;
    LentWorkText& operator=(const LentWorkText&) = delete;

private:
    static thread_local std::u16string spare;
    BarcodeContext& c_;
};

thread_local std::u16string LentWorkText::spare;

// The symbologies with encoders and drawers of their own; every other id goes to the linear front end.
bool IsRoutedElsewhere(int id) {
    switch (CanonicalSymbology(id)) {
        case kPostnet:
        case kPdf417:
        case kCode49:
        case 23:
        case 24:
        case 25:
        case kCode16K3:
        case kMaxiCode:
        case kDataMatrix:
        case kRm4scc:
        case kAztec:
        case kAztecMesa:
        case kGs1DataBar:
        case kMicroPdf417:
        case kTlc39:
        case kQrCode:
        case kPlanet:
        case kIntelligentMail:
            return true;
        default:
            return false;
    }
}

// The 16-bit halves of the size report; a symbol that does not fit them cannot be reported.
constexpr long long kMaxReportedExtent = 0xFFFF;

}  // namespace

void EncodeSymbol(BarcodeContext& c, BarcodeSettings& settings, const char16_t* data, const char16_t* text) {
    c.marginLeft = c.marginTop = c.marginRight = c.marginBottom = 0;
    c.error = kNoError;
    switch (CanonicalSymbology(settings.symbology)) {
        case kPostnet:
            EncodePostnet(c, settings, data);
            return;
        case kPlanet:
            EncodePlanet(c, settings, data);
            return;
        case kRm4scc:
            EncodeRm4scc(c, settings, data);
            return;
        case kIntelligentMail:
            EncodeIntelligentMail(c, settings, data);
            return;
        case kDataMatrix:
            EncodeDataMatrix(c, settings, data);
            return;
        case kPdf417:
            EncodePdf417(c, settings, data);
            return;
        case kMicroPdf417:
            EncodeMicroPdf417(c, settings, data);
            return;
        case kTlc39:
            EncodeTlc39(c, settings, data);
            return;
        case kAztec:
            EncodeAztec(c, settings, data);
            return;
        case kAztecMesa:
            EncodeAztecMesa(c, settings, data);
            return;
        case kMaxiCode:
            EncodeMaxiCode(c, settings, data);
            return;
        case kCode49:
        case 23:
        case 24:
        case 25:
        case kCode16K3:
            EncodeStackedCode(c, settings, data);
            return;
        case kQrCode:
            EncodeQrCode(c, settings, data);
            return;
        case kGs1DataBar:
            EncodeGs1DataBar(c, settings, data, text);
            return;
        default:
            break;
    }
    EncodeLinear(c, settings, data, text);
}

void EncodeSymbol(BarcodeContext& c, const BarcodeSettings& settings, const char16_t* data, const char16_t* text) {
    BarcodeSettings copy = settings;
    EncodeSymbol(c, copy, data, text);
}

void DrawSymbol(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    switch (CanonicalSymbology(c.symbology)) {
        case kPostnet:
            DrawPostnet(c, dc, x, y, anchor);
            return;
        case kPlanet:
            DrawPlanet(c, dc, x, y, anchor);
            return;
        case kRm4scc:
            DrawRm4scc(c, dc, x, y, anchor);
            return;
        case kIntelligentMail:
            DrawIntelligentMail(c, dc, x, y, anchor);
            return;
        case kDataMatrix:
            DrawDataMatrix(c, dc, x, y, anchor);
            return;
        case kPdf417:
        case kMicroPdf417:
            DrawPdf417(c, dc, x, y, anchor);
            return;
        case kTlc39:
            DrawTlc39(c, dc, x, y, anchor);
            return;
        case kAztec:
            if (c.matrix.empty()) return;
            PlaceSymbol(c, x, y, anchor);
            DrawAztec(c, dc, c.module, c.module);
            return;
        case kAztecMesa:
            if (c.matrix.empty()) return;
            PlaceSymbol(c, x, y, anchor);
            DrawAztecMesa(c, dc, c.module, 2 * c.module);
            return;
        case kMaxiCode:
            DrawMaxiCode(c, dc, x, y, anchor);
            return;
        case kCode49:
        case 23:
        case 24:
        case 25:
        case kCode16K3:
            DrawStackedCode(c, dc, x, y, anchor);
            return;
        case kGs1DataBar:
            DrawGs1DataBar(c, dc, x, y, anchor);
            return;
        case kQrCode:
            PlaceSymbol(c, x, y, anchor);
            DrawQrCode(c, dc, c.module, c.module);  // square modules: the same along and across
            return;
        default:
            break;
    }
    if (!IsRoutedElsewhere(c.symbology)) DrawLinear(c, dc, x, y, anchor);
}

long GetSymbolSize(gdi::HDC dc, BarcodeSettings* settings, const char16_t* data, const char16_t* text) {
    if (dc == nullptr || settings == nullptr) return kNullContextOrHandle;
    BarcodeContext context;  // outlives the saved state: its font is deleted after the restore
    LentWorkText work(context);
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
    return static_cast<long>(width | (height << 16));
}

int DrawSymbolToDC(gdi::HDC dc, BarcodeSettings* settings, int x, int y, int anchor, const char16_t* data,
                   const char16_t* text) {
    if (dc == nullptr || settings == nullptr) return kNullContextOrHandle;
    BarcodeContext context;
    context.drawing = true;
    LentWorkText work(context);
    KeptSettings kept(*settings);
    SavedDcState saved(dc);
    EncodeSymbol(context, *settings, data, text);
    if (anchor < 0 || anchor > 24) context.error = kBadAnchor;
    if (context.error != kNoError) return context.error;
    DrawSymbol(context, dc, x, y, anchor);
    // A drawer that finds, measuring on this device, that the symbol cannot be drawn has drawn nothing.
    return context.error;
}

}  // namespace barcodes
