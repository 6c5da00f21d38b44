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
    // The values the callers pass for what is not read here.
    static constexpr int kWholeText = 0;     // part: the whole text
    static constexpr int kNoRedraw = 0;      // redraw: leave the view as it is
    static constexpr double kKeepScale = 0;  // SetTextFontSize's scale: the object's own

    explicit YInterfaceTextProperties(YInterface& owner) : owner_(owner) {}

    void SetTextFontName(int target, [[maybe_unused]] int part, const LOGFONTW* font, [[maybe_unused]] int redraw);
    void SetTextFontBold(int target, [[maybe_unused]] int part, int on, [[maybe_unused]] int redraw);
    void SetTextFontItalic(int target, [[maybe_unused]] int part, int on, [[maybe_unused]] int redraw);
    void SetTextFontUnderline(int target, [[maybe_unused]] int part, int on, [[maybe_unused]] int redraw);
    // The text mirrored left to right within its rectangle.
    void SetTextMirror(int target, [[maybe_unused]] int part, int on, [[maybe_unused]] int redraw);
    // `points` is the size; the scale (0.0 keeps the object's) and `whole` are kept for others.
    void SetTextFontSize(int target, [[maybe_unused]] int part, int points, [[maybe_unused]] int redraw,
                         [[maybe_unused]] double scale, [[maybe_unused]] bool whole);

private:
    TextContent* target(int which);

    YInterface& owner_;
};

}  // namespace printing
