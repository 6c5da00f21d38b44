#include "glyphcast/document/XmlDocumentContainer.h"

#include "glyphcast/document/DocumentEncoding.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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

using TranslatedSpan = XmlDocumentContainer::TranslatedValue;

// The line (from 1) of `at` in the text from `begin`, whose spans (in text order) the XML parser may
// have rewritten in place: each counts the line breaks it had, and a place inside one is the line
// where its first reference stood (what lies before that is as it was).
std::size_t LineIn(const char* begin, const std::vector<TranslatedSpan>& spans, const char* at) {
    std::size_t breaks = 0;
    const char* from = begin;
    for (const TranslatedSpan& span : spans) {
        const char* spanBegin = begin + span.begin;
        if (at < spanBegin) break;
        breaks += static_cast<std::size_t>(std::count(from, spanBegin, '\n'));
        if (at < begin + span.end)
            return 1 + breaks +
                   static_cast<std::size_t>(std::count(spanBegin, std::min(at, begin + span.reference), '\n'));
        breaks += span.lines;
        from = begin + span.end;
    }
    return 1 + breaks + static_cast<std::size_t>(std::count(from, at, '\n'));
}

// What the walk found that the XML parser says otherwise or not at all: a fault it lets through
// (`refused`: a reference the document language does not define, a "<" in a value, a second root
// element), or a clearer reason for the one it gives at `at` (an element left open).
struct WalkFault {
    const char* at = nullptr;
    std::string reason;
    bool refused = false;
};

// Walks the text the way the XML parser tokenises it (with the parser's own character classes): it
// reports whether element nesting stays within `limit` and checks what the parser does not (every
// reference, "<" in values, one root element). Where the parser would stop with an error the walk
// gives up too: the parser never recurses past that point, and the text is refused either way.
class MarkupWalk {
public:
    // Texts and values that hold references are noted in `translated` (see
    // XmlDocumentContainer::TranslatedValue).
    MarkupWalk(char* text, std::vector<TranslatedSpan>& translated) : text_(text), p_(text), translated_(translated) {}

    // Where the walk stopped: the end, the element nested too deep or where the text is no XML.
    const char* Stop() const { return p_; }
    bool TooDeep() const { return tooDeep_; }
    const WalkFault* Fault() const { return fault_.at != nullptr ? &fault_ : nullptr; }

    bool Within(std::size_t limit) {
        while (*p_) {
            if (*p_ != '<') {
                // Text outside the root is the parser's to refuse.
                if (open_.empty()) {
                    ++p_;
                } else if (!SkipText()) {
                    return false;
                }
                continue;
            }
            const char* tag = p_;
            ++p_;
            if (*p_ == '/') {
                ++p_;
                const char* name = p_;
                SkipName();
                const std::string_view closing(name, static_cast<std::size_t>(p_ - name));
                if (open_.empty()) return false;
                if (closing != open_.back()) return Mismatch(closing);
                SkipSpace();
                if (*p_ != '>') return false;
                ++p_;
                open_.pop_back();
            } else if (*p_ == '?') {
                if (!SkipQuestionMarkNode()) return false;
            } else if (*p_ == '!') {
                if (!SkipMarkupDeclaration()) return false;
            } else {
                const char* name = p_;
                if (!SkipName()) return false;
                const std::string_view element(name, static_cast<std::size_t>(p_ - name));
                if (open_.empty() && !root_.empty())
                    return Refuse(tag, Tag(element) + " after the root element " + Tag(root_) + " of line " +
                                           std::to_string(LineOf(root_.data())));
                if (open_.empty()) root_ = element;
                bool selfClosing = false;
                if (!SkipStartTagRest(selfClosing)) return false;
                if (selfClosing) continue;
                if (open_.size() == limit) {
                    p_ = tag + 1;
                    tooDeep_ = true;
                    return false;
                }
                open_.push_back(element);
            }
        }
        // The parser ends here with "unexpected end of data": the innermost element left open is why.
        if (!open_.empty()) Explain(p_, NotClosed());
        return true;
    }

private:
    using Tables = rapidxml::internal::lookup_tables<0>;
    static bool IsSpace(char c) { return Tables::lookup_whitespace[static_cast<unsigned char>(c)]; }
    static bool IsNameChar(char c) { return Tables::lookup_node_name[static_cast<unsigned char>(c)]; }
    static bool IsAttributeNameChar(char c) { return Tables::lookup_attribute_name[static_cast<unsigned char>(c)]; }
    // Characters of an entity's name, as far as a refusal quotes it.
    static bool IsEntityNameChar(char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || u == '.' || u == '-' || u == '_' || u == ':' || u >= 0x80;
    }

    std::size_t LineOf(const char* at) const { return LineIn(text_, translated_, at); }

    bool Refuse(const char* at, std::string reason) {
        fault_ = {at, std::move(reason), true};
        p_ = at;
        return false;
    }
    void Explain(const char* at, std::string reason) { fault_ = {at, std::move(reason), false}; }

