// Reads a grey image with zxing-cpp, asking for the one format the family maps to, and returns the
// decoded text. The UTF-8 switch is defined before any include so that the zxing headers see it
// and the text comes back as a UTF-8 std::string.
#define ZX_USE_UTF8 1
#include "barcodes/tests/oracle/Decoders.h"

#include <ZXing/ReadBarcode.h>

namespace barcodes::testing {

std::optional<std::string> DecodeWithZxing(const GreyImage& image, Family family, UnnamedBytes bytes) {
    ZXing::DecodeHints hints;
    // Rotation is off because the image is expected upright; Codabar text keeps its start and stop
    // characters.
    hints.setTryHarder(true).setTryRotate(false).setReturnCodabarStartEnd(true);
    switch (family) {
        case Family::Code39:
            hints.setFormats(ZXing::BarcodeFormat::Code39);
            break;
        case Family::Code39FullAscii:
            // Full ASCII Code 39 is the same bars read in extended mode, where shift pairs become
            // single characters.
            hints.setFormats(ZXing::BarcodeFormat::Code39).setTryCode39ExtendedMode(true);
            break;
        case Family::Code93:
            hints.setFormats(ZXing::BarcodeFormat::Code93);
            break;
        case Family::Code128:
            hints.setFormats(ZXing::BarcodeFormat::Code128);
            break;
        case Family::Codabar:
            hints.setFormats(ZXing::BarcodeFormat::Codabar);
            break;
        case Family::Itf:
            hints.setFormats(ZXing::BarcodeFormat::ITF);
            break;
        case Family::Ean13:
            hints.setFormats(ZXing::BarcodeFormat::EAN13);
            break;
        case Family::Ean8:
            hints.setFormats(ZXing::BarcodeFormat::EAN8);
            break;
        case Family::UpcA:
            hints.setFormats(ZXing::BarcodeFormat::UPCA);
            break;
        case Family::UpcE:
            hints.setFormats(ZXing::BarcodeFormat::UPCE);
            break;
        case Family::DataMatrix:
            hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
            break;
        case Family::Pdf417:
            hints.setFormats(ZXing::BarcodeFormat::PDF417);
            break;
        case Family::QrCode:
            hints.setFormats(ZXing::BarcodeFormat::QRCode);
            break;
        case Family::DataBar:
            hints.setFormats(ZXing::BarcodeFormat::DataBar);
            break;
        case Family::DataBarExpanded:
            hints.setFormats(ZXing::BarcodeFormat::DataBarExpanded);
            break;
    }
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    // Without this the library's own guessing applies to bytes that no ECI names.
    if (bytes == UnnamedBytes::Latin1) hints.setCharacterSet("ISO-8859-1");
    // Lum views one byte per pixel with rows packed one after another, matching GreyImage's
    // layout.
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    // ReadBarcode returns a single result; an invalid one means no symbol of the format was found.
    if (!result.isValid()) return std::nullopt;
    return result.text();
}

}  // namespace barcodes::testing
