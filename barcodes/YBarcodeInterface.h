#pragma once
// The exported interface of the barcode library. CreateBarCode describes a barcode and returns the
// address of its settings record as the handle; the other methods measure, draw and delete it on the
// caller's device context. Any instance serves for any handle. Beside the settings a handle keeps the
// scratch memory that its calls reuse, until it is deleted.
//
// Threading: calls are made one at a time in a process. Errors are returned as negative BarcodeError
// codes, never thrown; the device context is left as it was found.

#include <string>

#include "platform/gdi/Gdi.h"

#define BARCODES_EXPORT __attribute__((visibility("default")))

class BARCODES_EXPORT YBarcodeInterface {
public:
    YBarcodeInterface();
    YBarcodeInterface(const YBarcodeInterface& other);
    virtual ~YBarcodeInterface();
    YBarcodeInterface& operator=(const YBarcodeInterface& other);

    // Stores its arguments in a new record and validates nothing; 0 when the record cannot be allocated.
    long CreateBarCode(int symbology, int variant, int orientation, unsigned long colour, int moduleWidth,
                       int barHeight, int textPlacement, const char16_t* fontFace, int fontSize, int fontStyle,
                       int addOn, int ratio, int checkDigitMode, int encoderOption, int rightMark, int leftMark,
                       int pdfSecurity, int rows, int columns, int pdfTruncated, int pdfAspect, int microPdfMode,
                       int microPdfAspect, int microPdfOption1, int microPdfOption2, int spareOption, int resolutionX,
                       int resolutionY, int mesaOption1, int mesaOption2, int stackedOption, int qrModel, int qrLevel,
                       int spaceAdjust, int barAdjust);

    // Width in device units in the low 16 bits and height in the next 16, text and marks included; or a
    // negative BarcodeError, sign-extended (test it as a signed long). Null data or text is empty; an
    // empty text shows the data.
    unsigned long GetBarCodeSize(gdi::HDC dc, long handle, const char16_t* data, const char16_t* text);

    // Draws the barcode with the point that anchor (0..24) names at (x, y): 0, or a negative BarcodeError.
    int DrawBarCodeToHDC(gdi::HDC dc, int x, int y, int anchor, long handle, const char16_t* data,
                         const char16_t* text);

    void DeleteBarCode(long handle);

    // 1 when every character of str belongs to the symbology's character set (the empty string too).
    int AreTheseCharactersValid(std::u16string str, int symbology, int upcase);

private:
    static const char16_t* findchr(const char16_t* s, char16_t c);
};
