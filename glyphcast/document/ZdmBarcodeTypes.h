#pragma once

// The document's barcode types, one row each: every keyword that names it, the rule its data obeys,
// and the drawing library's barcode type it becomes (whose row says its type name and number and how
// the library paints it). The parser reads these rows; nothing else lists the document's barcode types.

#include "glyphcast/document/ZdmTypes.h"
#include "platform/printing/BarcodeTypes.h"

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
    std::size_t length;                           // data is cut or padded with "0" to this length; 0: any length
    const printing::DrawingBarcodeType* drawing;  // the drawing library's type; null for a rejected type
};

namespace detail {
using enum ZdmBarcodes;
using Rule = ZdmBarcodeDataRule;
using D = printing::DrawingBarcode;

constexpr const printing::DrawingBarcodeType* Drawn(D type) {
    return &printing::DrawingBarcodeTypeOf(type);
}

// In ZdmBarcodes order.
inline constexpr ZdmBarcodeType kRows[] = {
    {Code39, {"code 39"}, Rule::Code39, 0, Drawn(D::Code39)},
    {Code49, {"code 49"}, Rule::Any, 0, Drawn(D::Code49)},
    {Code93, {"code 93"}, Rule::Code39, 0, Drawn(D::Code93)},
    {Code16K, {"code 16k"}, Rule::Any, 0, Drawn(D::Code16K)},
    {Code128, {"code 128 a", "code 128 b", "code 128 c", "code 128 auto"}, Rule::Any, 0, Drawn(D::Code128Auto)},
    {Codabar, {"codabar a/f", "codabar"}, Rule::Codabar, 0, Drawn(D::Codabar)},
    {Ean8, {"ean 8", "ean/jan-8", "jan 8"}, Rule::Digits, 7, Drawn(D::Ean8)},
    {Ean13, {"ean 13", "ean/jan-13", "jan 13"}, Rule::Digits, 12, Drawn(D::Ean13)},
    {Ean128, {"ean 128", "ean/ucc 128"}, Rule::Any, 0, Drawn(D::Ucc128)},
    {UpcExt2, {"ean/upc ext2", "upc e ext2", "upce2"}, Rule::Digits, 13, Drawn(D::UpcE2)},
    {UpcExt5, {"ean/upc ext5", "upc e ext5", "upce5"}, Rule::Digits, 16, Drawn(D::UpcE5)},
    {Fim, {"fim"}, Rule::Rejected, 0, nullptr},
    {Hibc, {"hibc"}, Rule::Code39, 0, Drawn(D::Hibc)},
    {Interleaved2Of5, {"interleaved 2 of 5", "interleaved 2-of-5"}, Rule::Digits, 0, Drawn(D::Interleaved2Of5)},
    {MsiPlessey, {"msi plessey"}, Rule::Digits, 0, Drawn(D::MsiPlessey)},
    {UpcA, {"upc a", "upca"}, Rule::Digits, 11, Drawn(D::UpcA)},
    {UpcE, {"upc e", "upce"}, Rule::Digits, 11, Drawn(D::UpcA)},
    {Postnet, {"postnet"}, Rule::Digits, 0, Drawn(D::Postnet)},
    {Aztec, {"aztec"}, Rule::Any, 0, Drawn(D::Aztec)},
    {DataMatrix, {"datamatrix"}, Rule::Any, 0, Drawn(D::DataMatrix)},
    {Pdf417, {"pdf 417"}, Rule::Any, 0, Drawn(D::Pdf417)},
    {MicroPdf417, {"micro pdf 417", "micro 417"}, Rule::Any, 0, Drawn(D::Micro417)},
    {UpsMaxicode, {"ups maxicode"}, Rule::Any, 0, Drawn(D::MaxiCode)},
    {QrCode, {"qr-code", "qrcode"}, Rule::Any, 0, Drawn(D::QrCode)},
};

constexpr bool InValueOrder() {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<std::size_t>(kRows[i].value) != i) return false;
    return true;
}
static_assert(std::size(kRows) == static_cast<std::size_t>(QrCode) + 1 && InValueOrder(),
              "every ZdmBarcodes value has one row, at its value's place");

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

template <>
struct ZdmKeywordTable<ZdmBarcodes> {
    static constexpr auto entries = detail::Keywords();
};

}  // namespace glyphcast
