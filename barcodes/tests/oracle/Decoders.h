#pragma once
// The independent decoders that read what the library drew: zxing-cpp and zbar, in-process.

#include <optional>
#include <string>

#include "barcodes/tests/oracle/SymbolImage.h"

namespace barcodes::testing {

enum class Family {
    Code39,
    Code39FullAscii,
    Code93,
    Code128,
    Codabar,
    Itf,
    Ean13,
    Ean8,
    UpcA,
    UpcE,
    DataMatrix,
    Pdf417,
    QrCode,
    DataBar,
    DataBarExpanded
};

// How zxing-cpp takes bytes above 0x7F that no ECI names the character set of: as Latin-1, or guessed
// as the readers in people's hands guess it (Shift JIS where the bytes form Shift JIS pairs).
enum class UnnamedBytes { Latin1, Guessed };

// The text that the decoder read, or nothing when it read no symbol of that family. An EAN/UPC add-on
// that was read follows the main symbol's digits after a space. Text comes back as UTF-8. zbar reads
// no Data Matrix or PDF417 symbol, and guesses the character set of unnamed bytes.
std::optional<std::string> DecodeWithZxing(const GreyImage& image, Family family,
                                           UnnamedBytes bytes = UnnamedBytes::Latin1);
std::optional<std::string> DecodeWithZbar(const GreyImage& image, Family family);

}  // namespace barcodes::testing
