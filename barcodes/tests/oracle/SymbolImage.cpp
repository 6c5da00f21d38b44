/*
 * Draws a symbol through the barcode interface onto a page just big enough for it plus a quiet
 * zone, then returns the page as a grey image turned upright. DrawSymbol measures the symbol on a
 * one-dot scratch context and sizes the page from that measure. It then draws, frees the handle on
 * every path, and on success only passes the page to TurnBack, which reads each output pixel from
 * the page position that the orientation maps it to.
 */
#include "barcodes/tests/oracle/SymbolImage.h"

#include "barcodes/YBarcodeInterface.h"
#include "barcodes/BarcodeValues.h"
#include "platform/gdi/CairoDeviceContext.h"

namespace barcodes::testing {

namespace {

// Blank dots added on each side of the page, a fifth of an inch at the page's 300 dpi.
constexpr int kQuietZone = 60;

// Undoes the turn: orientation 1 was a quarter turn counter-clockwise, 3 a quarter turn clockwise.
GreyImage TurnBack(const gdi::CairoDeviceContext& page, int orientation) {
    const int w = page.width(), h = page.height();
    GreyImage image;
    // A quarter turn swaps the sides, so a 100 by 40 page gives a 40 by 100 image; the pixel count
    // is the same either way, so the resize below fits both.
    image.width = orientation % 2 == 1 ? h : w;
    image.height = orientation % 2 == 1 ? w : h;
    image.pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case 1:
                    // With w 5 and h 3, output (0, 0) reads page (0, 2), the page's bottom-left
                    // dot.
                    sx = y, sy = h - 1 - x;
                    break;
                case 2:
                    sx = w - 1 - x, sy = h - 1 - y;
                    break;
                case 3:
                    sx = w - 1 - y, sy = x;
                    break;
                default:
                    break;
            }
            const gdi::COLORREF c = page.pixel(sx, sy);
            image.pixels[static_cast<std::size_t>(y) * image.width + x] =
                static_cast<std::uint8_t>((gdi::GetRValue(c) + gdi::GetGValue(c) + gdi::GetBValue(c)) / 3);
        }
    }
    return image;
}

}  // namespace

DrawnSymbol DrawSymbol(const SymbolOptions& o, const std::u16string& data) {
    YBarcodeInterface api;
    const long handle = CreateBarCode(api, o);
    DrawnSymbol drawn;
    gdi::CairoDeviceContext scratch(1, 1, 300, 300);
    const long size = static_cast<long>(api.GetBarCodeSize(&scratch, handle, data.c_str(), nullptr));
    // A negative size is the library's error code, so nothing is drawn and the image stays empty.
    if (size < 0) {
        drawn.error = size;
        api.DeleteBarCode(handle);
        return drawn;
    }
    const auto [w, h] = barcodes::UnpackSymbolSize(size);
    const bool turned = o.orientation % 2 == 1;
    gdi::CairoDeviceContext page((turned ? h : w) + 2 * kQuietZone, (turned ? w : h) + 2 * kQuietZone, 300, 300);
    // The centre of the symbol (with its margins) on the centre of the page.
    drawn.error = api.DrawBarCodeToHDC(&page, page.width() / 2, page.height() / 2, 12, handle, data.c_str(), nullptr);
    api.DeleteBarCode(handle);
    if (drawn.error == 0) drawn.image = TurnBack(page, o.orientation);
    return drawn;
}

}  // namespace barcodes::testing
