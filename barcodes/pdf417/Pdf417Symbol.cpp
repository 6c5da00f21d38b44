#include "barcodes/pdf417/Pdf417Symbol.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "barcodes/BarcodeError.h"
#include "barcodes/aztec/MatrixSymbol.h"
#include "barcodes/core/Placement.h"
#include "barcodes/core/SelectedBrush.h"
#include "barcodes/core/TextUnits.h"
#include "barcodes/pdf417/Pdf417Encoder.h"

namespace barcodes {

namespace {

// The options from their defaults: the security level and the rows and columns asked for.
void SetSizeOptions(Pdf417Work& work, const BarcodeSettings& s) {
    Pdf417ResetOptions(work);
    Pdf417SetSecurityLevel(work, s.pdfSecurity);
    if (s.rows != 0 || s.columns != 0) {
        Pdf417ClearAutoSize(work);
        Pdf417SetRowsColumns(work, s.rows, s.columns);
    } else {
        Pdf417SetAutoSize(work);
    }
}

// The encoder's rotation code: 256 a quarter turn.
int RotationCode(int orientation) {
    return IsOrientation(orientation) ? orientation * 256 : 0;
}

// The module's size in inches and in dots at the horizontal resolution; false when the settings give
// no module or no resolution to measure it by.
struct ModuleSize {
    float inches = 0;
    int dots = 0;
};
bool MeasureModule(const BarcodeSettings& s, ModuleSize& module) {
    if (s.moduleWidth < 1 || s.resolutionX < 1 || s.resolutionY < 1) return false;
    module.inches = static_cast<float>(s.moduleWidth) / static_cast<float>(s.resolutionX);
    module.dots = static_cast<int>(module.inches * s.resolutionX + 0.5f);
    return module.dots >= 1;
}

void SetRendering(Pdf417Work& work, const BarcodeSettings& s, const ModuleSize& module) {
    Pdf417SetRendering(work, s.resolutionX, std::min(module.dots, kPdf417MaxRenderModule), RotationCode(s.orientation));
}

void SetAspect(Pdf417Work& work, int& recordAspect, int& copyAspect, int replacement) {
    if (!IsAspect(recordAspect)) recordAspect = replacement;
    copyAspect = recordAspect;
    char text[16];
    std::snprintf(text, sizeof text, "%d:1", recordAspect);
    Pdf417SetAspect(work, text);
}

void SetMicroOptions(Pdf417Work& work, const BarcodeSettings& s) {
    const int first = static_cast<std::int16_t>(s.microPdfOption1);
    if (first >= 0 && first <= 4) Pdf417SetMicroOption(work, 1, first);
    Pdf417SetMicroOption(work, 2, s.microPdfOption2);
    if (s.encoderOption != 0) {
        Pdf417SetAlternativeMode(work, true);
        Pdf417SetMicroOption(work, 1, 0);
        Pdf417SetMicroOption(work, 2, 1);
    }
}

// Encodes the data with the options set; the symbol's size in device units, or -9.
bool EncodeAndMeasure(Pdf417Work& work, BarcodeContext& c, const ModuleSize& module) {
    std::string bytes;
    Pdf417Job job;
    c.width = c.height = 0;
    if (!ToBytes(c.data.view(), bytes) || Pdf417InitJob(job, kPdf417EncodeJob, bytes) == 0 ||
        Pdf417Encode(work, job, static_cast<int>(bytes.size())) != 1) {
        c.error = kCannotEncode;
        return false;
    }
    Pdf417SymbolSize size;
    Pdf417GetSize(work, size);
    const BarcodeSettings& s = c.settings;
    const long long width = static_cast<long long>(s.resolutionX * module.inches * size.widthModules + 0.5f);
    const long long height = static_cast<long long>(s.resolutionY * module.inches * size.heightModules + 0.5f);
    if (width < 1 || height < 1 || width > kMaxReportedExtent || height > kMaxReportedExtent) {
        c.error = kCannotEncode;
        return false;
    }
    c.module = c.barHeight = 0;
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
    return true;
}

// Renders at the settings' module and encodes with the options set; false (and -9) when there is no
// module size or no symbol.
bool EncodeAtModuleSize(Pdf417Work& work, BarcodeContext& c) {
    ModuleSize module;
    if (!MeasureModule(c.settings, module)) {
        c.error = kCannotEncode;
        return false;
    }
    SetRendering(work, c.settings, module);
    return EncodeAndMeasure(work, c, module);
}

// The device rectangle of the turned bitmap: the anchor names a point of the symbol's rectangle (the
// margins are 0) in its reading direction, and the symbol turns about it as every other symbol does,
// so that the box made from the size and the anchor is where it is drawn. Not moved onto the device.
gdi::RECT BitmapRect(const BarcodeContext& c, int x, int y, int anchor) {
    // A row counts as the column of its number does; the outer ones are the edges, the margins being 0.
    auto offset = [](int index, int extent) {
        return index <= kAnchorStart ? 0 : index == kAnchorAlongMiddle ? extent / 2 : extent;
    };
    const gdi::POINT point =
        TurnOffset(c.orientation, offset(AnchorColumnOf(anchor), c.width), offset(AnchorRowOf(anchor), c.height));
    return MapRect(c.orientation, x - point.x, y - point.y, 0, 0, c.width, c.height);
}

// Stretches the encoder's bitmap onto the symbol's rectangle in the caller's device context.
void DrawBitmap(const BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor, const Pdf417Bitmap& bitmap) {
    const gdi::RECT rect = BitmapRect(c, x, y, anchor);
    gdi::HDC memory = gdi::CreateCompatibleDC(dc);
    gdi::HBITMAP image = gdi::CreateBitmap(bitmap.width, bitmap.height, 1, 1, bitmap.bits.data());
    if (memory != nullptr && image != nullptr) {
        gdi::HGDIOBJ oldImage = gdi::SelectObject(memory, image);
        const SelectedBrush brush(dc, c.settings.colour);
        const gdi::COLORREF oldText = gdi::SetTextColor(dc, c.settings.colour);
        gdi::StretchBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, 0, 0,
                        bitmap.width, bitmap.height, gdi::SRCCOPY);
        gdi::SetTextColor(dc, oldText);
        if (oldImage != nullptr) gdi::SelectObject(memory, oldImage);
    }
    if (memory != nullptr) gdi::DeleteDC(memory);
    if (image != nullptr) gdi::DeleteObject(image);
}

bool IsTlc39Linear(char16_t ch) {
    return IsDigit(ch) || (ch >= u'A' && ch <= u'Z') ||
           std::u16string_view(u"-./ $+%").find(ch) != std::u16string_view::npos;
}

// The MicroPDF417 part as the composite carries it: "*" separates its fields, so the data's own are
// dropped and each group separator becomes one; a digit between two capital letters is written as its
// mark. Empty when the part is too long.
std::u16string Tlc39MicroPart(std::u16string_view part) {
    static constexpr char16_t kDigitMarks[] = u";<>@[\\]_`~";
    std::u16string out;
    for (char16_t ch : part)
        if (ch != u'*') out += ch;
    if (out.size() >= 279) return {};
    auto capital = [](char16_t ch) { return ch >= u'A' && ch <= u'Z'; };
    const std::u16string kept = out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == 0x1D)
            out[i] = u'*';
        else if (IsDigit(out[i]) && i > 0 && i + 1 < kept.size() && capital(kept[i - 1]) && capital(kept[i + 1]))
            out[i] = kDigitMarks[out[i] - u'0'];
    }
    return out;
}

