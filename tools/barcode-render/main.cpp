// barcode-render: draws one symbol through the barcode library's exported interface onto a white page
// with a quiet zone around it, and writes the page as a PNG. Every field of the settings record that a
// symbology reads has a flag; the defaults draw a valid symbol of every symbology.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "barcodes/BarcodeError.h"
#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeSettings.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/DataFault.h"
#include "barcodes/MicroPdfSizeMode.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/WideNarrowRatio.h"
#include "barcodes/YBarcodeInterface.h"
#include "cli/CommonOptions.h"
#include "platform/gdi/CairoDeviceContext.h"
#include "platform/text/Conversions.h"
#include "platform/text/Utf8.h"

namespace {

const char kUsage[] =
    "Usage: barcode-render --symbology ID (--data TEXT | --data-file FILE) [options] -o OUT.png\n"
    "   or: barcode-render --list | --help | --version\n";

// Its options, in groups: the OPTIONS of its manual page.
const char kOptions[] =
    "  --symbology ID          symbology id (--list shows them)\n"
    "  --data TEXT             the data to encode (UTF-8; other bytes are refused)\n"
    "  --data-file FILE        the data as bytes, each byte one character (ISO 8859-1); - reads standard\n"
    "                          input; a NUL byte is refused (the library's data ends at one)\n"
    "  -o, --output FILE       the PNG to write; - writes it to standard output\n"
    "  --list                  print every symbology id with its name\n"
    "\n"
    "page and placement:\n"
    "  --dpi N                 resolution of the page and the symbol (default 300)\n"
    "  --orientation 0-3       quarter turns counter-clockwise (default 0)\n"
    "  --anchor 0-24           the symbol point put on the drawing point (default 0, the outer top left)\n"
    "\n"
    "bars and modules:\n"
    "  --module-width DOTS     narrow element or module width (default dpi / 100)\n"
    "  --height DOTS           bar height (default dpi / 2)\n"
    "  --ratio N               wide/narrow ratio: 20, 25, 30 or NNMM for NN:MM (default 0, 3:1)\n"
    "  --check-digit 0-2       check-digit mode (default 0)\n"
    "  --bar-adjust DOTS       added to the width of every bar (default 0)\n"
    "  --space-adjust DOTS     added to the width of every space (default 0)\n"
    "\n"
    "human-readable text:\n"
    "  --human-readable top|bottom|none   centred above or below, or no text (default bottom)\n"
    "  --text-placement 0-6    0 none, 1-3 below left/centre/right, 4-6 above left/centre/right\n"
    "  --text TEXT             the text shown instead of the data (UTF-8)\n"
    "  --font FACE             font face, at most 31 UTF-16 units (default the device's)\n"
    "  --font-size N           negative: points; positive: cell height in dots (default 0, the device's)\n"
    "  --bold, --italic        font style\n"
    "\n"
    "UPC/EAN:\n"
    "  --add-on 0|2|5          add-on digits, given after the main digits in --data (default 0)\n"
    "  --right-mark            show the > mark right of the symbol or its add-on\n"
    "  --left-mark             show the < mark left of an EAN-8 symbol\n"
    "\n"
    "two-dimensional and stacked symbols:\n"
    "  --variant N|C           DataBar kind letter (default E), Aztec Mesa linear subtype (default 8),\n"
    "                          data structure of the structured Code 128 text line (default 0)\n"
    "  --encoder-option N      Aztec and Aztec Mesa option; MicroPDF417 alternative mode when non-zero\n"
    "  --rows N, --columns N   PDF417 and Data Matrix rows and columns (default 0, automatic)\n"
    "  --security 0-8          PDF417 security level (default 2)\n"
    "  --truncated             truncated PDF417\n"
    "  --aspect N              PDF417 aspect N:1, 1-10 (default 3)\n"
    "  --micropdf-mode 0-33    MicroPDF417 size mode (TLC39: 23-33; default the first that holds the data)\n"
    "  --micropdf-aspect N     MicroPDF417 and TLC39 aspect N:1, 1-10 (default 1)\n"
    "  --micropdf-option1 N, --micropdf-option2 N   MicroPDF417 options (default 0)\n"
    "  --mesa-option1 N, --mesa-option2 N           Aztec Mesa options (default 0)\n"
    "  --stacked-option 4-22   GS1 DataBar Expanded segments per row (default 22, the widest row)\n"
    "  --qr-model 1|2          QR Code model (default 2)\n"
    "  --qr-level L|M|Q|H      QR Code error-correction level (default M)\n";

const cli::ProgramText kProgram{
    "barcode-render",
    kUsage,
    "Draws one symbol of a symbology the barcode library makes (--list names them) through the library's\n"
    "exported interface onto a white page with a quiet zone around it, and writes the page as a PNG.\n"
    "Every field of the settings record that a symbology reads has an option; the defaults draw a valid\n"
    "symbol of every symbology.\n"
    "\n"
    "GS1 symbologies take GS1 element strings, FNC1 written as U+0081 (GS1-128) or \"#\" (DataBar and\n"
    "composites), or GS1's bracketed syntax, which needs no FNC1 (the examples: GS1-128 bracketed,\n"
    "DataBar Expanded with \"#\"); a refused element string is named with its AI, its place and the rule\n"
    "it breaks.\n"
    "\n"
    "It exits with 0 once the PNG is written. A symbol that cannot be made exits with 1 and the\n"
    "library's error code and meaning; a bad command line (a text that is not UTF-8, a data file that\n"
    "cannot be read) exits with 2.\n",
    "  none of its own; fonts of the human-readable text are found through fontconfig\n"
    "  (FONTCONFIG_FILE, FONTCONFIG_PATH)\n",
    kOptions,
    "  barcode-render --symbology 14 --data '(01)09501101530003(17)250101(10)LOT7' -o gs1-128.png\n"
    "\n"
    "  barcode-render --symbology 43 --variant M --data '0109501101530003#10LOT7' -o expanded.png\n"};

constexpr int kUnset = INT_MIN;

struct Options {
    int symbology = -1;
    std::string data, text, output, font, dataFile;
    bool haveData = false, haveText = false;
    std::u16string units;  // the data as the library takes it
    int dpi = 300, orientation = 0, anchor = barcodes::kAnchorOuterTopLeft;
    int moduleWidth = 0, height = 0;  // 0: a hundredth of an inch, half an inch
    int ratio = 0, checkDigit = 0, barAdjust = 0, spaceAdjust = 0;
    int textPlacement = barcodes::kTextBelowCentre, fontSize = 0, fontStyle = 0;
    int addOn = 0, rightMark = 0, leftMark = 0;
    int variant = kUnset, encoderOption = 0, rows = 0, columns = 0;
    int security = 2, truncated = 0, aspect = barcodes::kPdfAspectDefault;
    int microPdfMode = kUnset, microPdfAspect = barcodes::kMicroPdfAspectDefault, microPdfOption1 = 0,
        microPdfOption2 = 0;
    int mesaOption1 = 0, mesaOption2 = 0;
    int stackedOption = barcodes::kExpandedSegmentsMax;  // the widest row: one row
    int qrModel = barcodes::kQrModel2, qrLevel = barcodes::kQrLevelM;
};

bool ParseInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// A number, or a single character standing for its code (DataBar kinds are letters).
bool ParseVariant(const char* text, int& out) {
    if (ParseInt(text, 0, 65535, out)) return true;
    if (std::strlen(text) == 1) {
        out = static_cast<unsigned char>(text[0]);
        return true;
    }
    return false;
}

bool ParseQrLevel(const std::string& v, int& out) {
    using namespace barcodes;
    static const std::map<std::string, int> kLevels = {{"Q", kQrLevelQ}, {"H", kQrLevelH}, {"M", kQrLevelM},
                                                       {"L", kQrLevelL}, {"q", kQrLevelQ}, {"h", kQrLevelH},
                                                       {"m", kQrLevelM}, {"l", kQrLevelL}};
    const auto found = kLevels.find(v);
    if (found == kLevels.end()) return false;
    out = found->second;
    return true;
}

void PrintList() {
    for (int id = 1; id <= 100; ++id)
        if (const char* name = barcodes::SymbologyName(id)) std::printf("%3d  %s\n", id, name);
}

// Returns 0 when the options are complete, 1 when the program is done (help, list), else prints why
// and returns 2.
int Parse(int argc, char** argv, Options& o) {
    const std::map<std::string, int*> switches = {{"--bold", nullptr},
                                                  {"--italic", nullptr},
                                                  {"--right-mark", &o.rightMark},
                                                  {"--left-mark", &o.leftMark},
                                                  {"--truncated", &o.truncated}};
    using namespace barcodes;
    // The library's own bounds where it names them: a value outside is the command line's fault.
    struct Ranged {
        int* field;
        int low, high;
        bool (*valid)(int) = nullptr;  // within low..high, where not every value is
        const char* takes = nullptr;   // what to say of them
    };
    const std::map<std::string, Ranged> numbers = {
        {"--symbology", {&o.symbology, 1, 1000}},
        {"--orientation", {&o.orientation, kOrientation0, kLastOrientation}},
        {"--dpi", {&o.dpi, 50, 2400}},
        {"--anchor", {&o.anchor, kAnchorOuterTopLeft, kLastAnchor}},
        {"--module-width", {&o.moduleWidth, 1, 1000}},
        {"--height", {&o.height, 1, 30000}},
        {"--ratio", {&o.ratio, 0, 9999, IsValidRatio, "0, 20, 25, 30, or NNMM for NN:MM with NN 1-15 and MM 1-10"}},
        {"--check-digit", {&o.checkDigit, kCheckDigitNone, kLastCheckDigitMode}},
        {"--bar-adjust", {&o.barAdjust, -100, 100}},
        {"--space-adjust", {&o.spaceAdjust, -100, 100}},
        {"--text-placement", {&o.textPlacement, kTextNone, kLastTextPlacement}},
        {"--font-size", {&o.fontSize, -1000, 1000}},
        {"--add-on", {&o.addOn, kNoAddOn, kLastAddOn, IsAddOn, "0, 2 or 5"}},
        {"--encoder-option", {&o.encoderOption, -65535, 65535}},
        {"--rows", {&o.rows, 0, 1000}},
        {"--columns", {&o.columns, 0, 1000}},
        {"--security", {&o.security, kPdfSecurityMin, kPdfSecurityMax}},
        {"--aspect", {&o.aspect, kAspectMin, kAspectMax}},
        {"--micropdf-mode", {&o.microPdfMode, kMicroPdfModeMin, kMicroPdfModeMax}},
        {"--micropdf-aspect", {&o.microPdfAspect, kAspectMin, kAspectMax}},
        {"--micropdf-option1", {&o.microPdfOption1, -32768, 32767}},
        {"--micropdf-option2", {&o.microPdfOption2, -32768, 32767}},
        {"--mesa-option1", {&o.mesaOption1, -65535, 65535}},
        {"--mesa-option2", {&o.mesaOption2, -65535, 65535}},
        {"--stacked-option", {&o.stackedOption, kExpandedSegmentsMin, kExpandedSegmentsMax}},
        {"--qr-model", {&o.qrModel, kQrModel1, kLastQrModel}},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            cli::writeHelp(kProgram, stdout);
            return 1;
        }
        if (arg == "--list") {
            PrintList();
            return 1;
        }
        if (const auto s = switches.find(arg); s != switches.end()) {
            if (arg == "--bold")
                o.fontStyle |= barcodes::kFontBold;
            else if (arg == "--italic")
                o.fontStyle |= barcodes::kFontItalic;
            else
                *s->second = 1;
            continue;
        }
        const auto n = numbers.find(arg);
        const bool known = n != numbers.end() || arg == "--data" || arg == "--text" || arg == "--font" ||
                           arg == "--variant" || arg == "--human-readable" || arg == "--qr-level" || arg == "-o" ||
                           arg == "--output" || arg == "--data-file";
        if (!known) {
            std::fprintf(stderr, "barcode-render: unknown option %s\n", arg.c_str());
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "barcode-render: %s needs a value\n", arg.c_str());
            return 2;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (n != numbers.end()) {
            const Ranged& r = n->second;
            if (!ParseInt(value, r.low, r.high, *r.field) || (r.valid != nullptr && !r.valid(*r.field))) {
                if (r.takes != nullptr)
                    std::fprintf(stderr, "barcode-render: bad value for %s: %s (it takes %s)\n", arg.c_str(), value,
                                 r.takes);
                else
                    std::fprintf(stderr, "barcode-render: bad value for %s: %s (it takes %d to %d)\n", arg.c_str(),
                                 value, r.low, r.high);
                return 2;
            }
        } else if (arg == "--data")
            o.data = value, o.haveData = true;
        else if (arg == "--data-file")
            o.dataFile = value;
        else if (arg == "--text")
            o.text = value, o.haveText = true;
        else if (arg == "--font")
            o.font = value;
        else if (arg == "--variant")
            ok = ParseVariant(value, o.variant);
        else if (arg == "--qr-level")
            ok = ParseQrLevel(value, o.qrLevel);
        else if (arg == "--human-readable") {
            const std::string v = value;
            ok = v == "top" || v == "bottom" || v == "none";
            o.textPlacement = v == "top"      ? barcodes::kTextAboveCentre
                              : v == "bottom" ? barcodes::kTextBelowCentre
                                              : barcodes::kTextNone;
        } else
            o.output = value;
        if (!ok) {
            std::fprintf(stderr, "barcode-render: bad value for %s: %s\n", arg.c_str(), value);
            return 2;
        }
    }
    if (o.symbology < 0 || (!o.haveData && o.dataFile.empty()) || o.output.empty()) {
        std::fprintf(stderr, "barcode-render: --symbology, --data (or --data-file) and -o are required\n");
        return 2;
    }
    if (o.haveData && !o.dataFile.empty()) {
        std::fprintf(stderr, "barcode-render: give --data or --data-file, not both\n");
        return 2;
    }
    if (CanonicalSymbology(o.symbology) == kTlc39 && o.microPdfMode != kUnset && o.microPdfMode < kTlc39ModeMin) {
        std::fprintf(stderr, "barcode-render: bad value for --micropdf-mode: %d (TLC39 takes %d to %d)\n",
                     o.microPdfMode, kTlc39ModeMin, kMicroPdfModeMax);
        return 2;
    }
    return 0;
}

