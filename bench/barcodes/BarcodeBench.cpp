// Symbols per second: our encoding with measuring (GetBarCodeSize) and our drawing at 300 dpi
// (DrawBarCodeToHDC onto a reused one-bit page, the printer's page), against libzint's ZBarcode_Encode
// and ZBarcode_Encode_and_Buffer on the same data, one row a symbology, with the ratios printed at the end
// as the markdown table of bench/README.md.
//
// ZBarcode_Encode lays out no text, so it is set against measuring a symbol without human-readable
// text; measuring with the text line (font made, text measured, margins) is shown beside it. Drawing
// includes the text line on both sides: libzint renders its own, as it does by default.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <zint.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/YBarcodeInterface.h"
#include "platform/gdi/CairoDeviceContext.h"
#include "platform/text/Conversions.h"

namespace {

struct Case {
    const char* name;
    int symbology;
    int zintSymbology;  // 0: libzint has no such symbology, our figures only
    const char* data;
    const char* zintData = nullptr;  // where libzint takes the same message in another form
    int zintOption1 = -1;
    const char* zintPrimary = nullptr;  // libzint's primary message (MaxiCode) or linear data (a composite)
    // Stacked symbols: the height of each row in modules on both sides (libzint's default), instead of
    // half an inch for the whole symbol.
    int rowModules = 0;
    // Measuring that sizes the symbol without work libzint's encoding does in full (check characters,
    // element widths, placement, masks) is not comparable with it.
    bool measureComparable = true;
    int microPdfMode = 0;  // and libzint's columns: MicroPDF417 size mode 33 is 4 columns
    int zintOption2 = 0;   // libzint's columns, check digit choice or segment pairs
    int variant = 0;       // GS1 DataBar kind letter, structured text line
    bool zintGs1 = false;  // libzint takes the data with its AIs in brackets
    int addOn = 0;
    int checkDigitMode = 0;
    int stackedOption = 22;  // GS1 DataBar Expanded segments a row: 22 is one row
};

// Measuring sizes the symbol only; the rest of the encoding is left to drawing.
constexpr bool kSizesOnly = false;

// Texts of a given length: letters, digits and spaces as label data has them.
const char* Text(int length) {
    static std::map<int, std::string> texts;
    std::string& s = texts[length];
    for (int i = 0; static_cast<int>(s.size()) < length; ++i) s += "Label " + std::to_string(i) + " ";
    s.resize(static_cast<std::size_t>(length));
    return s.c_str();
}

// 1000 characters of label text for the large PDF417 row.
const std::string kText1000 = [] {
    std::string s;
    for (int i = 0; s.size() < 1000; ++i) s += "Lot " + std::to_string(1000 + i * 37) + " item, ";
    return s.substr(0, 1000);
}();

// libzint's form of the composite text of the CC-B rows: too long for any CC-A of four columns.
constexpr const char* kZintCcB = "[10]ABCDEF1234ABCDEF1234[21]xyzxyzxyz0123456789[240]ABCDEFGHIJ";

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // Linear
        {"Code39/20", 5, BARCODE_CODE39, "CODE39 BENCH 1234567"},
        {"Code39FullASCII/20", 6, BARCODE_EXCODE39, "Code39 ext bench 123"},
        {.name = "HIBC/13",
         .symbology = 15,
         .zintSymbology = BARCODE_HIBC_39,
         .data = "A123BJC5D6E71",
         .checkDigitMode = 1},  // libzint always adds HIBC's mod-43 check character
        {"Code93/20", 12, BARCODE_CODE93, "CODE93 BENCH 1234567"},
        {.name = "Code93FullASCII/20",
         .symbology = 13,
         .zintSymbology = BARCODE_CODE93,
         .data = "Code93 ext bench 123",
         .checkDigitMode = 1},  // libzint always adds C and K
        {"Codabar/16", 9, BARCODE_CODABAR, "A1234567890123B"},
        {"Code128/12", 8, BARCODE_CODE128, "ABC123def456"},
        {"Code128A/12", 19, BARCODE_CODE128, "ABC DEF GHIJ"},  // libzint chooses its own code set
        {"Code128B/12", 20, BARCODE_CODE128B, "ABC123def456"},
        {"Code128C/12", 21, BARCODE_CODE128, "123456789012"},
        {.name = "Code128Line/11", .symbology = 86, .zintSymbology = BARCODE_CODE128, .data = "A9999991234"},
        {.name = "GS1-128/24",
         .symbology = 14,
         .zintSymbology = BARCODE_GS1_128,
         .data = "010331234567890310ABC123",
         .zintData = "[01]03312345678903[10]ABC123",
         .zintGs1 = true},
        {.name = "GTIN-14",
         .symbology = 60,
         .zintSymbology = BARCODE_EAN14,
         .data = "0331234567890",
         .checkDigitMode = 2},
        {"ITF/14", 7, BARCODE_C25INTER, "12345678901234"},
        {"ITF-14", 62, BARCODE_ITF14, "1234567890123"},
        {.name = "MSI/10",
         .symbology = 11,
         .zintSymbology = BARCODE_MSI_PLESSEY,
         .data = "1234567890",
         .zintOption2 = 1},  // one mod-10 check digit on both sides
        // UPC/EAN with and without add-ons
        {"UPC-A", 1, BARCODE_UPCA, "12345678901"},
        {.name = "UPC-A+2",
         .symbology = 1,
         .zintSymbology = BARCODE_UPCA,
         .data = "1234567890112",
         .zintData = "12345678901+12",
         .addOn = 2},
        {.name = "UPC-A+5",
         .symbology = 1,
         .zintSymbology = BARCODE_UPCA,
         .data = "1234567890112345",
         .zintData = "12345678901+12345",
         .addOn = 5},
        {"UPC-A GTIN", 58, BARCODE_UPCA, "12345678901"},
        {"EAN-13", 3, BARCODE_EANX, "123456789012"},
        {.name = "EAN-13+2",
         .symbology = 3,
         .zintSymbology = BARCODE_EANX,
         .data = "12345678901212",
         .zintData = "123456789012+12",
         .addOn = 2},
        {.name = "EAN-13+5",
         .symbology = 3,
         .zintSymbology = BARCODE_EANX,
         .data = "12345678901212345",
         .zintData = "123456789012+12345",
         .addOn = 5},
        {"EAN-13 GTIN", 59, BARCODE_EANX, "123456789012"},
        {.name = "ISBN+5",
         .symbology = 85,
         .zintSymbology = BARCODE_ISBNX,
         .data = "97803064061590000",
         .zintData = "9780306406157+90000"},
        {"EAN-8", 4, BARCODE_EANX, "9638507"},
        {.name = "EAN-8+2",
         .symbology = 4,
         .zintSymbology = BARCODE_EANX,
         .data = "963850712",
         .zintData = "9638507+12",
         .addOn = 2},
        {.name = "EAN-8+5",
         .symbology = 4,
         .zintSymbology = BARCODE_EANX,
         .data = "963850712345",
         .zintData = "9638507+12345",
         .addOn = 5},
        {"EAN-8 marks", 55, BARCODE_EANX, "9638507"},
        {"EAN-8 GTIN", 57, BARCODE_EANX, "9638507"},
        {"UPC-E", 17, BARCODE_UPCE, "123456"},
        {.name = "UPC-E+2",
         .symbology = 17,
         .zintSymbology = BARCODE_UPCE,
         .data = "12345612",
         .zintData = "123456+12",
         .addOn = 2},
        {.name = "UPC-E+5",
         .symbology = 17,
         .zintSymbology = BARCODE_UPCE,
         .data = "12345612345",
         .zintData = "123456+12345",
         .addOn = 5},
        {.name = "UPC-E1", .symbology = 18, .zintSymbology = BARCODE_UPCE, .data = "123456", .zintData = "1123456"},
        {.name = "UPC-E from UPC-A",
         .symbology = 2,
         .zintSymbology = BARCODE_UPCE,
         .data = "01234500005",
         .zintData = "0123455"},
        // Postal
        {"POSTNET", 10, BARCODE_POSTNET, "12345678901"},
        {"PLANET", 61, BARCODE_PLANET, "12345678901"},
        {"RM4SCC", 29, BARCODE_RM4SCC, "SN34RD1A"},
        {"IntelligentMail", 84, BARCODE_USPS_IMAIL, "01234567094987654321"},
        // Stacked
        {"Code49/20", 22, BARCODE_CODE49, "CODE 49 BENCH 123456", nullptr, -1, nullptr, 10},
        {"Code16K/20", 23, BARCODE_CODE16K, "Code 16K bench 12345", nullptr, -1, nullptr, 10},
        {"Code16K C/20", 26, BARCODE_CODE16K, "12345678901234567890", nullptr, -1, nullptr, 10},
        // Two-dimensional
        {"DataMatrix/24", 28, BARCODE_DATAMATRIX, "DATA MATRIX 0123456789AB", nullptr, -1, nullptr, 0, kSizesOnly},
        {"DataMatrix/500", 28, BARCODE_DATAMATRIX, Text(500), nullptr, -1, nullptr, 0, kSizesOnly},
        {"PDF417/30", 16, BARCODE_PDF417, "PDF417 benchmark 0123456789 ab", nullptr, -1, nullptr, 0, kSizesOnly},
        {"PDF417/1000", 16, BARCODE_PDF417, kText1000.c_str(), nullptr, -1, nullptr, 0, kSizesOnly},
        {.name = "MicroPDF/40",
         .symbology = 44,
         .zintSymbology = BARCODE_MICROPDF417,
         .data = "MicroPDF417 bench: forty characters, 4c",
         .measureComparable = kSizesOnly,
         .microPdfMode = 33,
         .zintOption2 = 4},
        {.name = "TLC39", .symbology = 53, .zintSymbology = 0, .data = "123456ABC|TLC39 bench", .microPdfMode = 23},
        {"Aztec/40", 30, BARCODE_AZTEC, "Aztec Code bench: 40 characters, mixed.", nullptr, -1, nullptr, 0, kSizesOnly},
        {"Aztec/1000", 30, BARCODE_AZTEC, Text(1000), nullptr, -1, nullptr, 0, kSizesOnly},
        {.name = "AztecMesa",
         .symbology = 31,
         .zintSymbology = 0,
         .data = "MESA 123456|Aztec Mesa bench",
         .variant = barcodes::kCode128},
        // Mode 2: the postal code, country and service in the primary message.
        {"MaxiCode", 27, BARCODE_MAXICODE, "12345 6789 840 001 MaxiCode bench", "MaxiCode bench", 2, "123456789840001"},
        {"QR/40", 54, BARCODE_QRCODE, "https://example.com/label/7?id=1234567890", nullptr, -1, nullptr, 0, kSizesOnly},
        {"QR/1000", 54, BARCODE_QRCODE, Text(1000), nullptr, -1, nullptr, 0, kSizesOnly},
        // GS1 DataBar: measuring sizes the symbol from the kind's fixed rows or its count of characters.
        {.name = "DataBarOmni",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_OMN,
         .data = "2001234567890",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarOmni},
        // libzint's truncated symbol is its Omnidirectional one with a lower height
        {.name = "DataBarTruncated",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_OMN,
         .data = "2001234567890",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarTruncated},
        {.name = "DataBarStacked",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_STK,
         .data = "2001234567890",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarStacked},
        {.name = "DataBarStackedOmni",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_OMNSTK,
         .data = "2001234567890",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarStackedOmni},
        {.name = "DataBarLimited",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_LTD,
         .data = "1501234567890",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarLimited},
        {.name = "DataBarExpanded/20",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_EXP,
         .data = "019889876543210610AB",
         .zintData = "[01]98898765432106[10]AB",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarExpanded,
         .zintGs1 = true},
        {.name = "DataBarExpStacked/20",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_EXPSTK,
         .data = "019889876543210610AB",
         .zintData = "[01]98898765432106[10]AB",
         .measureComparable = kSizesOnly,
         .zintOption2 = 2,
         .variant = barcodes::kDataBarExpanded,
         .zintGs1 = true,
         .stackedOption = 4},
        // Composite symbols
        {.name = "GS1-128+CC-A",
         .symbology = 43,
         .zintSymbology = BARCODE_GS1_128_CC,
         .data = "0103312345678903|10ABC123",
         .zintData = "[10]ABC123",
         .zintPrimary = "[01]03312345678903",
         .variant = barcodes::kGs1128Composite,
         .zintGs1 = true},
        {.name = "GS1-128+CC-B",
         .symbology = 43,
         .zintSymbology = BARCODE_GS1_128_CC,
         .data = "0103312345678903|10ABCDEF1234ABCDEF1234#21xyzxyzxyz0123456789#240ABCDEFGHIJ",
         .zintData = kZintCcB,
         .zintPrimary = "[01]03312345678903",
         .variant = barcodes::kGs1128Composite,
         .zintGs1 = true},
        {.name = "GS1-128+CC-C",
         .symbology = 43,
         .zintSymbology = BARCODE_GS1_128_CC,
         .data = "0103312345678903|10ABCDEF1234ABCDEF1234#21xyzxyzxyz0123456789#240ABCDEFGHIJ",
         .zintData = kZintCcB,
         .zintOption1 = 3,
         .zintPrimary = "[01]03312345678903",
         .variant = barcodes::kGs1128CompositeCcC,
         .zintGs1 = true},
        {.name = "EAN-8+CC-A",
         .symbology = 43,
         .zintSymbology = BARCODE_EANX_CC,
         .data = "9638507|10ABC123",
         .zintData = "[10]ABC123",
         .zintPrimary = "9638507",
         .variant = barcodes::kEan8Composite,
         .zintGs1 = true},
        {.name = "EAN-13+CC-B",
         .symbology = 43,
         .zintSymbology = BARCODE_EANX_CC,
         .data = "123456789012|10ABCDEF1234ABCDEF1234#21xyzxyzxyz0123456789#240ABCDEFGHIJ",
         .zintData = kZintCcB,
         .zintPrimary = "123456789012",
         .variant = barcodes::kEan13Composite,
         .zintGs1 = true},
        {.name = "UPC-A+CC-A",
         .symbology = 43,
         .zintSymbology = BARCODE_UPCA_CC,
         .data = "12345678901|10ABC123",
         .zintData = "[10]ABC123",
         .zintPrimary = "12345678901",
         .variant = barcodes::kUpcAComposite,
         .zintGs1 = true},
        {.name = "UPC-E+CC-A",
         .symbology = 43,
         .zintSymbology = BARCODE_UPCE_CC,
         .data = "01234500005|10ABC123",
         .zintData = "[10]ABC123",
         .zintPrimary = "0123455",
         .variant = barcodes::kUpcEComposite,
         .zintGs1 = true},
        {.name = "DataBarOmni+CC",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_OMN_CC,
         .data = "2001234567890|10ABC123",
         .zintData = "[10]ABC123",
         .zintPrimary = "2001234567890",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarOmniComposite,
         .zintGs1 = true},
        {.name = "DataBarTruncated+CC",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_OMN_CC,
         .data = "2001234567890|10ABC123",
         .zintData = "[10]ABC123",
         .zintPrimary = "2001234567890",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarTruncatedComposite,
         .zintGs1 = true},
        {.name = "DataBarStacked+CC",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_STK_CC,
         .data = "2001234567890|10ABC123",
         .zintData = "[10]ABC123",
         .zintPrimary = "2001234567890",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarStackedComposite,
         .zintGs1 = true},
        {.name = "DataBarStackedOmni+CC",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_OMNSTK_CC,
         .data = "2001234567890|10ABC123",
         .zintData = "[10]ABC123",
         .zintPrimary = "2001234567890",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarStackedOmniComposite,
         .zintGs1 = true},
        {.name = "DataBarLimited+CC",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_LTD_CC,
         .data = "1501234567890|10ABC123",
         .zintData = "[10]ABC123",
         .zintPrimary = "1501234567890",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarLimitedComposite,
         .zintGs1 = true},
        {.name = "DataBarExpanded+CC",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_EXP_CC,
         .data = "019889876543210610AB|21ABC123",
         .zintData = "[21]ABC123",
         .zintPrimary = "[01]98898765432106[10]AB",
         .measureComparable = kSizesOnly,
         .variant = barcodes::kDataBarExpandedComposite,
         .zintGs1 = true},
        {.name = "DataBarExpStacked+CC",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_EXPSTK_CC,
         .data = "019889876543210610AB|21ABC123",
         .zintData = "[21]ABC123",
         .zintPrimary = "[01]98898765432106[10]AB",
         .measureComparable = kSizesOnly,
         .zintOption2 = 2,
         .variant = barcodes::kDataBarExpandedComposite,
         .zintGs1 = true,
         .stackedOption = 4},
    };
    return cases;
}

