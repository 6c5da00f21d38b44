#pragma once
// The human-readable text of linear symbols: the font made from the settings, the margins that text
// and marks take around the symbol, and text drawn at a symbol position in the symbol's orientation.

#include <string_view>

#include "barcodes/core/BarcodeContext.h"
#include "platform/gdi/Gdi.h"

namespace barcodes {

// Text placements (BarcodeValues.h): none; below, aligned left, centre, right; above, likewise.
inline bool IsTextBelow(int placement) {
    return placement >= kTextBelowLeft && placement <= kTextBelowRight;
}
inline bool IsTextAbove(int placement) {
    return placement >= kTextAboveLeft && placement <= kTextAboveRight;
}
inline bool HasTextLine(int placement) {
    return IsTextBelow(placement) || IsTextAbove(placement);
}
// The alignment of a placement's text along the symbol, below or above it alike.
enum TextColumn { kNoTextColumn = -1, kTextLeft = 0, kTextCentre = 1, kTextRight = 2 };
inline TextColumn TextColumnOf(int placement) {
    if (!HasTextLine(placement)) return kNoTextColumn;
    return static_cast<TextColumn>(IsTextBelow(placement) ? placement - kTextBelowLeft : placement - kTextAboveLeft);
}

// Alignment codes of text pieces: 6 + 5 x row + column (row 0 top, 1 baseline, 2 bottom; column 0 left,
// 1 centre, 2 right). Any other code is centre-baseline.
constexpr int kAlignTopLeft = 6;
constexpr int kAlignTopCentre = 7;
constexpr int kAlignTopRight = 8;
constexpr int kAlignBottomLeft = 16;
constexpr int kAlignBottomCentre = 17;
constexpr int kAlignBottomRight = 18;
gdi::UINT TextAlignFlags(int alignmentCode);

struct TextMetrics {
    int height = 0;
    int width = 0;
    int leftOverhang = 0;
    int rightOverhang = 0;
};
TextMetrics MeasureString(gdi::HDC dc, std::u16string_view text);

// Makes the font, selects it while measuring, sets textGap and the margins, and selects the previous
// font again; the context keeps the font for drawing.
void MeasureHumanReadable(BarcodeContext& context, gdi::HDC dc);
// Whether MeasureHumanReadable selects anything into the device context for this encoded symbol (a text
// line to lay out); otherwise it only reads the device's resolution, if that.
bool MeasuresTextOnDc(const BarcodeContext& context);
void MeasureTextMargins(BarcodeContext& context, gdi::HDC dc);
bool UsesUpcEanText(const BarcodeContext& context);
bool HasLeftMark(const BarcodeContext& context);
bool HasRightMark(const BarcodeContext& context);

// Draws text with its reference point at the symbol point (dx, dy) and the given alignment code.
void DrawHumanReadable(const BarcodeContext& context, gdi::HDC dc, int dx, int dy, int alignmentCode,
                       std::u16string_view text);
// The same for text turned a quarter turn clockwise against the symbol's own text.
void DrawTurnedHumanReadable(const BarcodeContext& context, gdi::HDC dc, int dx, int dy, int alignmentCode,
                             std::u16string_view text);

// Raises the margins so that they hold every piece of text the layout draws (UPC/EAN digits, marks and
// add-ons, a coupon's GS1-128 text, the structured line and its flags).
void RaiseMarginsToTextInk(BarcodeContext& context, gdi::HDC dc);

// The same at a device point.
void DrawTextAt(gdi::HDC dc, gdi::POINT point, int alignmentCode, std::u16string_view text);

// Selects the context's font and draws the symbol's text line, then selects the previous font again.
void DrawSymbolText(BarcodeContext& context, gdi::HDC dc);

// The plain text line of a linear symbol (the structured line for id 86), in the selected font.
void DrawPlainTextLine(BarcodeContext& context, gdi::HDC dc);
void DrawStructuredTextLine(BarcodeContext& context, gdi::HDC dc, int dx, int dy, int alignmentCode);

// Makes a font like the human-readable font with the given height and escapement.
gdi::HFONT MakeTextFont(const BarcodeContext& context, int height, int escapement);

}  // namespace barcodes
