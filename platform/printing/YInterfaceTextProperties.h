#pragma once
// Font settings of text objects. The first argument of each operation names what it acts on:
// kSelectedObject, the selected text object, is the only target this printer knows; other targets
// are ignored. The second and fourth arguments are kept for the callers of other printers.

#include "platform/printing/SystemFonts.h"
#include "platform/printing/YDrawObject.h"

namespace printing {

class YInterface;

class YInterfaceTextProperties {
public:
    static constexpr int kSelectedObject = 2;

    explicit YInterfaceTextProperties(YInterface& owner) : owner_(owner) {}

    void SetTextFontName(int target, int part, const LOGFONTW* font, int redraw);
    void SetTextFontBold(int target, int part, int on, int redraw);
    void SetTextFontItalic(int target, int part, int on, int redraw);
    void SetTextFontUnderline(int target, int part, int on, int redraw);
    // The text mirrored left to right within its rectangle.
    void SetTextMirror(int target, int part, int on, int redraw);
    // `points` is the size; the scale (0.0 keeps the object's) and `whole` are kept for others.
    void SetTextFontSize(int target, int part, int points, int redraw, double scale, bool whole);

private:
    TextRecord* target(int which);

    YInterface& owner_;
};

}  // namespace printing
