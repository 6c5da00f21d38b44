#pragma once
// The system's texts between their three forms: UTF-8 (files, fonts, command lines, the host's
// paths), UTF-16 (the device-context calls and the barcodes library) and wide strings (one code
// point per character: printer paths, registry names, label texts).
//
// Nothing is lost silently and nothing turns into another character: every malformed UTF-8 byte
// (as readUtf8 reads it), every unpaired surrogate and every wide value that is no code point
// becomes one U+FFFD.
//
// Threading contract: no state; any thread may call.

#include <string>
#include <string_view>

#include "platform/text/Utf8.h"

namespace platform::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

inline bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

inline std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isSurrogate(c)) {
            c = kReplacementCharacter;
        }
        appendUtf8(out, c);
    }
    return out;
}

inline std::string toUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        appendUtf8(out, c > 0x10FFFF || isSurrogate(c) ? kReplacementCharacter : c);
    }
    return out;
}

// Calls `take` with each code point of a UTF-8 text, malformed bytes as U+FFFD. (Not "emit": Qt
// defines that as a macro.)
template <class Take>
void forEachCodePoint(std::string_view text, Take take) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Read read = readUtf8(text.substr(i));
        take(read.wellFormed ? read.codePoint : kReplacementCharacter);
        i += read.length;
    }
}

inline std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c) {
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 | (c >> 10));
            out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
        }
    });
    return out;
}

inline std::wstring toWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c) { out += static_cast<wchar_t>(c); });
    return out;
}

}  // namespace platform::text
