#include "platform/printing/YInterfaceTextProperties.h"

#include "platform/text/Conversions.h"
#include "platform/printing/TextEngine.h"
#include "platform/printing/YInterface.h"

#include <algorithm>

namespace printing {

TextRecord* YInterfaceTextProperties::target(int which) {
    YDrawObject* object = owner_.selectedObject();
    if (which != kSelectedObject || object == nullptr || object->type() != kTextObject) return nullptr;
    return &object->text;
}

void YInterfaceTextProperties::SetTextFontName(int which, int, const LOGFONTW* font, int) {
    if (TextRecord* t = target(which); t && font)
        t->fontName = toWide(platform::text::toUtf8(
            std::u16string(font->lfFaceName, std::find(font->lfFaceName, font->lfFaceName + gdi::LF_FACESIZE, u'\0'))));
}

void YInterfaceTextProperties::SetTextFontBold(int which, int, int on, int) {
    if (TextRecord* t = target(which)) t->bold = on != 0;
}

void YInterfaceTextProperties::SetTextFontItalic(int which, int, int on, int) {
    if (TextRecord* t = target(which)) t->italic = on != 0;
}

void YInterfaceTextProperties::SetTextFontUnderline(int which, int, int on, int) {
    if (TextRecord* t = target(which)) t->underline = on != 0;
}

void YInterfaceTextProperties::SetTextMirror(int which, int, int on, int) {
    if (TextRecord* t = target(which)) t->mirror = on != 0;
}

void YInterfaceTextProperties::SetTextFontSize(int which, int, int points, int, double, bool) {
    if (TextRecord* t = target(which); t && points > 0) t->fontSize = points;
}

}  // namespace printing