constexpr int kDpi = 300;
constexpr int kModule = 3;    // 0.25 mm
constexpr int kHeight = 150;  // half an inch

// One symbol description and one page, made once: a label printer draws many symbols on one page.
struct Ours {
    Ours(const Case& c, int textPlacement)
        : data(platform::text::toUtf16(c.data)),
          surface(cairo_image_surface_create(CAIRO_FORMAT_A1, 1600, 800)),
          page(surface, kDpi, kDpi) {
        // PDF417 at security level 2, QR Code model 2 at level M: what labels commonly use.
        barcodes::BarcodeOptions o;
        o.symbology = c.symbology;
        o.variant = c.variant;
        o.moduleWidth = kModule;
        o.barHeight = c.rowModules > 0 ? c.rowModules * kModule : kHeight;
        o.textPlacement = textPlacement;
        o.fontFace = u"DejaVu Sans";
        o.fontSize = -8;
        o.addOn = c.addOn;
        o.checkDigitMode = c.checkDigitMode;
        o.pdfSecurity = 2;
        o.microPdfMode = c.microPdfMode;
        o.resolutionX = o.resolutionY = kDpi;
        o.stackedOption = c.stackedOption;
        o.qrModel = barcodes::kQrModel2;
        o.qrLevel = barcodes::kQrLevelM;
        handle = barcodes::CreateBarCode(api, o);
    }
    ~Ours() {
        api.DeleteBarCode(handle);
        cairo_surface_destroy(surface);
    }
    YBarcodeInterface api;
    long handle = 0;
    std::u16string data;
    cairo_surface_t* surface;
    gdi::CairoDeviceContext page;
};

