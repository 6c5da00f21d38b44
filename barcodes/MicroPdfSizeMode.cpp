/*
 * Picks the smallest MicroPDF417 or TLC39 size mode that fits by measuring trial sizes, writing
 * each mode into the caller's record in turn.
 */
#include "barcodes/MicroPdfSizeMode.h"

#include "barcodes/BarcodeSettings.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/SymbologyId.h"

namespace barcodes {

int ChooseMicroPdfSizeMode(gdi::HDC dc, long handle, const char16_t* data, const char16_t* text) {
    auto* record = reinterpret_cast<BarcodeSettings*>(handle);
    const int symbology = CanonicalSymbology(record->symbology);
    if (symbology != kMicroPdf417 && symbology != kTlc39) return record->microPdfMode;
    const int first = symbology == kTlc39 ? kTlc39ModeMin : kMicroPdfModeMin;
    YBarcodeInterface api;
    // Stops at the first positive size report. For TLC39, modes 23, 24 and so on are tried in
    // order; a report of zero or an error moves on to the next mode.
    for (int mode = first; mode <= kMicroPdfModeMax; ++mode) {
        record->microPdfMode = mode;
        if (static_cast<long>(api.GetBarCodeSize(dc, handle, data, text)) > 0) return mode;
    }
    record->microPdfMode = first;
    return first;
}

}  // namespace barcodes
