#pragma once
// A linear symbol context on a recording device context, for the text layout tests.

#include <gtest/gtest.h>

#include "barcodes/SymbologyId.h"
#include "barcodes/core/BarcodeContext.h"
#include "barcodes/core/Placement.h"
#include "barcodes/text/HumanReadable.h"
#include "platform/gdi/RecordingDeviceContext.h"

namespace barcodes::testing {

struct TextFixture {
    explicit TextFixture(int dpiX = 300, int dpiY = 300) : dc(dpiX, dpiY) {}

    BarcodeContext& Symbol(int symbology, int width, int height, std::u16string_view text, int placement,
                           int fontSize = 40, int orientation = 0) {
        c.symbology = c.settings.symbology = symbology;
        c.orientation = c.settings.orientation = orientation;
        c.settings.textPlacement = placement;
        c.settings.fontSize = fontSize;
        c.width = width;
        c.height = height;
        c.module = c.settings.moduleWidth = 2;
        c.text.Assign(text);
        return c;
    }

    // What the linear drawer does with the text: measure, place, select the font, draw the line.
    void Draw(int x, int y, int anchor) {
        MeasureHumanReadable(c, &dc);
        PlaceSymbol(c, x, y, anchor);
        gdi::HGDIOBJ previous = gdi::SelectObject(&dc, c.font.get());
        DrawPlainTextLine(c, &dc);
        gdi::SelectObject(&dc, previous);
    }

    std::vector<gdi::RecordedCall> Texts() const { return dc.callsOf(gdi::RecordedCall::Kind::TextOut); }

    gdi::RecordingDeviceContext dc;
    BarcodeContext c;
};

}  // namespace barcodes::testing
