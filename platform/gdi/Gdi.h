#pragma once
// Stands in for the Windows GDI calls that the barcode library makes on its caller's device context:
// saved states, brushes, pens, fonts, rectangle fills, text output and measuring, device capabilities,
// ellipses, memory device contexts with monochrome bitmaps, and stretching those onto a context.
// Backends: CairoDeviceContext (raster) and RecordingDeviceContext (exact numbers for tests).
//
// Threading: one thread at a time per device context; objects may be created and deleted anywhere.
// Bad handles are refused (failure result), never dereferenced: the object table knows what lives.

#include <cstddef>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

namespace gdi {

using HDC = DeviceContext*;
using HGDIOBJ = GdiObject*;
using HBRUSH = Brush*;
using HPEN = Pen*;
using HFONT = Font*;
using HBITMAP = Bitmap*;

int SaveDC(HDC dc);                 // the new save level, 0 on failure
bool RestoreDC(HDC dc, int level);  // level > 0 absolute, < 0 relative to the newest

HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
HFONT CreateFontIndirectW(const LOGFONTW* font);
// A monochrome bitmap (planes and bits per pixel must be 1); rows of `bits` are padded to 16 bits.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // the previous object, null on failure
bool DeleteObject(HGDIOBJ object);             // refuses an object that a context holds

COLORREF SetTextColor(HDC dc, COLORREF colour);  // previous colour, CLR_INVALID on failure
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);  // previous mode, 0 on failure
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);  // previous alignment, GDI_ERROR on failure
UINT GetTextAlign(HDC dc);
int GetDeviceCaps(HDC dc, int index);

int GetTextFaceW(HDC dc, int count, char16_t* face);  // characters copied, without the terminator
bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size);
bool GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* widths);
bool TextOutW(HDC dc, int x, int y, const char16_t* text, int count);

bool PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// PatBlt with PATCOPY of every rectangle (left <= right, top <= bottom) in one call, for the many
// modules of a symbol; a context that records calls sees one PatBlt a rectangle.
bool PatBltRects(HDC dc, const RECT* rects, std::size_t count);
bool Ellipse(HDC dc, int left, int top, int right, int bottom);

HDC CreateCompatibleDC(HDC dc);  // a memory device context holding a 1x1 monochrome bitmap
bool DeleteDC(HDC dc);           // memory device contexts only; the caller owns every other kind
std::size_t LiveMemoryContextCount();
bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop);

// a x b / c rounded to the nearest integer (halves away from zero); -1 when c is 0 or on overflow.
int MulDiv(int a, int b, int c);

}  // namespace gdi
