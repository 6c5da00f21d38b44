#pragma once
// JSON's one-letter escapes, as the parser reads them and the writer writes them: the letter after
// the backslash and the byte it stands for, with a table for each way.

#include <array>

struct JSONShortEscape {
    char letter;
    char byte;
};

inline constexpr JSONShortEscape jsonShortEscapes[] = {
    {'"', '"'}, {'\\', '\\'}, {'/', '/'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
};

// By letter (as unsigned char): the byte it stands for, or 0 when the letter makes no such escape.
inline constexpr std::array<char, 256> jsonUnescapedBytes = [] {
    std::array<char, 256> bytes{};
    for (const auto [letter, byte] : jsonShortEscapes) bytes[static_cast<unsigned char>(letter)] = byte;
    return bytes;
}();

// By byte (as unsigned char): the letter that escapes it, or 0 when it has none. The writer asks only
// for bytes that must be escaped, so '/' goes out as it is.
inline constexpr std::array<char, 256> jsonEscapeLetters = [] {
    std::array<char, 256> letters{};
    for (const auto [letter, byte] : jsonShortEscapes) letters[static_cast<unsigned char>(byte)] = letter;
    return letters;
}();
