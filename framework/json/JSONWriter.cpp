#include "framework/json/JSONWriter.h"
#include "framework/json/JSONEscapes.h"

#include "platform/text/Utf8.h"

#include <charconv>
#include <cmath>

namespace {

// Only control bytes, the quote and the backslash; bytes from 0x80 up are judged by plainLength.
bool needsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

// The escape of one byte: JSON's own for an ASCII byte. A byte that is not part of well-formed UTF-8
// has none, so it is written as the text \xhh (its backslash escaped): the output stays UTF-8 and
// still shows what the byte was.
void appendEscape(std::string& out, unsigned char c) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '\\';
    if (const char letter = jsonEscapeLetters[c]) {
        out += letter;
        return;
    }
    out += c < 0x80 ? "u00" : "\\x";
    out += hex[c >> 4];
    out += hex[c & 0xF];
}

// How many bytes from text[at] on go out as they are: none when text[at] needs an escape.
std::size_t plainLength(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return needsEscape(c) ? 0 : 1;
    // readUtf8 reads from at to the end; a well-formed sequence, say of three bytes, goes out as
    // one plain run of three.
    const platform::text::Utf8Read read = platform::text::readUtf8(text.substr(at));
    return read.wellFormed ? read.length : 0;
}

void appendEscaped(std::string& out, std::string_view text) {
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Plain bytes are not copied yet; the run from plainFrom is flushed before each escape and
        // once at the end. For a"b: the a is flushed, the quote becomes \", plainFrom moves to 2,
        // and b is appended last.
        if (const std::size_t plain = plainLength(text, i)) {
            i += plain;
            continue;
        }
        out.append(text, plainFrom, i - plainFrom);
        appendEscape(out, static_cast<unsigned char>(text[i]));
        plainFrom = ++i;
    }
    out.append(text, plainFrom, text.size() - plainFrom);
}

void appendString(std::string& out, std::string_view text) {
    out += '"';
    appendEscaped(out, text);
    out += '"';
}

void appendFloat(std::string& out, double number) {
    // Infinity and NaN have no JSON spelling.
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char text[32];
    // General format with precision 6: 3.14159265 gives 3.14159, 1e20 gives 1e+20; 32 bytes hold
    // any such result.
    auto end = std::to_chars(text, text + sizeof text, number, std::chars_format::general, 6).ptr;
    out.append(text, end);
}

void appendInteger(std::string& out, std::int64_t integer) {
    // 24 bytes hold the 20 characters of the most negative int64.
    char text[24];
    auto end = std::to_chars(text, text + sizeof text, integer).ptr;
    out.append(text, end);
}

}  // namespace

void appendJSON(std::string& out, const JSONValue& value) {
    switch (value.type) {
        case JSONValueType::Integer:
            appendInteger(out, value.integerValue);
            break;
        case JSONValueType::Float:
            appendFloat(out, value.floatValue);
            break;
        case JSONValueType::Bool:
            out += value.boolValue ? "true" : "false";
            break;
        case JSONValueType::String:
            appendString(out, value.stringValue);
            break;
        case JSONValueType::Object:
            appendJSONObject(out, value.objectValue);
            break;
        case JSONValueType::Array:
            appendJSONArray(out, value.arrayValue);
            break;
        case JSONValueType::Null:
            out += "null";
            break;
    }
}

void appendJSONObject(std::string& out, const JSONObject& object) {
    out += '{';
    bool first = true;
    // Keys come out in the object's ascending byte order, each followed by ": " and its value;
    // items are separated by a bare comma.
    for (const auto& [key, value] : object) {
        if (!first) out += ',';
        first = false;
        appendString(out, key);
        out += ": ";
        appendJSON(out, value);
    }
    out += '}';
}

void appendJSONArray(std::string& out, const JSONArray& array) {
    out += '[';
    bool first = true;
    for (const auto& element : array) {
        if (!first) out += ',';
        first = false;
        appendJSON(out, element);
    }
    out += ']';
}

std::ostream& writeJSON(std::ostream& out, const JSONValue& value) {
    std::string text;
    appendJSON(text, value);
    return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::ostream& writeJSONObject(std::ostream& out, const JSONObject& object) {
    std::string text;
    appendJSONObject(text, object);
    return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::ostream& writeJSONArray(std::ostream& out, const JSONArray& array) {
    std::string text;
    appendJSONArray(text, array);
    return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Gives the escaped body without surrounding quotes; the reserve covers the case where nothing
// needs escaping.
std::string escapeJsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}
