#include "glyphcast/document/ZdmGraphic.h"

#include "glyphcast/document/XmlDocumentContainer.h"
#include "glyphcast/document/ZdmAttributeTable.h"

namespace glyphcast {

void ZdmGraphic::RegisterAttributes(ZdmAttributeTable& table) {
    table.Add<FunctionDeciderValue>("position-x", &positionX_, true);
    table.Add<FunctionDeciderValue>("position-y", &positionY_, true);
    table.Add<FunctionDeciderValue>("width", &width_, 0.0, kZdmMaxDouble, true);
    table.Add<FunctionDeciderValue>("height", &height_, 0.0, kZdmMaxDouble, true);
    table.Add<FunctionDeciderValue, std::uint16_t>("rotation", &rotation_, 0, 359, false);
    table.Add<FunctionDeciderString>("file-name", &fileName_, true);
}

bool ZdmGraphic::ParseAttributes(const XmlNode& node) {
    if (!ZdmObjectBase::ParseAttributes(node)) return false;
    if (IsGraphicFileNameSafe(fileName_)) return true;
    const XmlAttribute& name = *node.first_attribute("file-name");
    return Refuse(node, name,
                  "file-name " + Quoted(AttributeText(name)) + ": must name a file inside the graphics folder");
}

bool IsGraphicFileNameSafe(const std::wstring& fileName) {
    const auto isSeparator = [](wchar_t c) { return c == L'/' || c == L'\\'; };
    if (!fileName.empty() && isSeparator(fileName.front())) return false;
    // A drive letter ("C:\x.png", "C:x.png") makes a printer path absolute too.
    const auto isAsciiLetter = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
    if (fileName.size() >= 2 && isAsciiLetter(fileName[0]) && fileName[1] == L':') return false;
    if (fileName.find(L'\0') != std::wstring::npos) return false;
    std::size_t segmentStart = 0;
    for (std::size_t i = 0; i <= fileName.size(); ++i) {
        if (i == fileName.size() || isSeparator(fileName[i])) {
            if (fileName.compare(segmentStart, i - segmentStart, L"..") == 0) return false;
            segmentStart = i + 1;
        }
    }
    return true;
}

}  // namespace glyphcast
