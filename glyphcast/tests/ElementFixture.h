#pragma once

// Parses one drawable element on its own, the way a label parses its children.

#include "glyphcast/document/XmlDocumentContainer.h"
#include "glyphcast/document/ZdmObjectBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace glyphcast::test {

struct ParsedElement {
    std::unique_ptr<XmlDocumentContainer> xml;
    std::unique_ptr<ZdmObjectBase> element;  // null when the element was refused
};

inline ParsedElement ParseElement(std::string_view text) {
    ParsedElement parsed{std::make_unique<XmlDocumentContainer>(text), nullptr};
    if (!parsed.xml->Parse()) {
        ADD_FAILURE() << "not well-formed: " << text;
        return parsed;
    }
    const XmlNode& node = *parsed.xml->Root();
    std::unique_ptr<ZdmObjectBase> element = CreateZdmObject(NodeName(node));
    if (element && element->ParseAttributes(node)) parsed.element = std::move(element);
    return parsed;
}

// The element as its class, or null when refused or of another class.
template <class T>
const T* As(const ParsedElement& parsed) {
    return dynamic_cast<const T*>(parsed.element.get());
}

}  // namespace glyphcast::test
