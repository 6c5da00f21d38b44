#pragma once
// The working record of one measuring or drawing call: the settings it runs with, the data and text,
// the encoded symbol, its size, margins and placement. Lives for the call only; the scratch memory it
// works in is lent by the caller's handle (EncoderScratch.h).

#include <cstdint>
#include <string>
#include <vector>

#include "barcodes/BarcodeSettings.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/core/BarString.h"
#include "barcodes/core/EncoderScratch.h"
#include "barcodes/core/ModuleBuffer.h"
#include "platform/gdi/Gdi.h"

namespace barcodes {

// A font the call created; deleted when replaced or when the call ends (never while selected).
class OwnedFont {
public:
    OwnedFont() = default;
    OwnedFont(const OwnedFont&) = delete;
    OwnedFont& operator=(const OwnedFont&) = delete;
    ~OwnedFont() { reset(); }
    void reset(gdi::HFONT font = nullptr) {
        if (font_ != nullptr) gdi::DeleteObject(font_);
        font_ = font;
    }
    gdi::HFONT get() const { return font_; }

private:
    gdi::HFONT font_ = nullptr;
};

struct BarcodeContext {
    // A context of its own, with scratch memory that lives as long as it does.
    BarcodeContext() : ownScratch_(std::make_unique<EncoderScratch>()), scratch(*ownScratch_) {}
    // A context for one call on a handle, working in the handle's scratch.
    explicit BarcodeContext(EncoderScratch& lent) : scratch(lent) {}

private:
    std::unique_ptr<EncoderScratch> ownScratch_;

public:
    EncoderScratch& scratch;

    int symbology = 0;
    int variant = 0;
    int orientation = 0;
    int ratio = 30;
    BarcodeSettings settings{};
    BarString data;
    BarString text;
    BarString pattern;
    int width = 0;
    int height = 0;
    int module = 0;
    int barHeight = 1;
    int originX = 0;
    int originY = 0;
    int penX = 0;
    int penY = 0;
    int textGap = 0;
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    OwnedFont font;
    bool plainText = false;
    int error = 0;
    int rightMark = 0;
    int leftMark = 0;
    // Measuring needs the symbol's width only; the element pattern is read when the symbol is drawn.
    bool drawing = false;

    // While set, the human-readable text is laid out without drawing, and the box it would ink (symbol
    // coordinates: along from the start, across from the top edge) is gathered here.
    struct TextBox {
        long long left, top, right, bottom;
    };
    TextBox* textBox = nullptr;

    // The face and height the human-readable font was made from, before any fitting.
    char16_t fontFace[gdi::LF_FACESIZE] = {};
    int fontHeight = 0;

    // Linear encoding state: the modules, the work text (in the scratch) and the stored check characters.
    ModuleBuffer modules;
    std::u16string& workText = scratch.workText;
    char16_t checkCharacter = 0;
    char16_t secondCheckCharacter = 0;

    // The module matrix of a two-dimensional symbol, rows of packed module bits (first module in the top
    // bit, 1 dark), and its size in modules; empty when the encoder made none.
    std::vector<std::uint8_t> matrix;
    int matrixRows = 0;
    int matrixColumns = 0;
};

}  // namespace barcodes
