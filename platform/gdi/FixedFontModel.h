#pragma once
// Font metrics without a font file, for contexts whose numbers must be exact and predictable:
// a font's cell is its height, the ascent a fixed share of it, every character the same advance unless
// given its own metrics.

#include <map>
#include <string_view>

#include "platform/gdi/DeviceContext.h"

namespace gdi {

struct GlyphMetrics {
    int advance = 0;
    int a = 0;  // left bearing (negative: overhangs to the left)
    int c = 0;  // right bearing (negative: overhangs to the right)
};

class FixedFontModel {
public:
    FixedFontModel(int dpiY, int advancePerMille = 600, int ascentPerMille = 800)
        : dpiY_(dpiY), advancePerMille_(advancePerMille), ascentPerMille_(ascentPerMille) {}

    // Metrics of one character whatever the font; the others follow the per-mille rule.
    void setGlyph(char16_t ch, GlyphMetrics metrics) { glyphs_[ch] = metrics; }

    int cellHeight(const LOGFONTW& font) const;
    FontMetrics fontMetrics(const LOGFONTW& font) const;
    int textAdvance(const LOGFONTW& font, std::u16string_view text) const;
    ABC charAbc(const LOGFONTW& font, char16_t ch) const;

private:
    GlyphMetrics glyph(const LOGFONTW& font, char16_t ch) const;

    int dpiY_;
    int advancePerMille_;
    int ascentPerMille_;
    std::map<char16_t, GlyphMetrics> glyphs_;
};

}  // namespace gdi
