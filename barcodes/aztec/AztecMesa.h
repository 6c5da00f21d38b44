#pragma once
// The exported Aztec Mesa entry of the barcode library: a linear symbol bordered by layers of two-row
// strips that carry Aztec-encoded data.

#include "barcodes/YBarcodeInterface.h"

extern "C" {

// twoDText and linearText are zero-terminated UTF-16, each unit taken as its byte (Latin-1; a unit above
// U+00FF cannot be encoded); either may be null. subtype names the linear symbology: 3 EAN-13, 5 Code 39, 7 Interleaved
// 2 of 5, 8 Code 128, 12 Code 93, 32 Interleaved 2 of 5 with bearer rows. split non-zero puts the odd layers below the
// bars; referenceRows copies of the reference row border the bars; option non-zero makes a
// reader-initialisation symbol. reserved1 and reserved2 are not used.
// Returns 0 with 2 x rows x ceil(columns / 8) bytes in matrix (module rows as Aztec writes them, then
// as many zero bytes; never more than 22801 bytes) and the counts set; 1 when the texts cannot be
// encoded (or the symbol would not fit 22801 bytes); 2 when memory ran out; 3 when a split symbol was
// built with fewer than 9 rows (matrix and counts set); 4 when the linear text has more than 48
// characters. The counts are 0 on every failure but 3.
BARCODES_EXPORT int AztecMesa(const char16_t* twoDText, const char16_t* linearText, unsigned char* matrix,
                              int reserved1, int reserved2, int* rows, int* columns, int split, int referenceRows,
                              int subtype, int option);
}