    std::string NotClosed() const {
        return Tag(open_.back()) + " of line " + std::to_string(LineOf(open_.back().data())) + " is not closed";
    }

    // A closing tag that names another element than the innermost open one: the parser refuses it at
    // the name's end.
    bool Mismatch(std::string_view closing) {
        const bool closesAnOuterOne = std::find(open_.begin(), open_.end(), closing) != open_.end();
        Explain(p_, closesAnOuterOne ? NotClosed()
                                     : "</" + Escaped(closing) + "> does not close " + Tag(open_.back()) + " of line " +
                                           std::to_string(LineOf(open_.back().data())));
        return false;
    }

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

    // A reference at p_ ("&"), as XML 1.0 has them: one of the five entities the language defines, or
    // a character reference to a character. False with the fault otherwise.
    bool SkipReference() {
        const char* start = p_++;
        auto read = [&] { return Quoted(std::string_view(start, static_cast<std::size_t>(p_ - start))); };
        if (*p_ == '#') {
            ++p_;
            const bool hex = *p_ == 'x';
            if (hex) ++p_;
            const char* digits = p_;
            std::uint32_t value = 0;
            for (; hex ? std::isxdigit(static_cast<unsigned char>(*p_)) : std::isdigit(static_cast<unsigned char>(*p_));
                 ++p_) {
                const auto c = static_cast<unsigned char>(*p_);
                const std::uint32_t digit = std::isdigit(c) ? c - '0' : (std::tolower(c) - 'a' + 10);
                value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
            }
            if (p_ == digits) {
                if (*p_ == ';') ++p_;
                return Refuse(start, "character reference " + read() + " without a number");
            }
            if (*p_ != ';') return Refuse(start, "character reference " + read() + " without its \";\"");
            ++p_;
            // What is no character at all: NUL, a surrogate, a noncharacter U+FFFE or U+FFFF, beyond U+10FFFF.
            if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF ||
                value > 0x10FFFF)
                return Refuse(start, "character reference " + read() + " is not a character");
            return true;
        }
        const char* name = p_;
        while (IsEntityNameChar(*p_)) ++p_;
        constexpr const char* kOwnAmpersand = " (a \"&\" of its own is written \"&amp;\")";
        if (p_ == name) return Refuse(start, std::string("\"&\" starts no reference") + kOwnAmpersand);
        if (*p_ != ';') return Refuse(start, "entity reference " + read() + " without its \";\"" + kOwnAmpersand);
        ++p_;
        const std::string_view entity(name, static_cast<std::size_t>(p_ - 1 - name));
        for (const char* defined : {"amp", "lt", "gt", "quot", "apos"})
            if (entity == defined) return true;
        return Refuse(start, "undefined entity " + read());
    }

    // Character data up to the next tag: its references are checked, and noted when it holds one.
    bool SkipText() {
        const char* begin = p_;
        const char* reference = nullptr;
        while (*p_ != '\0' && *p_ != '<') {
            if (*p_ != '&') {
                ++p_;
                continue;
            }
            if (!reference) reference = p_;
            if (!SkipReference()) {
                NoteTranslated(begin, p_, reference);
                return false;
            }
        }
        if (reference) NoteTranslated(begin, p_, reference);
        return true;
    }

    // Attributes as the parser reads them: name, "=", a quoted value; a value may hold ">" but not "<",
    // its references are checked and its white space normalised.
    bool SkipAttributes() {
        while (IsAttributeNameChar(*p_)) {
            const char* name = p_;
            while (IsAttributeNameChar(*p_)) ++p_;
            const std::string_view attribute(name, static_cast<std::size_t>(p_ - name));
            SkipSpace();
            if (*p_ != '=') return false;
            ++p_;
            SkipSpace();
            const char quote = *p_;
            if (quote != '\'' && quote != '"') return false;
            const char* begin = ++p_;
            const char* reference = nullptr;
            const char* white = nullptr;  // the first white space character other than a space
            // The parser decodes what it read of the value, also where the walk gives up in it.
            auto noteRead = [&] {
                if (reference) NoteTranslated(begin, p_, reference);
            };
            while (*p_ != quote) {
                if (*p_ == '\0') {
                    noteRead();
                    return false;
                }
                if (*p_ == '<') {
                    noteRead();
                    return Refuse(p_, "\"<\" in the value of attribute " + Quoted(attribute) + " (write \"&lt;\")");
                }
                if (*p_ != '&') {
                    if (!white && IsValueSpace(*p_)) white = p_;
                    ++p_;
                    continue;
                }
                if (!reference) reference = p_;
                if (!SkipReference()) {
                    noteRead();
                    return false;
                }
            }
            Normalise(begin, reference, white);
            ++p_;
            SkipSpace();
        }
        return true;
    }

    // The rest of a start tag after its name.
    bool SkipStartTagRest(bool& selfClosing) {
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

    // White space typed in a value is a space (XML 1.0 3.3.3), where one that a reference writes keeps
    // its own: each is replaced before the XML parser decodes the references. The value's lines are
    // noted as they were, as for references, from the first place that changes.
    static bool IsValueSpace(char c) { return c == '\t' || c == '\n' || c == '\r'; }
    void Normalise(const char* begin, const char* reference, const char* white) {
        const char* changed = !white ? reference : !reference ? white : std::min(reference, white);
        if (changed) NoteTranslated(begin, p_, changed);
        if (!white) return;
        char* const end = text_ + (p_ - text_);
        for (char* c = text_ + (white - text_); c != end; ++c)
            if (IsValueSpace(*c)) *c = ' ';
    }

    // The XML parser decodes the references of a text or value in place, which leaves bytes of it
    // behind its shortened text and writes the line breaks of "&#10;": the line breaks of each that
    // holds a reference are noted as the document had them.
    void NoteTranslated(const char* begin, const char* end, const char* reference) {
        translated_.push_back({static_cast<std::size_t>(begin - text_), static_cast<std::size_t>(end - text_),
                               static_cast<std::size_t>(std::count(begin, end, '\n')),
                               static_cast<std::size_t>(reference - text_)});
    }

    char* text_;
    const char* p_;
    bool tooDeep_ = false;
    std::vector<std::string_view> open_;  // the names of the elements open at p_, outermost first
    std::string_view root_;               // the root element's name, once it began
    WalkFault fault_;
    std::vector<TranslatedSpan>& translated_;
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

bool XmlDocumentContainer::ReadAsUtf8() {
    text_.pop_back();  // the closing NUL
    const std::optional<EncodingFault> fault = glyphcast::ReadAsUtf8(text_);
    text_.push_back('\0');
    if (!fault) return true;
    document_->NoteFault(text_.data() + fault->at, "", fault->reason);
    return false;
}

bool XmlDocumentContainer::Parse() {
    root_ = nullptr;
    document_ = std::make_unique<XmlTree>();
    translated_.clear();
    if (!ReadAsUtf8()) return false;
    MarkupWalk walk(text_.data(), translated_);
    const bool whole = walk.Within(kMaxElementDepth);
    if (walk.TooDeep()) {
        document_->NoteFault(walk.Stop(), "", "elements nested deeper than " + std::to_string(kMaxElementDepth));
        return false;
    }
    const WalkFault* found = walk.Fault();
    if (found && found->refused) {
        // The XML parser takes the text up to the fault: one of its own before it is the first.
        text_[static_cast<std::size_t>(found->at - text_.data())] = '\0';
    } else if (!whole) {
        // The XML parser stops at the same place with its own reason; it never sees the text beyond.
        const std::size_t stop = static_cast<std::size_t>(walk.Stop() - text_.data());
        if (stop + 1 < text_.size()) text_[stop + 1] = '\0';
    }
    auto noteFound = [&] { document_->NoteFault(found->at, "", "XML syntax error: " + found->reason); };
    try {
        document_->parse<kParseFlags>(text_.data());
    } catch (const rapidxml::parse_error& error) {
        const char* where = error.where<char>();
        if (found && (found->refused ? where >= found->at : where == found->at))
            noteFound();
        else
            document_->NoteFault(where, "", std::string("XML syntax error: ") + error.what());
        return false;
    } catch (const std::bad_alloc&) {
        document_->NoteFault(text_.data(), "", "too large to be read");
        return false;
    }
    if (found && found->refused) {
        noteFound();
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
    return LineIn(begin, translated_, at);
}

namespace {

std::string ElementName(const XmlNode& node) {
    return Tag(NodeName(node));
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

std::string Escaped(std::string_view value) {
    constexpr std::size_t kLongest = 60;
    std::string text;
    std::size_t i = 0;
    // Characters stay whole: a C1 control is written as its code point, a byte that is not UTF-8 as
    // its value, so that nothing reaches a terminal as a control.
    for (; i < value.size() && i < kLongest;) {
        const platform::text::Utf8Read read = platform::text::readUtf8(value.substr(i));
        const char32_t c = read.codePoint;
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c == '\n') {
            text += "\\n";
        } else if (!read.wellFormed || c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
            text += escaped;
        } else {
            text += value.substr(i, read.length);
        }
        i += read.length;
    }
    if (i < value.size()) text += "...";
    return text;
}

std::string Quoted(std::string_view value) {
    return "\"" + Escaped(value) + "\"";
}

std::string Tag(std::string_view name) {
    return "<" + Escaped(name) + ">";
}

const XmlNode* FirstChildElement(const XmlNode& node, std::string_view name) {
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        if (IsElement(*child) && NodeName(*child) == name) return child;
    }
    return nullptr;
}

}  // namespace glyphcast
