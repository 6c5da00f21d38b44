#pragma once
// The front end and the drawer of every one-row symbology: settings checks, the preparation of data and
// text by symbology, the character encoder, and the element pattern read back from the modules.

#include "barcodes/BarcodeSettings.h"
#include "barcodes/core/BarcodeContext.h"
#include "platform/gdi/Gdi.h"

namespace barcodes {

void EncodeLinear(BarcodeContext& context, const BarcodeSettings& settings, const char16_t* data, const char16_t* text);
void DrawLinear(BarcodeContext& context, gdi::HDC dc, int x, int y, int anchor);

// The width of one pattern element: "1" to "9" (and on) modules, "0" a wide element.
int ElementWidth(const BarcodeContext& context, char16_t element);

}  // namespace barcodes
