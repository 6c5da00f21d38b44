#include "platform/gdi/ScratchSpans.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace gdi {

void AppendScratchSpans(cairo_surface_t* scratch, int originX, int originY, DotSpans& spans) {
    cairo_surface_flush(scratch);
    const unsigned char* data = cairo_image_surface_get_data(scratch);
    if (data == nullptr) return;
    const int stride = cairo_image_surface_get_stride(scratch);
    const int width = cairo_image_surface_get_width(scratch), height = cairo_image_surface_get_height(scratch);
    for (int y = 0; y < height; ++y) {
        const unsigned char* coverage = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width;) {
            if (coverage[x] < 128) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < width && coverage[x] >= 128) ++x;
            spans.push_back({y - originY, first - originX, x - originX});
        }
    }
}

DotSpans GlyphSpans(cairo_scaled_font_t* font, unsigned long glyph, int quarterTurns) {
    DotSpans spans;
    cairo_glyph_t drawn{glyph, 0, 0};
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(font, &drawn, 1, &e);
    if (!(e.width > 0 && e.height > 0 && e.width < kLargestGlyphSide && e.height < kLargestGlyphSide)) return spans;
    // The extents are upright; turned, a point (u, v) of the glyph's box lies on the device as the text does.
    auto onDevice = [quarterTurns](double u, double v) -> std::pair<double, double> {
        switch (quarterTurns) {
            case 1:
                return {v, -u};
            case 2:
                return {-u, -v};
            case 3:
                return {-v, u};
            default:
                return {u, v};
        }
    };
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const double u : {e.x_bearing, e.x_bearing + e.width})
        for (const double v : {e.y_bearing, e.y_bearing + e.height}) {
            const auto [x, y] = onDevice(u, v);
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    // Drawn at a whole-dot origin with a margin of two dots all round.
    const int originX = 2 - static_cast<int>(std::floor(minX)), originY = 2 - static_cast<int>(std::floor(minY));
    const int width = static_cast<int>(std::ceil(maxX - minX)) + 5;
    const int height = static_cast<int>(std::ceil(maxY - minY)) + 5;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(scratch);
    cairo_translate(cr, originX, originY);
    cairo_rotate(cr, -quarterTurns * M_PI / 2);
    cairo_set_scaled_font(cr, font);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_show_glyphs(cr, &drawn, 1);
    cairo_destroy(cr);
    AppendScratchSpans(scratch, originX, originY, spans);
    cairo_surface_destroy(scratch);
    return spans;
}

}  // namespace gdi