// The wide-to-narrow ratio of the Code 39 part as the composite encoder takes it.
std::string Tlc39Ratio(int ratio) {
    switch (ratio) {
        case 20:
            return "2:1";
        case 25:
            return "2.5:1";
        case 0:
        case 30:
            return "3:1";
        default: {
            const int nn = ratio / 100, mm = ratio % 100 == 0 ? 1 : ratio % 100;
            char text[32];
            std::snprintf(text, sizeof text, "%.2f:1", static_cast<double>(nn) / mm);
            return text;
        }
    }
}

}  // namespace

void EncodePdf417(BarcodeContext& c, BarcodeSettings& record, const char16_t* data) {
    StartMatrixSymbol(c, record, data);
    const BarcodeSettings& s = c.settings;
    Pdf417Work& work = c.scratch.pdf417.Get();
    if (s.pdfSecurity < kPdfSecurityMin || s.pdfSecurity > kPdfSecurityMax) {
        c.error = kBadSecurityOrEcc;
        return;
    }
    SetSizeOptions(work, s);
    Pdf417SetSymbolKind(work, s.pdfTruncated != 0 ? kPdf417TruncatedKind : kPdf417Kind);
    SetAspect(work, record.pdfAspect, c.settings.pdfAspect, kPdfAspectDefault);
    if (!EncodeAtModuleSize(work, c)) return;
    Pdf417SymbolSize size;
    Pdf417GetSize(work, size);
    record.dataMatrixParameter = ((size.rows & 0xFF) << 8) | (size.columns & 0xFF);
    c.settings.dataMatrixParameter = record.dataMatrixParameter;
}

