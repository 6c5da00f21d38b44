#include "platform/gdi/CairoDeviceContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/OneBitRows.h"
#include "platform/text/Conversions.h"

namespace gdi {

namespace {

constexpr std::size_t kFontCacheLimit = 64;  // fitting loops try many heights; keep the cache small
constexpr const char* kDefaultFamily = "DejaVu Sans";

// Font sizes from callers can be absurd; metrics stay far inside the int range.
int ToInt(double v) {
    return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

// The dots of eight source pixels (the first in the byte's top bit) stretched by a whole factor of 1 to
// 4 along a one-bit row, the first dot in the lowest bit: a symbol's bitmap is stretched by its module.
constexpr int kMaxTableStretch = 4;
using StretchTable = std::array<std::array<std::uint32_t, 256>, kMaxTableStretch>;
constexpr StretchTable kStretchDots = [] {
    StretchTable table{};
    for (int k = 1; k <= kMaxTableStretch; ++k)
        for (unsigned b = 0; b < 256; ++b)
            for (int j = 0; j < 8; ++j)
                if ((b >> (7 - j)) & 1u)
                    table[k - 1][b] |= DotMask(static_cast<unsigned>(j * k), static_cast<unsigned>(k));
    return table;
}();

// The source row's dark pixels as the page's dots, a byte of the source at a time, into words from the
// word that holds the first dot (offset: its place there).
void StretchRowByTable(const std::uint8_t* in, long long pixels, int factor, int offset, std::uint8_t dark,
                       std::uint8_t darkWhenClear, std::uint32_t* out) {
    const std::array<std::uint32_t, 256>& dots = kStretchDots[factor - 1];
    std::uint64_t pending = 0;
    int pendingBits = offset;
    for (long long i = 0; i < pixels; i += 8, ++in) {
        const std::uint8_t eightPixels = *in;
        std::uint32_t d = dots[static_cast<std::uint8_t>((eightPixels & dark) | (~eightPixels & darkWhenClear))];
        const int n = static_cast<int>(std::min<long long>(8, pixels - i)) * factor;
        d &= DotMask(0, static_cast<unsigned>(n));
        pending |= static_cast<std::uint64_t>(d) << pendingBits;
        pendingBits += n;
        if (pendingBits >= 32) {
            *out++ = static_cast<std::uint32_t>(pending);
            pending >>= 32;
            pendingBits -= 32;
        }
    }
    if (pendingBits > 0) *out = static_cast<std::uint32_t>(pending);
}

bool IsDark(COLORREF c) {
    return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000 < 128;
}

// A white RGB page, the caller's to release.
std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> WhitePage(int width, int height) {
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(page);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return {page, cairo_surface_destroy};
}

}  // namespace

CairoDeviceContext::CairoDeviceContext(int width, int height, int dpiX, int dpiY)
    : CairoDeviceContext(WhitePage(width, height).get(), dpiX, dpiY) {}

CairoDeviceContext::CairoDeviceContext(cairo_surface_t* target, int dpiX, int dpiY)
    : DeviceContext(dpiX, dpiY),
      surface_(cairo_surface_reference(target)),
      format_(cairo_image_surface_get_format(surface_)),
      width_(cairo_image_surface_get_width(surface_)),
      height_(cairo_image_surface_get_height(surface_)),
      stride_(cairo_image_surface_get_stride(surface_)),
      cr_(cairo_create(surface_)),
      options_(cairo_font_options_create()) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_ON);
}

