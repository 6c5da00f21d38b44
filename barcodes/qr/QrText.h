#pragma once
// The caller's UTF-16 text as the QR encoder takes it: one byte a character up to U+00FF (byte mode's
// ISO 8859-1, ISO/IEC 18004's default), and the two Shift JIS bytes of a character of kanji mode.

#include <string>
#include <string_view>

namespace barcodes {

// A byte of `kanji` marks each byte of `bytes` that belongs to a kanji character.
constexpr char kQrKanjiByte = 1;

// False, with the text refused, when a character is neither up to U+00FF nor one of kanji mode's
// (a Shift JIS double-byte character from 0x8140 to 0x9FFC or 0xE040 to 0xEBBF).
bool QrTextBytes(std::u16string_view text, std::string& bytes, std::string& kanji);

// True when a byte of `bytes` that is no kanji's lies above 0x7F: ISO 8859-1 that the stream must name
// with ECI 000003, since readers take such bytes without it for Shift JIS where they form its pairs.
bool QrTextNeedsLatin1Eci(std::string_view bytes, std::string_view kanji);

}  // namespace barcodes