void EncodeMicroPdf417(BarcodeContext& c, BarcodeSettings& record, const char16_t* data) {
    StartMatrixSymbol(c, record, data);
    const BarcodeSettings& s = c.settings;
    Pdf417Work& work = c.scratch.pdf417.Get();
    static_assert(kMicroPdfModeMax - kMicroPdfModeMin + 1 == kMicroPdf417SizeModes, "a size mode of the encoder's");
    if (s.microPdfMode < kMicroPdfModeMin || s.microPdfMode > kMicroPdfModeMax) {
        c.error = kBadMicroPdfMode;
        return;
    }
    SetSizeOptions(work, s);
    Pdf417SetSymbolKind(work, MicroPdf417Kind(s.microPdfMode));
    SetMicroOptions(work, s);
    SetAspect(work, record.microPdfAspect, c.settings.microPdfAspect, kMicroPdfAspectDefault);
    if (!EncodeAtModuleSize(work, c)) return;
    record.dataMatrixParameter = c.settings.dataMatrixParameter = 0;
}

void DrawPdf417(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    Pdf417Work& work = c.scratch.pdf417.Get();
    std::string bytes;
    Pdf417Job job;
    if (!ToBytes(c.data.view(), bytes) || Pdf417InitJob(job, kPdf417RenderJob, bytes) == 0 ||
        Pdf417Render(work, job, work.bitmap) != 0)
        return;
    DrawBitmap(c, dc, x, y, anchor, work.bitmap);
}

void EncodeTlc39(BarcodeContext& c, BarcodeSettings& record, const char16_t* data) {
    StartMatrixSymbol(c, record, data);
    const BarcodeSettings& s = c.settings;
    if (s.microPdfMode < kTlc39ModeMin || s.microPdfMode > kMicroPdfModeMax) {
        c.error = kBadMicroPdfMode;
        return;
    }
    // The linear part (the six-digit ECI number, then Code 39 characters), "|", the MicroPDF417 part. Data
    // that does not have this form makes no symbol.
    const std::u16string_view text = c.data.view();
    const std::size_t bar = text.find(u'|');
    const std::u16string_view linear = bar == std::u16string_view::npos ? text : text.substr(0, bar);
    const bool linearValid = linear.size() >= 6 && AllDigits(linear.substr(0, 6)) &&
                             std::all_of(linear.begin() + 6, linear.end(), IsTlc39Linear);
    std::u16string micro = bar == std::u16string_view::npos ? std::u16string() : Tlc39MicroPart(text.substr(bar + 1));
    if (bar != std::u16string_view::npos && text.size() == bar + 1) micro = u"TEST";
    std::string microBytes;
    ModuleSize module;
    if (bar == std::u16string_view::npos || !linearValid || micro.empty() || !ToBytes(micro, microBytes) ||
        !MeasureModule(s, module) || module.dots > kPdf417MaxRenderModule) {
        c.error = kCannotEncode;
        return;
    }
    Pdf417Work& work = c.scratch.pdf417.Get();
    Pdf417ResetOptions(work);
    Pdf417SetSymbolKind(work, MicroPdf417Kind(s.microPdfMode));
    SetMicroOptions(work, s);
    SetAspect(work, record.microPdfAspect, c.settings.microPdfAspect, kMicroPdfAspectDefault);
    SetRendering(work, s, module);
    // The bar height in hundredths of the module's inch; far beyond any label, it makes no symbol. The
    // inch is a single-precision quotient: a height that divides exactly must not lose a unit to it.
    const float height = s.barHeight / (100.0f * module.inches) + 1e-3f;
    // The Code 39 part carries the ECI number; the characters after it only qualify the data.
    const std::string linearBytes(linear.begin(), linear.begin() + 6);
    Pdf417Job job;
    int width = 0, symbolHeight = 0;
    if (!(height >= 1 && height <= 1e7f) ||
        Tlc39SetLinearPart(work, Tlc39Ratio(s.ratio).c_str(), static_cast<int>(height)) != 1 ||
        Pdf417InitJob(job, kPdf417EncodeJob, microBytes) == 0 ||
        Tlc39EncodeComposite(work, linearBytes, job, static_cast<int>(microBytes.size())) != 1) {
        c.error = kCannotEncode;
        return;
    }
    Tlc39GetSize(work, width, symbolHeight);
    c.module = c.barHeight = 0;
    c.width = width;
    c.height = symbolHeight;
    record.dataMatrixParameter = c.settings.dataMatrixParameter = 0;
}

void DrawTlc39(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    Pdf417Work& work = c.scratch.pdf417.Get();
    Pdf417Bitmap bitmap;
    if (Tlc39Render(work, bitmap) != 0) return;
    DrawBitmap(c, dc, x, y, anchor, bitmap);
}

}  // namespace barcodes
