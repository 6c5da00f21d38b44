#pragma once

// The document's barcode types, one row each: every keyword that names it, the rule its data obeys,
// the drawing library's barcode type name and number it becomes, and the barcodes library's
// symbology the drawing library paints that type with. The parser and the drawing library both read
// these rows; nothing else lists barcode types.

#include "barcodes/SymbologyId.h"
#include "glyphcast/document/ZdmTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace glyphcast {

// Characters a barcode type's data may hold.
inline constexpr std::string_view kCode39Characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.$/+% ";
inline constexpr std::string_view kCodabarCharacters = "0123456789-.$/+:ABCD";
inline constexpr std::string_view kDigitCharacters = "0123456789";

enum class ZdmBarcodeDataRule : std::uint8_t {
    Any,       // no check
    Code39,    // kCode39Characters, letters compared upper-cased
    Codabar,   // kCodabarCharacters, as written
    Digits,    // kDigitCharacters
    Rejected,  // the type cannot be printed
};

struct ZdmBarcodeType {
    ZdmBarcodes value;
    std::array<std::string_view, 4> keywords;  // exact and case-sensitive; unused ones empty
    ZdmBarcodeDataRule rule;
    std::size_t length;                // data is cut or padded with "0" to this length; 0: any length
    std::string_view drawingTypeName;  // empty for a rejected type
    int drawingTypeNumber;
    int id;     // the barcodes library's symbology (barcodes::SymbologyId); 0 for a rejected type
    int addOn;  // digits of the add-on the symbol carries after 11 digits of UPC-A data, or 0
};

namespace detail {
using enum ZdmBarcodes;
using Rule = ZdmBarcodeDataRule;
namespace b = barcodes;

// In ZdmBarcodes order. The drawing type numbers are the drawing library's, not symbology ids.
inline constexpr ZdmBarcodeType kRows[] = {
    {Code39, {"code 39"}, Rule::Code39, 0, "Code 39", 5, b::kCode39, 0},
    {Code49, {"code 49"}, Rule::Any, 0, "Code 49", 53, b::kCode49, 0},
    {Code93, {"code 93"}, Rule::Code39, 0, "Code 93", 12, b::kCode93, 0},
    {Code16K, {"code 16k"}, Rule::Any, 0, "Code 16K", 52, b::kCode16K0, 0},
    {Code128,
     {"code 128 a", "code 128 b", "code 128 c", "code 128 auto"},
     Rule::Any,
     0,
     "Code 128 Auto",
     8,
     b::kCode128,
     0},
    {Codabar, {"codabar a/f", "codabar"}, Rule::Codabar, 0, "Codabar", 9, b::kCodabar, 0},
    {Ean8, {"ean 8", "ean/jan-8", "jan 8"}, Rule::Digits, 7, "EAN/JAN-8", 4, b::kEan8, 0},
    {Ean13, {"ean 13", "ean/jan-13", "jan 13"}, Rule::Digits, 12, "EAN/JAN-13", 3, b::kEan13, 0},
    {Ean128, {"ean 128", "ean/ucc 128"}, Rule::Any, 0, "UCC128", 14, b::kGs1128, 0},
    {UpcExt2, {"ean/upc ext2", "upc e ext2", "upce2"}, Rule::Digits, 13, "UPCE2", 2, b::kUpcEFromUpcA, 2},
    {UpcExt5, {"ean/upc ext5", "upc e ext5", "upce5"}, Rule::Digits, 16, "UPCE5", 2, b::kUpcEFromUpcA, 5},
    {Fim, {"fim"}, Rule::Rejected, 0, "", 0, 0, 0},
    {Hibc, {"hibc"}, Rule::Code39, 0, "HIBC", 15, b::kHibc, 0},
    {Interleaved2Of5,
     {"interleaved 2 of 5", "interleaved 2-of-5"},
     Rule::Digits,
     0,
     "Interleaved 2-of-5",
     7,
     b::kInterleaved2of5,
     0},
    {MsiPlessey, {"msi plessey"}, Rule::Digits, 0, "MSI Plessey", 11, b::kMsiPlessey, 0},
    {UpcA, {"upc a", "upca"}, Rule::Digits, 11, "UPCA", 1, b::kUpcA, 0},
    {UpcE, {"upc e", "upce"}, Rule::Digits, 11, "UPCA", 1, b::kUpcA, 0},
    {Postnet, {"postnet"}, Rule::Digits, 0, "Postnet", 29, b::kPostnet, 0},
    {Aztec, {"aztec"}, Rule::Any, 0, "Aztec", 30, b::kAztec, 0},
    {DataMatrix, {"datamatrix"}, Rule::Any, 0, "Datamatrix", 28, b::kDataMatrix, 0},
    {Pdf417, {"pdf 417"}, Rule::Any, 0, "PDF 417", 16, b::kPdf417, 0},
    {MicroPdf417, {"micro pdf 417", "micro 417"}, Rule::Any, 0, "Micro 417", 16, b::kMicroPdf417, 0},
    {UpsMaxicode, {"ups maxicode"}, Rule::Any, 0, "Maxicode", 27, b::kMaxiCode, 0},
    {QrCode, {"qr-code", "qrcode"}, Rule::Any, 0, "QRCode", 54, b::kQrCode, 0},
};

constexpr bool InValueOrder() {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<std::size_t>(kRows[i].value) != i) return false;
    return true;
}
static_assert(std::size(kRows) == static_cast<std::size_t>(QrCode) + 1 && InValueOrder(),
              "every ZdmBarcodes value has one row, at its value's place");

// The drawing library paints a type name by its first row: rows sharing a name must paint alike.
constexpr bool NamesPaintAlike() {
    for (const auto& one : kRows)
        for (const auto& other : kRows)
            if (one.drawingTypeName == other.drawingTypeName && (one.id != other.id || one.addOn != other.addOn))
                return false;
    return true;
}
static_assert(NamesPaintAlike(), "rows of one drawing type name differ in how it is painted");

constexpr std::size_t KeywordCount() {
    std::size_t n = 0;
    for (const auto& row : kRows)
        for (const std::string_view& keyword : row.keywords) n += keyword.empty() ? 0 : 1;
    return n;
}

constexpr std::array<ZdmKeyword<ZdmBarcodes>, KeywordCount()> Keywords() {
    std::array<ZdmKeyword<ZdmBarcodes>, KeywordCount()> out{};
    std::size_t i = 0;
    for (const auto& row : kRows)
        for (const std::string_view& keyword : row.keywords)
            if (!keyword.empty()) out[i++] = {keyword, row.value};
    return out;
}

}  // namespace detail

inline constexpr const auto& kZdmBarcodeTypes = detail::kRows;

// The row of `type` (every ZdmBarcodes value has one).
constexpr const ZdmBarcodeType& BarcodeTypeOf(ZdmBarcodes type) {
    return kZdmBarcodeTypes[static_cast<std::size_t>(type)];
}

// The first row that becomes the drawing type `name`, or null (never a rejected type's row).
constexpr const ZdmBarcodeType* BarcodeTypeDrawnAs(std::string_view name) {
    if (name.empty()) return nullptr;
    for (const auto& row : kZdmBarcodeTypes)
        if (row.drawingTypeName == name) return &row;
    return nullptr;
}

template <>
struct ZdmKeywordTable<ZdmBarcodes> {
    static constexpr auto entries = detail::Keywords();
};

}  // namespace glyphcast
