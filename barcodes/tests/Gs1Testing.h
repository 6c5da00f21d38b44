#pragma once
// What the tests of GS1 symbols compare a reading with.

#include <string>

namespace barcodes::testing {

// zxing-cpp brackets the AIs of what it reads and may end a variable-length field with GS: the element
// strings as they were given, plain.
inline std::string Gs1Plain(const std::string& s) {
    std::string out;
    for (char ch : s)
        if (ch != '(' && ch != ')' && ch != '\x1d') out += ch;
    return out;
}

}  // namespace barcodes::testing