CairoDeviceContext::~CairoDeviceContext() {
    flush();
    releaseFonts();
    cairo_font_options_destroy(options_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void CairoDeviceContext::releaseFonts() {
    for (auto& font : fonts_) {
        cairo_scaled_font_destroy(font->upright);
        for (cairo_scaled_font_t* turned : font->turned)
            if (turned != nullptr) cairo_scaled_font_destroy(turned);
        cairo_font_face_destroy(font->face);
    }
    fonts_.clear();
    for (RecentFont& r : recent_) r = RecentFont{};
}

int CairoDeviceContext::width() const {
    return width_;
}
int CairoDeviceContext::height() const {
    return height_;
}

bool CairoDeviceContext::alphaOnly() const {
    const cairo_format_t f = format_;
    return f == CAIRO_FORMAT_A1 || f == CAIRO_FORMAT_A8;
}

void CairoDeviceContext::setSource(COLORREF c) {
    if (alphaOnly())
        cairo_set_source_rgba(cr_, 0, 0, 0, IsDark(c) ? 1.0 : 0.0);
    else
        cairo_set_source_rgb(cr_, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

std::uint32_t CairoDeviceContext::sourcePixel(COLORREF c) const {
    if (alphaOnly()) return IsDark(c) ? 0xFF000000u : 0u;
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

namespace {

bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
    if (a.lfHeight != b.lfHeight || (a.lfWeight >= 600) != (b.lfWeight >= 600) ||
        (a.lfItalic != 0) != (b.lfItalic != 0))
        return false;
    // Faces are usually zero-padded; compare the whole array first, the strings only when that differs.
    return std::memcmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0 ||
           std::u16string_view(a.lfFaceName) == std::u16string_view(b.lfFaceName);
}

}  // namespace

CairoDeviceContext::ResolvedFont& CairoDeviceContext::resolve(const Font& font) {
    const std::uint64_t serial = font.serial();
    if (recent_[lastRecent_].serial == serial && recent_[lastRecent_].font != nullptr)
        return *recent_[lastRecent_].font;
    for (int i = 0; i < static_cast<int>(std::size(recent_)); ++i)
        if (recent_[i].serial == serial && recent_[i].font != nullptr) {
            lastRecent_ = i;
            return *recent_[i].font;
        }
    ResolvedFont& resolved = resolveDescription(font.logFont());
    recent_[nextRecent_] = RecentFont{serial, &resolved};
    lastRecent_ = nextRecent_;
    nextRecent_ = (nextRecent_ + 1) % static_cast<int>(std::size(recent_));
    return resolved;
}

CairoDeviceContext::ResolvedFont& CairoDeviceContext::resolveDescription(const LOGFONTW& lf) {
    for (auto& font : fonts_)
        if (SameFont(font->key, lf)) return *font;
    const bool bold = lf.lfWeight >= 600;
    const bool italic = lf.lfItalic != 0;
    if (fonts_.size() >= kFontCacheLimit) releaseFonts();

    auto font = std::make_unique<ResolvedFont>();
    font->key = lf;
    const std::string family = lf.lfFaceName[0] != 0 ? platform::text::toUtf8(lf.lfFaceName) : kDefaultFamily;
    font->face = cairo_toy_font_face_create(family.c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                            bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    if (lf.lfHeight > 0) {
        // A positive height is the cell (ascent + descent): find the em size that gives it.
        cairo_matrix_t probe;
        cairo_matrix_init_scale(&probe, 1000, 1000);
        cairo_font_options_t* unhinted = cairo_font_options_copy(options_);
        cairo_font_options_set_hint_metrics(unhinted, CAIRO_HINT_METRICS_OFF);
        cairo_scaled_font_t* scaled = cairo_scaled_font_create(font->face, &probe, &identity, unhinted);
        cairo_font_extents_t e;
        cairo_scaled_font_extents(scaled, &e);
        cairo_scaled_font_destroy(scaled);
        cairo_font_options_destroy(unhinted);
        const double cellPerEm = (e.ascent + e.descent) / 1000.0;
        font->em = cellPerEm > 0 ? lf.lfHeight / cellPerEm : lf.lfHeight;
    } else {
        font->em = lf.lfHeight < 0 ? -static_cast<double>(lf.lfHeight) : DefaultCharacterHeight(dpiY());
    }
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, font->em, font->em);
    font->upright = cairo_scaled_font_create(font->face, &size, &identity, options_);
    cairo_font_extents_t e;
    cairo_scaled_font_extents(font->upright, &e);
    font->metrics = FontMetrics{ToInt(e.ascent), ToInt(e.descent)};
    fonts_.push_back(std::move(font));
    return *fonts_.back();
}

const CairoDeviceContext::Glyph& CairoDeviceContext::glyph(ResolvedFont& font, char16_t ch) {
    const bool latin1 = ch < std::size(font.glyphs);
    Glyph& g = latin1 ? font.glyphs[ch] : otherGlyph_;
    if (latin1 && g.known) return g;
    const char16_t unit = (ch >= 0xD800 && ch <= 0xDFFF) ? char16_t{0xFFFD} : ch;
    const std::string utf8 = platform::text::toUtf8(std::u16string_view(&unit, 1));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    g = Glyph{};
    g.known = true;
    if (cairo_scaled_font_text_to_glyphs(font.upright, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                         &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0) {
        cairo_text_extents_t e;
        cairo_scaled_font_glyph_extents(font.upright, glyphs, 1, &e);
        g.index = glyphs[0].index;
        g.advance = ToInt(e.x_advance);
        const int a = ToInt(std::floor(e.x_bearing));
        const int b = ToInt(std::ceil(e.x_bearing + e.width)) - a;
        g.abc = ABC{a, static_cast<unsigned>(b < 0 ? 0 : b), g.advance - a - b};
    }
    cairo_glyph_free(glyphs);
    return g;
}

cairo_scaled_font_t* CairoDeviceContext::scaledFor(ResolvedFont& font, int escapement) {
    const int turn = ((escapement % 3600 + 3600) % 3600) / 900;
    if (font.turned[turn] == nullptr) {
        cairo_matrix_t size, rotation;
        cairo_matrix_init_scale(&size, font.em, font.em);
        cairo_matrix_init_rotate(&rotation, -turn * M_PI / 2);  // escapement turns counter-clockwise
        font.turned[turn] = cairo_scaled_font_create(font.face, &size, &rotation, options_);
    }
    return font.turned[turn];
}

FontMetrics CairoDeviceContext::fontMetrics(const Font& font) {
    return resolve(font).metrics;
}

int CairoDeviceContext::textAdvance(const Font& f, std::u16string_view text) {
    return advanceOf(resolve(f), text);
}

SIZE CairoDeviceContext::textExtent(const Font& f, std::u16string_view text) {
    ResolvedFont& font = resolve(f);
    return SIZE{text.empty() ? 0 : advanceOf(font, text), font.metrics.ascent + font.metrics.descent};
}

int CairoDeviceContext::advanceOf(ResolvedFont& font, std::u16string_view text) {
    int advance = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch < std::size(font.glyphs) && font.glyphs[ch].known) {
            advance += font.glyphs[ch].advance;
        } else if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size()) {
            // A character outside the basic plane: measured as a whole text.
            utf8_ = platform::text::toUtf8(text);
            cairo_text_extents_t e;
            cairo_scaled_font_text_extents(font.upright, utf8_.c_str(), &e);
            return ToInt(e.x_advance);
        } else {
            advance += glyph(font, ch).advance;
        }
    }
    return advance;
}

ABC CairoDeviceContext::charAbc(const Font& font, char16_t ch) {
    return glyph(resolve(font), ch).abc;
}

void CairoDeviceContext::beginDirect() const {
    if (cairoDrew_) {
        cairo_surface_flush(surface_);
        cairoDrew_ = false;
    }
}

void CairoDeviceContext::noteDirect(int left, int top, int right, int bottom) {
    if (left >= right || top >= bottom) return;
    if (dirty_.left >= dirty_.right) {
        dirty_ = RECT{left, top, right, bottom};
        return;
    }
    dirty_.left = std::min(dirty_.left, left);
    dirty_.top = std::min(dirty_.top, top);
    dirty_.right = std::max(dirty_.right, right);
    dirty_.bottom = std::max(dirty_.bottom, bottom);
}

void CairoDeviceContext::beforeCairo() const {
    if (dirty_.left < dirty_.right)
        cairo_surface_mark_dirty_rectangle(surface_, dirty_.left, dirty_.top, dirty_.right - dirty_.left,
                                           dirty_.bottom - dirty_.top);
    dirty_ = RECT{0, 0, 0, 0};
    cairoDrew_ = true;
}

void CairoDeviceContext::flush() const {
    beforeCairo();
    cairo_surface_flush(surface_);
    cairoDrew_ = false;
}

bool CairoDeviceContext::writableDirectly() const {
    const cairo_format_t format = format_;
    return format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_A8 ||
           format == CAIRO_FORMAT_A1;
}

bool CairoDeviceContext::fillDirect(const RECT& r, COLORREF colour) {
    if (!writableDirectly()) return false;
    const int left = std::max(r.left, 0), right = std::min(r.right, width_);
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, height_);
    if (left >= right || top >= bottom) return true;
    beginDirect();
    writeRect(cairo_image_surface_get_data(surface_), left, top, right, bottom, sourcePixel(colour));
    noteDirect(left, top, right, bottom);
    return true;
}

void CairoDeviceContext::writeRect(unsigned char* data, int left, int top, int right, int bottom,
                                   std::uint32_t pixel) const {
    const int stride = stride_;
    unsigned char* first = data + static_cast<std::size_t>(top) * stride;
    const int rows = bottom - top;
    if (format_ == CAIRO_FORMAT_A1) {
        WriteDotsDown(first, stride, rows, static_cast<unsigned>(left), static_cast<unsigned>(right), pixel != 0);
    } else if (format_ == CAIRO_FORMAT_A8) {
        for (int y = 0; y < rows; ++y)
            std::memset(first + static_cast<std::size_t>(y) * stride + left, pixel != 0 ? 0xFF : 0, right - left);
    } else {
        for (int y = 0; y < rows; ++y)
            std::fill_n(reinterpret_cast<std::uint32_t*>(first + static_cast<std::size_t>(y) * stride) + left,
                        right - left, pixel);
    }
}

namespace {

constexpr int kBandRows = 12;  // the fewest rows worth gathering into a band

// The rectangles from rects[next] on that continue one another along a row or a column (the dark modules
// of a run, upright or turned), as one; `next` is left at the first that does not continue them.
RECT TakeRun(const RECT* rects, std::size_t count, std::size_t& next) {
    RECT run = rects[next++];
    for (; next < count; ++next) {
        const RECT& n = rects[next];
        const bool sameColumns = n.left == run.left && n.right == run.right;
        if (n.top == run.top && n.bottom == run.bottom) {
            if (n.left != run.right) break;  // on the same rows, apart from it
            run.right = n.right;
        } else if (sameColumns && n.top == run.bottom) {
            run.bottom = n.bottom;
        } else if (sameColumns && n.bottom == run.top) {
            run.top = n.top;
        } else {
            break;
        }
    }
    return run;
}

bool OnSameRows(const RECT& a, const RECT& b) {
    return a.top == b.top && a.bottom == b.bottom;
}

// The dots of a one-bit page, all inked or all cleared by one call.
struct PageDots {
    unsigned char* data;
    int stride, width, height;
    bool ink;

    unsigned char* row(int y) const { return data + static_cast<std::size_t>(y) * stride; }
    unsigned char* word(int index, int y) const { return row(y) + static_cast<std::size_t>(index) * 4; }
};

// The dots of tall rectangles on the same rows (the bars of a linear symbol, the full and the short bars of
// a postal one) marked in one row a band of rows, and written into each of the band's rows once when the
// band closes: at the end, or when a band more than are kept open takes the place of the one opened first.
class OpenBands {
public:
    static constexpr int kMost = 4;  // a postal symbol's kinds of bar

    // `marks`: kMost rows of the page's words, zero; zero again once closeAll() returned.
    OpenBands(const PageDots& page, std::uint32_t* marks) : page_(page), marks_(marks) {}

    // A rectangle on the page, kBandRows rows or more.
    void add(const RECT& r) {
        Band& band = bandOf(r.top, r.bottom);
        band.firstWord = std::min(band.firstWord, static_cast<int>(r.left / 32));
        band.endWord = std::max(band.endWord, static_cast<int>((r.right - 1) / 32 + 1));
        WriteDots(marksOf(band), static_cast<unsigned>(r.left), static_cast<unsigned>(r.right), true);
    }
    void closeAll() {
        for (int b = 0; b < open_; ++b) close(bands_[b]);
    }

private:
    struct Band {
        int top, bottom, firstWord, endWord;  // the words marked
    };

    Band& bandOf(int top, int bottom) {
        for (int b = 0; b < open_; ++b)
            if (bands_[b].top == top && bands_[b].bottom == bottom) return bands_[b];
        int b = open_;
        if (open_ < kMost) {
            ++open_;
        } else {
            b = openedFirst_;
            openedFirst_ = (openedFirst_ + 1) % kMost;
            close(bands_[b]);
        }
        return bands_[b] = Band{top, bottom, page_.stride / 4, 0};
    }
    std::uint32_t* marksOf(const Band& band) const {
        return marks_ + static_cast<std::size_t>(&band - bands_) * (page_.stride / 4);
    }
    void close(const Band& band) {
        std::uint32_t* marked = marksOf(band) + band.firstWord;
        const int words = band.endWord - band.firstWord;
        WriteRowDown(page_.word(band.firstWord, band.top), page_.stride, band.bottom - band.top, marked, words,
                     page_.ink);
        std::fill_n(marked, words, 0u);
    }

    const PageDots& page_;
    std::uint32_t* marks_;
    Band bands_[kMost];
    int open_ = 0, openedFirst_ = 0;
};

// Short rectangles one after another on the rows of `run` (a matrix row's modules, a row's runs), from
// `run` on: their dots gathered in one row and written into each of those rows once; `next` is left at
// the first rectangle on other rows. `marks`: the page's words of a row and one more, zero; zero again
// after. The part of the page written, or an empty rectangle.
RECT WriteGatheredRow(const PageDots& page, const RECT& run, const RECT* rects, std::size_t count, std::size_t& next,
                      std::uint32_t* marks) {
    const unsigned width = static_cast<unsigned>(page.width);
    unsigned left = width, right = 0;
    auto gather = [&](const RECT& r) {
        // Unsigned: a piece off the page's left side is as far out as one off its right.
        unsigned x0 = static_cast<unsigned>(r.left), x1 = static_cast<unsigned>(r.right);
        if (x0 >= x1 || x1 > width) {
            // Clipped, or nothing on the page.
            x0 = static_cast<unsigned>(std::max(r.left, 0));
            x1 = static_cast<unsigned>(std::clamp(r.right, 0, page.width));
            if (x0 >= x1) return;
        }
        GatherDots(marks, x0, x1);
        left = std::min(left, x0);
        right = std::max(right, x1);
    };
    gather(run);
    for (; next < count && OnSameRows(rects[next], run); ++next) gather(rects[next]);
    if (left >= right) return RECT{};
    const int top = std::max(run.top, 0), bottom = std::min(run.bottom, page.height);
    const unsigned firstWord = left / 32, words = (right - 1) / 32 + 1 - firstWord;
    if (top < bottom)
        WriteRowDown(page.word(static_cast<int>(firstWord), top), page.stride, bottom - top, marks + firstWord,
                     static_cast<int>(words), page.ink);
    std::fill_n(marks + firstWord, words, 0u);
    return top < bottom ? RECT{static_cast<int>(left), top, static_cast<int>(right), bottom} : RECT{};
}

}  // namespace

bool CairoDeviceContext::patBltRects(const RECT* rects, std::size_t count, COLORREF colour) {
    // Other surfaces take one rectangle at a time, each written straight into the pixels.
    if (format_ != CAIRO_FORMAT_A1) return DeviceContext::patBltRects(rects, count, colour);
    // One colour for all: the order in which the dots are written makes no difference.
    beginDirect();
    const PageDots page{cairo_image_surface_get_data(surface_), stride_, width_, height_, IsDark(colour)};
    const std::size_t rowWords = static_cast<std::size_t>(stride_) / 4;
    bandMarks_.resize(rowWords * OpenBands::kMost);  // zero between calls, as is the row below
    rowMarks_.resize(rowWords + 1);
    OpenBands bands(page, bandMarks_.data());
    RECT written{width_, height_, 0, 0};
    auto include = [&](const RECT& r) {
        written = RECT{std::min(written.left, r.left), std::min(written.top, r.top), std::max(written.right, r.right),
                       std::max(written.bottom, r.bottom)};
    };
    // Each run goes one of three ways: short ones with more after them on their rows into one gathered
    // row, tall ones into their band, any other straight onto the page.
    for (std::size_t i = 0; i < count;) {
        const RECT run = TakeRun(rects, count, i);
        if (run.bottom - run.top < kBandRows && i < count && OnSameRows(rects[i], run)) {
            const RECT row = WriteGatheredRow(page, run, rects, count, i, rowMarks_.data());
            if (row.left < row.right) include(row);
            continue;
        }
        const RECT r{std::max(run.left, 0), std::max(run.top, 0), std::min(run.right, width_),
                     std::min(run.bottom, height_)};
        if (r.left >= r.right || r.top >= r.bottom) continue;
        if (r.bottom - r.top >= kBandRows)
            bands.add(r);
        else
            WriteDotsDown(page.row(r.top), stride_, r.bottom - r.top, static_cast<unsigned>(r.left),
                          static_cast<unsigned>(r.right), page.ink);
        include(r);
    }
    bands.closeAll();
    noteDirect(written.left, written.top, written.right, written.bottom);
    return true;
}

bool CairoDeviceContext::patBlt(const RECT& r, DWORD, COLORREF colour) {
    if (fillDirect(r, colour)) return true;
    beforeCairo();
    setSource(colour);
    cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr_);
    return true;
}

