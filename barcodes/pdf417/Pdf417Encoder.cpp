#include "barcodes/pdf417/Pdf417Encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "barcodes/core/BarcodeContext.h"
#include "barcodes/linear/LinearEncoders.h"
#include "barcodes/pdf417/Pdf417Codewords.h"
#include "barcodes/pdf417/Pdf417Layout.h"
#include "barcodes/pdf417/Pdf417Patterns.h"

namespace barcodes {

namespace {

// PDF417 holds at most 2710 digits; nothing longer is handed to the encoder.
constexpr std::size_t kMaxInput = 2710;
constexpr int kPdf417RowHeight = 3;  // modules, the smallest the standard allows
constexpr int kMicroRowHeight = 2;

bool IsMicro(int kind) {
    return (kind & 0xFF) == kMicroPdf417Kind;
}
int MicroMode(int kind) {
    return kind >> 8;
}

bool PlanPdf417Symbol(Pdf417Work& s) {
    const Pdf417Options& o = s.options;
    const int count = static_cast<int>(s.codewords.size());
    const int level = o.securityLevel < 0 ? RecommendedSecurityLevel(count + 1) : o.securityLevel;
    const int columns = o.autoSize ? 0 : o.columns, rows = o.autoSize ? 0 : o.rows;
    return PlanPdf417(count, level, columns, rows, o.aspect, o.kind == kPdf417TruncatedKind, s.plan);
}

bool PlanMicroSymbol(Pdf417Work& s) {
    const int mode = MicroMode(s.options.kind);
    if (mode < 0 || mode >= kMicroPdf417SizeModes) return false;
    // The size mode names the symbol's columns and the most rows it may have; the encoder uses as few
    // rows of those columns as the data needs.
    const MicroPdf417Size& size = kMicroPdf417Sizes[mode];
    return PlanMicroPdf417(static_cast<int>(s.codewords.size()), size.columns, size.rows, s.plan);
}

// The modules of the encoded symbol: measuring needs only its size, so they are made when first drawn.
const Pdf417Modules& Symbol(Pdf417Work& s) {
    if (!s.laidOut) LayOutPlanned(s.checks, s.codewords, s.plan, s.symbol);
    s.laidOut = true;
    return s.symbol;
}

bool EncodeText(Pdf417Work& s, std::string_view text) {
    s.encoded = false;
    s.size = {};
    s.composite.made = false;
    if (text.empty() || text.size() > kMaxInput) return false;
    const bool micro = IsMicro(s.options.kind);
    s.codewords.clear();
    AppendDataCodewords(text, micro, s.codewords);
    s.laidOut = false;
    if (!(micro ? PlanMicroSymbol(s) : PlanPdf417Symbol(s))) return false;
    s.size.rows = s.plan.rows;
    s.size.columns = s.plan.columns;
    s.size.widthModules = s.plan.width;
    s.size.heightModules = s.plan.rows * (micro ? kMicroRowHeight : kPdf417RowHeight);
    s.encoded = true;
    s.encodedKind = s.options.kind;
    s.encodedText.assign(text);
    return true;
}

// Paints dark rectangles given before the turn into a white bitmap after it.
class TurnedCanvas {
public:
    TurnedCanvas(int width, int height, int rotation, Pdf417Bitmap& out)
        : width_(width), height_(height), quarter_((rotation / 256) & 3), out_(out) {
        const bool across = quarter_ % 2 == 1;
        out_.width = across ? height : width;
        out_.height = across ? width : height;
        out_.stride = (out_.width + 15) / 16 * 2;
        out_.bits.assign(static_cast<std::size_t>(out_.stride) * out_.height, 0xFF);
    }

    // Unturned, one dot a module, from the origin: the rows are the modules' bytes inverted, each
    // written rowHeight times. False when the symbol cannot be copied so.
    bool CopyRows(const Pdf417Modules& z, int m, int rowHeight, int x0, int y0) {
        if (quarter_ != 0 || m != 1 || x0 != 0 || y0 != 0 || z.width > width_ || z.rows * rowHeight > height_)
            return false;
        const int bytes = z.RowBytes();
        const int spare = z.width % 8;  // the bits past the symbol in its last byte stay white
        for (int r = 0; r < z.rows; ++r) {
            std::uint8_t* line = out_.bits.data() + static_cast<std::size_t>(r) * rowHeight * out_.stride;
            const std::uint8_t* modules = z.bits.data() + static_cast<std::size_t>(r) * bytes;
            for (int b = 0; b < bytes; ++b) line[b] = static_cast<std::uint8_t>(~modules[b]);
            if (spare != 0) line[bytes - 1] |= static_cast<std::uint8_t>(0xFF >> spare);
            for (int k = 1; k < rowHeight; ++k)
                std::memcpy(line + static_cast<std::size_t>(k) * out_.stride, line, bytes);
        }
        return true;
    }

