#pragma once
// One row for every symbology id: its name, its encoder (for a one-row symbology, the front end with the
// symbology's own encode step) and drawer, the rules of its human-readable text and the characters the
// interface's check accepts. Measuring, drawing, text layout and the character check all ask this table;
// aliases (65, 66, 81, 82, 83) share the row of the id they stand for.

#include <cstdint>

#include "barcodes/BarcodeSettings.h"
#include "barcodes/core/BarcodeContext.h"
#include "platform/gdi/Gdi.h"

namespace barcodes {

// Fills the context from the settings, the data and the caller's text. The PDF417 family writes the
// symbol's rows and columns and replaced aspects back into the settings.
using SymbolEncoder = void (*)(BarcodeContext& context, BarcodeSettings& settings, const char16_t* data,
                               const char16_t* text);
// Places the encoded symbol with the point that anchor names at (x, y) and draws it.
using SymbolDrawer = void (*)(BarcodeContext& context, gdi::HDC dc, int x, int y, int anchor);

enum class SymbolText : std::uint8_t {
    None,    // no text, or text the drawer lays out itself (stacked, 2-D and PDF417 symbols)
    Postal,  // none, but the postal measuring fixes the sizes at the device's resolution
    Plain,   // one line under or over the bars (the structured line for id 86)
    UpcEan,  // the UPC/EAN digit layout, unless the caller's text differs from the data
};

// Whether the UPC/EAN layout shows a "<" or ">" mark beside the digits.
enum class TextMark : std::uint8_t { Never, Shown, IfAsked };

// The characters that AreTheseCharactersValid accepts.
enum class CharacterSet : std::uint8_t {
    Ascii,      // 0 to 0x7F
    Printable,  // 0x20 to 0x7E
    Digits,
    Code39Set,  // the 43 characters of Code 39 (lower-case letters too, when the caller asks)
    CodabarSet,
};

struct SymbologyRow {
    int id;
    const char* name;
    SymbolEncoder encode;
    SymbolDrawer draw;
    SymbolText text;
    TextMark leftMark;
    TextMark rightMark;
    CharacterSet characters = CharacterSet::Ascii;
};

// The row of a listed id (an alias gives the row of its id); null for an id that is not listed.
const SymbologyRow* FindSymbology(int id);

}  // namespace barcodes
