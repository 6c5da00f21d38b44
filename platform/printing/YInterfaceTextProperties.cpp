/*
 * Applies font settings to the text of the interface's selected object. Each operation first asks
 * target for that text and does nothing when there is none: a target other than kSelectedObject,
 * no selection, or a selected object that is not a text object changes nothing. The values are
 * only stored on the object; nothing is laid out or redrawn here.
 */
#include "platform/printing/YInterfaceTextProperties.h"

#include "platform/text/Conversions.h"
#include "platform/printing/TextEngine.h"
#include "platform/printing/YInterface.h"

#include <algorithm>

namespace printing {

TextContent* YInterfaceTextProperties::target(int which) {
    YDrawObject* object = owner_.selectedObject();
    if (which != kSelectedObject || object == nullptr || object->type() != kTextObject) return nullptr;
    return &object->text;
}

void YInterfaceTextProperties::SetTextFontName(int which, [[maybe_unused]] int part, const LOGFONTW* font,
                                               [[maybe_unused]] int redraw) {
    // A null font is ignored. The face name is read up to its first NUL or at most LF_FACESIZE
    // characters, so a name that fills the array without a terminator is still taken whole; it is
    // then turned from UTF-16 through UTF-8 into the wide string the object keeps.
    if (TextContent* t = target(which); t && font)
        t->fontName = toWide(platform::text::toUtf8(
            std::u16string(font->lfFaceName, std::find(font->lfFaceName, font->lfFaceName + gdi::LF_FACESIZE, u'\0'))));
}

void YInterfaceTextProperties::SetTextFontBold(int which, [[maybe_unused]] int part, int on,
                                               [[maybe_unused]] int redraw) {
    // Any nonzero value turns the setting on; italic, underline and mirror follow the same rule.
    if (TextContent* t = target(which)) t->bold = on != 0;
}

void YInterfaceTextProperties::SetTextFontItalic(int which, [[maybe_unused]] int part, int on,
                                                 [[maybe_unused]] int redraw) {
    if (TextContent* t = target(which)) t->italic = on != 0;
}

void YInterfaceTextProperties::SetTextFontUnderline(int which, [[maybe_unused]] int part, int on,
                                                    [[maybe_unused]] int redraw) {
    if (TextContent* t = target(which)) t->underline = on != 0;
}

void YInterfaceTextProperties::SetTextMirror(int which, [[maybe_unused]] int part, int on,
                                             [[maybe_unused]] int redraw) {
    if (TextContent* t = target(which)) t->mirror = on != 0;
}

void YInterfaceTextProperties::SetTextFontSize(int which, [[maybe_unused]] int part, int points,
                                               [[maybe_unused]] int redraw, [[maybe_unused]] double scale,
                                               [[maybe_unused]] bool whole) {
    // A size of zero or below leaves the font size as it was.
    if (TextContent* t = target(which); t && points > 0) t->fontSize = points;
}

}  // namespace printing
