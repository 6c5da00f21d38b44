#pragma once
// The exported Aztec Code entry of the barcode library.

#include "barcodes/YBarcodeInterface.h"

extern "C" {

// Encodes the zero-terminated UTF-16 text as an Aztec symbol, each unit as its byte (Latin-1). On success writes 2 x
// rows x ceil(columns / 8) bytes into matrix (row-major module bits, first module in the top bit, 1 dark, then as many
// zero bytes; at most 5738 bytes for the largest symbol), stores the symbol size in rows and columns and returns 0.
// Returns 1 when the text cannot be encoded (also an empty text, a null pointer or a unit above U+00FF) and 2 when
// memory ran out; the counts are then 0. option non-zero asks for a reader-initialisation symbol; the resolutions are
// not used.
BARCODES_EXPORT int Aztec(const char16_t* text, unsigned char* matrix, int resolutionX, int resolutionY, int* rows,
                          int* columns, int option);
}
