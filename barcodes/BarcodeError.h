#pragma once
// The negative codes that measuring and drawing report in place of a size or a drawing result.

namespace barcodes {

enum BarcodeError : int {
    kNoError = 0,
    kUnknownSymbology = -1,
    kDataTooLong = -2,
    kTextTooLong = -3,
    kNullContextOrHandle = -4,
    kBadCheckDigitMode = -7,
    kCannotEncode = -9,
    kBadOrientation = -11,
    kBadTextPlacement = -12,
    kBadRatio = -13,
    kBadAddOn = -14,
    kBadFontStyle = -15,
    kEmptyData = -16,
    kBadAnchor = -17,
    kBadSecurityOrEcc = -30,
    kBadDataMatrixFormat = -40,
    kBadDataMatrixParameter = -41,
    kDataMatrixTablesFailed = -42,
    kDataMatrixStartFailed = -43,
    kDataMatrixTooLong = -44,
    kBadMicroPdfMode = -51,
    kStackedCannotEncode = -34,  // Code 49, Code 16K: too long, too many rows, or a character they cannot carry
    // GS1 DataBar and composite symbols.
    kDataBarTooLong = -60,           // the linear data is too long for the kind
    kCompositeGs1128TooShort = -61,  // a GS1-128 linear part too short to carry a CC-C component
    kDataBarCannotEncode = -62,      // the data cannot be encoded
    // GS1 element strings of GS1-128, GS1 DataBar Expanded and composite symbols, held against GS1's
    // syntax dictionary: refused before a symbol that a GS1 parser would reject is made.
    kGs1BadCharacter = -63,   // a character outside the GS1 AI character set
    kGs1BadLength = -64,      // an AI of predefined length with another length
    kGs1BadCheckDigit = -65,  // a wrong GTIN or SSCC check digit, in an AI or given with a GTIN, EAN or UPC number
    kGs1UnknownAi = -66,   // data that no AI of GS1's syntax dictionary begins, or a bracketed form that is not GS1's
    kGs1BadContent = -67,  // an AI's data fails a content check: a date, a time, a country or currency code...
    kGs1BadCombination = -68,  // AIs that exclude each other, one AI twice with two values, AI 8030 without a key
};

// What a code means, in a few words for a user (a code the library does not report: "unknown error").
// Exported with the interface: callers name what their symbols could not be.
[[gnu::visibility("default")]] const char* BarcodeErrorMeaning(int code);

}  // namespace barcodes
