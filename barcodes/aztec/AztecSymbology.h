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

// The low byte of each unit up to the first unit whose low byte is 0.
std::string NarrowText(const char16_t* text);
void NarrowText(const char16_t* text, std::string& narrow);  // into a kept string

// The Aztec entry's work in the given scratch, with a null matrix only measuring (the same results, no
// modules placed).
int AztecSymbolEntry(AztecScratch& scratch, const char16_t* text, unsigned char* matrix, int* rows, int* columns,
                     int option);

}  // namespace barcodes
