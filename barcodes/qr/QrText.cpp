#include "barcodes/qr/QrText.h"

#include <iconv.h>

#include "barcodes/core/TextUnits.h"

namespace barcodes {

namespace {

bool IsKanjiPair(unsigned char first, unsigned char second) {
    const bool lead =
        (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xEA) || (first == 0xEB && second < 0xC0);
    return lead && second >= 0x40 && second <= 0xFC && second != 0x7F;
}

// The C library's Shift JIS table, opened for the first character above U+00FF of a text.
class ShiftJis {
public:
    ~ShiftJis() {
        if (open_) iconv_close(cd_);
    }
    // The character's two Shift JIS bytes; false for a character Shift JIS has no double-byte form of.
    bool Pair(char16_t c, unsigned char (&pair)[2]) {
        if (!open_) {
            cd_ = iconv_open("SHIFT_JIS", "UTF-16LE");
            open_ = cd_ != reinterpret_cast<iconv_t>(-1);
            if (!open_) return false;
        }
        char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        char* from = in;
        char* to = reinterpret_cast<char*>(pair);
        std::size_t inLeft = sizeof in, outLeft = sizeof pair;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return iconv(cd_, &from, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0 && outLeft == 0;
    }

private:
    iconv_t cd_{};
    bool open_ = false;
};

}  // namespace

bool QrTextBytes(std::u16string_view text, std::string& bytes, std::string& kanji) {
    if (ToBytes(text, bytes)) {
        kanji.assign(text.size(), '\0');
        return true;
    }
    bytes.clear();
    kanji.clear();
    ShiftJis shiftJis;
    for (char16_t c : text) {
        if (c <= 0xFF) {
            bytes += static_cast<char>(c);
            kanji += '\0';
            continue;
        }
        unsigned char pair[2];
        if (!shiftJis.Pair(c, pair) || !IsKanjiPair(pair[0], pair[1])) return false;
        bytes.append(reinterpret_cast<const char*>(pair), 2);
        kanji.append(2, kQrKanjiByte);
    }
    return true;
}

bool QrTextNeedsLatin1Eci(std::string_view bytes, std::string_view kanji) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) > 0x7F && (i >= kanji.size() || kanji[i] != kQrKanjiByte)) return true;
    return false;
}

}  // namespace barcodes
