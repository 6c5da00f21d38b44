#pragma once
// A device context that paints on a Cairo image surface: rectangles, ellipses and monochrome bitmaps
// with antialiasing off (a thermal head prints whole dots), text through fontconfig and FreeType turned
// by the font's escapement. On an A1 or A8 surface dark colours set dots and light ones clear them.
// Rectangles and quarter-turned text are written straight into the pixels; Cairo is told of them before
// it draws again, and on surface(), writePng() and destruction. Whoever draws on the surface by other
// means while the context lives calls surface() (or flush()) first.

#include <cairo.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ScratchSpans.h"

namespace gdi {

class CairoDeviceContext final : public DeviceContext {
public:
    // A white RGB page of the given size in dots.
    CairoDeviceContext(int width, int height, int dpiX = 300, int dpiY = 300);
    // Paints on the caller's surface, which it keeps a reference to.
    CairoDeviceContext(cairo_surface_t* target, int dpiX, int dpiY);
    ~CairoDeviceContext() override;

    cairo_surface_t* surface() const {
        flush();
        return surface_;
    }
    // Brings Cairo and the pixels in step: pending Cairo drawing done, direct writes announced.
    void flush() const;
    bool writePng(const std::string& path) const;
    // The colour of one dot (black or white on A1 and A8 surfaces); white outside the page.
    COLORREF pixel(int x, int y) const;

    int width() const override;
    int height() const override;
    bool patBlt(const RECT& r, DWORD rop, COLORREF colour) override;
    bool patBltRects(const RECT* rects, std::size_t count, COLORREF colour) override;
    FontMetrics fontMetrics(const Font& font) override;
    int textAdvance(const Font& font, std::u16string_view text) override;
    ABC charAbc(const Font& font, char16_t ch) override;
    SIZE textExtent(const Font& font, std::u16string_view text) override;
    bool paintText(const TextRun& run) override;
    bool ellipse(const RECT& r, const Brush* brush, const Pen* pen) override;
    bool stretchBitmap(const RECT& dst, const Bitmap& source, const RECT& src, COLORREF zero, COLORREF one) override;

private:
    // An ellipse of one size and pen width as Cairo draws it at the origin: the row spans of its fill
    // and of its outline.
    struct EllipseShape {
        int width = 0, height = 0, penWidth = -1;  // -1: no outline
        bool filled = false;
        DotSpans fill, outline;
    };
    struct GlyphImage {
        bool ready = false;
        DotSpans spans;  // relative to the glyph's origin on the device, for one quarter turn
        // The same dots as rows of bits for one-bit pages: rowWords words a row from the box's top left
        // (left, top), the first dot in the least significant bit of the first word.
        int left = 0, top = 0, width = 0, rowWords = 0;
        std::vector<std::uint32_t> bits;
    };
    struct Glyph {
        bool known = false;
        unsigned long index = 0;
        int advance = 0;
        ABC abc;
        std::unique_ptr<GlyphImage[]> images;  // one per quarter turn, made when first drawn
    };
    // One font as resolved for this context: the face, the scaled fonts for measuring (upright) and for
    // each quarter turn, and the metrics of the characters measured so far.
    struct ResolvedFont {
        LOGFONTW key;
        cairo_font_face_t* face = nullptr;
        cairo_scaled_font_t* upright = nullptr;
        cairo_scaled_font_t* turned[4] = {};
        double em = 0;
        FontMetrics metrics;
        Glyph glyphs[256];  // Latin-1; other characters are measured each time
    };

    ResolvedFont& resolve(const Font& font);
    ResolvedFont& resolveDescription(const LOGFONTW& font);
    const Glyph& glyph(ResolvedFont& font, char16_t ch);
    cairo_scaled_font_t* scaledFor(ResolvedFont& font, int escapement);
    void releaseFonts();
    bool alphaOnly() const;
    void setSource(COLORREF colour);
    std::uint32_t sourcePixel(COLORREF colour) const;
    bool fillDirect(const RECT& r, COLORREF colour);
    // Writes a rectangle already clipped to the page, on a surface writableDirectly().
    void writeRect(unsigned char* data, int left, int top, int right, int bottom, std::uint32_t pixel) const;
    // A monochrome bitmap stretched by nearest pixels straight into the surface; false where Cairo draws.
    bool stretchDirect(const RECT& dst, const Bitmap& source, const RECT& src, COLORREF zero, COLORREF one);
    const EllipseShape& ellipseShape(int width, int height, bool filled, int penWidth);
    void paintSpans(const DotSpans& spans, int left, int top, std::uint32_t pixel);
    void beginDirect() const;  // before writing pixels ourselves
    void noteDirect(int left, int top, int right, int bottom);
    void beforeCairo() const;  // before Cairo draws on or reads the surface
    bool writableDirectly() const;
    const GlyphImage& imageOf(ResolvedFont& font, Glyph& glyph, int turn);
    bool paintGlyphSpans(const TextRun& run, ResolvedFont& font, int turn);

    cairo_surface_t* surface_;
    // The surface's shape, asked once: every rectangle drawn needs it.
    cairo_format_t format_;
    int width_, height_, stride_;
    cairo_t* cr_;
    cairo_font_options_t* options_;
    std::vector<std::unique_ptr<ResolvedFont>> fonts_;
    int advanceOf(ResolvedFont& font, std::u16string_view text);
    // The fonts used most recently, by serial: measuring switches between the caller's font and ours.
    struct RecentFont {
        std::uint64_t serial = 0;
        ResolvedFont* font = nullptr;
    };
    RecentFont recent_[4];
    int nextRecent_ = 0;
    int lastRecent_ = 0;
    Glyph otherGlyph_;  // a character outside Latin-1, measured each time
    std::vector<cairo_glyph_t> glyphRun_;
    std::vector<EllipseShape> ellipses_;     // the shapes drawn lately (symbols draw the same few again)
    std::vector<std::uint32_t> stretchRow_;  // one row of a stretch on a one-bit page
    // The dots that the rectangles of one call mark on a one-bit page before they are written: a page row
    // for each band of rows open, and one row (and a word) for short rectangles on the same rows.
    std::vector<std::uint32_t> bandMarks_;
    std::vector<std::uint32_t> rowMarks_;
    std::vector<long long> stretchColumns_;  // the first page column of each source column of a stretch
    std::string utf8_;
    mutable bool cairoDrew_ = true;
    mutable RECT dirty_{0, 0, 0, 0};  // pixels written directly that Cairo has not been told of
};

}  // namespace gdi
