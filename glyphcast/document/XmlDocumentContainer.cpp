#include "glyphcast/document/XmlDocumentContainer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <new>
#include <utility>

namespace glyphcast {
namespace {

// Names and values are read with their sizes: no terminator is written over the text, so that its
// line breaks stay where they were and a refusal can name its line.
constexpr int kParseFlags = rapidxml::parse_comment_nodes | rapidxml::parse_declaration_node |
                            rapidxml::parse_doctype_node | rapidxml::parse_pi_nodes |
                            rapidxml::parse_validate_closing_tags | rapidxml::parse_no_string_terminators;

// Walks the text the way the XML parser tokenises it (with the parser's own character classes) and
// reports whether element nesting stays within `limit`. Where the parser would stop with an error the
// walk gives up too: the parser never recurses past that point, and the text is refused either way.
class NestingCheck {
public:
    // Values that hold references and line breaks are noted in `translated` (see
    // XmlDocumentContainer::TranslatedValue).
    NestingCheck(const char* text, std::size_t size, std::vector<XmlDocumentContainer::TranslatedValue>& translated)
        : text_(text),
          end_(text + size),
          p_(text),
          nextReference_(static_cast<const char*>(std::memchr(text, '&', size))),
          translated_(translated) {}

    // Where the walk stopped: the end, the element nested too deep or where the text is no XML.
    const char* Stop() const { return p_; }
    bool TooDeep() const { return tooDeep_; }

    bool Within(std::size_t limit) {
        std::size_t depth = 0;
        while (*p_) {
            if (*p_ != '<') {
                ++p_;
                continue;
            }
            ++p_;
            if (*p_ == '/') {
                ++p_;
                SkipName();
                SkipSpace();
                if (*p_ != '>') return false;
                ++p_;
                if (depth > 0) --depth;
            } else if (*p_ == '?') {
                if (!SkipQuestionMarkNode()) return false;
            } else if (*p_ == '!') {
                if (!SkipMarkupDeclaration()) return false;
            } else {
                const char* start = p_;
                bool selfClosing = false;
                if (!SkipStartTag(selfClosing)) return false;
                if (!selfClosing && ++depth > limit) {
                    p_ = start;
                    tooDeep_ = true;
                    return false;
                }
            }
        }
        return true;
    }

private:
    using Tables = rapidxml::internal::lookup_tables<0>;
    static bool IsSpace(char c) { return Tables::lookup_whitespace[static_cast<unsigned char>(c)]; }
    static bool IsNameChar(char c) { return Tables::lookup_node_name[static_cast<unsigned char>(c)]; }
    static bool IsAttributeNameChar(char c) { return Tables::lookup_attribute_name[static_cast<unsigned char>(c)]; }

    void SkipSpace() {
        while (IsSpace(*p_)) ++p_;
    }
    bool SkipName() {
        const char* start = p_;
        while (IsNameChar(*p_)) ++p_;
        return p_ != start;
    }
    bool StartsWith(const char* literal) const { return std::strncmp(p_, literal, std::strlen(literal)) == 0; }
    bool SkipPast(const char* terminator) {
        const char* found = std::strstr(p_, terminator);
        if (!found) return false;
        p_ = found + std::strlen(terminator);
        return true;
    }

    // Attributes as the parser reads them: name, "=", a quoted value; values may hold "<" and ">".
    bool SkipAttributes() {
        while (IsAttributeNameChar(*p_)) {
            while (IsAttributeNameChar(*p_)) ++p_;
            SkipSpace();
            if (*p_ != '=') return false;
            ++p_;
            SkipSpace();
            const char quote = *p_;
            if (quote != '\'' && quote != '"') return false;
            const char* close = std::strchr(p_ + 1, quote);
            if (!close) return false;
            NoteValue(p_ + 1, close);
            p_ = close + 1;
            SkipSpace();
        }
        return true;
    }

