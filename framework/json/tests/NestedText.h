#pragma once

#include <string>
#include <string_view>

// `open` depth times, then `inner`, then `close` depth times.
inline std::string nested(int depth, std::string_view open, std::string_view close, std::string_view inner = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}
