#pragma once
// A barcode described by name: the 35 values that YBarcodeInterface::CreateBarCode takes by position,
// each field named as the argument it fills and 0 (no font face) unless set. The positional entry stays
// as it is for the callers that rely on it; the program's own callers fill one of these instead. A
// field's comment names the codes it takes (BarcodeValues.h, SymbologyId.h).

#include "barcodes/BarcodeValues.h"
#include "barcodes/YBarcodeInterface.h"

namespace barcodes {

struct BarcodeOptions {
    int symbology = 0;         // SymbologyId
    int variant = 0;           // DataBarVariantLetter (ids 43, 66), Aztec Mesa's SymbologyId, id 86's data structure
    int orientation = 0;       // SymbolOrientation
    unsigned long colour = 0;  // COLORREF of bars, modules and text
    int moduleWidth = 0;
    int barHeight = 0;
    int textPlacement = 0;               // TextPlacement
    const char16_t* fontFace = nullptr;  // copied into the record; null is the device's face
    int fontSize = 0;
    int fontStyle = 0;       // FontStyleBits
    int addOn = 0;           // AddOnCode
    int ratio = 0;           // WideNarrowRatio.h
    int checkDigitMode = 0;  // CheckDigitMode
    int encoderOption = 0;
    int rightMark = 0;
    int leftMark = 0;
    int pdfSecurity = 0;  // kPdfSecurityMin..kPdfSecurityMax
    int rows = 0;
    int columns = 0;
    int pdfTruncated = 0;
    int pdfAspect = 0;       // kAspectMin..kAspectMax, else kPdfAspectDefault
    int microPdfMode = 0;    // kMicroPdfModeMin..kMicroPdfModeMax; TLC39 from kTlc39ModeMin
    int microPdfAspect = 0;  // kAspectMin..kAspectMax, else kMicroPdfAspectDefault
    int microPdfOption1 = 0;
    int microPdfOption2 = 0;
    int spareOption = 0;
    int resolutionX = 0;
    int resolutionY = 0;
    int mesaOption1 = 0;
    int mesaOption2 = 0;
    int stackedOption = 0;  // kExpandedSegmentsMin..kExpandedSegmentsMax
    int qrModel = 0;        // QrModelCode
    int qrLevel = 0;        // QrLevelCode
    int spaceAdjust = 0;
    int barAdjust = 0;
};

// api.CreateBarCode with every field in its place: the handle, or 0 when the record cannot be allocated.
BARCODES_EXPORT long CreateBarCode(YBarcodeInterface& api, const BarcodeOptions& options);

}  // namespace barcodes