    bool SkipStartTag(bool& selfClosing) {
        if (!SkipName()) return false;
        SkipSpace();
        if (!SkipAttributes()) return false;
        if (*p_ == '>') {
            ++p_;
            return true;
        }
        if (p_[0] == '/' && p_[1] == '>') {
            p_ += 2;
            selfClosing = true;
            return true;
        }
        return false;
    }

    // "<?xml " declaration (attributes) or a processing instruction (verbatim up to "?>").
    bool SkipQuestionMarkNode() {
        ++p_;
        if ((p_[0] == 'x' || p_[0] == 'X') && (p_[1] == 'm' || p_[1] == 'M') && (p_[2] == 'l' || p_[2] == 'L') &&
            IsSpace(p_[3])) {
            p_ += 4;
            SkipSpace();
            if (!SkipAttributes() || p_[0] != '?' || p_[1] != '>') return false;
            p_ += 2;
            return true;
        }
        if (!SkipName()) return false;
        return SkipPast("?>");
    }

    bool SkipMarkupDeclaration() {
        if (StartsWith("!--")) {
            p_ += 3;
            return SkipPast("-->");
        }
        if (StartsWith("![CDATA[")) {
            p_ += 8;
            return SkipPast("]]>");
        }
        if (StartsWith("!DOCTYPE") && IsSpace(p_[8])) {
            p_ += 9;
            return SkipDoctype();
        }
        ++p_;
        return SkipPast(">");
    }

    // Up to the ">" that is outside every "[ ]" pair, as the parser counts them.
    bool SkipDoctype() {
        while (*p_ != '>') {
            if (*p_ == '\0') return false;
            if (*p_ == '[') {
                ++p_;
                std::size_t depth = 1;
                while (depth > 0) {
                    if (*p_ == '\0') return false;
                    if (*p_ == '[') ++depth;
                    if (*p_ == ']') --depth;
                    ++p_;
                }
            } else {
                ++p_;
            }
        }
        ++p_;
        return true;
    }

    // The XML parser decodes a value's references in place, which leaves bytes of the value behind
    // its shortened text and writes the line breaks of "&#10;": the line breaks of every value that
    // holds a reference are noted as the document had them.
    void NoteValue(const char* begin, const char* end) {
        // The next "&" of the text is looked for once per "&", not once per value.
        if (nextReference_ != nullptr && nextReference_ < begin)
            nextReference_ = static_cast<const char*>(std::memchr(begin, '&', static_cast<std::size_t>(end_ - begin)));
        if (nextReference_ == nullptr || nextReference_ >= end) return;
        translated_.push_back({static_cast<std::size_t>(begin - text_), static_cast<std::size_t>(end - text_),
                               static_cast<std::size_t>(std::count(begin, end, '\n'))});
    }

