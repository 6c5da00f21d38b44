#pragma once
// The drawing library's barcode types, one row each: the type name and number a barcode drawing
// object is given, and how the library paints that type: the barcodes library's symbology and the
// add-on. Applications refer to these rows; nothing else lists them.

#include "barcodes/SymbologyId.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace printing {

struct DrawingBarcodeType {
    std::string_view name;
    int number;     // the drawing library's type number, not a symbology id
    int symbology;  // the barcodes library's symbology (barcodes::SymbologyId)
    int addOn;      // digits of the add-on the symbol carries after 11 digits of UPC-A data, or 0
};

enum class DrawingBarcode : std::uint8_t {
    Code39,
    Code49,
    Code93,
    Code16K,
    Code128Auto,
    Codabar,
    Ean8,
    Ean13,
    Ucc128,
    UpcE2,
    UpcE5,
    Hibc,
    Interleaved2Of5,
    MsiPlessey,
    UpcA,
    Postnet,
    Aztec,
    DataMatrix,
    Pdf417,
    Micro417,
    MaxiCode,
    QrCode,
};

namespace detail {
using enum DrawingBarcode;
namespace b = barcodes;

// In DrawingBarcode order.
inline constexpr DrawingBarcodeType kDrawingBarcodeRows[] = {
    {"Code 39", 5, b::kCode39, 0},
    {"Code 49", 53, b::kCode49, 0},
    {"Code 93", 12, b::kCode93, 0},
    {"Code 16K", 52, b::kCode16K0, 0},
    {"Code 128 Auto", 8, b::kCode128, 0},
    {"Codabar", 9, b::kCodabar, 0},
    {"EAN/JAN-8", 4, b::kEan8, 0},
    {"EAN/JAN-13", 3, b::kEan13, 0},
    {"UCC128", 14, b::kGs1128, 0},
    {"UPCE2", 2, b::kUpcEFromUpcA, 2},
    {"UPCE5", 2, b::kUpcEFromUpcA, 5},
    {"HIBC", 15, b::kHibc, 0},
    {"Interleaved 2-of-5", 7, b::kInterleaved2of5, 0},
    {"MSI Plessey", 11, b::kMsiPlessey, 0},
    {"UPCA", 1, b::kUpcA, 0},
    {"Postnet", 29, b::kPostnet, 0},
    {"Aztec", 30, b::kAztec, 0},
    {"Datamatrix", 28, b::kDataMatrix, 0},
    {"PDF 417", 16, b::kPdf417, 0},
    {"Micro 417", 16, b::kMicroPdf417, 0},
    {"Maxicode", 27, b::kMaxiCode, 0},
    {"QRCode", 54, b::kQrCode, 0},
};

static_assert(std::size(kDrawingBarcodeRows) == static_cast<std::size_t>(QrCode) + 1,
              "every DrawingBarcode has one row, at its place");

constexpr bool NamesAreUnique() {
    for (std::size_t i = 0; i < std::size(kDrawingBarcodeRows); ++i)
        for (std::size_t j = i + 1; j < std::size(kDrawingBarcodeRows); ++j)
            if (kDrawingBarcodeRows[i].name == kDrawingBarcodeRows[j].name) return false;
    return true;
}
static_assert(NamesAreUnique(), "a type name names one row");

}  // namespace detail

inline constexpr const auto& kDrawingBarcodeTypes = detail::kDrawingBarcodeRows;

constexpr const DrawingBarcodeType& DrawingBarcodeTypeOf(DrawingBarcode type) {
    return kDrawingBarcodeTypes[static_cast<std::size_t>(type)];
}

// The row named `name`, or null.
constexpr const DrawingBarcodeType* DrawingBarcodeTypeNamed(std::string_view name) {
    for (const auto& row : kDrawingBarcodeTypes)
        if (row.name == name) return &row;
    return nullptr;
}

}  // namespace printing
