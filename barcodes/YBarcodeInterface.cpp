#include "barcodes/YBarcodeInterface.h"

#include <new>

#include "barcodes/BarcodeError.h"
#include "barcodes/BarcodeSettings.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/SymbologyTable.h"
#include "barcodes/core/Dispatch.h"
#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/Code39Alphabet.h"
#include "barcodes/linear/CodabarAlphabet.h"

using barcodes::BarcodeSettings;

namespace {

// What a handle points at: the caller's settings record (the handle is its address), and the scratch
// memory that the calls on the handle work in, kept until the handle is deleted.
struct HandleRecord : BarcodeSettings {
    barcodes::EncoderScratch scratch;
};

HandleRecord* Record(long handle) {
    return static_cast<HandleRecord*>(reinterpret_cast<BarcodeSettings*>(handle));
}

constexpr char16_t kDigits[] = u"0123456789";

// The zero-terminated characters of a set that lists them; null for the sets that are ranges.
const char16_t* ListedCharacters(barcodes::CharacterSet set) {
    switch (set) {
        case barcodes::CharacterSet::Digits:
            return kDigits;
        case barcodes::CharacterSet::Code39Set:
            return barcodes::kCode39Characters;
        case barcodes::CharacterSet::CodabarSet:
            return barcodes::kCodabarCharacters;
        default:
            return nullptr;
    }
}

}  // namespace

YBarcodeInterface::YBarcodeInterface() = default;
YBarcodeInterface::YBarcodeInterface(const YBarcodeInterface&) = default;
YBarcodeInterface::~YBarcodeInterface() = default;
YBarcodeInterface& YBarcodeInterface::operator=(const YBarcodeInterface&) = default;

long YBarcodeInterface::CreateBarCode(int symbology, int variant, int orientation, unsigned long colour,
                                      int moduleWidth, int barHeight, int textPlacement, const char16_t* fontFace,
                                      int fontSize, int fontStyle, int addOn, int ratio, int checkDigitMode,
                                      int encoderOption, int rightMark, int leftMark, int pdfSecurity, int rows,
                                      int columns, int pdfTruncated, int pdfAspect, int microPdfMode,
                                      int microPdfAspect, int microPdfOption1, int microPdfOption2, int spareOption,
                                      int resolutionX, int resolutionY, int mesaOption1, int mesaOption2,
                                      int stackedOption, int qrModel, int qrLevel, int spaceAdjust, int barAdjust) {
    auto* record = new (std::nothrow) HandleRecord{};
    if (record == nullptr) return 0;
    BarcodeSettings* s = record;
    s->symbology = symbology;
    s->variant = variant;
    s->orientation = orientation;
    s->colour = static_cast<std::uint32_t>(colour);
    s->moduleWidth = moduleWidth;
    s->barHeight = barHeight;
    s->textPlacement = textPlacement;
    for (int i = 0; fontFace != nullptr && i < barcodes::kFontFaceUnits - 1 && fontFace[i] != 0; ++i)
        s->fontFace[i] = fontFace[i];
    s->fontSize = fontSize;
    s->fontStyle = fontStyle;
    s->addOn = addOn;
    s->ratio = ratio;
    s->checkDigitMode = checkDigitMode;
    s->encoderOption = encoderOption;
    s->rightMark = rightMark;
    s->leftMark = leftMark;
    s->pdfSecurity = pdfSecurity;
    s->rows = rows;
    s->columns = columns;
    s->pdfTruncated = pdfTruncated;
    s->pdfAspect = pdfAspect;
    s->microPdfMode = microPdfMode;
    s->microPdfAspect = microPdfAspect;
    s->microPdfOption1 = microPdfOption1;
    s->microPdfOption2 = microPdfOption2;
    s->spareOption = spareOption;
    s->resolutionX = resolutionX;
    s->resolutionY = resolutionY;
    if (symbology == barcodes::kMaxiCode) s->resolutionX = s->resolutionY = 300;
    s->mesaOption1 = mesaOption1;
    s->mesaOption2 = mesaOption2;
    s->stackedOption = stackedOption;
    s->qrModel = qrModel;
    s->qrLevel = qrLevel;
    s->spaceAdjust = spaceAdjust;
    s->barAdjust = barAdjust;
    s->dataMatrixFormat = 6;
    s->dataMatrixParameter = 1;
    s->dataMatrixEcc = 26;
    s->dataMatrixRectangle = 0;
    return reinterpret_cast<long>(s);
}

unsigned long YBarcodeInterface::GetBarCodeSize(gdi::HDC dc, long handle, const char16_t* data, const char16_t* text) {
    if (handle == 0) return static_cast<unsigned long>(static_cast<long>(barcodes::kNullContextOrHandle));
    long result;
    try {
        result = barcodes::GetSymbolSize(dc, Record(handle), Record(handle)->scratch, data, text);
    } catch (const std::bad_alloc&) {
        result = barcodes::kCannotEncode;
    }
    return static_cast<unsigned long>(result);
}

int YBarcodeInterface::DrawBarCodeToHDC(gdi::HDC dc, int x, int y, int anchor, long handle, const char16_t* data,
                                        const char16_t* text) {
    if (handle == 0) return barcodes::kNullContextOrHandle;
    try {
        return barcodes::DrawSymbolToDC(dc, Record(handle), Record(handle)->scratch, x, y, anchor, data, text);
    } catch (const std::bad_alloc&) {
        return barcodes::kCannotEncode;
    }
}

void YBarcodeInterface::DeleteBarCode(long handle) {
    delete Record(handle);
}

int YBarcodeInterface::AreTheseCharactersValid(std::u16string str, int symbology, int upcase) {
    using barcodes::CharacterSet;
    const barcodes::SymbologyRow* row = barcodes::FindSymbology(symbology);
    const CharacterSet set = row != nullptr ? row->characters : CharacterSet::Ascii;
    const char16_t* listed = ListedCharacters(set);
    const bool upper = upcase != 0 && set == CharacterSet::Code39Set;
    for (char16_t c : str) {
        if (upper) c = barcodes::UpperAscii(c);
        const bool valid = listed != nullptr                ? c != 0 && findchr(listed, c) != nullptr
                           : set == CharacterSet::Printable ? c >= 0x20 && c <= 0x7E
                                                            : c <= 0x7F;
        if (!valid) return 0;
    }
    return 1;
}

const char16_t* YBarcodeInterface::findchr(const char16_t* s, char16_t c) {
    for (; *s != 0; ++s)
        if (*s == c) return s;
    return nullptr;
}
