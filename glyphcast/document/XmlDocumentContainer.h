#pragma once

// The XML tree of one label document and the text it points into.

#include "glyphcast/document/XmlTypes.h"

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyphcast {

// Why a document is refused: where in its text, the element (empty for an XML syntax error) and the
// reason.
struct XmlFault {
    const char* at = nullptr;
    std::string element;
    std::string reason;
};

// The XML tree of a document with the first fault found in it, so that whatever reads a node can
// say why it refuses it.
class XmlTree : public rapidxml::xml_document<char> {
public:
    const XmlFault* Fault() const { return fault_.at != nullptr ? &fault_ : nullptr; }
    // Keeps the first fault only: the one that refused the document.
    void NoteFault(const char* at, std::string element, std::string reason);

private:
    XmlFault fault_;
};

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

    // Parses the text, once (it is read in place): first it is brought to UTF-8 from the encoding it is
    // written in (DocumentEncoding.h), then comments, declarations, document types and processing
    // instructions are kept as nodes, entity and character references decoded (above 127 as UTF-8), a
    // UTF-8 byte-order mark skipped, attribute values normalised (XML 1.0 3.3.3: white space typed in
    // them is a space), and every closing tag must name the element it closes. False on a text that
    // is not in its encoding, on any syntax error or when the document holds no element; also where the
    // text is not well-formed XML 1.0 in ways the XML parser lets through: a reference other than the
    // five entities and character references to characters (or one without its ";", or a "&" of its
    // own), a "<" in a value, a second root element.
    bool Parse();

    // The document's first element, or null before a successful Parse.
    const XmlNode* Root() const { return root_; }

    // Why the document was refused, once the parse or a reader of the tree refused it; null before.
    const XmlFault* Fault() const { return document_ ? document_->Fault() : nullptr; }
    // The line (from 1) of a place in the text.
    std::size_t LineOf(const char* at) const;

    // A text or attribute value that holds references: its span in the text, how many line breaks it
    // held before the XML parser decoded it in place, and where its first reference began.
    struct TranslatedValue {
        std::size_t begin, end;
        std::size_t lines;
        std::size_t reference;
    };

private:
    // The text as UTF-8, or false with the fault noted.
    bool ReadAsUtf8();

    std::vector<char> text_;
    std::vector<TranslatedValue> translated_;  // in text order
    std::unique_ptr<XmlTree> document_;
    const XmlNode* root_ = nullptr;
};

// Refusals of a node, or of one of its attributes: the fault is noted in the node's tree (the first
// one wins) and the result is false, for the caller to return.
bool Refuse(const XmlNode& node, std::string reason);
bool Refuse(const XmlNode& node, const XmlAttribute& attribute, std::string reason);
// The common refusals of a child node: an element `parent` does not take, and any node other than an
// element or a comment (text, character data, a processing instruction).
bool RefuseUnknownChild(const XmlNode& parent, const XmlNode& child);
bool RefuseContent(const XmlNode& parent, const XmlNode& child);
// A value as a refusal quotes it: in double quotes, C0 and C1 controls, bytes that are not UTF-8 and
// quotes escaped (`\x9B`), a long value shortened between characters, so that the reason stays one
// readable line. Escaped is the same without the quotes, and Tag an element's name the same way
// between "<" and ">".
std::string Quoted(std::string_view value);
std::string Escaped(std::string_view value);
std::string Tag(std::string_view name);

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
