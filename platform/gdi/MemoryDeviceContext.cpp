#include "platform/gdi/MemoryDeviceContext.h"

namespace gdi {

MemoryDeviceContext::MemoryDeviceContext(int dpiX, int dpiY, Bitmap* initialBitmap)
    : DeviceContext(dpiX, dpiY), fonts_(dpiY) {
    state().bitmap = initialBitmap;
    initialBitmap->hold();
}

bool MemoryDeviceContext::patBlt(const RECT& r, DWORD, COLORREF colour) {
    Bitmap* target = state().bitmap;
    if (target->isStock()) return true;  // the shared 1x1 default is never written
    // A monochrome target takes the nearer of black and white.
    const unsigned luminance = (GetRValue(colour) * 299 + GetGValue(colour) * 587 + GetBValue(colour) * 114) / 1000;
    target->fill(r, luminance >= 128);
    return true;
}

}  // namespace gdi
