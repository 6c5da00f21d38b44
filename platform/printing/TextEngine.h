#pragma once
// Text layout for labels: Pango over fontconfig, sizes in device pixels, no antialiasing (a thermal
// head prints dots). One engine per drawing interface; not for use from several threads.

#include "platform/text/Conversions.h"
#include "platform/gdi/ScratchSpans.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

typedef struct _cairo cairo_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace printing {

using platform::text::toUtf8;
using platform::text::toWide;

struct TextStyle {
    std::wstring fontName;
    double sizePx = 12;
    bool bold = false, italic = false, underline = false;
    int align = 0;  // 0 left, 1 centre, 2 right: of the lines among themselves
    bool vertical = false;
};

// The logical extent of a layout; x and y are where it starts within the layout (aligned or
// wrapped lines need not start at 0).
struct TextExtent {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class TextEngine {
public:
    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // The largest text size and wrap width laid out, in pixels: the side of the largest page.
    static constexpr double kMaxPixels = 16384;

    // Lays the text out; wrapWidth > 0 breaks lines at that many pixels. The layout is the
    // engine's own and stays valid until the next call.
    PangoLayout* layout(std::string_view utf8, const TextStyle& style, int wrapWidth = 0);
    PangoLayout* layout(const std::wstring& text, const TextStyle& style, int wrapWidth = 0);
    // Lays out no more of the text than can show in a box of width x height pixels: beginnings of
    // it, each twice as long as the one before, until one reaches beyond the box; `whole` tells
    // whether the layout holds all of the text. What a beginning shows, the whole text shows too.
    PangoLayout* layoutWithin(std::string_view utf8, const TextStyle& style, int wrapWidth, int width, int height,
                              bool& whole);
    static TextExtent extent(PangoLayout* layout);
    // The largest size in pixels at which the text fits into the box (at least 1).
    double fitSize(std::string_view utf8, TextStyle style, int boxWidth, int boxHeight);
    double fitSize(const std::wstring& text, const TextStyle& style, int boxWidth, int boxHeight);
    // How many of the layout's first lines have all their ink within `height` pixels of its logical
    // top: the whole lines a box of that height shows (lines without ink never stop the count).
    static int linesWithin(PangoLayout* layout, int height);
    static int lineCount(PangoLayout* layout);
    // Draws the layout's first `lines` lines so that its logical extent's top-left corner lies at the
    // current point.
    void show(cairo_t* cr, PangoLayout* layout, int lines = INT_MAX);

private:
    // The dots of each glyph drawn so far, relative to its origin, as Cairo composites it unturned.
    struct FontGlyphs {
        cairo_scaled_font_t* font = nullptr;  // held, so that its address is not taken by another
        std::unordered_map<std::uint32_t, gdi::DotSpans> glyphs;
    };

    PangoLayout* layoutPart(std::string_view utf8, const TextStyle& style, int wrapWidth);
    // Ink text on a one-bit page that is only moved by whole dots: each glyph's dots ORed straight
    // into the page where Cairo would composite its mask. False (and nothing drawn) for anything
    // else, which Pango draws.
    bool showDirect(cairo_t* cr, PangoLayout* layout, int lines);
    // Pango's drawing of the first `lines` lines, each at its own place in the layout.
    static void showLines(cairo_t* cr, PangoLayout* layout, int lines);
    const gdi::DotSpans& spansOf(cairo_scaled_font_t* font, std::uint32_t glyph);
    void releaseGlyphs();

    std::unordered_map<cairo_scaled_font_t*, FontGlyphs> glyphCache_;

    PangoContext* context_;
    PangoLayout* layout_;
};

}  // namespace printing
