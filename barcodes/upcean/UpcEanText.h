#pragma once
// The human-readable layout of the EAN/UPC symbols: which text characters stand where around the
// bars, how the bars under them are shortened, and the ISBN line of the book symbol. It serves the
// retail symbologies and the EAN/UPC linear components of GS1 composite symbols (DataBar variants
// "#" EAN-8, "$" EAN-13, "%" UPC-A, "&" UPC-E), whose text must be prepared in the same places.

#include <string>
#include <string_view>

#include "barcodes/core/BarcodeContext.h"
#include "platform/gdi/Gdi.h"

namespace barcodes {

enum class UpcEanFamily { None, UpcA, UpcE, Ean13, Ean8, Ean8Marks };

// The layout family of the context's symbology (and DataBar variant).
UpcEanFamily UpcEanFamilyOf(const BarcodeContext& context);

// Bar number (from 1 at the left) to its class: 0 full height, 1 a bar under the main digits, 2 a bar
// of the add-on. 0 for every bar when the caller's text is drawn as a plain line.
int TextLayoutClass(const BarcodeContext& context, int bar);

// The part of the bar height that a bar covers, across the symbol from its top edge.
struct BarSpan {
    int top;
    int height;
};

// The spans of the bars of one symbol, worked out once per drawing: the digits reach into the bars.
class UpcEanBars {
public:
    explicit UpcEanBars(const BarcodeContext& context);
    // Inline for the bars of every other symbology, which are asked for one by one.
    BarSpan Span(int bar) const { return shortened_ ? ShortenedSpan(bar) : BarSpan{0, context_.barHeight}; }

private:
    BarSpan ShortenedSpan(int bar) const;

    const BarcodeContext& context_;
    bool shortened_;
    bool below_;
    bool addOnFullHeight_;
};

// Draws the digits, marks, add-on digits and (for the book symbol) the ISBN line in the context's font,
// which the caller has selected.
void DrawUpcEanText(BarcodeContext& context, gdi::HDC dc);

// The ISBN line of 13 EAN digits.
std::u16string FormatIsbnText(std::u16string_view digits);

}  // namespace barcodes
