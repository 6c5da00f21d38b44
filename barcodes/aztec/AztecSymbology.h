#pragma once
// Aztec Code and Aztec Mesa as the dispatch calls them: the encoders fill the context's module matrix,
// the drawers paint it onto the device context.

#include <cstdint>
#include <string>

#include "barcodes/BarcodeSettings.h"
#include "barcodes/core/BarcodeContext.h"
#include "platform/gdi/Gdi.h"

namespace barcodes {

void EncodeAztec(BarcodeContext& context, const BarcodeSettings& settings, const char16_t* data);
void EncodeAztecMesa(BarcodeContext& context, const BarcodeSettings& settings, const char16_t* data);

// Paints every dark module of the context's matrix as one rectangle of moduleWidth along the symbol
// and moduleHeight across it, from the placed origin. Nothing without a matrix.
void DrawAztec(BarcodeContext& context, gdi::HDC dc, int moduleWidth, int moduleHeight);
void DrawAztecMesa(BarcodeContext& context, gdi::HDC dc, int moduleWidth, int moduleHeight);

// The units up to the terminating zero as bytes (Latin-1), into a kept string; false when a unit lies
// above U+00FF: its low byte would stand for another character.
bool NarrowText(const char16_t* text, std::string& narrow);

// The Aztec entry's work in the given scratch, with a null matrix only measuring (the same results, no
// modules placed).
int AztecSymbolEntry(AztecScratch& scratch, const char16_t* text, unsigned char* matrix, int* rows, int* columns,
                     int option);

}  // namespace barcodes
