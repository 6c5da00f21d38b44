#pragma once
// The JSON parser of PICL frames: a lenient superset of JSON. Single-quoted strings (without
// escapes) are accepted, characters that form no token are skipped, an empty list may be followed by
// a comma, and of two equal keys the first one stays.
//
// Every failure (syntax error, nesting too deep, scanner failure) gives a null value and writes its
// message ("error: syntax error", "error: memory exhausted", or the scanner's) to stderr. The parse
// keeps no state between calls, only room: each thread keeps the parser's stacks and its copy of
// a const text for the next parse. The frame codec still serialises parsing under jsonLock.

#include "framework/json/JSONValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Why a text did not parse: the byte (from 0) at which the parser stopped, which is the start of the
// token it could not take or the text's end, and the message it wrote without its "error: ".
struct JSONParseFailure {
    std::size_t offset = 0;
    std::string message;
};

// Parses the text up to its first zero byte.
JSONValue parseJSONString(const char* text);

// Parses text[0, length) in place, without a copy. text[length] and text[length + 1] must be zero
// bytes; the text is read up to its first zero byte. The bytes may be changed by the parse.
// failure, when given, then holds why the text did not parse, or nothing when it parsed.
JSONValue parseJSONInPlace(char* text, std::size_t length, std::optional<JSONParseFailure>* failure = nullptr);

// Undoes the escapes of a double-quoted JSON string body. \uXXXX gives the UTF-8 form of the code
// unit; a surrogate pair gives the one 4-byte sequence of its code point. A lone surrogate gives its
// three bytes as they are, which are not UTF-8, so that isUtf8 (platform/text) of any string the
// parser gives tells a text that is not UTF-8 after unescaping, raw bytes or a lone surrogate. A
// backslash before any other character is dropped with it, as is a backslash at the end.
std::string unescapeJSONString(std::string_view text);
