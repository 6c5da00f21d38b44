#pragma once
// Shapes and glyphs drawn once by Cairo on an A8 scratch surface and kept as row spans of dots, to be
// written straight into pages afterwards (the device context's and the printing library's).

#include <cairo.h>

#include <vector>

namespace gdi {

// The dots `left` up to `right` (exclusive) of row `row`, relative to the origin of a shape.
struct DotSpan {
    int row, left, right;
};
using DotSpans = std::vector<DotSpan>;

// Glyphs wider or taller than this many dots (the side of the largest page) are not drawn.
constexpr double kLargestGlyphSide = 16384;

// Appends a span for every run of dots at least half covered on the scratch surface, relative to its
// point (originX, originY). A surface in error gives nothing.
void AppendScratchSpans(cairo_surface_t* scratch, int originX, int originY, DotSpans& spans);

// The dots of one glyph of `font` as Cairo composites it without antialiasing, relative to the glyph's
// origin, drawn turned by `quarterTurns` (0 to 3) counter-clockwise: the turn the font was made for
// (its device matrix). Nothing for a glyph without ink or beyond kLargestGlyphSide.
DotSpans GlyphSpans(cairo_scaled_font_t* font, unsigned long glyph, int quarterTurns);

}  // namespace gdi
