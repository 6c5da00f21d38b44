#pragma once

// A label document's text brought to what the XML parse reads: UTF-8 with XML's line ends.
//
// UTF-8, with or without its byte-order mark, is read as it is; UTF-16 with its mark (either byte
// order) and any encoding an XML declaration at the start names are converted by the C library's
// iconv. The converted text keeps its declaration, which the parse does not read: it is UTF-8 from
// here on.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace glyphcast {

// Why a text cannot be read: a place in the text as the call leaves it, and the reason.
struct EncodingFault {
    std::size_t at;
    std::string reason;
};

// Rewrites `text` as UTF-8 in which every CR LF pair and every lone CR is one LF (XML 1.0 2.11), so
// that lines count as the document's, and that holds no U+0000 (the parse would end there). On a
// fault `text` holds what was read before it, or is left as it was where the fault lies in its
// declaration; nothing of it is meant to be parsed then.
std::optional<EncodingFault> ReadAsUtf8(std::vector<char>& text);

}  // namespace glyphcast
