#pragma once

// The XML tree of one label document and the text it points into.

#include "glyphcast/document/XmlTypes.h"

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace glyphcast {

class XmlDocumentContainer {
public:
    // Nesting deeper than this is refused before parsing: the XML parser recurses once per level, and no
    // label document comes near it.
    static constexpr std::size_t kMaxElementDepth = 256;

    // Keeps a copy of the text, followed by one NUL byte, for the parser to work in place.
    explicit XmlDocumentContainer(std::string_view text);
    // Takes the text over instead (a byte of spare capacity saves a copy).
    explicit XmlDocumentContainer(std::vector<char>&& text);
    ~XmlDocumentContainer();
    XmlDocumentContainer(const XmlDocumentContainer&) = delete;
    XmlDocumentContainer& operator=(const XmlDocumentContainer&) = delete;

    // Parses the text: comments, declarations, document types and processing instructions are kept as
    // nodes, entity and character references decoded (above 127 as UTF-8), a UTF-8 byte-order mark
    // skipped, and every closing tag must name the element it closes. False on any syntax error or when
    // the document holds no element.
    bool Parse();

    // The document's first element, or null before a successful Parse.
    const XmlNode* Root() const { return root_; }

private:
    std::vector<char> text_;
    std::unique_ptr<rapidxml::xml_document<char>> document_;
    const XmlNode* root_ = nullptr;
};

// Small readers over the XML tree shared by the elements and the parser.
inline std::string_view NodeName(const XmlNode& node) {
    return {node.name(), node.name_size()};
}
inline bool IsElement(const XmlNode& node) {
    return node.type() == rapidxml::node_element;
}
inline bool IsComment(const XmlNode& node) {
    return node.type() == rapidxml::node_comment;
}
inline bool HasAttributes(const XmlNode& node) {
    return node.first_attribute() != nullptr;
}

// The first child element named `name` (exact, case-sensitive), or null.
const XmlNode* FirstChildElement(const XmlNode& node, std::string_view name);

}  // namespace glyphcast
