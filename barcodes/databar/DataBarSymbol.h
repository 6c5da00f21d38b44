#pragma once
// GS1 DataBar symbols for ids 43 and 66: the kind chosen by the settings' variant letter, the rows of
// element widths with their separators, the size, and the drawing of the rows and the text.

#include <vector>

#include "barcodes/BarcodeSettings.h"
#include "barcodes/core/BarcodeContext.h"
#include "barcodes/core/Gs1ElementStrings.h"
#include "barcodes/databar/DataBarExpanded.h"
#include "platform/gdi/Gdi.h"

namespace barcodes {

enum class DataBarKind { kNone, kOmni, kTruncated, kStacked, kStackedOmni, kLimited, kExpanded, kOtherComposite };

struct DataBarVariant {
    DataBarKind kind = DataBarKind::kNone;
    bool composite = false;
};
// The kind a variant letter names; GS1-128 and EAN/UPC composite letters give kOtherComposite.
DataBarVariant DataBarVariantOf(int letter);

// Whether the kind's linear data is GS1 element strings (Expanded, the GS1-128 composites), not a GTIN
// or EAN/UPC number.
bool CarriesElementStrings(int letter);
// The first fault of the element strings of the data: the linear part's where it carries them, and a
// composite's component, verified as one message (the number of a GTIN kind or an EAN/UPC composite, with
// `addOn` digits after it, as its AI 01).
Gs1Fault DataBarMessageFault(int letter, std::u16string_view data, int addOn);

// One row of the stack: its elements, where it starts (modules from the symbol's left edge), how high.
struct DataBarPlacedRow {
    DataBarRow row;
    int offset = 0;
    int height = 0;
};
struct DataBarLayout {
    std::vector<DataBarPlacedRow> rows;  // top first
    int widthModules = 0;
    int heightModules = 0;
};

// The front ends: 0, or -60 (too long), -62 (cannot be encoded); fill the layout and the text.
int DataBarOmni(BarcodeContext& context, bool truncated, bool composite, DataBarLayout& layout);
int DataBarStacked(BarcodeContext& context, bool composite, DataBarLayout& layout);
int DataBarStackedOmni(BarcodeContext& context, bool composite, DataBarLayout& layout);
int DataBarLimited(BarcodeContext& context, bool composite, DataBarLayout& layout);
int DataBarExpanded(BarcodeContext& context, bool composite, DataBarLayout& layout);

// Sets the context's error and size and keeps the rows for drawing (in its pattern).
void EncodeGs1DataBar(BarcodeContext& context, const BarcodeSettings& settings, const char16_t* data,
                      const char16_t* text);
void DrawGs1DataBar(BarcodeContext& context, gdi::HDC dc, int x, int y, int anchor);

// The rows EncodeGs1DataBar kept.
DataBarLayout DataBarRowsOf(const BarcodeContext& context);

// Like PlaceSymbol, but only a coordinate found by subtraction is raised to 0 when negative.
void PlaceDataBarSymbol(BarcodeContext& context, int x, int y, int anchor);
// The rows EncodeGs1DataBar kept, painted in the orientation in one batch of bars.
void DrawDataBarRows(const BarcodeContext& context, gdi::HDC dc);

// GS1 mod 10 over the first n characters of text (missing or non-digit characters count 0).
int Gs1CheckDigit(const char16_t* text, int n);
// The check digit of a 13-digit item number.
int Gs1Gtin14CheckDigit(std::u16string_view digits13);

}  // namespace barcodes
