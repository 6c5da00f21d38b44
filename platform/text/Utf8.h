#pragma once
// UTF-8 shared by the stand-ins and the system: one encoder, one decoder and one validator, so that
// every part of the printer agrees on what well-formed UTF-8 is.
//
// A text is well-formed when it is a sequence of the shortest forms of code points up to U+10FFFF
// that are not surrogates (the Unicode standard's table of well-formed byte sequences). Anything else
// (a stray continuation byte, a sequence cut short, an overlong form, an encoded surrogate, a value
// above U+10FFFF) is bad input, and the decoder reads each byte of it on its own; the caller says
// what such a byte becomes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::text {

// Appends the 1 to 4 bytes of the code point (values up to 0x1FFFFF; surrogates are encoded as they
// are).
inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One code point read from the front of a text.
struct Utf8Read {
    char32_t codePoint;  // the decoded value, or the byte's own value when not well-formed
    std::size_t length;  // bytes read: 1 to 4, always 1 when not well-formed
    bool wellFormed;
    // Not well-formed: the bytes looked at, up to the one that broke the sequence (or all that are
    // left when the text ends inside it), so that a message can quote what is wrong.
    std::size_t examined = 1;
};

// Reads the code point at the front of a non-empty text.
inline Utf8Read readUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    const Utf8Read bad{lead, 1, false};
    if (lead < 0x80) return {lead, 1, true};

    std::size_t length = 0;
    char32_t value = 0;
    // The second byte's range is narrower after some leads: that is what rules out overlong forms,
    // surrogates and values above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return bad;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == text.size()) return {lead, 1, false, i};
        const unsigned char next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {lead, 1, false, i + 1};
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length, true, length};
}

// Where the first sequence that is not well-formed begins: the text's size when there is none.
inline std::size_t firstNotUtf8(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::size_t i = 0; i < text.size();) {
        // Whole documents pass through here: eight ASCII bytes at a time.
        std::uint64_t eight = kHighBits;
        if (text.size() - i >= sizeof eight) std::memcpy(&eight, text.data() + i, sizeof eight);
        if ((eight & kHighBits) == 0) {
            i += sizeof eight;
            continue;
        }
        const Utf8Read read = readUtf8(text.substr(i));
        if (!read.wellFormed) return i;
        i += read.length;
    }
    return text.size();
}

// Whether the whole text is well-formed UTF-8.
inline bool isUtf8(std::string_view text) {
    return firstNotUtf8(text) == text.size();
}

// The longest beginning of the text of at most `bytes` bytes that does not end inside a character's
// continuation bytes.
inline std::string_view utf8Beginning(std::string_view text, std::size_t bytes) {
    if (bytes >= text.size()) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

}  // namespace platform::text
