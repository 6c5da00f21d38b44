/*
 * Implements the GDI-style free functions on top of DeviceContext. Stock objects sit in one heap
 * block that is never freed. Created objects go into the object table, and memory contexts into a
 * mutex-guarded set, so DeleteObject and DeleteDC can refuse handles they did not hand out and
 * count the attempt as a misuse. Drawing calls turn the context state (brush, pen, colours,
 * alignment) into normalised rectangles and text runs for the backend primitives.
 */
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <new>
#include <unordered_set>
#include <utility>

#include "platform/gdi/MemoryDeviceContext.h"

namespace gdi {

namespace {

LOGFONTW SystemFontDescription() {
    LOGFONTW lf;
    lf.lfWeight = FW_NORMAL;
    const char16_t face[] = u"DejaVu Sans";
    // The copy includes the array's terminating zero.
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    return lf;
}

// Stock objects live for the whole process and are never deleted.
struct StockObjects {
    Brush white{RGB(255, 255, 255), false, true};
    Brush black{RGB(0, 0, 0), false, true};
    Brush hollow{RGB(0, 0, 0), true, true};
    Pen whitePen{PS_SOLID, 1, RGB(255, 255, 255), true};
    Pen blackPen{PS_SOLID, 1, RGB(0, 0, 0), true};
    Pen nullPen{PS_NULL, 1, RGB(0, 0, 0), true};
    Font system{SystemFontDescription(), true};
    Bitmap oneByOne{1, 1, nullptr, true};

    bool contains(const void* p) const {
        return p == &white || p == &black || p == &hollow || p == &whitePen || p == &blackPen || p == &nullPen ||
               p == &system || p == &oneByOne;
    }
};

StockObjects& Stock() {
    // The pointer is never deleted, so stock objects are not destroyed even at exit, and contexts
    // that still hold them then keep valid pointers.
    static StockObjects* stock = new StockObjects;
    return *stock;
}

// Stock objects are not in the object table, so they are accepted separately.
bool IsValidObject(const GdiObject* object) {
    return object != nullptr && (Stock().contains(object) || IsLiveObject(object));
}

struct MemoryContexts {
    std::mutex lock;
    std::unordered_set<const DeviceContext*> live;
};

MemoryContexts& Memory() {
    static MemoryContexts* contexts = new MemoryContexts;
    return *contexts;
}

template <typename T, typename... Args>
T* MakeObject(Args&&... args) {
    // A failed allocation yields nullptr and registers nothing.
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (object != nullptr) RegisterObject(object);
    return object;
}

// Negative sizes flip the edges, e.g. x=10, width=-4 gives left 6, right 10.
RECT Normalised(int x, int y, int width, int height) {
    RECT r{x, y, x + width, y + height};
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    return r;
}

}  // namespace

int SaveDC(HDC dc) {
    return dc == nullptr ? 0 : dc->save();
}

bool RestoreDC(HDC dc, int level) {
    return dc != nullptr && dc->restore(level);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    // Only the low 24 bits of the colour are stored.
    return MakeObject<Brush>(colour & 0xFFFFFF, false);
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    return MakeObject<Pen>(style, width, colour & 0xFFFFFF);
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    return font == nullptr ? nullptr : MakeObject<Font>(*font);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // Only one-plane, one-bit bitmaps from 1 to 32767 dots a side are made; anything else yields
    // nullptr.
    if (planes != 1 || bitsPerPixel != 1 || width < 1 || height < 1) return nullptr;
    if (width > 32767 || height > 32767) return nullptr;
    return MakeObject<Bitmap>(width, height, bits);
}

HGDIOBJ GetStockObject(int index) {
    StockObjects& s = Stock();
    switch (index) {
        case WHITE_BRUSH:
            return &s.white;
        case BLACK_BRUSH:
            return &s.black;
        case NULL_BRUSH:
            return &s.hollow;
        case WHITE_PEN:
            return &s.whitePen;
        case BLACK_PEN:
            return &s.blackPen;
        case NULL_PEN:
            return &s.nullPen;
        case SYSTEM_FONT:
            return &s.system;
        default:
            return nullptr;
    }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (dc == nullptr) return nullptr;
    if (!IsValidObject(object)) {
        NoteMisuse();
        return nullptr;
    }
    return dc->select(object);
}

bool DeleteObject(HGDIOBJ object) {
    if (object == nullptr) return false;
    if (Stock().contains(object)) return true;  // as in GDI: deleting a stock object does nothing
    // An object the table does not unregister is neither deleted nor given back, and counts as a
    // misuse.
    if (!UnregisterIfUnheld(object)) {
        NoteMisuse();
        return false;
    }
    delete object;
    return true;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    if (dc == nullptr) return CLR_INVALID;
    // std::exchange returns the previous colour, which is the GDI return value.
    return std::exchange(dc->state().textColour, colour & 0xFFFFFF);
}

COLORREF GetTextColor(HDC dc) {
    return dc == nullptr ? CLR_INVALID : dc->state().textColour;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    if (dc == nullptr) return CLR_INVALID;
    return std::exchange(dc->state().bkColour, colour & 0xFFFFFF);
}

COLORREF GetBkColor(HDC dc) {
    return dc == nullptr ? CLR_INVALID : dc->state().bkColour;
}

int SetBkMode(HDC dc, int mode) {
    // Modes other than TRANSPARENT and OPAQUE are refused with 0 and leave the state unchanged.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->state().bkMode, mode);
}

int GetBkMode(HDC dc) {
    return dc == nullptr ? 0 : dc->state().bkMode;
}

UINT SetTextAlign(HDC dc, UINT align) {
    if (dc == nullptr) return GDI_ERROR;
    return std::exchange(dc->state().textAlign, align);
}

UINT GetTextAlign(HDC dc) {
    return dc == nullptr ? GDI_ERROR : dc->state().textAlign;
}

int GetDeviceCaps(HDC dc, int index) {
    return dc == nullptr ? 0 : dc->deviceCaps(index);
}

int GetTextFaceW(HDC dc, int count, char16_t* face) {
    if (dc == nullptr || face == nullptr || count < 1) return 0;
    const char16_t* name = dc->state().font->logFont().lfFaceName;
    int n = 0;
    // Copies at most count-1 characters and always terminates: with count 4 and "DejaVu Sans" the
    // buffer gets "Dej" and the result is 3, not counting the terminator.
    while (n < count - 1 && n < LF_FACESIZE - 1 && name[n] != 0) {
        face[n] = name[n];
        ++n;
    }
    face[n] = 0;
    return n;
}

bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size) {
    if (dc == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) return false;
    *size = dc->textExtent(*dc->state().font, std::u16string_view(text, count));
    return true;
}

