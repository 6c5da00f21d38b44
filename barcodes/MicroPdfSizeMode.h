#pragma once
// MicroPDF417 (size modes 0 to 33) and TLC39 (23 to 33) come in fixed sizes that the record's size mode
// names. Callers that let the data decide take the first mode that holds it.

#include "barcodes/YBarcodeInterface.h"

namespace barcodes {

// Sets the size mode of the MicroPDF417 or TLC39 record `handle` to the first of its symbology's modes at
// which `data` (and `text`, as GetBarCodeSize takes them) makes a symbol, measuring on `dc`, and returns
// it. When no mode holds the data the first mode is kept, so that measuring reports why. Records of other
// symbologies are left as they are; their mode is returned.
BARCODES_EXPORT int ChooseMicroPdfSizeMode(gdi::HDC dc, long handle, const char16_t* data, const char16_t* text);

}  // namespace barcodes
