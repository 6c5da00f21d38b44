#include "platform/printing/TextEngine.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace printing {

TextEngine::TextEngine() {
    context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    // Unhinted metrics keep a text's size proportional to its font size, which fitting relies on.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    layout_ = pango_layout_new(context_);
}

TextEngine::~TextEngine() {
    g_object_unref(layout_);
    g_object_unref(context_);
}

namespace {

// The first beginning of a long text that is laid out on its own, in bytes.
constexpr std::size_t kFirstPart = 4096;

// The text's first `bytes` bytes, shortened to the last whole character.
std::string_view beginning(std::string_view utf8, std::size_t bytes) {
    if (bytes >= utf8.size()) return utf8;
    while (bytes > 0 && (static_cast<unsigned char>(utf8[bytes]) & 0xC0) == 0x80) --bytes;
    return utf8.substr(0, bytes);
}

}  // namespace

PangoLayout* TextEngine::layout(std::string_view utf8, const TextStyle& style, int wrapWidth) {
    return layoutPart(utf8, style, wrapWidth);
}

PangoLayout* TextEngine::layout(const std::wstring& text, const TextStyle& style, int wrapWidth) {
    return layoutPart(toUtf8(text), style, wrapWidth);
}

PangoLayout* TextEngine::layoutWithin(std::string_view utf8, const TextStyle& style, int wrapWidth, int width,
                                      int height, bool& whole) {
    for (std::size_t part = kFirstPart;; part *= 2) {
        whole = part >= utf8.size();
        PangoLayout* l = layoutPart(beginning(utf8, part), style, wrapWidth);
        if (whole) return l;
        const TextExtent e = extent(l);
        if (e.width > width || e.height > height) return l;
    }
}

PangoLayout* TextEngine::layoutPart(std::string_view utf8, const TextStyle& style, int wrapWidth) {
    std::string stacked;
    if (style.vertical) {
        const std::wstring text = fromUtf8(utf8);
        std::wstring shown;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i > 0 && text[i] != L'\n' && text[i - 1] != L'\n') shown += L'\n';
            shown += text[i];
        }
        stacked = toUtf8(shown);
        utf8 = stacked;
    }
    pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));

    PangoFontDescription* font = pango_font_description_new();
    const std::string family = toUtf8(style.fontName.empty() ? std::wstring(L"Sans") : style.fontName);
    pango_font_description_set_family(font, family.c_str());
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // A size that is not a number, or beyond the largest page, would leave Pango's whole-number units.
    const double size = std::isnan(style.sizePx) ? 1.0 : std::clamp(style.sizePx, 1.0, kMaxPixels);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout_, font);
    pango_font_description_free(font);

    PangoAttrList* attrs = pango_attr_list_new();
    if (style.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout_, attrs);
    pango_attr_list_unref(attrs);

    const int wrap = std::min(wrapWidth, static_cast<int>(kMaxPixels));
    pango_layout_set_width(layout_, wrap > 0 ? wrap * PANGO_SCALE : -1);
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout_, style.align == 2   ? PANGO_ALIGN_RIGHT
                                        : style.align == 1 ? PANGO_ALIGN_CENTER
                                                           : PANGO_ALIGN_LEFT);
    return layout_;
}

TextExtent TextEngine::extent(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return {logical.x, logical.y, logical.width, logical.height};
}

double TextEngine::fitSize(const std::wstring& text, const TextStyle& style, int boxWidth, int boxHeight) {
    return fitSize(std::string_view(toUtf8(text)), style, boxWidth, boxHeight);
}

double TextEngine::fitSize(std::string_view text, TextStyle style, int boxWidth, int boxHeight) {
    if (boxWidth <= 0 || boxHeight <= 0) return 1;
    auto fits = [&](double size) {
        style.sizePx = size;
        bool whole = false;
        const TextExtent e = extent(layoutWithin(text, style, 0, boxWidth, boxHeight, whole));
        return whole && e.width <= boxWidth && e.height <= boxHeight;
    };
    // A text that does not fit even at the smallest size is settled at once.
    if (text.size() > kFirstPart && !fits(1)) return 1;
    // The text's extent grows with its size: bisect between a size that fits and one that doesn't.
    double low = 1, high = std::clamp(boxHeight * 1.5, 2.0, kMaxPixels);
    for (int i = 0; i < 18 && high - low > 0.25; ++i) {
        const double size = (low + high) / 2;
        if (fits(size))
            low = size;
        else
            high = size;
    }
    return low;
}

void TextEngine::show(cairo_t* cr, PangoLayout* layout) {
    const TextExtent e = extent(layout);
    cairo_rel_move_to(cr, -e.x, -e.y);
    pango_cairo_update_context(cr, context_);
    pango_layout_context_changed(layout);
    pango_cairo_show_layout(cr, layout);
}

}  // namespace printing