    const char* text_;
    const char* end_;
    const char* p_;
    bool tooDeep_ = false;
    const char* nextReference_;  // the first "&" at or after the last value noted, or null
    std::vector<XmlDocumentContainer::TranslatedValue>& translated_;
};

}  // namespace

void XmlTree::NoteFault(const char* at, std::string element, std::string reason) {
    if (fault_.at != nullptr) return;
    fault_ = {at, std::move(element), std::move(reason)};
}

XmlDocumentContainer::XmlDocumentContainer(std::string_view text) {
    text_.reserve(text.size() + 1);
    text_.assign(text.begin(), text.end());
    text_.push_back('\0');
}

XmlDocumentContainer::XmlDocumentContainer(std::vector<char>&& text) : text_(std::move(text)) {
    text_.push_back('\0');
}

XmlDocumentContainer::~XmlDocumentContainer() = default;

bool XmlDocumentContainer::Parse() {
    root_ = nullptr;
    document_ = std::make_unique<XmlTree>();
    translated_.clear();
    NestingCheck nesting(text_.data(), text_.size(), translated_);
    if (!nesting.Within(kMaxElementDepth)) {
        if (nesting.TooDeep()) {
            document_->NoteFault(nesting.Stop(), "", "elements nested deeper than " + std::to_string(kMaxElementDepth));
            return false;
        }
        // The XML parser stops at the same place with its own reason; it never sees the text beyond.
        const std::size_t stop = static_cast<std::size_t>(nesting.Stop() - text_.data());
        if (stop + 1 < text_.size()) text_[stop + 1] = '\0';
    }
    try {
        document_->parse<kParseFlags>(text_.data());
    } catch (const rapidxml::parse_error& error) {
        document_->NoteFault(error.where<char>(), "", std::string("XML syntax error: ") + error.what());
        return false;
    } catch (const std::bad_alloc&) {
        document_->NoteFault(text_.data(), "", "too large to be read");
        return false;
    }
    for (const XmlNode* node = document_->first_node(); node; node = node->next_sibling()) {
        if (IsElement(*node)) {
            root_ = node;
            return true;
        }
    }
    document_->NoteFault(text_.data(), "", "no element");
    return false;
}

std::size_t XmlDocumentContainer::LineOf(const char* at) const {
    const char* begin = text_.data();
    // A place outside the text (a name the XML parser keeps elsewhere) is its first line.
    if (std::less<const char*>()(at, begin) || std::less<const char*>()(begin + text_.size(), at)) return 1;
    std::size_t breaks = static_cast<std::size_t>(std::count(begin, at, '\n'));
    for (const TranslatedValue& value : translated_) {
        if (begin + value.end > at) break;
        breaks -= static_cast<std::size_t>(std::count(begin + value.begin, begin + value.end, '\n')) - value.lines;
    }
    return 1 + breaks;
}

namespace {

std::string ElementName(const XmlNode& node) {
    return "<" + std::string(NodeName(node)) + ">";
}

void NoteFault(const XmlNode& node, const char* at, std::string reason) {
    if (auto* tree = static_cast<XmlTree*>(node.document())) tree->NoteFault(at, ElementName(node), std::move(reason));
}

}  // namespace

bool Refuse(const XmlNode& node, std::string reason) {
    NoteFault(node, node.name(), std::move(reason));
    return false;
}

bool Refuse(const XmlNode& node, const XmlAttribute& attribute, std::string reason) {
    NoteFault(node, attribute.name(), std::move(reason));
    return false;
}

bool RefuseUnknownChild(const XmlNode& parent, const XmlNode& child) {
    return Refuse(child, "unknown element in " + ElementName(parent));
}

bool RefuseContent(const XmlNode& parent, const XmlNode& child) {
    switch (child.type()) {
        case rapidxml::node_data: {
            std::string_view text(child.value(), child.value_size());
            const std::size_t first = text.find_first_not_of(" \t\r\n");
            const std::size_t last = text.find_last_not_of(" \t\r\n");
            text = first == std::string_view::npos ? text : text.substr(first, last - first + 1);
            NoteFault(parent, text.data(), "text " + Quoted(text) + " is not allowed here");
            return false;
        }
        case rapidxml::node_cdata:
            NoteFault(parent, child.value(), "character data is not allowed here");
            return false;
        case rapidxml::node_pi:
            NoteFault(parent, child.name(), "a processing instruction is not allowed here");
            return false;
        default:
            NoteFault(parent, child.value(), "a declaration is not allowed here");
            return false;
    }
}

std::string Quoted(std::string_view value) {
    constexpr std::size_t kLongest = 60;
    std::string text = "\"";
    for (std::size_t i = 0; i < value.size() && i < kLongest; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c == '\n') {
            text += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    if (value.size() > kLongest) text += "...";
    return text + "\"";
}

const XmlNode* FirstChildElement(const XmlNode& node, std::string_view name) {
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        if (IsElement(*child) && NodeName(*child) == name) return child;
    }
    return nullptr;
}

}  // namespace glyphcast