    void Dark(int x, int y, int w, int h) {
        switch (quarter_) {
            case 1:
                Fill(y, width_ - x - w, h, w);
                break;
            case 2:
                Fill(width_ - x - w, height_ - y - h, w, h);
                break;
            case 3:
                Fill(height_ - y - h, x, h, w);
                break;
            default:
                Fill(x, y, w, h);
                break;
        }
    }

private:
    void Fill(int x, int y, int w, int h) {
        for (int row = y; row < y + h; ++row) {
            std::uint8_t* line = out_.bits.data() + static_cast<std::size_t>(row) * out_.stride;
            int bit = x;
            const int end = x + w;
            while (bit < end && (bit & 7) != 0)
                line[bit >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (bit & 7))), ++bit;
            if (const int bytes = (end - bit) / 8; bytes > 0) {
                std::memset(line + (bit >> 3), 0, bytes);
                bit += bytes * 8;
            }
            while (bit < end) line[bit >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (bit & 7))), ++bit;
        }
    }

    int width_, height_, quarter_;
    Pdf417Bitmap& out_;
};

// The dark modules of the symbol, one run at a time, each module `m` dots wide and `rowHeight` modules
// high, from (x0, y0).
void PaintSymbol(const Pdf417Modules& z, int m, int rowHeight, int x0, int y0, TurnedCanvas& canvas) {
    if (canvas.CopyRows(z, m, rowHeight, x0, y0)) return;
    for (int row = 0; row < z.rows; ++row) {
        for (int column = 0; column < z.width;) {
            if (!z.Dark(row, column)) {
                ++column;
                continue;
            }
            int end = column + 1;
            while (end < z.width && z.Dark(row, end)) ++end;
            canvas.Dark(x0 + column * m, y0 + row * rowHeight * m, (end - column) * m, rowHeight * m);
            column = end;
        }
    }
}

// The elements of a Code 39 text as our encoder writes them: "n" narrow and "w" wide, bar first, the
// space after the last character dropped.
std::vector<char> Code39Elements(std::u16string text) {
    BarcodeContext scratch;
    std::vector<char> elements;
    if (!EncodeCode39(scratch, text, 0)) return elements;
    const ModuleBuffer& m = scratch.modules;
    m.ForEachRun(0, m.Count(), [&](int run) { elements.push_back(run == ModuleBuffer::kWideUnits ? 'w' : 'n'); });
    if (!elements.empty() && elements.size() % 2 == 0) elements.pop_back();
    return elements;
}

}  // namespace

void Pdf417ResetOptions(Pdf417Work& work) {
    work.options = Pdf417Options{};
}

void Pdf417SetSymbolKind(Pdf417Work& work, int kind) {
    work.options.kind = kind;
}

void Pdf417ClearAutoSize(Pdf417Work& work) {
    work.options.autoSize = false;
}

void Pdf417SetAutoSize(Pdf417Work& work) {
    Pdf417Options& o = work.options;
    o.autoSize = true;
    o.rows = o.columns = 0;
}

void Pdf417SetRowsColumns(Pdf417Work& work, int rows, int columns) {
    Pdf417Options& o = work.options;
    o.rows = rows;
    o.columns = columns;
}

bool Pdf417SetAspect(Pdf417Work& work, const char* aspect) {
    int n = 0;
    char rest = 0;
    if (aspect == nullptr || std::sscanf(aspect, "%d:1%c", &n, &rest) != 1 || n < 1 || n > 10) return false;
    work.options.aspect = n;
    return true;
}

void Pdf417SetSecurityLevel(Pdf417Work& work, int level) {
    work.options.securityLevel = level;
}

void Pdf417SetMicroOption(Pdf417Work& work, int index, int value) {
    Pdf417Options& o = work.options;
    (index == 1 ? o.microOption1 : o.microOption2) = value;
}

int Pdf417MicroOption(const Pdf417Work& work, int index) {
    const Pdf417Options& o = work.options;
    return index == 1 ? o.microOption1 : o.microOption2;
}

void Pdf417SetAlternativeMode(Pdf417Work& work, bool on) {
    work.options.alternativeMode = on;
}

void Pdf417SetRendering(Pdf417Work& work, int resolution, int moduleDots, int rotation) {
    Pdf417Options& o = work.options;
    o.resolution = resolution;
    o.moduleDots = std::clamp(moduleDots, 1, kPdf417MaxRenderModule);
    o.rotation = rotation;
}

int Pdf417InitJob(Pdf417Job& job, int mode, std::string_view text) {
    if (mode != kPdf417EncodeJob && mode != kPdf417RenderJob) return 0;
    job.mode = mode;
    job.text = text;
    return 1;
}