constexpr int kNoText = barcodes::kTextNone;
constexpr int kTextBelow = barcodes::kTextBelowCentre;

void OursMeasure(benchmark::State& state, const Case* c, int textPlacement) {
    Ours ours(*c, textPlacement);
    for (auto _ : state) {
        const long size =
            static_cast<long>(ours.api.GetBarCodeSize(&ours.page, ours.handle, ours.data.c_str(), nullptr));
        if (size <= 0) state.SkipWithError("refused");
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(state.iterations());
}

// The height of our symbol without text, in modules: libzint draws its symbol as high (DataBar kinds and
// composites have heights of their own, PDF417 rows follow from the whole height).
float OurHeightModules(const Case& c) {
    static std::map<const Case*, float> heights;
    const auto it = heights.find(&c);
    if (it != heights.end()) return it->second;
    Ours ours(c, kNoText);
    const long size = static_cast<long>(ours.api.GetBarCodeSize(&ours.page, ours.handle, ours.data.c_str(), nullptr));
    return heights[&c] = size > 0 ? static_cast<float>(barcodes::UnpackSymbolSize(size).height) / kModule : 0;
}

zint_symbol* ZintSymbol(const Case& c) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = c.zintSymbology;
    if (c.zintOption1 >= 0) symbol->option_1 = c.zintOption1;
    symbol->option_2 = c.zintOption2;
    if (c.zintPrimary != nullptr) std::strncpy(symbol->primary, c.zintPrimary, sizeof symbol->primary - 1);
    symbol->scale = kModule / 2.0f;  // libzint's raster X-dimension is 2 pixels at scale 1
    if (c.rowModules == 0) symbol->height = OurHeightModules(c);
    if (c.zintGs1) symbol->input_mode = GS1_MODE;
    return symbol;
}