bool GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* widths) {
    // widths must have room for last-first+1 entries.
    if (dc == nullptr || widths == nullptr || last < first || last > 0xFFFF) return false;
    const Font& font = *dc->state().font;
    for (UINT c = first; c <= last; ++c) widths[c - first] = dc->charAbc(font, static_cast<char16_t>(c));
    return true;
}

bool TextOutW(HDC dc, int x, int y, const char16_t* text, int count) {
    if (dc == nullptr || count < 0 || (text == nullptr && count > 0)) return false;
    DcState& s = dc->state();
    const Font& font = *s.font;
    TextRun run;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
    // position.
    run.reference = (s.textAlign & TA_UPDATECP) ? s.position : POINT{x, y};
    run.align = s.textAlign;
    run.font = &font;
    run.text = std::u16string_view(text, count);
    run.metrics = dc->fontMetrics(font);
    run.advance = count == 0 ? 0 : dc->textAdvance(font, run.text);
    run.colour = s.textColour;
    run.opaque = s.bkMode == OPAQUE;
    run.bkColour = s.bkColour;
    switch (s.textAlign & TA_HORIZONTAL_MASK) {
        case TA_CENTER:
            // The integer division truncates toward zero: an advance of 101 centred gives -50.
            run.alongOffset = -run.advance / 2;
            break;
        case TA_RIGHT:
            run.alongOffset = -run.advance;
            break;
        default:
            run.alongOffset = 0;
            break;
    }
    switch (s.textAlign & TA_VERTICAL_MASK) {
        case TA_BASELINE:
            run.baselineOffset = 0;
            break;
        case TA_BOTTOM:
            run.baselineOffset = -run.metrics.descent;
            break;
        default:
            // TA_TOP: the baseline lies one ascent below the reference point; TA_BOTTOM puts it
            // one descent above.
            run.baselineOffset = run.metrics.ascent;
            break;
    }
    if (s.textAlign & TA_UPDATECP) {
        // The current position moves past the text along its direction (quarter turns are exact).
        const double angle = font.logFont().lfEscapement * M_PI / 1800.0;
        const int h = s.textAlign & TA_HORIZONTAL_MASK;
        const int move = h == TA_LEFT ? run.advance : h == TA_RIGHT ? -run.advance : 0;
        s.position.x += static_cast<int>(std::lround(move * std::cos(angle)));
        s.position.y -= static_cast<int>(std::lround(move * std::sin(angle)));
    }
    // The position was moved above, but run.reference kept the point taken before the move.
    return dc->paintText(run);
}

