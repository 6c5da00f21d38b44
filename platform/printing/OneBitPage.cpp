#include "platform/printing/OneBitPage.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/gdi/OneBitRows.h"

namespace printing {

namespace {

constexpr double kExact = 1e9;  // positions far inside what a double holds exactly in 1/1024 dots

bool whole(double v) {
    return v == std::floor(v) && std::abs(v) < kExact;
}

}  // namespace

OneBitPage::OneBitPage(cairo_t* cr) {
    // Cairo's one-bit rows hold the first dot in the lowest bit only on little-endian hosts.
    if constexpr (std::endian::native != std::endian::little) return;
    cairo_surface_t* page = cairo_get_target(cr);
    if (cairo_get_group_target(cr) != page || cairo_surface_get_type(page) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(page) != CAIRO_FORMAT_A1 || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return;
    double red, green, blue, alpha;
    if (cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha) != CAIRO_STATUS_SUCCESS ||
        alpha != 1.0)
        return;
    double offsetX, offsetY;
    cairo_surface_get_device_offset(page, &offsetX, &offsetY);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || offsetX != 0 || offsetY != 0 || !whole(m.x0) ||
        !whole(m.y0))
        return;
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    bool usable = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; usable && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        const double x0 = r.x + m.x0, y0 = r.y + m.y0, x1 = x0 + r.width, y1 = y0 + r.height;
        usable = whole(x0) && whole(y0) && whole(x1) && whole(y1);
        if (usable)
            clip_.push_back(Box{static_cast<long long>(x0), static_cast<long long>(y0), static_cast<long long>(x1),
                                static_cast<long long>(y1)});
    }
    cairo_rectangle_list_destroy(list);
    if (!usable) return;
    page_ = page;
    shiftX_ = m.x0;
    shiftY_ = m.y0;
    width_ = cairo_image_surface_get_width(page);
    height_ = cairo_image_surface_get_height(page);
}

bool OneBitPage::toPage(double x, double y, long long& px, long long& py) const {
    // Cairo rounds a glyph's or a mask's device position with halves going up.
    const double dx = x + shiftX_, dy = y + shiftY_;
    if (!(std::abs(dx) < kExact && std::abs(dy) < kExact)) return false;
    px = static_cast<long long>(std::floor(dx + 0.5));
    py = static_cast<long long>(std::floor(dy + 0.5));
    return true;
}

bool OneBitPage::unclipped() const {
    return std::any_of(clip_.begin(), clip_.end(),
                       [&](const Box& b) { return b.x0 <= 0 && b.y0 <= 0 && b.x1 >= width_ && b.y1 >= height_; });
}

void OneBitPage::begin() {
    cairo_surface_flush(page_);
    dots_ = cairo_image_surface_get_data(page_);
    stride_ = cairo_image_surface_get_stride(page_);
    left_ = width_, top_ = height_, right_ = 0, bottom_ = 0;
}

void OneBitPage::end() {
    if (left_ < right_ && top_ < bottom_)
        cairo_surface_mark_dirty_rectangle(page_, static_cast<int>(left_), static_cast<int>(top_),
                                           static_cast<int>(right_ - left_), static_cast<int>(bottom_ - top_));
}

std::uint32_t* OneBitPage::row(long long y) const {
    return reinterpret_cast<std::uint32_t*>(dots_ + static_cast<std::size_t>(y) * stride_);
}

void OneBitPage::noteInk(long long y, long long x0, long long x1) {
    left_ = std::min(left_, x0), right_ = std::max(right_, x1);
    top_ = std::min(top_, y), bottom_ = std::max(bottom_, y + 1);
}

void OneBitPage::inkSpan(long long y, long long from, long long to) {
    for (const Box& b : clip_) {
        const long long x0 = std::max({from, b.x0, 0LL}), x1 = std::min({to, b.x1, width_});
        if (y < std::max(b.y0, 0LL) || y >= std::min(b.y1, height_) || x0 >= x1) continue;
        gdi::WriteDots(row(y), static_cast<unsigned>(x0), static_cast<unsigned>(x1), true);
        noteInk(y, x0, x1);
    }
}

void OneBitPage::orRow(long long y, long long at, const std::uint32_t* source, int count) {
    if (y < 0 || y >= height_) return;
    // The source's dots that fall on the page.
    const long long first = std::max<long long>(0, -at), last = std::min<long long>(count, width_ - at);
    gdi::OrDots(row(y), at, source, first, last);
    if (first < last) noteInk(y, at + first, at + last);
}

}  // namespace printing
