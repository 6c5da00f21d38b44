/*
 * Forwards a BarcodeOptions to the positional CreateBarCode, so the program's callers name each
 * argument instead of counting 35 positions.
 */
#include "barcodes/BarcodeOptions.h"

namespace barcodes {

long CreateBarCode(YBarcodeInterface& api, const BarcodeOptions& o) {
    // The arguments follow the struct's declaration order. A field that is added or moved must be
    // moved here too, since swapping two int arguments still compiles.
    return api.CreateBarCode(o.symbology, o.variant, o.orientation, o.colour, o.moduleWidth, o.barHeight,
                             o.textPlacement, o.fontFace, o.fontSize, o.fontStyle, o.addOn, o.ratio, o.checkDigitMode,
                             o.encoderOption, o.rightMark, o.leftMark, o.pdfSecurity, o.rows, o.columns, o.pdfTruncated,
                             o.pdfAspect, o.microPdfMode, o.microPdfAspect, o.microPdfOption1, o.microPdfOption2,
                             o.spareOption, o.resolutionX, o.resolutionY, o.mesaOption1, o.mesaOption2, o.stackedOption,
                             o.qrModel, o.qrLevel, o.spaceAdjust, o.barAdjust);
}

}  // namespace barcodes
