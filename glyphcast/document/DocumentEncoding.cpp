#include "glyphcast/document/DocumentEncoding.h"

#include "glyphcast/document/XmlDocumentContainer.h"
#include "platform/text/Utf8.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string_view>

namespace glyphcast {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kSaveAsUtf8 = "; save the document as UTF-8";
// A document that names its encoding keeps naming it when an editor saves it again in UTF-8.
constexpr std::string_view kSaveAsDeclaredUtf8 = "; save the document as UTF-8 (encoding=\"UTF-8\" in its declaration)";
// Where one is met first: a document in UTF-16 saved without its mark.
constexpr std::string_view kNul =
    "character U+0000 is not allowed in XML (a document in UTF-16 begins with its byte-order mark)";

// How the bytes of a document are read: as UTF-8 (no iconv name), or converted from another encoding.
struct Source {
    std::string name;                // the encoding as a message names it
    std::string iconvName;           // what iconv converts from; empty for UTF-8
    std::size_t mark = 0;            // bytes of a byte-order mark, not converted
    std::size_t nameAt = 0;          // where the declaration names the encoding
    std::size_t declarationEnd = 0;  // just after the declaration, 0 without one
};

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool StartsWith(std::string_view text, std::string_view bytes) {
    return text.substr(0, bytes.size()) == bytes;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// XML 1.0's EncName: a letter, then letters, digits, ".", "_" and "-". Nothing else reaches iconv,
// whose names may carry options of their own ("//IGNORE").
bool IsEncodingName(std::string_view name) {
    const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    const auto isNameChar = [&](char c) {
        return isLetter(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    };
    return !name.empty() && isLetter(name[0]) && std::all_of(name.begin(), name.end(), isNameChar);
}

struct Declared {
    std::string_view name;
    std::size_t at;
    std::size_t end;
};

// The encoding that an XML declaration at the very start names (`<?xml version="1.0"
// encoding="NAME"?>`), read as ASCII, which is how an encoding without a byte-order mark writes it
// (the conversion checks that the named one does).
std::optional<Declared> DeclaredEncoding(std::string_view text) {
    if (text.size() < 6 || !StartsWith(text, "<?xml") || !IsXmlSpace(text[5])) return std::nullopt;
    const std::size_t close = text.find("?>");
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view declaration = text.substr(0, close);
    std::size_t i = 5;
    const auto skipSpace = [&] {
        while (i < declaration.size() && IsXmlSpace(declaration[i])) ++i;
    };
    for (;;) {
        skipSpace();
        const std::size_t nameBegin = i;
        while (i < declaration.size() && std::isalpha(static_cast<unsigned char>(declaration[i]))) ++i;
        const std::string_view name = declaration.substr(nameBegin, i - nameBegin);
        skipSpace();
        if (name.empty() || i >= declaration.size() || declaration[i] != '=') return std::nullopt;
        ++i;
        skipSpace();
        if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return std::nullopt;
        const std::size_t valueBegin = i + 1;
        const std::size_t valueEnd = declaration.find(declaration[i], valueBegin);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        if (name == "encoding")
            return Declared{declaration.substr(valueBegin, valueEnd - valueBegin), valueBegin, close + 2};
        i = valueEnd + 1;
    }
}

// A byte-order mark decides; then the declaration; a document with neither is UTF-8.
Source SourceOf(std::string_view text) {
    if (StartsWith(text, "\xFF\xFE"sv)) return {"UTF-16", "UTF-16LE", 2};
    if (StartsWith(text, "\xFE\xFF"sv)) return {"UTF-16", "UTF-16BE", 2};
    if (StartsWith(text, "\xEF\xBB\xBF"sv)) return {};
    const std::optional<Declared> declared = DeclaredEncoding(text);
    if (!declared || SameLetters(declared->name, "UTF-8") || SameLetters(declared->name, "UTF8")) return {};
    const std::string name(declared->name);
    return {name, name, 0, declared->at, declared->end};
}

// "0xC3 0x28"
std::string HexBytes(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s0x%02X", text.empty() ? "" : " ", static_cast<unsigned char>(c));
        text += hex;
    }
    return text;
}

// One iconv conversion to UTF-8.
class Converter {
public:
    explicit Converter(const std::string& from) : cd_(iconv_open("UTF-8", from.c_str())) {}
    ~Converter() {
        if (Known()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Known() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `from` into `to`, or up to the place it gives where the bytes are not of the
    // encoding (or end inside a character).
    std::optional<std::size_t> Convert(std::string_view from, std::vector<char>& to) {
        to.resize(from.size() + from.size() / 2 + 16);
        char* in = const_cast<char*>(from.data());  // iconv does not write its input
        std::size_t inLeft = from.size();
        std::size_t used = 0;
        for (bool flushing = false;;) {
            char* out = to.data() + used;
            std::size_t outLeft = to.size() - used;
            // The last call ends a stateful encoding's shift sequence.
            const std::size_t done =
                flushing ? iconv(cd_, nullptr, nullptr, &out, &outLeft) : iconv(cd_, &in, &inLeft, &out, &outLeft);
            used = static_cast<std::size_t>(out - to.data());
            if (done == static_cast<std::size_t>(-1) && errno == E2BIG) {
                to.resize(to.size() * 2);
                continue;
            }
            if (done == static_cast<std::size_t>(-1)) {
                to.resize(used);
                return from.size() - inLeft;
            }
            if (flushing) break;
            flushing = true;
        }
        to.resize(used);
        return std::nullopt;
    }

    // The bytes from the front of `rest` that the encoding needs to see that they are wrong: the
    // shortest run it refuses outright, else what is left (the text ends inside a character).
    std::size_t BadLength(std::string_view rest) {
        constexpr std::size_t kLongestCharacter = 4;
        const std::size_t most = std::min(rest.size(), kLongestCharacter);
        for (std::size_t n = 1; n <= most; ++n) {
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            char* in = const_cast<char*>(rest.data());
            std::size_t inLeft = n;
            char buffer[64];
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const bool refused = iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1);
            if (refused && errno == EINVAL) continue;
            // A stateful encoding may read the bytes otherwise from a fresh start: then one is named.
            return refused && errno == EILSEQ && in == rest.data() ? n : 1;
        }
        return most;
    }

private:
    iconv_t cd_;
};

void NormaliseLineEnds(std::vector<char>& text) {
    // Through a view: an empty vector may have no storage, which memchr must not be given.
    const std::size_t cr = std::string_view(text.data(), text.size()).find('\r');
    if (cr == std::string_view::npos) return;
    auto out = text.begin() + static_cast<std::ptrdiff_t>(cr);
    for (auto in = out; in != text.end(); ++in) {
        if (*in != '\r') {
            *out++ = *in;
            continue;
        }
        *out++ = '\n';
        if (in + 1 != text.end() && in[1] == '\n') ++in;
    }
    text.erase(out, text.end());
}

// The first place that is not UTF-8, or a U+0000 before it: XML has no such character, and the XML
// parser would read it as the end of the text.
std::optional<EncodingFault> NotUtf8(const std::vector<char>& text) {
    const std::string_view all(text.data(), text.size());
    const std::size_t at = platform::text::firstNotUtf8(all);
    const std::size_t nul = all.substr(0, at).find('\0');
    if (nul != std::string_view::npos) return EncodingFault{nul, std::string(kNul)};
    if (at == all.size()) return std::nullopt;
    const std::size_t examined = platform::text::readUtf8(all.substr(at)).examined;
    return EncodingFault{at, "byte " + HexBytes(all.substr(at, examined)) + " is not UTF-8" + std::string(kSaveAsUtf8)};
}

// Converts the text after its mark; on a fault the text is what was converted before it.
std::optional<EncodingFault> ConvertToUtf8(const Source& source, std::vector<char>& text) {
    const std::string advice(kSaveAsDeclaredUtf8);
    const EncodingFault unknown{source.nameAt, "encoding " + Quoted(source.name) + " is not known" + advice};
    if (!IsEncodingName(source.iconvName)) return unknown;
    Converter converter(source.iconvName);
    if (!converter.Known()) return unknown;
    const std::string_view from(text.data() + source.mark, text.size() - source.mark);
    std::vector<char> converted;
    const std::optional<std::size_t> stop = converter.Convert(from, converted);
    // The declaration was read as ASCII: an encoding that writes it otherwise is not the document's.
    if (!StartsWith({converted.data(), converted.size()}, {text.data(), source.declarationEnd}))
        return EncodingFault{source.nameAt, "the declaration names encoding " + Quoted(source.name) +
                                                " but is not written in it" + advice};
    std::string reason;
    if (stop)
        reason = "byte " + HexBytes(from.substr(*stop, converter.BadLength(from.substr(*stop)))) + " is not " +
                 source.name + advice;
    text.swap(converted);
    if (!stop) return std::nullopt;
    NormaliseLineEnds(text);
    return EncodingFault{text.size(), reason};
}

}  // namespace

std::optional<EncodingFault> ReadAsUtf8(std::vector<char>& text) {
    const Source source = SourceOf({text.data(), text.size()});
    if (!source.iconvName.empty())
        if (std::optional<EncodingFault> fault = ConvertToUtf8(source, text)) return fault;
    NormaliseLineEnds(text);
    return NotUtf8(text);
}

}  // namespace glyphcast