// ZBarcode_Encode, or with toBuffer ZBarcode_Encode_and_Buffer.
void Zint(benchmark::State& state, const Case* c, bool toBuffer) {
    zint_symbol* symbol = ZintSymbol(*c);
    const char* text = c->zintData != nullptr ? c->zintData : c->data;
    const auto* data = reinterpret_cast<const unsigned char*>(text);
    const int length = static_cast<int>(std::strlen(text));
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        if (c->zintPrimary != nullptr) std::strncpy(symbol->primary, c->zintPrimary, sizeof symbol->primary - 1);
        const int result =
            toBuffer ? ZBarcode_Encode_and_Buffer(symbol, data, length, 0) : ZBarcode_Encode(symbol, data, length);
        if (result >= ZINT_ERROR) state.SkipWithError(symbol->errtxt);
    }
    ZBarcode_Delete(symbol);
    state.SetItemsProcessed(state.iterations());
}

// Whether libzint's buffer has a human-readable text line for the case (its stacked DataBar kinds, for
// one, have none): our drawing then has one too, else not, so that both draw the same.
bool ZintDrawsText(const Case& c) {
    if (c.zintSymbology == 0) return true;
    zint_symbol* symbol = ZintSymbol(c);
    const char* text = c.zintData != nullptr ? c.zintData : c.data;
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
    const bool drawn = symbol->show_hrt != 0 && symbol->text[0] != '\0';
    ZBarcode_Delete(symbol);
    return drawn;
}

