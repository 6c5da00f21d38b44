#pragma once
// A memory device context: draws rectangle fills into the monochrome bitmap selected in it, and is the
// source of StretchBlt. Text and ellipses are not drawn on it.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FixedFontModel.h"

namespace gdi {

class MemoryDeviceContext final : public DeviceContext {
public:
    MemoryDeviceContext(int dpiX, int dpiY, Bitmap* initialBitmap);

    bool isMemoryContext() const override { return true; }
    int width() const override { return state().bitmap->width(); }
    int height() const override { return state().bitmap->height(); }

    bool patBlt(const RECT& r, DWORD rop, COLORREF colour) override;
    FontMetrics fontMetrics(const Font& font) override { return fonts_.fontMetrics(font.logFont()); }
    int textAdvance(const Font& font, std::u16string_view text) override {
        return fonts_.textAdvance(font.logFont(), text);
    }
    ABC charAbc(const Font& font, char16_t ch) override { return fonts_.charAbc(font.logFont(), ch); }
    bool paintText(const TextRun&) override { return false; }
    bool ellipse(const RECT&, const Brush*, const Pen*) override { return false; }
    bool stretchBitmap(const RECT&, const Bitmap&, const RECT&, COLORREF, COLORREF) override { return false; }

private:
    FixedFontModel fonts_;
};

}  // namespace gdi
