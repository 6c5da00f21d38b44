#pragma once
// A barcode described by name: the 35 values that YBarcodeInterface::CreateBarCode takes by position,
// each field named as the argument it fills and 0 (no font face) unless set. The positional entry stays
// as it is for the callers that rely on it; the program's own callers fill one of these instead.

#include "barcodes/YBarcodeInterface.h"

namespace barcodes {

struct BarcodeOptions {
    int symbology = 0;
    int variant = 0;
    int orientation = 0;
    unsigned long colour = 0;  // COLORREF of bars, modules and text
    int moduleWidth = 0;
    int barHeight = 0;
    int textPlacement = 0;
    const char16_t* fontFace = nullptr;  // copied into the record; null is the device's face
    int fontSize = 0;
    int fontStyle = 0;
    int addOn = 0;
    int ratio = 0;
    int checkDigitMode = 0;
    int encoderOption = 0;
    int rightMark = 0;
    int leftMark = 0;
    int pdfSecurity = 0;
    int rows = 0;
    int columns = 0;
    int pdfTruncated = 0;
    int pdfAspect = 0;
    int microPdfMode = 0;
    int microPdfAspect = 0;
    int microPdfOption1 = 0;
    int microPdfOption2 = 0;
    int spareOption = 0;
    int resolutionX = 0;
    int resolutionY = 0;
    int mesaOption1 = 0;
    int mesaOption2 = 0;
    int stackedOption = 0;
    int qrModel = 0;
    int qrLevel = 0;
    int spaceAdjust = 0;
    int barAdjust = 0;
};

// api.CreateBarCode with every field in its place: the handle, or 0 when the record cannot be allocated.
BARCODES_EXPORT long CreateBarCode(YBarcodeInterface& api, const BarcodeOptions& options);

}  // namespace barcodes
