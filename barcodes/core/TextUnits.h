#pragma once
// Small tests and conversions of UTF-16 units that the encoders share.

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/text/Conversions.h"

namespace barcodes {

inline bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
inline bool AllDigits(std::u16string_view text) {
    for (const char16_t c : text)
        if (!IsDigit(c)) return false;
    return true;
}
// The place of each unit in a symbology's alphabet (of at most 127 units, all below 256), -1 where it has
// none, made at compile time: searching the alphabet for every character cost more than the rest of an
// encoding.
class AlphabetIndex {
public:
    constexpr explicit AlphabetIndex(std::u16string_view alphabet) {
        for (auto& place : places_) place = -1;
        for (std::size_t i = 0; i < alphabet.size(); ++i) places_[alphabet[i]] = static_cast<signed char>(i);
    }
    constexpr int operator()(char16_t c) const { return c < 256 ? places_[c] : -1; }

private:
    signed char places_[256] = {};
};

// Only ASCII letters change: the symbologies' character sets are ASCII.
inline char16_t UpperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// The data as the 8-bit encoders take it, one byte a unit (Latin-1). False, with nothing written, when
// a unit lies above 0xFF: its high byte would be lost and another character encoded in its place.
inline bool ToBytes(std::u16string_view text, std::string& bytes) {
    if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; })) return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

// The data's units as a message quotes them: UTF-8, a C0 or C1 control (FNC1 is U+0081) written as
// \xHH, so that no message carries a control to a terminal.
inline void AppendMessageText(std::string& out, std::u16string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0x20 && (c < 0x7F || c > 0x9F)) continue;
        out += platform::text::toUtf8(text.substr(from, i - from));
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        from = i + 1;
    }
    out += platform::text::toUtf8(text.substr(from));
}

}  // namespace barcodes