const CairoDeviceContext::GlyphImage& CairoDeviceContext::imageOf(ResolvedFont& font, Glyph& g, int turn) {
    if (!g.images) g.images = std::make_unique<GlyphImage[]>(4);
    GlyphImage& image = g.images[turn];
    if (image.ready) return image;
    image.ready = true;
    image.spans = GlyphSpans(scaledFor(font, turn * 900), g.index, turn);
    if (image.spans.empty()) return image;
    int right = image.left = image.spans.front().left, bottom = image.top = image.spans.front().row;
    for (const DotSpan& s : image.spans) {
        image.left = std::min(image.left, s.left), right = std::max(right, s.right);
        image.top = std::min(image.top, s.row), bottom = std::max(bottom, s.row + 1);
    }
    image.width = right - image.left;
    image.rowWords = (image.width + 31) / 32;
    image.bits.assign(static_cast<std::size_t>(image.rowWords) * (bottom - image.top), 0);
    for (const DotSpan& s : image.spans)
        WriteDots(image.bits.data() + static_cast<std::size_t>(s.row - image.top) * image.rowWords,
                  static_cast<unsigned>(s.left - image.left), static_cast<unsigned>(s.right - image.left), true);
    return image;
}

// Text in quarter turns on a surface we can write: each glyph's spans go straight into the pixels,
// which is what the compositor would do for one-bit glyph masks, without its set-up for every glyph.
bool CairoDeviceContext::paintGlyphSpans(const TextRun& run, ResolvedFont& font, int turn) {
    static constexpr int kAlong[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};   // device step for +u
    static constexpr int kAcross[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // device step for +v
    for (char16_t ch : run.text)
        if (ch >= std::size(font.glyphs)) return false;
    // Glyph images are made with Cairo on scratch surfaces before any pixel of ours is touched.
    for (char16_t ch : run.text) imageOf(font, const_cast<Glyph&>(glyph(font, ch)), turn);
    beginDirect();
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const cairo_format_t format = cairo_image_surface_get_format(surface_);
    const std::uint32_t pixel = sourcePixel(run.colour);
    const int surfaceW = width(), surfaceH = height();
    int left = surfaceW, top = surfaceH, right = 0, bottom = 0;
    int u = run.alongOffset;
    for (char16_t ch : run.text) {
        const Glyph& g = font.glyphs[ch];  // known, and its image made, above
        const GlyphImage& image = g.images[turn];
        const int gx = run.reference.x + u * kAlong[turn][0] + run.baselineOffset * kAcross[turn][0];
        const int gy = run.reference.y + u * kAlong[turn][1] + run.baselineOffset * kAcross[turn][1];
        u += g.advance;
        const int bx = gx + image.left;
        if (format == CAIRO_FORMAT_A1 && !image.spans.empty() && bx >= 0 && bx + image.width <= surfaceW) {
            // The glyph's rows of bits shifted to its first dot's place in the page's words: a few operations
            // a row instead of a mask for every span.
            const int shift = bx % 32, words = image.rowWords;
            const int firstRow = std::max(gy + image.top, 0);
            const int endRow = std::min(gy + image.top + static_cast<int>(image.bits.size()) / words, surfaceH);
            if (firstRow < endRow) {
                // The dots reaching past the glyph's last word are on the page.
                WriteShiftedRows(
                    data + static_cast<std::size_t>(firstRow) * stride + static_cast<std::size_t>(bx / 32) * 4, stride,
                    image.bits.data() + static_cast<std::size_t>(firstRow - gy - image.top) * words, words,
                    endRow - firstRow, shift, pixel != 0);
                left = std::min(left, bx), right = std::max(right, bx + image.width);
                top = std::min(top, firstRow), bottom = std::max(bottom, endRow);
            }
            continue;
        }
        for (const DotSpan& s : image.spans) {
            const int y = gy + s.row;
            const int x0 = std::max(gx + s.left, 0), x1 = std::min(gx + s.right, surfaceW);
            if (y < 0 || y >= surfaceH || x0 >= x1) continue;
            unsigned char* row = data + static_cast<std::size_t>(y) * stride;
            if (format == CAIRO_FORMAT_A1) {
                WriteDots(reinterpret_cast<std::uint32_t*>(row), static_cast<unsigned>(x0), static_cast<unsigned>(x1),
                          pixel != 0);
            } else if (format == CAIRO_FORMAT_A8) {
                std::memset(row + x0, pixel != 0 ? 0xFF : 0, x1 - x0);
            } else {
                std::fill_n(reinterpret_cast<std::uint32_t*>(row) + x0, x1 - x0, pixel);
            }
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    noteDirect(left, top, right, bottom);
    return true;
}

bool CairoDeviceContext::paintText(const TextRun& run) {
    ResolvedFont& font = resolve(*run.font);
    const int escapement = run.font->logFont().lfEscapement;
    if (!run.opaque && escapement % 900 == 0 && writableDirectly() &&
        paintGlyphSpans(run, font, ((escapement % 3600 + 3600) % 3600) / 900))
        return true;
    beforeCairo();
    cairo_save(cr_);
    cairo_translate(cr_, run.reference.x, run.reference.y);
    cairo_rotate(cr_, -escapement * M_PI / 1800.0);  // escapement turns counter-clockwise
    if (run.opaque) {
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        setSource(run.bkColour);
        cairo_rectangle(cr_, run.alongOffset, run.baselineOffset - run.metrics.ascent, run.advance,
                        run.metrics.ascent + run.metrics.descent);
        cairo_fill(cr_);
    }
    // Glyph masks composite fastest with OVER; light text on a dot surface clears dots.
    const bool clears = alphaOnly() && !IsDark(run.colour);
    cairo_set_operator(cr_, clears ? CAIRO_OPERATOR_DEST_OUT : CAIRO_OPERATOR_OVER);
    if (clears)
        cairo_set_source_rgba(cr_, 0, 0, 0, 1);
    else
        setSource(run.colour);

    const bool quarterTurn = escapement % 900 == 0;
    const bool basicPlane =
        std::none_of(run.text.begin(), run.text.end(), [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
    if (quarterTurn && basicPlane) {
        cairo_set_scaled_font(cr_, scaledFor(font, escapement));
        glyphRun_.clear();
        double x = run.alongOffset;
        for (char16_t ch : run.text) {
            const Glyph& g = glyph(font, ch);
            glyphRun_.push_back(cairo_glyph_t{g.index, x, static_cast<double>(run.baselineOffset)});
            x += g.advance;
        }
        cairo_show_glyphs(cr_, glyphRun_.data(), static_cast<int>(glyphRun_.size()));
    } else {
        cairo_set_font_face(cr_, font.face);
        cairo_set_font_size(cr_, font.em);
        cairo_set_font_options(cr_, options_);
        cairo_move_to(cr_, run.alongOffset, run.baselineOffset);
        utf8_ = platform::text::toUtf8(run.text);
        cairo_show_text(cr_, utf8_.c_str());
    }
    cairo_restore(cr_);
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

namespace {

// The path of the ellipse inside the rectangle of w x h at (left, top), inset for an outline.
void EllipsePath(cairo_t* cr, double left, double top, double w, double h, double inset) {
    cairo_save(cr);
    cairo_translate(cr, left + w / 2, top + h / 2);
    cairo_scale(cr, std::max(w / 2 - inset, 0.0), std::max(h / 2 - inset, 0.0));
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

constexpr std::size_t kEllipseCacheLimit = 16;

}  // namespace

const CairoDeviceContext::EllipseShape& CairoDeviceContext::ellipseShape(int width, int height, bool filled,
                                                                         int penWidth) {
    for (const EllipseShape& e : ellipses_)
        if (e.width == width && e.height == height && e.filled == filled && e.penWidth == penWidth) return e;
    if (ellipses_.size() >= kEllipseCacheLimit) ellipses_.erase(ellipses_.begin());
    EllipseShape shape;
    shape.width = width, shape.height = height, shape.filled = filled, shape.penWidth = penWidth;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(scratch);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    auto spansOf = [&](DotSpans& spans) {
        AppendScratchSpans(scratch, 0, 0, spans);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
    };
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    if (filled) {
        EllipsePath(cr, 0, 0, width, height, 0);
        cairo_fill(cr);
        spansOf(shape.fill);
    }
    if (penWidth >= 0) {
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        EllipsePath(cr, 0, 0, width, height, penWidth / 2.0);
        cairo_set_line_width(cr, penWidth);
        cairo_stroke(cr);
        spansOf(shape.outline);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    ellipses_.push_back(std::move(shape));
    return ellipses_.back();
}

void CairoDeviceContext::paintSpans(const DotSpans& spans, int left, int top, std::uint32_t pixel) {
    unsigned char* data = cairo_image_surface_get_data(surface_);
    for (const DotSpan& s : spans) {
        const long long y = static_cast<long long>(top) + s.row;
        if (y < 0 || y >= height_) continue;
        const long long x0 = std::max<long long>(static_cast<long long>(left) + s.left, 0);
        const long long x1 = std::min<long long>(static_cast<long long>(left) + s.right, width_);
        if (x0 >= x1) continue;
        writeRect(data, static_cast<int>(x0), static_cast<int>(y), static_cast<int>(x1), static_cast<int>(y) + 1,
                  pixel);
    }
}

bool CairoDeviceContext::ellipse(const RECT& r, const Brush* brush, const Pen* pen) {
    const double w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return true;
    // Drawn by Cairo once a size, then from the kept spans: a symbol's rings cost more through Cairo than
    // all its modules.
    constexpr double kLargestKept = 1024;
    const bool outlineInside = pen == nullptr || (pen->width() >= 0 && 2.0 * pen->width() <= std::min(w, h));
    if (writableDirectly() && w <= kLargestKept && h <= kLargestKept && outlineInside) {
        const EllipseShape& shape = ellipseShape(static_cast<int>(w), static_cast<int>(h), brush != nullptr,
                                                 pen != nullptr ? pen->width() : -1);
        beginDirect();
        if (brush != nullptr) paintSpans(shape.fill, r.left, r.top, sourcePixel(brush->colour()));
        if (pen != nullptr) paintSpans(shape.outline, r.left, r.top, sourcePixel(pen->colour()));
        noteDirect(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width_), std::min(r.bottom, height_));
        return true;
    }
    beforeCairo();
    if (brush != nullptr) {
        setSource(brush->colour());
        EllipsePath(cr_, r.left, r.top, w, h, 0);
        cairo_fill(cr_);
    }
    if (pen != nullptr) {
        // The outline lies inside the bounding rectangle, as GDI draws it.
        setSource(pen->colour());
        EllipsePath(cr_, r.left, r.top, w, h, pen->width() / 2.0);
        cairo_set_line_width(cr_, pen->width());
        cairo_stroke(cr_);
    }
    return true;
}

bool CairoDeviceContext::stretchDirect(const RECT& dst, const Bitmap& source, const RECT& src, COLORREF zero,
                                       COLORREF one) {
    if (!writableDirectly()) return false;
    const long long dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    const long long sw = src.right - src.left, sh = src.bottom - src.top;
    const int left = std::max(dst.left, 0), right = std::min(dst.right, width());
    const int top = std::max(dst.top, 0), bottom = std::min(dst.bottom, height());
    if (left >= right || top >= bottom) return true;
    // Each destination pixel takes the source pixel under its centre: source column s covers the
    // destination columns from firstColumn(s) to firstColumn(s + 1).
    // Worked out once a call: the divisions cost more than the rest of a row.
    stretchColumns_.resize(static_cast<std::size_t>(sw) + 1);
    for (long long s = 0; s <= sw; ++s) {
        const long long n = 2 * dw * s - sw, d = 2 * sw;
        stretchColumns_[static_cast<std::size_t>(s)] = dst.left + (n >= 0 ? (n + d - 1) / d : -(-n / d));
    }
    auto firstColumn = [&](long long s) { return stretchColumns_[static_cast<std::size_t>(s - src.left)]; };
    auto sourceRow = [&](int y) { return src.top + static_cast<int>(((y - dst.top) * 2LL + 1) * sh / (2 * dh)); };
    const std::uint8_t* bits = source.bits().data();
    const std::size_t stride = static_cast<std::size_t>(source.stride());
    // A one-bit page's words: the first and the last one of the stretch are partly its own.
    const bool oneBit = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_A1;
    const int firstWord = left / 32, words = (right - 1) / 32 - firstWord + 1;
    // A whole factor along the row, unclipped, from a whole source byte: its rows are made from a table.
    const int tableFactor = oneBit && sw > 0 && dw % sw == 0 && dw / sw <= kMaxTableStretch && dst.left >= 0 &&
                                    dst.right <= width() && src.left % 8 == 0
                                ? static_cast<int>(dw / sw)
                                : 0;
    const std::uint8_t darkSet = IsDark(one) ? 0xFF : 0, darkClear = IsDark(zero) ? 0xFF : 0;
    for (int y = top; y < bottom;) {
        const int sy = sourceRow(y);
        // The rows that take this source row, or one of the same pixels, are filled together.
        int end = y + 1;
        for (int next; end < bottom && ((next = sourceRow(end)) == sy ||
                                        std::memcmp(bits + next * stride, bits + sy * stride, stride) == 0);)
            ++end;
        // Runs of equal source pixels, and the columns they cover on the page.
        auto forEachRun = [&](auto&& f) {
            for (int sx = src.left; sx < src.right;) {
                const bool bit = source.pixel(sx, sy);
                int run = sx + 1;
                while (run < src.right && source.pixel(run, sy) == bit) ++run;
                const long long x0 = std::max<long long>(firstColumn(sx), left);
                const long long x1 = std::min<long long>(firstColumn(run), right);
                if (x0 < x1) f(static_cast<int>(x0), static_cast<int>(x1), bit);
                sx = run;
            }
        };
        if (oneBit) {
            // The printer's page: the block's row made once as the page's words, then written into each row.
            stretchRow_.assign(static_cast<std::size_t>(words), 0);
            if (tableFactor != 0) {
                StretchRowByTable(bits + sy * stride + src.left / 8, sw, tableFactor, left % 32, darkSet, darkClear,
                                  stretchRow_.data());
            } else {
                forEachRun([&](int x0, int x1, bool bit) {
                    if (IsDark(bit ? one : zero))
                        WriteDots(stretchRow_.data(), static_cast<unsigned>(x0 - 32 * firstWord),
                                  static_cast<unsigned>(x1 - 32 * firstWord), true);
                });
            }
            beginDirect();
            unsigned char* data = cairo_image_surface_get_data(surface_);
            const int pageStride = cairo_image_surface_get_stride(surface_);
            for (int row = y; row < end; ++row)
                ReplaceDots(reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(row) * pageStride),
                            stretchRow_.data(), static_cast<unsigned>(left), static_cast<unsigned>(right));
            noteDirect(left, y, right, end);
        } else {
            forEachRun([&](int x0, int x1, bool bit) { fillDirect(RECT{x0, y, x1, end}, bit ? one : zero); });
        }
        y = end;
    }
    return true;
}

bool CairoDeviceContext::stretchBitmap(const RECT& dst, const Bitmap& source, const RECT& src, COLORREF zero,
                                       COLORREF one) {
    if (stretchDirect(dst, source, src, zero, one)) return true;
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    const std::uint32_t zeroPixel = sourcePixel(zero), onePixel = sourcePixel(one);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < sh; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < sw; ++x) row[x] = source.pixel(src.left + x, src.top + y) ? onePixel : zeroPixel;
    }
    cairo_surface_mark_dirty(image);
    beforeCairo();
    cairo_save(cr_);
    cairo_translate(cr_, dst.left, dst.top);
    cairo_scale(cr_, static_cast<double>(dst.right - dst.left) / sw, static_cast<double>(dst.bottom - dst.top) / sh);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr_, 0, 0, sw, sh);
    cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(image);
    return true;
}

bool CairoDeviceContext::writePng(const std::string& path) const {
    flush();
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

COLORREF CairoDeviceContext::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return RGB(255, 255, 255);
    beginDirect();  // the pixels are read directly
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* row = data + static_cast<std::size_t>(y) * stride;
    switch (cairo_image_surface_get_format(surface_)) {
        case CAIRO_FORMAT_A1: {
            const std::uint32_t word = reinterpret_cast<const std::uint32_t*>(row)[x / 32];
            const bool set = (word >> (x % 32)) & 1;  // little-endian bit order
            return set ? RGB(0, 0, 0) : RGB(255, 255, 255);
        }
        case CAIRO_FORMAT_A8:
            return row[x] >= 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
        default: {
            const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
            return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
}

}  // namespace gdi
