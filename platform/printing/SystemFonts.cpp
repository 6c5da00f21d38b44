#include "platform/printing/SystemFonts.h"

#include "platform/text/Conversions.h"
#include "platform/printing/TextEngine.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cwctype>

namespace printing {

namespace {

bool sameFamily(const std::string& a, const std::string& b) {
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(a.c_str()),
                              reinterpret_cast<const FcChar8*>(b.c_str())) == 0;
}

// True when fontconfig has a font of exactly this family, not just a substitute for it.
bool installed(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* props = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, props);
    bool found = false;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcChar8* name = nullptr;
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k)
            if (sameFamily(reinterpret_cast<const char*>(name), family)) found = true;
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(props);
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

const LOGFONTW* SystemFonts::FindFont(const std::wstring& name) {
    if (name.empty() || !installed(toUtf8(name))) return nullptr;
    LOGFONTW& font = found_.emplace_back();
    font.lfWeight = gdi::FW_NORMAL;
    const std::u16string face = platform::text::toUtf16(toUtf8(name));
    const std::size_t n = std::min<std::size_t>(face.size(), gdi::LF_FACESIZE - 1);
    std::copy_n(face.begin(), n, font.lfFaceName);
    font.lfFaceName[n] = u'\0';
    return &font;
}

}  // namespace printing