// The offset of the first byte that is not part of well-formed UTF-8, or npos.
std::size_t MalformedUtf8At(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const platform::text::Utf8Read read = platform::text::readUtf8(text.substr(i));
        if (!read.wellFormed) return i;
        i += read.length;
    }
    return std::string_view::npos;
}

// Reads the whole file ("-": standard input) as bytes.
bool ReadBytes(const std::string& path, std::string& bytes) {
    FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    const bool ok = std::ferror(file) == 0;
    const int error = errno;  // what the read left, before the close can change it
    if (file != stdin) std::fclose(file);
    errno = error;
    return ok;
}

// The data and texts as the library takes them. A text that is not UTF-8 would reach the library as
// U+FFFD and a longer font face would be cut, each a symbol other than asked: refused, with 2.
int TakeTexts(Options& o) {
    const std::pair<const char*, const std::string*> texts[] = {
        {"--data", &o.data}, {"--text", &o.text}, {"--font", &o.font}};
    for (const auto& [flag, text] : texts) {
        if (const std::size_t at = MalformedUtf8At(*text); at != std::string_view::npos) {
            std::fprintf(stderr, "barcode-render: %s is not valid UTF-8 at byte %zu (byte 0x%02X)%s\n", flag, at,
                         static_cast<unsigned char>((*text)[at]),
                         flag == std::string("--data") ? "; --data-file takes bytes" : "");
            return 2;
        }
    }
    if (const std::size_t units = platform::text::toUtf16(o.font).size(); units >= barcodes::kFontFaceUnits) {
        std::fprintf(stderr, "barcode-render: --font has %zu UTF-16 units; a face holds at most %d\n", units,
                     barcodes::kFontFaceUnits - 1);
        return 2;
    }
    if (o.dataFile.empty()) {
        o.units = platform::text::toUtf16(o.data);
        return 0;
    }
    std::string bytes;
    if (!ReadBytes(o.dataFile, bytes)) {
        std::fprintf(stderr, "barcode-render: cannot read %s: %s\n", o.dataFile.c_str(), std::strerror(errno));
        return 2;
    }
    if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) {
        std::fprintf(stderr, "barcode-render: %s has a NUL byte at byte %zu; the library's data ends at one\n",
                     o.dataFile.c_str(), nul);
        return 2;
    }
    for (const unsigned char byte : bytes) o.units += static_cast<char16_t>(byte);
    return 0;
}

