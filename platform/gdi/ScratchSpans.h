#pragma once
// The dots of an A8 scratch surface as row spans: how a shape Cairo drew once is kept and written
// straight into one-bit pages afterwards.

#include <cairo.h>

#include <cstddef>

namespace gdi {

// Appends {row - oy, first - ox, end - ox} for every run of dots at least half covered, relative to
// the point (ox, oy) of the scratch surface. A surface in error gives nothing.
template <typename Spans>
void AppendScratchSpans(cairo_surface_t* scratch, int ox, int oy, Spans& spans) {
    cairo_surface_flush(scratch);
    const unsigned char* data = cairo_image_surface_get_data(scratch);
    if (data == nullptr) return;
    const int stride = cairo_image_surface_get_stride(scratch);
    const int w = cairo_image_surface_get_width(scratch), h = cairo_image_surface_get_height(scratch);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < w;) {
            if (row[x] < 128) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < w && row[x] >= 128) ++x;
            spans.push_back({y - oy, x0 - ox, x - ox});
        }
    }
}

}  // namespace gdi
