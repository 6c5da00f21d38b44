// Symbols per second: our encoding with measuring (GetBarCodeSize) and our drawing at 300 dpi
// (DrawBarCodeToHDC onto a reused one-bit page, the printer's page), against libzint's ZBarcode_Encode
// and ZBarcode_Encode_and_Buffer on the same data, with the ratios printed at the end.
//
// ZBarcode_Encode lays out no text, so it is set against measuring a symbol without human-readable
// text; measuring with the text line (font made, text measured, margins) is shown beside it. Drawing
// includes the text line on both sides: libzint renders its own, as it does by default.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "barcodes/YBarcodeInterface.h"
#include "platform/gdi/CairoDeviceContext.h"
#include "platform/gdi/Utf16.h"

namespace {

struct Case {
    const char* name;
    int symbology;
    int zintSymbology;
    const char* data;
    const char* zintData = nullptr;  // where libzint takes the same message in another form
    int zintOption1 = -1;
    const char* zintPrimary = nullptr;  // libzint's primary message (MaxiCode) or linear data (a composite)
    // Stacked symbols: the height of each row in modules on both sides (libzint's default), instead of
    // half an inch for the whole symbol.
    int rowModules = 0;
    // Measuring that sizes the symbol without the work libzint's encoding does in full (check codewords,
    // placement, masks) is not comparable with it.
    bool measureComparable = true;
    int microPdfMode = 0;  // and libzint's columns: MicroPDF417 size mode 33 is 4 columns
    int zintColumns = 0;
    int variant = 0;       // GS1 DataBar kind letter
    bool zintGs1 = false;  // libzint takes the data with its AIs in brackets
};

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

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"Code128/12", 8, BARCODE_CODE128, "ABC123def456"},
        {"Code39/20", 5, BARCODE_CODE39, "CODE39 BENCH 1234567"},
        {"ITF/14", 7, BARCODE_C25INTER, "12345678901234"},
        {"EAN-8", 4, BARCODE_EANX, "9638507"},
        {"UPC-E", 17, BARCODE_UPCE, "123456"},
        {"POSTNET", 10, BARCODE_POSTNET, "12345678901"},
        {"PLANET", 61, BARCODE_PLANET, "12345678901"},
        {"RM4SCC", 29, BARCODE_RM4SCC, "SN34RD1A"},
        {"IntelligentMail", 84, BARCODE_USPS_IMAIL, "01234567094987654321"},
        {"Code49/20", 22, BARCODE_CODE49, "CODE 49 BENCH 123456", nullptr, -1, nullptr, 10},
        {"Code16K/20", 23, BARCODE_CODE16K, "Code 16K bench 12345", nullptr, -1, nullptr, 10},
        {"DataMatrix/24", 28, BARCODE_DATAMATRIX, "DATA MATRIX 0123456789AB", nullptr, -1, nullptr, 0, kSizesOnly},
        {"DataMatrix/500", 28, BARCODE_DATAMATRIX, Text(500), nullptr, -1, nullptr, 0, kSizesOnly},
        {"PDF417/30", 16, BARCODE_PDF417, "PDF417 benchmark 0123456789 ab"},
        {"PDF417/1000", 16, BARCODE_PDF417, kText1000.c_str()},
        {.name = "MicroPDF/40",
         .symbology = 44,
         .zintSymbology = BARCODE_MICROPDF417,
         .data = "MicroPDF417 bench: forty characters, 4c",
         .microPdfMode = 33,
         .zintColumns = 4},
        {"Aztec/40", 30, BARCODE_AZTEC, "Aztec Code bench: 40 characters, mixed."},
        {"Aztec/1000", 30, BARCODE_AZTEC, Text(1000)},
        // Mode 2: the postal code, country and service in the primary message.
        {"MaxiCode", 27, BARCODE_MAXICODE, "12345 6789 840 001 MaxiCode bench", "MaxiCode bench", 2, "123456789840001"},
        {"QR/40", 54, BARCODE_QRCODE, "https://example.com/label/7?id=1234567890", nullptr, -1, nullptr, 0, kSizesOnly},
        {"QR/1000", 54, BARCODE_QRCODE, Text(1000), nullptr, -1, nullptr, 0, kSizesOnly},
        {.name = "DataBarOmni/13",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_OMN,
         .data = "2001234567890",
         .variant = 'E'},
        {.name = "DataBarLimited/13",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_LTD,
         .data = "1501234567890",
         .variant = 'O'},
        {.name = "DataBarExpanded/20",
         .symbology = 43,
         .zintSymbology = BARCODE_DBAR_EXP,
         .data = "019889876543210610AB",
         .zintData = "[01]98898765432106[10]AB",
         .variant = 'M',
         .zintGs1 = true},
        {.name = "GS1-128+CC-A",
         .symbology = 43,
         .zintSymbology = BARCODE_GS1_128_CC,
         .data = "0103312345678903|10ABC123",
         .zintData = "[10]ABC123",
         .zintPrimary = "[01]03312345678903",
         .variant = '!',
         .zintGs1 = true},
        {.name = "EAN-13+CC-B",
         .symbology = 43,
         .zintSymbology = BARCODE_EANX_CC,
         .data = "123456789012|10ABCDEF1234ABCDEF1234#21xyzxyzxyz0123456789#240ABCDEFGHIJ",
         .zintData = "[10]ABCDEF1234ABCDEF1234[21]xyzxyzxyz0123456789[240]ABCDEFGHIJ",
         .zintPrimary = "123456789012",
         .variant = '$',
         .zintGs1 = true},
    };
    return cases;
}

