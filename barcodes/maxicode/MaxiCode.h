#pragma once
// The exported MaxiCode entries of the barcode library: structured carrier messages (modes 2 and 3).

#include "barcodes/YBarcodeInterface.h"

extern "C" {

// The printing geometry of a MaxiCode symbol, in dots.
struct MaxiCodeMetrics {
    int height;    // the symbol's height
    int width;     // 30 hexagon widths, rounded up to a multiple of 16
    int hexWidth;  // column pitch
    int hexHeight;
    int rowPitch;
    int halfHexWidth;  // offset of the odd rows
    int reserved[6];   // 0
};

// Encodes a structured carrier message, "PPPPP PPPP CCC SSS secondary" (mode 2, 9-digit postal code,
// country 840 or 630) or "PPPPPP CCC SSS secondary" (mode 3), into grid: 990 bytes, 33 rows of 30
// modules, 2 dark, 0 light, 3 the finder area. Each unit is taken as its byte (Latin-1). Returns 0, or
// 1 (grid untouched) when the text is not such a message, has a character that its field cannot carry
// (a unit above U+00FF anywhere, a mode 3 postal character outside code set A) or its secondary
// message does not fit.
BARCODES_EXPORT int MaxiCode(const char16_t* text, unsigned char* grid);

// Fills metrics for the resolutions (dots per inch) and returns resolutionX.
BARCODES_EXPORT int SetupMetrics(MaxiCodeMetrics* metrics, int resolutionX, int resolutionY);
}
