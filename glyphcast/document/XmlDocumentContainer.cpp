#include "glyphcast/document/XmlDocumentContainer.h"

#include <cstring>
#include <new>
#include <utility>

namespace glyphcast {
namespace {

constexpr int kParseFlags = rapidxml::parse_comment_nodes | rapidxml::parse_declaration_node |
                            rapidxml::parse_doctype_node | rapidxml::parse_pi_nodes |
                            rapidxml::parse_validate_closing_tags;

// Walks the text the way the XML parser tokenises it (with the parser's own character classes) and
// reports whether element nesting stays within `limit`. Where the parser would stop with an error the
// walk gives up too: the parser never recurses past that point, and the text is refused either way.
class NestingCheck {
public:
    explicit NestingCheck(const char* text) : p_(text) {}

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
                bool selfClosing = false;
                if (!SkipStartTag(selfClosing)) return false;
                if (!selfClosing && ++depth > limit) return false;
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

    const char* p_;
};

}  // namespace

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
    if (!NestingCheck(text_.data()).Within(kMaxElementDepth)) return false;
    try {
        document_ = std::make_unique<rapidxml::xml_document<char>>();
        document_->parse<kParseFlags>(text_.data());
    } catch (const rapidxml::parse_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (const XmlNode* node = document_->first_node(); node; node = node->next_sibling()) {
        if (IsElement(*node)) {
            root_ = node;
            return true;
        }
    }
    return false;
}

const XmlNode* FirstChildElement(const XmlNode& node, std::string_view name) {
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        if (IsElement(*child) && NodeName(*child) == name) return child;
    }
    return nullptr;
}

}  // namespace glyphcast
