/*
 * Reads a grey image with zbar, limited to the one reader the family maps to, plus the EAN-13
 * reader and the two- and five-digit add-ons for the retail families. DecodeWithZbar configures a
 * fresh scanner and wraps the image's pixels without handing them over. It scans through ScanImage
 * with leak checking paused, builds the answer from the first symbol of the asked type and any
 * add-on, and destroys image and scanner before returning.
 */
#include "barcodes/tests/oracle/Decoders.h"

#include <zbar.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace barcodes::testing {

namespace {

zbar::zbar_symbol_type_t TypeOf(Family family) {
    switch (family) {
        case Family::Code39:
        case Family::Code39FullAscii:
            return zbar::ZBAR_CODE39;
        case Family::Code93:
            return zbar::ZBAR_CODE93;
        case Family::Code128:
            return zbar::ZBAR_CODE128;
        case Family::Codabar:
            return zbar::ZBAR_CODABAR;
        case Family::Itf:
            return zbar::ZBAR_I25;
        case Family::Ean13:
            return zbar::ZBAR_EAN13;
        case Family::Ean8:
            return zbar::ZBAR_EAN8;
        case Family::UpcA:
            return zbar::ZBAR_UPCA;
        case Family::UpcE:
            return zbar::ZBAR_UPCE;
        case Family::QrCode:
            return zbar::ZBAR_QRCODE;
        case Family::DataBar:
            return zbar::ZBAR_DATABAR;
        case Family::DataBarExpanded:
            return zbar::ZBAR_DATABAR_EXP;
        case Family::DataMatrix:
        case Family::Pdf417:
            return zbar::ZBAR_NONE;
    }
    return zbar::ZBAR_NONE;
}

bool IsRetail(Family family) {
    return family == Family::Ean13 || family == Family::Ean8 || family == Family::UpcA || family == Family::UpcE;
}

// zbar's QR text decoder keeps a character-set converter of each ECI after a symbol's first one open
// for ever; what it allocates is zbar's, not the symbol's, so LeakSanitizer is told to pass over it.
int ScanImage(zbar::zbar_image_scanner_t* scanner, zbar::zbar_image_t* image) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    const int found = zbar::zbar_scan_image(scanner, image);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return found;
}

}  // namespace

std::optional<std::string> DecodeWithZbar(const GreyImage& image, Family family) {
    const zbar::zbar_symbol_type_t type = TypeOf(family);
    if (type == zbar::ZBAR_NONE) return std::nullopt;  // zbar reads no Data Matrix or PDF417 symbol
    using namespace zbar;
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // ZBAR_NONE as the symbology applies the setting to every reader, so all readers start off and
    // only the one asked for is turned on next.
    zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, type, zbar::ZBAR_CFG_ENABLE, 1);
    // Accepts data as short as one character, so short test strings are not dropped by a reader's
    // minimum length.
    zbar_image_scanner_set_config(scanner, type, zbar::ZBAR_CFG_MIN_LEN, 1);
    if (IsRetail(family)) {
        // The main symbols are decoded by the EAN-13 reader, which must be on for any of them.
        zbar_image_scanner_set_config(scanner, zbar::ZBAR_EAN13, zbar::ZBAR_CFG_ENABLE, 1);
        zbar_image_scanner_set_config(scanner, zbar::ZBAR_EAN2, zbar::ZBAR_CFG_ENABLE, 1);
        zbar_image_scanner_set_config(scanner, zbar::ZBAR_EAN5, zbar::ZBAR_CFG_ENABLE, 1);
    }
    zbar_image_t* zimage = zbar_image_create();
    zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage, image.width, image.height);
    // Y800 is one byte per pixel, so the byte count equals width times height. With no cleanup
    // handler, zbar leaves the vector's memory alone, and the GreyImage must outlive zimage, which
    // is destroyed below.
    zbar_image_set_data(zimage, image.pixels.data(), image.pixels.size(), nullptr);
    std::optional<std::string> text;
    if (ScanImage(scanner, zimage) > 0) {
        std::string main, addOn;
        for (const zbar_symbol_t* s = zbar_image_first_symbol(zimage); s != nullptr; s = zbar_symbol_next(s)) {
            const std::string data(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
            const zbar_symbol_type_t found = zbar_symbol_get_type(s);
            // The last add-on seen wins, while the main text is the first symbol reported as the
            // asked type; a symbol of another enabled type, such as EAN-13 when UPC-A was asked,
            // is skipped.
            if (found == zbar::ZBAR_EAN2 || found == zbar::ZBAR_EAN5)
                addOn = data;
            else if (found == type && main.empty())
                main = data;
        }
        // A main "0123456789012" and an add-on "12" give "0123456789012 12"; an add-on read
        // without a main symbol gives no text.
        if (!main.empty()) text = addOn.empty() ? main : main + " " + addOn;
    }
    zbar_image_destroy(zimage);
    zbar_image_scanner_destroy(scanner);
    return text;
}

}  // namespace barcodes::testing
