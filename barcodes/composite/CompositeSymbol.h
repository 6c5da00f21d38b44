#pragma once
// The GS1 composite symbols of ids 43 and 66 whose linear component is GS1-128 or EAN/UPC: the linear
// symbol, the composite component above it and the separator between them, as one stack of rows.

#include <string_view>

#include "barcodes/composite/CompositeComponent.h"
#include "barcodes/core/BarcodeContext.h"
#include "barcodes/databar/DataBarSymbol.h"

namespace barcodes {

// Composite texts from this length on fit no component.
constexpr std::size_t kCompositeTextLimit = 2361;
// Below this length CC-A/CC-B may hold the text; from it on only CC-C.
constexpr std::size_t kCompositeCcCFrom = 338;

// The GS1-128 row of linear data (GS1 element string, "#" = FNC1; FNC1 is put first), with the linkage
// flag of the component it goes under; characters receives the number of symbol characters built. Encoded
// in the context's scratch memory.
bool CompositeGs1128Encode(BarcodeContext& context, std::u16string_view linear, bool ccC, DataBarRow& row,
                           int& characters);

// The component rows kept in the context's scratch memory, with their room, for the next component.
CompositeRows& KeptComponent(BarcodeContext& context);

// Front ends: 0, -60, -61 or -62; they fill the layout (rows, width and height in modules).
int CompositeGs1128(BarcodeContext& context, DataBarLayout& layout);
int CompositeGs1128CcC(BarcodeContext& context, DataBarLayout& layout);

// EAN-8, EAN-13 or UPC-A, and UPC-E (from 11 UPC-A digits) with the settings' add-on, under a CC-A/CC-B
// of 3, 4 and 2 columns.
int CompositeEan8(BarcodeContext& context, DataBarLayout& layout);
int CompositeEan13UpcA(BarcodeContext& context, bool upcA, DataBarLayout& layout);
int CompositeUpcE(BarcodeContext& context, DataBarLayout& layout);
// The EAN/UPC kind of the variant letter ("#", "$", "%", "&").
int CompositeLinearEncoders(BarcodeContext& context, DataBarLayout& layout);

// The component rows moved into the layout at offset modules from the left edge when drawing; measuring
// counts their size only.
void DrawCompositeRows(const BarcodeContext& context, CompositeRows& component, int offset, DataBarLayout& layout);

// The composite kind of the context's variant letter ("!", "C", '"', "D", "#", "$", "%", "&").
int EncodeCompositeKind(BarcodeContext& context, DataBarLayout& layout);

}  // namespace barcodes
