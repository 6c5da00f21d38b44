#include "framework/json/JSONParser.h"
#include "framework/json/JSONEscapes.h"
#include "platform/text/Utf8.h"

#include "framework/json/JSONParseContext.h"
#include "JSONGrammar.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// Null when the scanner is ready, else the message it wrote.
const char* jsonScanInPlace(char* text, std::size_t size, yyscan_t* scanner);
const char* jsonScanPosition(yyscan_t scanner);
void jsonScanEnd(yyscan_t scanner);

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of "\uXXXX" at text[at] (at the backslash), or -1.
long codeUnitAt(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    long unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        int digit = hexDigit(text[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// failure, when given, is set to why the text did not parse, or emptied when it parsed.
JSONValue parse(char* text, std::size_t sizeWithZeros, std::optional<JSONParseFailure>* failure = nullptr) {
    thread_local JSONParseContext context;
    yyscan_t scanner = nullptr;
    if (const char* message = jsonScanInPlace(text, sizeWithZeros, &scanner)) {
        if (failure) *failure = JSONParseFailure{0, message};
        return JSONValue();
    }
    int failed = json_parse(scanner, context);
    if (failure) {
        if (failed)
            *failure = JSONParseFailure{static_cast<std::size_t>(jsonScanPosition(scanner) - text),
                                        context.failure ? context.failure : "syntax error"};
        else
            failure->reset();
    }
    jsonScanEnd(scanner);
    JSONValue result = failed ? JSONValue() : std::move(context.result);
    context.clear();
    return result;
}

}  // namespace

namespace {

void appendUnescaped(std::string& out, std::string_view text) {
    std::size_t backslash = text.find('\\');
    if (backslash == std::string_view::npos) {
        out.append(text);
        return;
    }
    out.reserve(out.size() + text.size());
    out.append(text, 0, backslash);
    for (std::size_t i = backslash; i < text.size(); ++i) {
        std::size_t plain = std::min(text.find('\\', i), text.size());
        out.append(text, i, plain - i);
        if ((i = plain) == text.size()) break;
        if (++i == text.size()) break;
        if (const char byte = jsonUnescapedBytes[static_cast<unsigned char>(text[i])]) {
            out += byte;
            continue;
        }
        if (text[i] != 'u') continue;  // any other letter is dropped with its backslash
        long unit = codeUnitAt(text, i - 1);
        if (unit < 0) continue;  // not four hexadecimal digits: the backslash and the u are dropped
        i += 4;
        long low = unit >= 0xD800 && unit <= 0xDBFF ? codeUnitAt(text, i + 1) : -1;
        if (low >= 0xDC00 && low <= 0xDFFF) {
            platform::text::appendUtf8(
                out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00));
            i += 6;
        } else {
            platform::text::appendUtf8(out, static_cast<char32_t>(unit));
        }
    }
}

}  // namespace

std::string unescapeJSONString(std::string_view text) {
    std::string out;
    appendUnescaped(out, text);
    return out;
}

void appendDoubleQuoted(std::string& out, std::string_view body) {
    std::size_t start = out.size();
    appendUnescaped(out, body);
    // Strings are zero-terminated on their way into values: a decoded zero byte ends one.
    std::size_t zero = out.find('\0', start);
    if (zero != std::string::npos) out.resize(zero);
}

JSONValue parseJSONString(const char* text) {
    // The scanner writes into what it scans: a copy, in a buffer each thread keeps, as fresh
    // memory costs more to touch than the copy itself.
    thread_local std::vector<char> copy;
    std::size_t length = std::strlen(text);
    if (copy.size() < length + 2) copy.resize(length + 2);
    std::memcpy(copy.data(), text, length);
    copy[length] = copy[length + 1] = '\0';
    return parse(copy.data(), length + 2);
}

JSONValue parseJSONInPlace(char* text, std::size_t length, std::optional<JSONParseFailure>* failure) {
    std::size_t end = ::strnlen(text, length);
    text[end + 1] = '\0';  // the scanner wants two zero bytes after the text it reads
    return parse(text, end + 2, failure);
}
