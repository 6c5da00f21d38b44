/*
 * Joins each symbology id to its row in kRows: name, encoder, drawer, a SymbolText, two TextMark
 * values and a character set. The small templates adapt the various encode and draw functions to
 * the two signatures the table stores, SymbolEncoder and SymbolDrawer, so every row is called the
 * same way. kRowOfId, built at compile time, maps an id straight to its row. FindSymbology
 * resolves aliases through CanonicalSymbology before the lookup, and IsListedSymbology and
 * SymbologyName answer from it.
 */
#include "barcodes/SymbologyTable.h"

#include <array>

#include "barcodes/SymbologyId.h"
#include "barcodes/aztec/AztecSymbology.h"
#include "barcodes/core/Placement.h"
#include "barcodes/databar/DataBarSymbol.h"
#include "barcodes/datamatrix/DataMatrixSymbol.h"
#include "barcodes/linear/LinearSymbol.h"
#include "barcodes/maxicode/MaxiCodeSymbology.h"
#include "barcodes/pdf417/Pdf417Symbol.h"
#include "barcodes/postal/PostalSymbols.h"
#include "barcodes/qr/QrSymbol.h"
#include "barcodes/stacked/StackedSymbol.h"
#include "barcodes/upcean/UpcEanSymbol.h"

namespace barcodes {

namespace {

// Encoders that leave the settings as they are, with the caller's text and without it.
template <auto Encode>
void WithText(BarcodeContext& c, BarcodeSettings& s, const char16_t* data, const char16_t* text) {
    // The encoder gets the caller's text as well as the data; only the GS1 DataBar row uses this
    // form.
    Encode(c, s, data, text);
}
template <auto Encode>
void DataOnly(BarcodeContext& c, BarcodeSettings& s, const char16_t* data, const char16_t*) {
    // The text argument is discarded, so the encoder sees the data alone.
    Encode(c, s, data);
}

// The matrix symbols are placed here and drawn with a module moduleHeight modules high; a symbol that
// the encoder left without its matrix is not drawn.
template <auto Draw, int ModuleHeight, bool NeedsMatrix>
void PlacedMatrix(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    // Aztec and Aztec Mesa set NeedsMatrix, so an empty matrix skips both placement and drawing.
    // QR Code does not set it, and is placed and drawn even with an empty matrix.
    if (NeedsMatrix && c.matrix.empty()) return;
    PlaceSymbol(c, x, y, anchor);
    // The drawer gets the module width and a height of ModuleHeight times it. The two are equal
    // for Aztec and QR Code, while Aztec Mesa's height is twice the width, so a module of 3 is
    // drawn 3 by 6.
    Draw(c, dc, c.module, ModuleHeight * c.module);
}

// A one-row symbology: the linear front end with the symbology's encode step and the module count of
// its narrow element.
template <bool (*Encode)(BarcodeContext&), int NarrowModules = 1>
void Linear(BarcodeContext& c, BarcodeSettings& s, const char16_t* data, const char16_t* text) {
    // NarrowModules is 2 for Code 39, Code 39 Full ASCII, Interleaved 2 of 5, Codabar,
    // MSI/Plessey, HIBC and ITF-14, and 1 otherwise. It travels with the encode step in the
    // LinearEncoding.
    EncodeLinear(c, s, data, text, LinearEncoding{Encode, NarrowModules});
}

// The UPC/EAN family shares one encoder, the linear front end with EncodeUpcEanSymbol. The stacked
// codes share another that ignores the text.
constexpr SymbolEncoder kUpcEan = Linear<EncodeUpcEanSymbol>;
constexpr SymbolDrawer kLinearDrawer = DrawLinear;
constexpr SymbolEncoder kStacked = DataOnly<EncodeStackedCode>;
using enum SymbolText;
using enum TextMark;
using enum CharacterSet;

// Every listed id but the aliases.
constexpr SymbologyRow kRows[] = {
    {kUpcA, "UPC-A", kUpcEan, kLinearDrawer, UpcEan, Shown, Shown, Digits},
    {kUpcEFromUpcA, "UPC-E from 11-digit UPC-A data", kUpcEan, kLinearDrawer, UpcEan, Shown, Shown, Digits},
    {kEan13, "EAN-13", kUpcEan, kLinearDrawer, UpcEan, Shown, IfAsked, Digits},
    {kEan8, "EAN-8", kUpcEan, kLinearDrawer, UpcEan, IfAsked, IfAsked, Digits},
    {kCode39, "Code 39", Linear<EncodeCode39Symbol, 2>, kLinearDrawer, Plain, Never, Never, Code39Set},
    {kCode39FullAscii, "Code 39 Full ASCII", Linear<EncodeCode39FullAsciiSymbol, 2>, kLinearDrawer, Plain, Never,
     Never},
    {kInterleaved2of5, "Interleaved 2 of 5", Linear<EncodeInterleaved2of5Symbol, 2>, kLinearDrawer, Plain, Never, Never,
     Digits},
    {kCode128, "Code 128 (automatic code sets)", Linear<EncodeCode128Symbol>, kLinearDrawer, Plain, Never, Never,
     Printable},
    {kCodabar, "Codabar", Linear<EncodeCodabarSymbol, 2>, kLinearDrawer, Plain, Never, Never, CodabarSet},
    {kPostnet, "POSTNET", DataOnly<EncodePostnet>, DrawPostnet, Postal, Never, Never},
    {kMsiPlessey, "MSI/Plessey", Linear<EncodeMsiPlesseySymbol, 2>, kLinearDrawer, Plain, Never, Never},
    {kCode93, "Code 93", Linear<EncodeCode93Symbol>, kLinearDrawer, Plain, Never, Never},
    {kCode93FullAscii, "Code 93 Full ASCII", Linear<EncodeCode93FullAsciiSymbol>, kLinearDrawer, Plain, Never, Never},
    {kGs1128, "GS1-128", Linear<EncodeGs1128Symbol>, kLinearDrawer, Plain, Never, Never},
    {kHibc, "HIBC (Code 39 with a leading +)", Linear<EncodeHibcSymbol, 2>, kLinearDrawer, Plain, Never, Never,
     Code39Set},
    {kPdf417, "PDF417", DataOnly<EncodePdf417>, DrawPdf417, None, Never, Never},
    {kUpcE0, "UPC-E, number system 0", kUpcEan, kLinearDrawer, UpcEan, Shown, Shown, Digits},
    {kUpcE1, "UPC-E, number system 1", kUpcEan, kLinearDrawer, UpcEan, Shown, Shown, Digits},
    {kCode128A, "Code 128, code set A", Linear<EncodeCode128ASymbol>, kLinearDrawer, Plain, Never, Never},
    {kCode128B, "Code 128, code set B", Linear<EncodeCode128BSymbol>, kLinearDrawer, Plain, Never, Never},
    {kCode128C, "Code 128, code set C", Linear<EncodeCode128CSymbol>, kLinearDrawer, Plain, Never, Never},
    {kCode49, "Code 49", kStacked, DrawStackedCode, None, Never, Never},
    {kCode16K0, "Code 16K, automatic start", kStacked, DrawStackedCode, None, Never, Never},
    {kCode16K1, "Code 16K, code set A", kStacked, DrawStackedCode, None, Never, Never},
    {kCode16K2, "Code 16K, code set B", kStacked, DrawStackedCode, None, Never, Never},
    {kCode16K3, "Code 16K, code set C", kStacked, DrawStackedCode, None, Never, Never},
    {kMaxiCode, "MaxiCode", DataOnly<EncodeMaxiCode>, DrawMaxiCode, None, Never, Never},
    {kDataMatrix, "Data Matrix ECC 200", DataOnly<EncodeDataMatrix>, DrawDataMatrix, None, Never, Never},
    {kRm4scc, "RM4SCC (Royal Mail 4-state)", DataOnly<EncodeRm4scc>, DrawRm4scc, Postal, Never, Never},
    {kAztec, "Aztec Code", DataOnly<EncodeAztec>, PlacedMatrix<DrawAztec, 1, true>, None, Never, Never},
    {kAztecMesa, "Aztec Mesa", DataOnly<EncodeAztecMesa>, PlacedMatrix<DrawAztecMesa, 2, true>, None, Never, Never},
    {kGs1DataBar, "GS1 DataBar and composite", WithText<EncodeGs1DataBar>, DrawGs1DataBar, Plain, Never, Never},
    {kMicroPdf417, "MicroPDF417", DataOnly<EncodeMicroPdf417>, DrawPdf417, None, Never, Never},
    {kTlc39, "TLC39", DataOnly<EncodeTlc39>, DrawTlc39, None, Never, Never},
    // Square modules: the same along and across.
    {kQrCode, "QR Code", DataOnly<EncodeQrCode>, PlacedMatrix<DrawQrCode, 1, false>, None, Never, Never},
    {kEan8Marks, "EAN-8 with M and S marks", kUpcEan, kLinearDrawer, UpcEan, Shown, Shown},
    {kEan8Gtin, "EAN-8 from GTIN", kUpcEan, kLinearDrawer, UpcEan, IfAsked, IfAsked},
    {kUpcAGtin, "UPC-A from GTIN", kUpcEan, kLinearDrawer, UpcEan, Shown, Shown},
    {kEan13Gtin, "EAN-13 from GTIN", kUpcEan, kLinearDrawer, UpcEan, Shown, IfAsked},
    {kGtin14, "GTIN-14 in GS1-128", Linear<EncodeGtin14Symbol>, kLinearDrawer, Plain, Never, Never},
    {kPlanet, "PLANET", DataOnly<EncodePlanet>, DrawPlanet, Postal, Never, Never},
    {kItf14, "ITF-14", Linear<EncodeItf14Symbol, 2>, kLinearDrawer, Plain, Never, Never},
    {kUpcACoupon, "UPC-A with a GS1-128 part (coupon)", kUpcEan, kLinearDrawer, UpcEan, Shown, Never},
    {kEan13Coupon, "EAN-13 with a GS1-128 part (coupon)", kUpcEan, kLinearDrawer, UpcEan, Shown, Never},
    {kIntelligentMail, "USPS Intelligent Mail", DataOnly<EncodeIntelligentMail>, DrawIntelligentMail, Postal, Never,
     Never},
    {kEan13Isbn, "EAN-13 with 5-digit add-on and ISBN line", kUpcEan, kLinearDrawer, UpcEan, Shown, IfAsked},
    {kCode128Structured, "Code 128 with the structured text line", Linear<EncodeCode128Symbol>, kLinearDrawer, Plain,
     Never, Never},
};

// Ids 0 to 86, the highest listed id, index the lookup array; FindSymbology rejects any id above
// this before indexing.
constexpr int kIdsCovered = kCode128Structured + 1;

// The row of each id below kIdsCovered, -1 for none: every call asks it several times.
constexpr auto kRowOfId = [] {
    // Every entry starts at -1, so ids with no row, gaps and aliases included, read as absent. The
    // 47 row indices fit in a signed char.
    std::array<signed char, kIdsCovered> rows{};
    rows.fill(-1);
    for (std::size_t r = 0; r < std::size(kRows); ++r)
        rows[static_cast<std::size_t>(kRows[r].id)] = static_cast<signed char>(r);
    return rows;
}();

}  // namespace

const SymbologyRow* FindSymbology(int id) {
    // Canonicalising first lets an alias find its main row: 83 becomes 28 and yields the Data
    // Matrix row at index 27.
    id = CanonicalSymbology(id);
    // Negative ids, ids of 87 and above, and ids with no row return null. The bound tests must
    // come before indexing kRowOfId.
    if (id < 0 || id >= kIdsCovered || kRowOfId[static_cast<std::size_t>(id)] < 0) return nullptr;
    return &kRows[kRowOfId[static_cast<std::size_t>(id)]];
}

bool IsListedSymbology(int id) {
    // An id counts as listed when the table has a row for it, aliases included.
    return FindSymbology(id) != nullptr;
}

const char* SymbologyName(int id) {
    const SymbologyRow* row = FindSymbology(id);
    // An alias reports its main row's name, so 65 reads "GS1-128".
    return row != nullptr ? row->name : nullptr;
}

}  // namespace barcodes
