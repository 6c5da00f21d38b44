#pragma once
// The codes that BarcodeOptions' fields (and the settings record's) take, by name, and the size report of
// GetBarCodeSize with the one pair of functions that packs and unpacks it. The symbology ids are
// SymbologyId.h's, the wide-to-narrow ratios WideNarrowRatio.h's, the error codes BarcodeError.h's.
// Each enumeration ends with a kLast... marker and each range has its two ends, so that a check of a
// value, the library's own or a caller's, names its bounds. The values are the record's: they never
// change.

namespace barcodes {

// orientation: quarter turns counter-clockwise on the device, the human-readable text turned with them.
enum SymbolOrientation : int {
    kOrientation0 = 0,
    kOrientation90 = 1,  // the symbol reads upwards
    kOrientation180 = 2,
    kOrientation270 = 3,  // the symbol reads downwards
    kLastOrientation = kOrientation270,
};
constexpr bool IsOrientation(int v) {
    return v >= kOrientation0 && v <= kLastOrientation;
}
// Turned a quarter either way: the symbol's length runs down the page.
constexpr bool IsQuarterTurn(int orientation) {
    return orientation == kOrientation90 || orientation == kOrientation270;
}

// textPlacement: where the human-readable text stands, centred or flush with one end of the symbol.
enum TextPlacement : int {
    kTextNone = 0,
    kTextBelowLeft = 1,
    kTextBelowCentre = 2,
    kTextBelowRight = 3,
    kTextAboveLeft = 4,
    kTextAboveCentre = 5,
    kTextAboveRight = 6,
    kLastTextPlacement = kTextAboveRight,
};
constexpr bool IsTextPlacement(int v) {
    return v >= kTextNone && v <= kLastTextPlacement;
}

// fontStyle: bits that may be combined.
enum FontStyleBits : int {
    kFontRegular = 0,
    kFontBold = 1,
    kFontItalic = 2,
    kFontBoldItalic = kFontBold | kFontItalic,
    kLastFontStyle = kFontBoldItalic,
};
constexpr bool IsFontStyle(int v) {
    return v >= kFontRegular && v <= kLastFontStyle;
}

// addOn: the digits of a UPC/EAN add-on, given after the main digits in the data.
enum AddOnCode : int {
    kNoAddOn = 0,
    kAddOn2 = 2,
    kAddOn5 = 5,
    kLastAddOn = kAddOn5,
};
constexpr bool IsAddOn(int v) {
    return v == kNoAddOn || v == kAddOn2 || v == kAddOn5;
}
// The add-on's digits, none for a value that names no add-on.
constexpr int AddOnDigitCount(int addOn) {
    return IsAddOn(addOn) ? addOn : kNoAddOn;
}

// checkDigitMode of the linear symbologies that make a check character on request.
enum CheckDigitMode : int {
    kCheckDigitNone = 0,
    // Code 39 and Interleaved 2 of 5 their own, Codabar mod 16, MSI/Plessey mod 10 twice.
    kCheckDigitOwn = 1,
    // Codabar mod 10, MSI/Plessey mod 11 then mod 10, GS1-128 the GTIN's digit added to the data; the
    // others as kCheckDigitOwn.
    kCheckDigitAlternate = 2,
    kLastCheckDigitMode = kCheckDigitAlternate,
};
constexpr bool IsCheckDigitMode(int v) {
    return v >= kCheckDigitNone && v <= kLastCheckDigitMode;
}

// qrModel, and qrLevel: the error-correction level in the record's own order (not the standard's).
enum QrModelCode : int { kQrModel1 = 1, kQrModel2 = 2, kLastQrModel = kQrModel2 };
enum QrLevelCode : int { kQrLevelQ = 0, kQrLevelH = 1, kQrLevelM = 2, kQrLevelL = 3, kLastQrLevel = kQrLevelL };
constexpr bool IsQrModel(int v) {
    return v >= kQrModel1 && v <= kLastQrModel;
}
constexpr bool IsQrLevel(int v) {
    return v >= kQrLevelQ && v <= kLastQrLevel;
}

// pdfAspect and microPdfAspect: N of an N:1 aspect, kAspectMin to kAspectMax; a call replaces any other
// value in the record by its symbology's default.
constexpr int kAspectMin = 1;
constexpr int kAspectMax = 10;
constexpr int kPdfAspectDefault = 3;       // PDF417
constexpr int kMicroPdfAspectDefault = 1;  // MicroPDF417 and TLC39
constexpr bool IsAspect(int v) {
    return v >= kAspectMin && v <= kAspectMax;
}

// pdfSecurity: the PDF417 security level.
constexpr int kPdfSecurityMin = 0;
constexpr int kPdfSecurityMax = 8;

// microPdfMode: the MicroPDF417 size mode, of which TLC39 takes the last ones.
constexpr int kMicroPdfModeMin = 0;
constexpr int kTlc39ModeMin = 23;
constexpr int kMicroPdfModeMax = 33;

// stackedOption: the segments a row of GS1 DataBar Expanded (Stacked) holds; kExpandedSegmentsMax makes
// one row of any data the kind holds.
constexpr int kExpandedSegmentsMin = 4;
constexpr int kExpandedSegmentsMax = 22;

// variant of GS1 DataBar and composite symbols (ids 43 and 66): one letter a kind. The kinds with a
// composite component carry it after a "|" in the data.
enum DataBarVariantLetter : int {
    kDataBarOmni = 'E',
    kDataBarOmniComposite = 'F',
    kDataBarTruncated = 'G',
    kDataBarTruncatedComposite = 'H',
    kDataBarStacked = 'I',
    kDataBarStackedComposite = 'J',
    kDataBarStackedOmni = 'K',
    kDataBarStackedOmniComposite = 'L',
    kDataBarExpanded = 'M',
    kDataBarExpandedComposite = 'N',
    kDataBarLimited = 'O',
    kDataBarLimitedComposite = 'P',
    kGs1128Composite = '!',     // CC-A or CC-B, or CC-C when neither holds the component
    kGs1128CompositeCcC = '"',  // always CC-C
    kEan8Composite = '#',
    kEan13Composite = '$',
    kUpcAComposite = '%',
    kUpcEComposite = '&',
};
// Aztec Mesa's variant is the SymbologyId of its linear part (kCode128, kCode39, ...); the structured
// Code 128 text line's (id 86) the index of its data structure.

// The anchor of DrawBarCodeToHDC: the point of the symbol that is put on the drawing point, a column
// along the symbol plus five times a row across it (0 to 24). The outer column and row take in the text
// and marks; the others are the symbol's own edges and middle.
enum AnchorColumn : int {
    kAnchorOuterStart = 0,
    kAnchorStart = 1,
    kAnchorAlongMiddle = 2,
    kAnchorEnd = 3,
    kAnchorOuterEnd = 4,
    kLastAnchorColumn = kAnchorOuterEnd,
};
enum AnchorRow : int {
    kAnchorOuterTop = 0,
    kAnchorTop = 1,
    kAnchorAcrossMiddle = 2,
    kAnchorBottom = 3,
    kAnchorOuterBottom = 4,
    kLastAnchorRow = kAnchorOuterBottom,
};
constexpr int kAnchorColumns = kLastAnchorColumn + 1;
constexpr int kAnchorPoints = kAnchorColumns * (kLastAnchorRow + 1);
constexpr int AnchorAt(AnchorColumn column, AnchorRow row) {
    return column + kAnchorColumns * row;
}
constexpr int kLastAnchor = AnchorAt(kLastAnchorColumn, kLastAnchorRow);  // 24
// The column and row of an anchor of 0..kLastAnchor.
constexpr int AnchorColumnOf(int anchor) {
    return anchor % kAnchorColumns;
}
constexpr int AnchorRowOf(int anchor) {
    return anchor / kAnchorColumns;
}
constexpr int kAnchorOuterTopLeft = AnchorAt(kAnchorOuterStart, kAnchorOuterTop);  // 0
constexpr int kAnchorCentre = AnchorAt(kAnchorAlongMiddle, kAnchorAcrossMiddle);   // 12

// The size report of GetBarCodeSize holds 16 bits a side, the width low and the height high: no symbol,
// margins included, may be wider or higher than this many device units.
constexpr long long kMaxReportedExtent = 0xFFFF;

struct SymbolExtent {
    int width = 0;  // device units along the page, margins for the text and marks included
    int height = 0;
};

// Both sides at most kMaxReportedExtent.
constexpr long PackSymbolSize(long long width, long long height) {
    return static_cast<long>(width | (height << 16));
}

// The sides of a report that is not an error (errors are negative).
constexpr SymbolExtent UnpackSymbolSize(long packed) {
    return {static_cast<int>(packed & 0xFFFF), static_cast<int>((packed >> 16) & 0xFFFF)};
}

}  // namespace barcodes
