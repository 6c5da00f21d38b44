#include "barcodes/linear/FullAscii.h"

namespace barcodes {

namespace {

bool StandsForItself(char16_t c, bool symbolsNative) {
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'-' || c == u'.' || c == u' ') return true;
    return symbolsNative && (c == u'$' || c == u'%' || c == u'/' || c == u'+');
}

}  // namespace

bool ExpandFullAscii(std::u16string_view text, const FullAsciiShifts& s, std::u16string& out) {
    out.clear();
    out.reserve(text.size() * 2);
    auto pair = [&out](char16_t shift, int letter) {
        out += shift;
        out += static_cast<char16_t>(letter);
    };
    for (char16_t c : text) {
        if (c > 127) return false;
        if (StandsForItself(c, s.symbolsNative))
            out += c;
        else if (c == 0)
            pair(s.percent, 'U');
        else if (c <= 26)
            pair(s.dollar, 'A' + c - 1);
        else if (c <= 31)
            pair(s.percent, 'A' + c - 27);
        else if (c <= 58)
            pair(s.slash, c + 32);  // ! to : other than the characters above: /A to /Z
        else if (c <= 63)
            pair(s.percent, 'F' + c - 59);
        else if (c == u'@')
            pair(s.percent, 'V');
        else if (c <= 95)
            pair(s.percent, 'K' + c - 91);
        else if (c == u'`')
            pair(s.percent, 'W');
        else if (c <= 122)
            pair(s.plus, c - 32);
        else
            pair(s.percent, 'P' + c - 123);
    }
    return true;
}

bool ExpandFullAsciiInPlace(std::u16string& text, const FullAsciiShifts& shifts, std::u16string& spare) {
    if (!ExpandFullAscii(text, shifts, spare)) return false;
    text.swap(spare);
    return true;
}

}  // namespace barcodes
