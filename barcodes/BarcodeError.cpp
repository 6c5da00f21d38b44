/*
 * Turns the codes of BarcodeError.h into a short line for a user, so that a caller holding a
 * negative result from measuring or drawing can show what went wrong. BarcodeErrorMeaning is the
 * only function here; it keeps no state and needs no call before it.
 */
#include "barcodes/BarcodeError.h"

namespace barcodes {

// Takes a plain int rather than BarcodeError so that any returned value, listed or not, can be
// passed in. Each string returned is a literal with static storage, so the caller may keep the
// pointer and must not free it.
const char* BarcodeErrorMeaning(int code) {
    switch (code) {
        case kNoError:
            return "no error";
        case kUnknownSymbology:
            return "the symbology is not a listed symbology id";
        case kDataTooLong:
            return "the data is too long";
        case kTextTooLong:
            return "the human-readable text is longer than 100 characters";
        case kNullContextOrHandle:
            return "the device context or the handle is null";
        case kBadCheckDigitMode:
            return "the check-digit mode is outside 0..2";
        case kCannotEncode:
            return "the data cannot be encoded by the symbology with these settings";
        case kBadOrientation:
            return "the orientation is outside 0..3";
        case kBadTextPlacement:
            return "the text placement is outside 0..6";
        case kBadRatio:
            return "the wide/narrow ratio is not valid";
        case kBadAddOn:
            return "the add-on is not 0, 2 or 5";
        case kBadFontStyle:
            return "the font style is outside 0..3";
        case kEmptyData:
            return "the data is empty";
        case kBadAnchor:
            return "the anchor is outside 0..24";
        case kBadSecurityOrEcc:
            return "the security or error-correction level is not valid";
        case kStackedCannotEncode:
            return "Code 49 or Code 16K: data too long, too many rows, or a character it cannot carry";
        case kBadDataMatrixFormat:
            return "the Data Matrix format is not valid";
        case kBadDataMatrixParameter:
            return "the Data Matrix parameter is not valid";
        // Two codes share one line: the table failure and the start failure tell the user the same
        // thing, that the encoder could not start.
        case kDataMatrixTablesFailed:
        case kDataMatrixStartFailed:
            return "the Data Matrix encoder failed to start";
        case kDataMatrixTooLong:
            return "the data is too long for the Data Matrix symbol";
        case kBadMicroPdfMode:
            return "the MicroPDF417 size mode is not valid";
        case kDataBarTooLong:
            return "the linear data is too long for this GS1 DataBar or composite kind";
        case kCompositeGs1128TooShort:
            return "the linear part is too short for a CC-C composite component";
        case kDataBarCannotEncode:
            return "the GS1 DataBar or composite data cannot be encoded";
        case kGs1BadCharacter:
            // The two adjacent literals are joined at compile time into one string, as are the
            // pairs below.
            return "a GS1 AI's data has a character outside its set (digits, GS1's 82- or 39-character set, or "
                   "base64url, as GS1's syntax dictionary gives the AI)";
        case kGs1BadLength:
            return "a GS1 AI's data is shorter or longer than the AI takes";
        case kGs1BadCheckDigit:
            return "a check digit given with the data is wrong: a GS1 AI's (a GTIN, SSCC, GLN... or a check "
                   "character pair), or a GTIN's given with a GTIN-14, EAN or UPC number";
        case kGs1UnknownAi:
            return "the GS1 data does not begin with an AI of GS1's syntax dictionary there, or its bracketed "
                   "form is not GS1's bracketed syntax";
        case kGs1BadContent:
            return "a GS1 AI's data fails its content check (a date, a time, a country or currency code...)";
        case kGs1BadCombination:
            return "the GS1 element strings break a rule of the message: AIs that exclude each other, one AI "
                   "twice with two values, or a digital signature (AI 8030) without a serialised key";
        // Codes with no case fall here, such as -5, -6 or -8, and so does every positive value,
        // for example a packed size passed by mistake.
        default:
            return "unknown error";
    }
}

}  // namespace barcodes