void OursDraw(benchmark::State& state, const Case* c) {
    Ours ours(*c, ZintDrawsText(*c) ? kTextBelow : kNoText);
    for (auto _ : state) {
        const int result = ours.api.DrawBarCodeToHDC(&ours.page, 800, 400, 12, ours.handle, ours.data.c_str(), nullptr);
        if (result != 0) state.SkipWithError("refused");
    }
    state.SetItemsProcessed(state.iterations());
}

// Keeps the rate of every benchmark so the comparison can be printed after the console report.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median of the repetitions counts (reported as an aggregate,
        // after the repetitions themselves unless only aggregates are reported); without, the one run.
        for (const Run& run : runs) {
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (seconds <= 0) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                rates_[run.run_name.str()] = 1 / seconds;
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                rates_.emplace(run.run_name.str(), 1 / seconds);
        }
    }
    double Rate(const std::string& name) const {
        const auto it = rates_.find(name);
        return it == rates_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> rates_;
};

// The comparison as a markdown table, the form bench/README.md holds it in.
void PrintTable(const ComparingReporter& reporter) {
    std::printf(
        "\n| symbols/s | ours measure | zint Encode | ratio | (with text) | ours draw | zint Buffer | ratio |\n"
        "|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Case& c : Cases()) {
        const double measure = reporter.Rate(std::string("ours/measure/") + c.name);
        const double withText = reporter.Rate(std::string("ours/measure-text/") + c.name);
        const double draw = reporter.Rate(std::string("ours/draw/") + c.name);
        if (measure == 0 && withText == 0 && draw == 0) continue;  // left out by --benchmark_filter
        if (c.zintSymbology == 0) {
            std::printf("| %s | %.0f | - | - | %.0f | %.0f | - | - |\n", c.name, measure, withText, draw);
            continue;
        }
        const double encode = reporter.Rate(std::string("zint/encode/") + c.name);
        const double buffer = reporter.Rate(std::string("zint/buffer/") + c.name);
        char ratio[16] = "n/c";  // not comparable
        if (c.measureComparable) std::snprintf(ratio, sizeof ratio, "%.2f", encode > 0 ? measure / encode : 0);
        std::printf("| %s | %.0f | %.0f | %s | %.0f | %.0f | %.0f | %.2f |\n", c.name, measure, encode, ratio, withText,
                    draw, buffer, buffer > 0 ? draw / buffer : 0);
    }
    double load[3] = {};
    if (getloadavg(load, 3) == 3) std::printf("\nload average at the end: %.1f %.1f %.1f\n", load[0], load[1], load[2]);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Case& c : Cases()) {
        const std::string name = c.name;
        benchmark::RegisterBenchmark(("ours/measure/" + name).c_str(), OursMeasure, &c, kNoText);
        benchmark::RegisterBenchmark(("ours/measure-text/" + name).c_str(), OursMeasure, &c, kTextBelow);
        benchmark::RegisterBenchmark(("ours/draw/" + name).c_str(), OursDraw, &c);
        if (c.zintSymbology == 0) continue;
        benchmark::RegisterBenchmark(("zint/encode/" + name).c_str(), Zint, &c, false);
        benchmark::RegisterBenchmark(("zint/buffer/" + name).c_str(), Zint, &c, true);
    }
    benchmark::Initialize(&argc, argv);
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter);
    benchmark::Shutdown();
    return 0;
}
