#pragma once
// Every measuring and drawing call runs through here: a context per call working in the handle's
// scratch memory, the encoder and drawer of the symbology (SymbologyTable.h), the text margins, and the
// device context and settings put back as they were.

#include "barcodes/BarcodeSettings.h"
#include "barcodes/core/BarcodeContext.h"
#include "platform/gdi/Gdi.h"

namespace barcodes {

// The record is the caller's: the PDF417 family writes the symbol's rows and columns and replaced aspects
// back into it. The const form encodes a copy.
void EncodeSymbol(BarcodeContext& context, BarcodeSettings& settings, const char16_t* data, const char16_t* text);
void EncodeSymbol(BarcodeContext& context, const BarcodeSettings& settings, const char16_t* data, const char16_t* text);
void DrawSymbol(BarcodeContext& context, gdi::HDC dc, int x, int y, int anchor);

// Width in the low 16 bits and height in the next 16, margins included; or a negative BarcodeError.
long GetSymbolSize(gdi::HDC dc, BarcodeSettings* settings, EncoderScratch& scratch, const char16_t* data,
                   const char16_t* text);
// 0 when drawn, else a negative BarcodeError (nothing drawn then).
int DrawSymbolToDC(gdi::HDC dc, BarcodeSettings* settings, EncoderScratch& scratch, int x, int y, int anchor,
                   const char16_t* data, const char16_t* text);

}  // namespace barcodes
