// Reads test images with zxing-cpp and turns packed module matrices into images it can read. Both
// readers view the GreyImage buffer as 8-bit luminance and ask for one format, with the harder
// search and no rotation. Each returns an empty optional when zxing-cpp reports no valid result.
// RasterOfMatrix produces the kind of image those readers take, so a matrix from the C entry can
// be checked with ReadMatrixSymbol.
#define ZX_USE_UTF8 1
#include "barcodes/tests/AztecOracle.h"

#include <ZXing/ReadBarcode.h>

namespace barcodes::testing {

std::optional<MatrixReading> ReadMatrixSymbol(const GreyImage& image, MatrixFamily family) {
    ZXing::DecodeHints hints;
    hints.setTryHarder(true).setTryRotate(false);
    hints.setFormats(family == MatrixFamily::Aztec ? ZXing::BarcodeFormat::Aztec : ZXing::BarcodeFormat::MaxiCode);
    // zxing-cpp finds MaxiCode only in an image that holds the symbol alone.
    if (family == MatrixFamily::MaxiCode) hints.setIsPure(true);
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    MatrixReading reading;
    reading.text = result.text();
    // The raw bytes are kept beside the text so tests compare exact content, including bytes above
    // 0x7F, rather than zxing-cpp's character-set reading of it.
    reading.bytes.assign(result.bytes().begin(), result.bytes().end());
    reading.readerInit = result.readerInit();
    return reading;
}

std::optional<std::string> ReadEan13(const GreyImage& image) {
    ZXing::DecodeHints hints;
    hints.setTryHarder(true).setTryRotate(false).setFormats(ZXing::BarcodeFormat::EAN13);
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    return result.text();
}

GreyImage RasterOfMatrix(const unsigned char* matrix, int rows, int columns, int scale, int quiet, int rowScale) {
    if (rowScale == 0) rowScale = scale;
    GreyImage image;
    // A 15 x 15 matrix at scale 4 with quiet 4 gives (15 + 2 x 4) x 4 = 92 pixels each way; a
    // rowScale of 0 has already been set to scale, so modules are square.
    image.width = (columns + 2 * quiet) * scale;
    image.height = (rows + 2 * quiet) * rowScale;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 255);
    const int rowBytes = (columns + 7) / 8;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (matrix[r * rowBytes + c / 8] & (0x80 >> (c % 8)))
                for (int y = 0; y < rowScale; ++y)
                    for (int x = 0; x < scale; ++x)
                        image.pixels[static_cast<std::size_t>((r + quiet) * rowScale + y) * image.width +
                                     (c + quiet) * scale + x] = 0;
    return image;
}

}  // namespace barcodes::testing