bool PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    if (dc == nullptr) return false;
    COLORREF colour;
    switch (rop) {
        case PATCOPY:
            // A hollow brush paints nothing, which still counts as success. Raster operations
            // other than these three are refused.
            if (dc->state().brush->hollow()) return true;
            colour = dc->state().brush->colour();
            break;
        case WHITENESS:
            colour = RGB(255, 255, 255);
            break;
        case BLACKNESS:
            colour = RGB(0, 0, 0);
            break;
        default:
            return false;
    }
    return dc->patBlt(Normalised(x, y, width, height), rop, colour);
}

bool PatBltRects(HDC dc, const RECT* rects, std::size_t count) {
    if (dc == nullptr) return false;
    const Brush* brush = dc->state().brush;
    if (brush->hollow() || count == 0) return true;
    return dc->patBltRects(rects, count, brush->colour());
}

bool Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (dc == nullptr) return false;
    const DcState& s = dc->state();
    // A hollow brush means no fill and a null pen no outline; the backend gets nullptr for each.
    return dc->ellipse(Normalised(left, top, right - left, bottom - top), s.brush->hollow() ? nullptr : s.brush,
                       s.pen->style() == PS_NULL ? nullptr : s.pen);
}

HDC CreateCompatibleDC(HDC dc) {
    // Without a reference context the memory context gets 96 dpi. It starts with the stock 1x1
    // bitmap selected and is registered so that DeleteDC will accept it.
    const int dpiX = dc == nullptr ? 96 : dc->dpiX();
    const int dpiY = dc == nullptr ? 96 : dc->dpiY();
    auto* memory = new (std::nothrow) MemoryDeviceContext(dpiX, dpiY, static_cast<Bitmap*>(&Stock().oneByOne));
    if (memory == nullptr) return nullptr;
    MemoryContexts& m = Memory();
    std::lock_guard<std::mutex> guard(m.lock);
    m.live.insert(memory);
    return memory;
}

bool DeleteDC(HDC dc) {
    if (dc == nullptr) return false;
    {
        MemoryContexts& m = Memory();
        std::lock_guard<std::mutex> guard(m.lock);
        if (m.live.erase(dc) == 0) {
            NoteMisuse();
            return false;
        }
    }
    delete dc;
    return true;
}

std::size_t LiveMemoryContextCount() {
    MemoryContexts& m = Memory();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.live.size();
}

bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop) {
    // Only SRCCOPY from a memory context is supported, and the source rectangle must lie within
    // its selected bitmap.
    if (dst == nullptr || src == nullptr || rop != SRCCOPY || !src->isMemoryContext()) return false;
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return false;
    const Bitmap* source = src->state().bitmap;
    if (source == nullptr || srcX < 0 || srcY < 0 || srcX + srcWidth > source->width() ||
        srcY + srcHeight > source->height())
        return false;
    const DcState& s = dst->state();
    // Zero bits take the destination's text colour and one bits its background colour.
    return dst->stretchBitmap(RECT{x, y, x + width, y + height}, *source,
                              RECT{srcX, srcY, srcX + srcWidth, srcY + srcHeight}, s.textColour, s.bkColour);
}

// Returns -1 for a zero divisor or a result outside int. Halves round away from zero: product -3
// over 2 gives quotient -1 and remainder -1, 2*1 >= 2, and the signs differ, so the result is -2.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long product = static_cast<long long>(a) * b;
    long long quotient = product / c;
    const long long remainder = product % c;
    // Round half away from zero.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<long long>(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > INT_MAX || quotient < INT_MIN) return -1;
    return static_cast<int>(quotient);
}

}  // namespace gdi
