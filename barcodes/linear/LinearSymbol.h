#pragma once
// The front end and the drawer of every one-row symbology: settings checks, the preparation of data and
// text by symbology, the character encoder, and the element pattern read back from the modules.

#include "barcodes/BarcodeSettings.h"
#include "barcodes/core/BarcodeContext.h"
#include "platform/gdi/Gdi.h"

namespace barcodes {

// How the front end encodes one one-row symbology, as its row in the symbology table names it: `encode`
// prepares the context's data and work text for the symbology and runs its character encoder (false when
// the data cannot be encoded); `narrowModules` is the module count of a narrow element as that encoder
// writes it.
struct LinearEncoding {
    bool (*encode)(BarcodeContext& context) = nullptr;
    int narrowModules = 1;
};

// Checks the settings, takes data and text, encodes them and reads the element pattern back; an encoding
// without its encode step reports the id as unknown.
void EncodeLinear(BarcodeContext& context, const BarcodeSettings& settings, const char16_t* data, const char16_t* text,
                  const LinearEncoding& encoding);
void DrawLinear(BarcodeContext& context, gdi::HDC dc, int x, int y, int anchor);

// The encode steps of the one-row symbologies, on the context's data and work text with the settings'
// check-digit mode (where the symbology leaves it to the caller).
bool EncodeCode39Symbol(BarcodeContext& context);
bool EncodeCode39FullAsciiSymbol(BarcodeContext& context);
bool EncodeHibcSymbol(BarcodeContext& context);
bool EncodeInterleaved2of5Symbol(BarcodeContext& context);
bool EncodeItf14Symbol(BarcodeContext& context);
bool EncodeCodabarSymbol(BarcodeContext& context);
bool EncodeMsiPlesseySymbol(BarcodeContext& context);
bool EncodeCode93Symbol(BarcodeContext& context);
bool EncodeCode93FullAsciiSymbol(BarcodeContext& context);
bool EncodeCode128Symbol(BarcodeContext& context);  // automatic code sets
bool EncodeCode128ASymbol(BarcodeContext& context);
bool EncodeCode128BSymbol(BarcodeContext& context);
bool EncodeCode128CSymbol(BarcodeContext& context);
bool EncodeGs1128Symbol(BarcodeContext& context);
bool EncodeGtin14Symbol(BarcodeContext& context);

// The width of one pattern element: "1" to "9" (and on) modules, "0" a wide element.
int ElementWidth(const BarcodeContext& context, char16_t element);

}  // namespace barcodes
