/*
 * Derives font metrics by arithmetic on the cell height alone, with per-character overrides looked
 * up in a map. cellHeight feeds both the ascent/descent split and the default advance.
 */
#include "platform/gdi/FixedFontModel.h"

#include <cstdlib>

namespace gdi {

int FixedFontModel::cellHeight(const LOGFONTW& font) const {
    return font.lfHeight == 0 ? DefaultCharacterHeight(dpiY_) : std::abs(font.lfHeight);
}

// With a 42-dot cell and 800 per mille, the ascent is 33 and the descent 9.
FontMetrics FixedFontModel::fontMetrics(const LOGFONTW& font) const {
    const int cell = cellHeight(font);
    const int ascent = cell * ascentPerMille_ / 1000;
    return FontMetrics{ascent, cell - ascent};
}

GlyphMetrics FixedFontModel::glyph(const LOGFONTW& font, char16_t ch) const {
    if (auto it = glyphs_.find(ch); it != glyphs_.end()) return it->second;
    // A character without its own metrics advances cellHeight*advancePerMille/1000, e.g.
    // 42*600/1000 = 25.
    return GlyphMetrics{cellHeight(font) * advancePerMille_ / 1000, 0, 0};
}

int FixedFontModel::textAdvance(const LOGFONTW& font, std::u16string_view text) const {
    int advance = 0;
    for (char16_t ch : text) advance += glyph(font, ch).advance;
    return advance;
}

ABC FixedFontModel::charAbc(const LOGFONTW& font, char16_t ch) const {
    const GlyphMetrics g = glyph(font, ch);
    // The black box width is whatever the bearings leave of the advance, clamped to 0 when they
    // overlap.
    const int b = g.advance - g.a - g.c;
    return ABC{g.a, static_cast<unsigned>(b < 0 ? 0 : b), g.c};
}

}  // namespace gdi
