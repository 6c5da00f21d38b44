#pragma once
// A device context that draws nothing and records every painting call with the state it used, for
// tests that check exact coordinates. Its fonts follow FixedFontModel, so text metrics are exact too.

#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FixedFontModel.h"

namespace gdi {

struct RecordedCall {
    enum class Kind { PatBlt, TextOut, Ellipse, StretchBlt };
    Kind kind = Kind::PatBlt;
    RECT rect;                       // PatBlt, Ellipse, StretchBlt destination
    DWORD rop = 0;                   // PatBlt
    COLORREF colour = 0;             // fill colour, text colour, or the colour of 0 bits
    POINT reference;                 // TextOut: the point given (or the current position)
    UINT align = 0;                  // TextOut
    std::u16string text;             // TextOut
    LOGFONTW font;                   // TextOut
    int bkMode = 0;                  // TextOut
    int advance = 0;                 // TextOut: width of the text
    RECT source;                     // StretchBlt
    int bitmapWidth = 0;             // StretchBlt
    int bitmapHeight = 0;            // StretchBlt
    std::vector<std::uint8_t> bits;  // StretchBlt: the source bitmap's rows
};

class RecordingDeviceContext final : public DeviceContext {
public:
    explicit RecordingDeviceContext(int dpiX = 300, int dpiY = 300, int width = 4000, int height = 4000);

    FixedFontModel& fonts() { return fonts_; }
    const std::vector<RecordedCall>& calls() const { return calls_; }
    std::vector<RecordedCall> callsOf(RecordedCall::Kind kind) const;
    void clear() { calls_.clear(); }

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool patBlt(const RECT& r, DWORD rop, COLORREF colour) override;
    FontMetrics fontMetrics(const Font& font) override { return fonts_.fontMetrics(font.logFont()); }
    int textAdvance(const Font& font, std::u16string_view text) override {
        return fonts_.textAdvance(font.logFont(), text);
    }
    ABC charAbc(const Font& font, char16_t ch) override { return fonts_.charAbc(font.logFont(), ch); }
    bool paintText(const TextRun& run) override;
    bool ellipse(const RECT& r, const Brush* brush, const Pen* pen) override;
    bool stretchBitmap(const RECT& dst, const Bitmap& source, const RECT& src, COLORREF zero, COLORREF one) override;

private:
    int width_;
    int height_;
    FixedFontModel fonts_;
    std::vector<RecordedCall> calls_;
};

}  // namespace gdi
