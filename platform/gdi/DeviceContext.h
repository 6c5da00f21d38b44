#pragma once
// The device context behind an HDC: the state that GDI keeps per context (selected objects, colours,
// alignment, background mode, saved states) and the painting primitives a backend provides.
// A device context is used by one thread at a time.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

namespace gdi {

struct DcState {
    Brush* brush = nullptr;
    Pen* pen = nullptr;
    Font* font = nullptr;
    Bitmap* bitmap = nullptr;  // memory device contexts only
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    POINT position;
};

// What a caller can observe of a context and of the object table; two snapshots taken around a call
// show whether it left the context as it found it and deleted what it made.
struct DcSnapshot {
    DcState state;
    int saveDepth = 0;
    std::size_t liveObjects = 0;
    std::size_t liveMemoryContexts = 0;
    std::size_t misuses = 0;
};

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
};

// One TextOut, resolved: the reference point, the offset of the baseline start from it in the text's
// own frame (x along the text, y down), and the escapement.
struct TextRun {
    POINT reference;
    int alongOffset = 0;
    int baselineOffset = 0;
    UINT align = 0;
    const Font* font = nullptr;
    std::u16string_view text;
    int advance = 0;
    FontMetrics metrics;
    COLORREF colour = 0;
    bool opaque = false;
    COLORREF bkColour = 0;
};

class DeviceContext {
public:
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    virtual ~DeviceContext();

    const DcState& state() const { return state_; }
    DcState& state() { return state_; }
    int saveDepth() const { return static_cast<int>(saved_.size()); }
    int save();
    bool restore(int level);
    GdiObject* select(GdiObject* object);  // the previous object of that kind
    DcSnapshot snapshot() const;
    // Human-readable differences between an earlier snapshot and now (empty when none).
    std::vector<std::string> changesSince(const DcSnapshot& before) const;

    virtual int deviceCaps(int index) const;
    int dpiX() const { return dpiX_; }
    int dpiY() const { return dpiY_; }

    // Backend primitives. Rectangles are normalised (left <= right, top <= bottom).
    virtual bool patBlt(const RECT& r, DWORD rop, COLORREF colour) = 0;
    // Fills each rectangle with the colour as a PATCOPY patBlt would: by default one patBlt a rectangle,
    // in order, so that every context sees the same calls; a raster backend writes them all at once.
    virtual bool patBltRects(const RECT* rects, std::size_t count, COLORREF colour);
    virtual FontMetrics fontMetrics(const Font& font) = 0;
    virtual int textAdvance(const Font& font, std::u16string_view text) = 0;
    virtual ABC charAbc(const Font& font, char16_t ch) = 0;
    // Advance and cell height of a text together; backends may do it in one step.
    virtual SIZE textExtent(const Font& font, std::u16string_view text) {
        const FontMetrics m = fontMetrics(font);
        return SIZE{text.empty() ? 0 : textAdvance(font, text), m.ascent + m.descent};
    }
    virtual bool paintText(const TextRun& run) = 0;
    virtual bool ellipse(const RECT& r, const Brush* brush, const Pen* pen) = 0;
    // Copies a monochrome bitmap: 0 bits become `zero`, 1 bits `one` (GDI's text and background colours).
    virtual bool stretchBitmap(const RECT& dst, const Bitmap& source, const RECT& src, COLORREF zero, COLORREF one) = 0;
    // A memory device context draws into the bitmap selected in it.
    virtual bool isMemoryContext() const { return false; }

    virtual int width() const = 0;
    virtual int height() const = 0;

protected:
    DeviceContext(int dpiX, int dpiY);

private:
    static void Hold(const DcState& s);
    static void Release(const DcState& s);

    int dpiX_;
    int dpiY_;
    DcState state_;
    std::vector<DcState> saved_;
};

// The character height of a font in device units: the magnitude of a negative lfHeight, or the default
// of 10 points at the vertical resolution for 0. Positive heights (cells) are resolved by the backend.
int DefaultCharacterHeight(int dpiY);

}  // namespace gdi
