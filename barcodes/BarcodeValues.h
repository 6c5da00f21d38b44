#pragma once
// The codes that BarcodeOptions' fields (and the settings record's) take, by name, and the size report of
// GetBarCodeSize with the one pair of functions that packs and unpacks it. The symbology ids are
// SymbologyId.h's, the wide-to-narrow ratios WideNarrowRatio.h's, the error codes BarcodeError.h's.

namespace barcodes {

// textPlacement: where the human-readable text stands, centred or flush with one end of the symbol.
enum TextPlacement : int {
    kTextNone = 0,
    kTextBelowLeft = 1,
    kTextBelowCentre = 2,
    kTextBelowRight = 3,
    kTextAboveLeft = 4,
    kTextAboveCentre = 5,
    kTextAboveRight = 6,
};

// fontStyle: bits that may be combined.
enum FontStyleBits : int { kFontBold = 1, kFontItalic = 2 };

// qrModel, and qrLevel: the error-correction level in the record's own order (not the standard's).
enum QrModelCode : int { kQrModel1 = 1, kQrModel2 = 2 };
enum QrLevelCode : int { kQrLevelQ = 0, kQrLevelH = 1, kQrLevelM = 2, kQrLevelL = 3 };

// pdfAspect and microPdfAspect: N of an N:1 aspect, kAspectMin to kAspectMax; a call replaces any other
// value in the record by its symbology's default.
constexpr int kAspectMin = 1;
constexpr int kAspectMax = 10;
constexpr int kPdfAspectDefault = 3;       // PDF417
constexpr int kMicroPdfAspectDefault = 1;  // MicroPDF417 and TLC39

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
};
enum AnchorRow : int {
    kAnchorOuterTop = 0,
    kAnchorTop = 1,
    kAnchorAcrossMiddle = 2,
    kAnchorBottom = 3,
    kAnchorOuterBottom = 4,
};
constexpr int kAnchorColumns = 5;
constexpr int kAnchorPoints = kAnchorColumns * 5;
constexpr int AnchorAt(AnchorColumn column, AnchorRow row) {
    return column + kAnchorColumns * row;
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