int Pdf417Encode(Pdf417Work& work, Pdf417Job& job, int length) {
    if (job.mode != kPdf417EncodeJob || length < 0 || static_cast<std::size_t>(length) > job.text.size()) return 0;
    return EncodeText(work, job.text.substr(0, length)) ? 1 : 0;
}

void Pdf417GetSize(const Pdf417Work& work, Pdf417SymbolSize& info) {
    info = work.encoded ? work.size : Pdf417SymbolSize{};
}

int Pdf417Render(Pdf417Work& s, Pdf417Job& job, Pdf417Bitmap& bitmap) {
    if (job.mode != kPdf417RenderJob) return 1;
    if (!s.encoded || s.encodedKind != s.options.kind || s.encodedText != job.text) {
        if (!EncodeText(s, job.text)) return 1;
    }
    // One dot a module: the bitmap is stretched onto the symbol's rectangle, whole dots to a module, so
    // the page gets the same dots from a bitmap a module's size squared smaller.
    const int rowHeight = IsMicro(s.encodedKind) ? kMicroRowHeight : kPdf417RowHeight;
    TurnedCanvas canvas(s.size.widthModules, s.size.heightModules, s.options.rotation, bitmap);
    PaintSymbol(Symbol(s), 1, rowHeight, 0, 0, canvas);
    return 0;
}

int Tlc39SetLinearPart(Pdf417Work& work, const char* ratio, int height) {
    double r = 0;
    char rest = 0;
    if (ratio == nullptr || std::sscanf(ratio, "%lf:1%c", &r, &rest) != 1 || !(r > 0) || height < 1) return 0;
    Pdf417Options& o = work.options;
    o.linearRatio = r;
    o.linearHeight = height;
    return 1;
}

int Tlc39EncodeComposite(Pdf417Work& s, std::string_view linear, Pdf417Job& job, int length) {
    const Pdf417Options& o = s.options;
    s.composite.made = false;
    if (!IsMicro(o.kind) || o.resolution < 1 || o.linearHeight < 1 || linear.empty()) return 0;
    if (Pdf417Encode(s, job, length) != 1) return 0;
    Tlc39Composite c;
    c.narrow = o.moduleDots;
    c.wide = static_cast<int>(std::lround(o.linearRatio * c.narrow));
    // The height is in hundredths of the module's size in inches: back to dots at the rendering resolution.
    c.barHeight = static_cast<int>(std::lround(o.linearHeight * 100.0 * c.narrow / o.resolution));
    c.elements = Code39Elements(std::u16string(linear.begin(), linear.end()));
    const std::vector<char> t = Code39Elements(u"T");
    if (c.wide < 1 || c.barHeight < 1 || c.elements.empty() || t.size() != 29) return 0;
    c.flag.assign(t.begin() + 10, t.begin() + 19);  // T between its start and stop characters
    auto extent = [&](const std::vector<char>& e) {
        long long w = 0;
        for (char k : e) w += k == 'w' ? c.wide : c.narrow;
        return w;
    };
    const int m = c.narrow;
    c.microHeight = s.size.heightModules * m;
    c.linearTop = c.microHeight + 2 * m;  // two modules between the parts
    // The flag stands after Code 39's quiet zone of ten modules, so that linear readers still see
    // the symbol end.
    const long long flagX = extent(c.elements) + 10LL * m;
    const long long width =
        std::max<long long>(static_cast<long long>(s.size.widthModules) * m, flagX + extent(c.flag));
    const long long height = static_cast<long long>(c.linearTop) + c.barHeight;
    if (width > 0x7FFF || height > 0x7FFF) return 0;  // beyond what a monochrome bitmap holds
    c.flagX = static_cast<int>(flagX);
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
    c.made = true;
    s.composite = std::move(c);
    return 1;
}

void Tlc39GetSize(const Pdf417Work& work, int& width, int& height) {
    const Tlc39Composite& c = work.composite;
    width = c.made ? c.width : 0;
    height = c.made ? c.height : 0;
}

int Tlc39Render(Pdf417Work& s, Pdf417Bitmap& bitmap) {
    const Tlc39Composite& c = s.composite;
    if (!c.made || !s.encoded) return 1;
    TurnedCanvas canvas(c.width, c.height, s.options.rotation, bitmap);
    PaintSymbol(Symbol(s), c.narrow, kMicroRowHeight, 0, 0, canvas);
    auto bars = [&](const std::vector<char>& elements, int x) {
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const int w = elements[i] == 'w' ? c.wide : c.narrow;
            if (i % 2 == 0) canvas.Dark(x, c.linearTop, w, c.barHeight);
            x += w;
        }
    };
    bars(c.elements, 0);
    bars(c.flag, c.flagX);
    return 0;
}

}  // namespace barcodes