constexpr int kDpi = 300;
constexpr int kModule = 3;    // 0.25 mm
constexpr int kHeight = 150;  // half an inch

// One symbol description and one page, made once: a label printer draws many symbols on one page.
struct Ours {
    Ours(const Case& c, int textPlacement)
        : data(gdi::FromUtf8(c.data)),
          surface(cairo_image_surface_create(CAIRO_FORMAT_A1, 1600, 800)),
          page(surface, kDpi, kDpi) {
        // PDF417 at security level 2, QR Code model 2 at level M: what labels commonly use.
        // GS1 DataBar Expanded in one row (22 segments a row).
        handle = api.CreateBarCode(c.symbology, c.variant, 0, 0, kModule,
                                   c.rowModules > 0 ? c.rowModules * kModule : kHeight, textPlacement, u"DejaVu Sans",
                                   -8, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, c.microPdfMode, 0, 0, 0, 0, kDpi, kDpi, 0, 0,
                                   22, 2, 2, 0, 0);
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

constexpr int kNoText = 0;
constexpr int kTextBelow = 2;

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

void OursDraw(benchmark::State& state, const Case* c) {
    Ours ours(*c, kTextBelow);
    for (auto _ : state) {
        const int result = ours.api.DrawBarCodeToHDC(&ours.page, 800, 400, 12, ours.handle, ours.data.c_str(), nullptr);
        if (result != 0) state.SkipWithError("refused");
    }
    state.SetItemsProcessed(state.iterations());
}

zint_symbol* ZintSymbol(const Case& c) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = c.zintSymbology;
    if (c.zintOption1 >= 0) symbol->option_1 = c.zintOption1;
    symbol->option_2 = c.zintColumns;
    if (c.zintPrimary != nullptr) std::strncpy(symbol->primary, c.zintPrimary, sizeof symbol->primary - 1);
    symbol->scale = kModule / 2.0f;  // libzint's raster X-dimension is 2 pixels at scale 1
    if (c.rowModules == 0) symbol->height = static_cast<float>(kHeight) / kModule;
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

// Keeps the rate of every benchmark so the comparison can be printed after the console report.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the best repetition counts: the others lost time to the machine.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && run.real_accumulated_time > 0) {
                double& rate = rates_[run.run_name.str()];
                rate = std::max(rate, static_cast<double>(run.iterations) / run.real_accumulated_time);
            }
    }
    double Rate(const std::string& name) const {
        const auto it = rates_.find(name);
        return it == rates_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    for (const Case& c : Cases()) {
        benchmark::RegisterBenchmark((std::string("ours/measure/") + c.name).c_str(), OursMeasure, &c, kNoText);
        benchmark::RegisterBenchmark((std::string("ours/measure-text/") + c.name).c_str(), OursMeasure, &c, kTextBelow);
        benchmark::RegisterBenchmark((std::string("zint/encode/") + c.name).c_str(), Zint, &c, false);
        benchmark::RegisterBenchmark((std::string("ours/draw/") + c.name).c_str(), OursDraw, &c);
        benchmark::RegisterBenchmark((std::string("zint/buffer/") + c.name).c_str(), Zint, &c, true);
    }
    benchmark::Initialize(&argc, argv);
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-16s %14s %14s %6s %14s %14s %14s %6s\n", "symbols/s", "ours measure", "zint Encode", "ratio",
                "(with text)", "ours draw", "zint Buffer", "ratio");
    for (const Case& c : Cases()) {
        const double measure = reporter.Rate(std::string("ours/measure/") + c.name);
        const double withText = reporter.Rate(std::string("ours/measure-text/") + c.name);
        const double encode = reporter.Rate(std::string("zint/encode/") + c.name);
        const double draw = reporter.Rate(std::string("ours/draw/") + c.name);
        const double buffer = reporter.Rate(std::string("zint/buffer/") + c.name);
        char ratio[16] = "n/c";  // not comparable
        if (c.measureComparable) std::snprintf(ratio, sizeof ratio, "%.2f", encode > 0 ? measure / encode : 0);
        std::printf("%-16s %14.0f %14.0f %6s %14.0f %14.0f %14.0f %6.2f\n", c.name, measure, encode, ratio, withText,
                    draw, buffer, buffer > 0 ? draw / buffer : 0);
    }
    benchmark::Shutdown();
    return 0;
}
