// A caller of the installed barcode library: draws a QR Code onto a memory device context and writes
// what its bitmap holds as a PGM picture (argv[1]) for a reader to decode.
#include <barcodes/BarcodeValues.h>
#include <barcodes/SymbologyId.h>
#include <barcodes/YBarcodeInterface.h>

#include <cstdio>

int main(int, char** argv) {
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HBITMAP page = gdi::CreateBitmap(160, 160, 1, 1, nullptr);
    gdi::SelectObject(dc, page);
    gdi::PatBlt(dc, 0, 0, 160, 160, gdi::WHITENESS);
    YBarcodeInterface library;
    const long qr =
        library.CreateBarCode(barcodes::kQrCode, 0, 0, 0, 4, 0, barcodes::kTextNone, u"", 0, 0, 0, 3, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 96, 96, 0, 0, 0, barcodes::kQrModel2, barcodes::kQrLevelM, 0, 0);
    if (library.DrawBarCodeToHDC(dc, 30, 30, barcodes::kAnchorOuterTopLeft, qr, u"installed", nullptr) != 0) return 1;
    std::FILE* out = std::fopen(argv[1], "wb");
    std::fprintf(out, "P5 160 160 255\n");
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) std::fputc(page->pixel(x, y) ? 255 : 0, out);
    return std::fclose(out) == 0 ? 0 : 1;
}