// Writes the page as a PNG to the file, or to standard output for "-".
bool WritePage(const gdi::CairoDeviceContext& page, const std::string& path) {
    if (path != "-") return page.writePng(path);
    const auto toStdout = [](void*, const unsigned char* data, unsigned int length) {
        return std::fwrite(data, 1, length, stdout) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    };
    return cairo_surface_write_to_png_stream(page.surface(), toStdout, nullptr) == CAIRO_STATUS_SUCCESS &&
           std::fflush(stdout) == 0;
}

// The variant a symbology needs to make a symbol at all when none is given.
int DefaultVariant(int symbology) {
    switch (barcodes::CanonicalSymbology(symbology)) {
        case barcodes::kAztecMesa:
            return barcodes::kCode128;  // the linear part's symbology
        case barcodes::kGs1DataBar:
            return barcodes::kDataBarOmni;
        default:
            return 0;
    }
}

class Symbol {
public:
    Symbol(const Options& o, int microPdfMode) : options_(o) {
        const std::u16string font = platform::text::toUtf16(o.font);
        barcodes::BarcodeOptions b;
        b.symbology = o.symbology;
        b.variant = o.variant != kUnset ? o.variant : DefaultVariant(o.symbology);
        b.orientation = o.orientation;
        b.colour = 0x000000;
        b.moduleWidth = o.moduleWidth > 0 ? o.moduleWidth : std::max(1, o.dpi / 100);
        b.barHeight = o.height > 0 ? o.height : o.dpi / 2;
        b.textPlacement = o.textPlacement;
        b.fontFace = font.c_str();
        b.fontSize = o.fontSize;
        b.fontStyle = o.fontStyle;
        b.addOn = o.addOn;
        b.ratio = o.ratio;
        b.checkDigitMode = o.checkDigit;
        b.encoderOption = o.encoderOption;
        b.rightMark = o.rightMark;
        b.leftMark = o.leftMark;
        b.pdfSecurity = o.security;
        b.rows = o.rows;
        b.columns = o.columns;
        b.pdfTruncated = o.truncated;
        b.pdfAspect = o.aspect;
        b.microPdfMode = microPdfMode;
        b.microPdfAspect = o.microPdfAspect;
        b.microPdfOption1 = o.microPdfOption1;
        b.microPdfOption2 = o.microPdfOption2;
        b.resolutionX = b.resolutionY = o.dpi;
        b.mesaOption1 = o.mesaOption1;
        b.mesaOption2 = o.mesaOption2;
        b.stackedOption = o.stackedOption;
        b.qrModel = o.qrModel;
        b.qrLevel = o.qrLevel;
        b.spaceAdjust = o.spaceAdjust;
        b.barAdjust = o.barAdjust;
        handle_ = barcodes::CreateBarCode(api_, b);
        data_ = o.units;
        if (o.haveText) text_ = platform::text::toUtf16(o.text);
    }
    ~Symbol() { api_.DeleteBarCode(handle_); }
    Symbol(const Symbol&) = delete;
    Symbol& operator=(const Symbol&) = delete;

