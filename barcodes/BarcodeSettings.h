#pragma once
// The description of one barcode, filled by CreateBarCode; its address is the caller's handle.
// 59 32-bit words in a fixed order: callers outside the library rely on the layout.

#include <cstdint>

namespace barcodes {

constexpr int kFontFaceUnits = 32;  // at most 31 characters and a terminating zero

struct BarcodeSettings {
    std::int32_t symbology;
    std::int32_t variant;
    std::int32_t orientation;
    std::uint32_t colour;  // COLORREF of bars, modules and text
    std::int32_t moduleWidth;
    std::int32_t barHeight;
    std::int32_t textPlacement;
    char16_t fontFace[kFontFaceUnits];
    std::int32_t fontSize;   // < 0 points, > 0 cell height in device units, 0 the height of "X"
    std::int32_t fontStyle;  // bit 0 bold, bit 1 italic
    std::int32_t addOn;
    std::int32_t ratio;
    std::int32_t checkDigitMode;
    std::int32_t encoderOption;
    std::int32_t rows;
    std::int32_t columns;
    std::int32_t dataMatrixParameter;
    std::int32_t rightMark;
    std::int32_t leftMark;
    std::int32_t pdfSecurity;
    std::int32_t pdfTruncated;
    std::int32_t pdfAspect;
    std::int32_t microPdfMode;
    std::int32_t microPdfAspect;
    std::int32_t microPdfOption1;
    std::int32_t microPdfOption2;
    std::int32_t spareOption;
    std::int32_t resolutionX;
    std::int32_t resolutionY;
    std::int32_t dataMatrixFormat;
    std::int32_t dataMatrixEcc;
    std::int32_t dataMatrixRectangle;
    std::int32_t mesaOption1;
    std::int32_t mesaOption2;
    std::int32_t stackedOption;
    std::int32_t qrModel;
    std::int32_t qrLevel;
    std::int32_t bearerMode;
    std::int32_t bearerWidth;
    std::int32_t bearerGap;
    std::int32_t bearerSpare;
    std::int32_t spaceAdjust;
    std::int32_t barAdjust;
    std::int32_t checkBoxFlag;
};

static_assert(sizeof(BarcodeSettings) == 59 * 4, "the record is 59 words");

}  // namespace barcodes
