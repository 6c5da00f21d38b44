#pragma once
// The exported GS1 DataBar separator builders of the barcode library. Widths are element widths in
// modules, one byte each; every separator starts with a space (its end modules are light).

#include "barcodes/YBarcodeInterface.h"

extern "C" {

// The separator beside a DataBar row: its complement with the modules opposite each finder pattern
// alternating. widths holds count elements: a 46-element Omnidirectional row, a 25-element Stacked row or
// an Expanded row, guards included; flag 1 for a row that starts with a space and reads left to right, 0
// for one that starts with a bar (the right-to-left rows of Expanded Stacked, the bottom row of Stacked).
// out needs one byte per module of the row. Returns the number of elements written, 0 for no row.
BARCODES_EXPORT int cnvRSSSeparator(int count, const unsigned char* widths, unsigned char* out, int flag);

// The middle separator of a Stacked symbol from its 42 character elements (the top row's 21 from a space,
// then the bottom row's 21 from a bar, guards left out). out needs 50 bytes. Returns the element count.
BARCODES_EXPORT int separator14S(const unsigned char* widths, unsigned char* out);

// The separator of a Limited row (46 elements from a space, guards included) under a composite component:
// the row's complement, light for four modules at each end. out needs 74 bytes. Returns the element count.
BARCODES_EXPORT int separator14L(const unsigned char* widths, unsigned char* out);
}