    bool made() const { return handle_ != 0; }
    // MicroPDF417 and TLC39 choose among fixed sizes: without a size mode, the first that holds the data.
    void ChooseSizeMode() {
        gdi::CairoDeviceContext scratch(1, 1, options_.dpi, options_.dpi);
        barcodes::ChooseMicroPdfSizeMode(&scratch, handle_, data_.c_str(), Text());
    }
    // The size as the library reports it: width in the low, height in the high 16 bits, or an error.
    long Measure() {
        gdi::CairoDeviceContext scratch(1, 1, options_.dpi, options_.dpi);
        return static_cast<long>(api_.GetBarCodeSize(&scratch, handle_, data_.c_str(), Text()));
    }
    int Draw(gdi::CairoDeviceContext& page, int x, int y, int anchor) {
        return api_.DrawBarCodeToHDC(&page, x, y, anchor, handle_, data_.c_str(), Text());
    }

private:
    const char16_t* Text() const { return options_.haveText ? text_.c_str() : nullptr; }

    const Options& options_;
    YBarcodeInterface api_;
    long handle_ = 0;
    std::u16string data_, text_;
};

struct Point {
    int x, y;
};

// The top-left corner of the dots inked on the page, if any.
bool InkCorner(const gdi::CairoDeviceContext& page, Point& corner) {
    cairo_surface_t* surface = page.surface();
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    bool any = false;
    corner = {INT_MAX, INT_MAX};
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < page.width(); ++x)
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                any = true;
                corner.x = std::min(corner.x, x);
                corner.y = std::min(corner.y, y);
            }
    }
    return any;
}

