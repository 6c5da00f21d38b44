#include "platform/printing/TextEngine.h"

#include "platform/printing/OneBitPage.h"
#include "platform/text/Utf8.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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
    releaseGlyphs();
    g_object_unref(layout_);
    g_object_unref(context_);
}

namespace {

// The first beginning of a long text that is laid out on its own, in bytes.
constexpr std::size_t kFirstPart = 4096;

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
        PangoLayout* l = layoutPart(platform::text::utf8Beginning(utf8, part), style, wrapWidth);
        if (whole) return l;
        const TextExtent e = extent(l);
        if (e.width > width || e.height > height) return l;
    }
}

PangoLayout* TextEngine::layoutPart(std::string_view utf8, const TextStyle& style, int wrapWidth) {
    std::string stacked;
    if (style.vertical) {
        const std::wstring text = toWide(utf8);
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

int TextEngine::linesWithin(PangoLayout* layout, int height) {
    const int top = extent(layout).y;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int lines = 0;
    do {
        PangoRectangle ink;
        pango_layout_iter_get_line_extents(iter, &ink, nullptr);
        pango_extents_to_pixels(&ink, nullptr);
        if (ink.height > 0 && ink.y + ink.height - top > height) break;
        ++lines;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

int TextEngine::lineCount(PangoLayout* layout) {
    return pango_layout_get_line_count(layout);
}

void TextEngine::show(cairo_t* cr, PangoLayout* layout, int lines) {
    if (lines <= 0) return;
    const TextExtent e = extent(layout);
    cairo_rel_move_to(cr, -e.x, -e.y);
    pango_cairo_update_context(cr, context_);
    pango_layout_context_changed(layout);
    if (showDirect(cr, layout, lines)) return;
    if (lines >= lineCount(layout))
        pango_cairo_show_layout(cr, layout);
    else
        showLines(cr, layout, lines);
}

void TextEngine::showLines(cairo_t* cr, PangoLayout* layout, int lines) {
    double originX, originY;
    cairo_get_current_point(cr, &originX, &originY);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int i = 0; i < lines; ++i) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        cairo_move_to(cr, originX + static_cast<double>(logical.x) / PANGO_SCALE,
                      originY + static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE);
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
        if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
}

void TextEngine::releaseGlyphs() {
    for (auto& [font, glyphs] : glyphCache_) cairo_scaled_font_destroy(glyphs.font);
    glyphCache_.clear();
}

namespace {

constexpr std::size_t kGlyphFontLimit = 64;  // fitted texts come in many sizes

}  // namespace

const gdi::DotSpans& TextEngine::spansOf(cairo_scaled_font_t* font, std::uint32_t glyph) {
    auto found = glyphCache_.find(font);
    if (found == glyphCache_.end()) {
        found = glyphCache_.emplace(font, FontGlyphs{cairo_scaled_font_reference(font), {}}).first;
    }
    auto [at, made] = found->second.glyphs.try_emplace(glyph);
    if (made) at->second = gdi::GlyphSpans(font, glyph, 0);
    return at->second;
}

bool TextEngine::showDirect(cairo_t* cr, PangoLayout* layout, int lines) {
    if (!cairo_has_current_point(cr)) return false;
    // Emptied before a layout, never within one: the glyphs placed refer to it.
    if (glyphCache_.size() >= kGlyphFontLimit) releaseGlyphs();
    OneBitPage page(cr);
    if (!page.ready()) return false;
    // Underlines and other attributes are Pango's to draw.
    if (PangoAttrList* attrs = pango_layout_get_attributes(layout)) {
        GSList* list = pango_attr_list_get_attributes(attrs);
        const bool any = list != nullptr;
        g_slist_free_full(list, reinterpret_cast<GDestroyNotify>(pango_attribute_destroy));
        if (any) return false;
    }
    // Where Pango's renderer puts each glyph, in page dots; all of them found before any dot is set.
    struct Placed {
        const gdi::DotSpans* spans;
        long long x, y;
    };
    std::vector<Placed> placed;
    double currentX, currentY;
    cairo_get_current_point(cr, &currentX, &currentY);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    bool drawable = true;
    int shown = 0;
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const int baseline = pango_layout_iter_get_baseline(iter);
        int along = 0;
        for (GSList* l = line->runs; drawable && l != nullptr; l = l->next) {
            const auto* run = static_cast<const PangoGlyphItem*>(l->data);
            cairo_scaled_font_t* font =
                pango_cairo_font_get_scaled_font(reinterpret_cast<PangoCairoFont*>(run->item->analysis.font));
            drawable = run->y_offset == 0 && run->start_x_offset == 0 && run->end_x_offset == 0 && font != nullptr &&
                       cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS;
            const double baseX = currentX + static_cast<double>(logical.x + along) / PANGO_SCALE;
            const double baseY = currentY + static_cast<double>(baseline) / PANGO_SCALE;
            int position = 0;
            for (int i = 0; drawable && i < run->glyphs->num_glyphs; ++i) {
                const PangoGlyphInfo& gi = run->glyphs->glyphs[i];
                drawable = (gi.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0;
                if (drawable && gi.glyph != PANGO_GLYPH_EMPTY) {
                    const double x = baseX + static_cast<double>(position + gi.geometry.x_offset) / PANGO_SCALE;
                    const double y = gi.geometry.y_offset == 0
                                         ? baseY
                                         : baseY + static_cast<double>(gi.geometry.y_offset) / PANGO_SCALE;
                    Placed p{nullptr, 0, 0};
                    drawable = page.toPage(x, y, p.x, p.y);
                    p.spans = &spansOf(font, gi.glyph);
                    placed.push_back(p);
                }
                position += gi.geometry.width;
            }
            along += pango_glyph_string_get_width(run->glyphs);
        }
    } while (drawable && ++shown < lines && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    if (!drawable) return false;
    page.begin();
    for (const Placed& p : placed)
        for (const gdi::DotSpan& s : *p.spans) page.inkSpan(p.y + s.row, p.x + s.left, p.x + s.right);
    page.end();
    return true;
}

}  // namespace printing