// Where to put the drawing point so that the symbol drawn with the anchor lies as it does with anchor
// 0 at `corner`: the library places the symbol by the point linearly, so one trial of each on a roomy
// scratch page gives the offset.
Point AnchorPoint(Symbol& symbol, const Options& o, Point corner, int pageW, int pageH) {
    if (o.anchor == barcodes::kAnchorOuterTopLeft) return corner;
    const int w = 3 * std::max(pageW, pageH);
    const Point middle{w / 2, w / 2};
    gdi::CairoDeviceContext zero(w, w, o.dpi, o.dpi), anchored(w, w, o.dpi, o.dpi);
    Point a{}, b{};
    if (symbol.Draw(zero, middle.x, middle.y, barcodes::kAnchorOuterTopLeft) != 0 ||
        symbol.Draw(anchored, middle.x, middle.y, o.anchor) != 0 || !InkCorner(zero, a) || !InkCorner(anchored, b))
        return corner;
    return {corner.x + a.x - b.x, corner.y + a.y - b.y};
}

// The library's code with what to change in the data where the data shows the fault (the AI, its
// place and its rule; the character and its place), else the code's meaning.
int Fail(long error, const Options& o) {
    const int variant = o.variant != kUnset ? o.variant : DefaultVariant(o.symbology);
    const barcodes::DataFault fault = barcodes::FindDataFault(o.symbology, variant, o.units, o.addOn);
    const bool named = fault.code == error && !fault.text.empty();
    std::fprintf(stderr, "barcode-render: error %ld: %s\n", error,
                 named ? fault.text.c_str() : barcodes::BarcodeErrorMeaning(static_cast<int>(error)));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto done = cli::answerCommonOptions(kProgram, cli::Arguments::Own, argc, argv)) return *done;
    Options o;
    if (const int status = Parse(argc, argv, o); status != 0) {
        // Why, on the line above; the options are told by --help, not on every refusal.
        if (status == 2) std::fprintf(stderr, "barcode-render: try --help for the list of options\n");
        return status == 1 ? 0 : status;
    }
    if (const int status = TakeTexts(o); status != 0) return status;
    Symbol symbol(o, o.microPdfMode != kUnset ? o.microPdfMode : 0);
    if (!symbol.made()) {
        std::fprintf(stderr, "barcode-render: out of memory\n");
        return 1;
    }
    if (o.microPdfMode == kUnset) symbol.ChooseSizeMode();
    const long size = symbol.Measure();
    if (size < 0) return Fail(size, o);
    const auto [w, h] = barcodes::UnpackSymbolSize(size);
    if (w == 0 || h == 0) {
        std::fprintf(stderr, "barcode-render: the library made a symbol of no size from this data\n");
        return 1;
    }
    const int module = o.moduleWidth > 0 ? o.moduleWidth : std::max(1, o.dpi / 100);
    const int quiet = std::max(10 * module, o.dpi / 10);
    const bool turned = barcodes::IsQuarterTurn(o.orientation);
    const int pageW = (turned ? h : w) + 2 * quiet, pageH = (turned ? w : h) + 2 * quiet;
    gdi::CairoDeviceContext page(pageW, pageH, o.dpi, o.dpi);

    // Anchor 0 is the outer corner before the symbol's start and above its top edge; where that corner
    // lies on the page depends on the turn.
    const int cornerX[] = {quiet, quiet, quiet + w, quiet + h};
    const int cornerY[] = {quiet, quiet + w, quiet + h, quiet};
    const Point corner{cornerX[o.orientation], cornerY[o.orientation]};
    const Point at = AnchorPoint(symbol, o, corner, pageW, pageH);
    if (const int drawn = symbol.Draw(page, at.x, at.y, o.anchor); drawn != 0) return Fail(drawn, o);
    if (!WritePage(page, o.output)) {
        std::fprintf(stderr, "barcode-render: cannot write %s\n", o.output.c_str());
        return 1;
    }
    return 0;
}
