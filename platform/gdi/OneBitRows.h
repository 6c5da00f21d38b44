#pragma once
// Dots of a one-bit page written straight into its rows, as a Cairo A1 surface holds them: each row in
// 32-bit words, a word's first dot in its least significant bit (on little-endian hosts, the only ones
// that write pages directly). Where a call takes `ink`, true sets the dots and false clears them.
// Every position is a dot on the row (not negative); callers clip.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gdi {

// The `count` dots (1 to 32) of a word from its dot `first` on; first + count is at most 32.
constexpr std::uint32_t DotMask(unsigned first, unsigned count) {
    return (count == 32 ? ~0u : (1u << count) - 1) << first;
}

inline void WriteWord(std::uint32_t& word, std::uint32_t dots, bool ink) {
    word = ink ? word | dots : word & ~dots;
}

// The dots from x0 to x1 (exclusive) of a row.
inline void WriteDots(std::uint32_t* row, unsigned x0, unsigned x1, bool ink) {
    for (unsigned x = x0; x < x1;) {
        const unsigned first = x % 32, count = std::min(32 - first, x1 - x);
        WriteWord(row[x / 32], DotMask(first, count), ink);
        x += count;
    }
}

// Sets the dots from x0 to x1 of a row that is gathered before it is written: a run no wider than a word
// in two words at once (the row holds a word past its last), a wider one as WriteDots does.
inline void GatherDots(std::uint32_t* row, unsigned x0, unsigned x1) {
    const unsigned count = x1 - x0;
    if (count > 32) return WriteDots(row, x0, x1, true);
    const std::uint64_t dots = ((std::uint64_t{1} << count) - 1) << (x0 % 32);
    row[x0 / 32] |= static_cast<std::uint32_t>(dots);
    row[x0 / 32 + 1] |= static_cast<std::uint32_t>(dots >> 32);
}

// The dots of one word in that word of `rows` rows from `word` down, `stride` bytes apart.
inline void WriteWordDown(unsigned char* word, int stride, int rows, std::uint32_t dots, bool ink) {
    for (int y = 0; y < rows; ++y, word += stride) WriteWord(*reinterpret_cast<std::uint32_t*>(word), dots, ink);
}

// The dots from x0 to x1 (exclusive) of `rows` rows from `row` down, `stride` bytes apart: a word at a
// time down the rows.
inline void WriteDotsDown(unsigned char* row, int stride, int rows, unsigned x0, unsigned x1, bool ink) {
    if (x0 / 32 == (x1 - 1) / 32)  // a module or a short run, the common case
        return WriteWordDown(row + static_cast<std::size_t>(x0 / 32) * 4, stride, rows, DotMask(x0 % 32, x1 - x0), ink);
    for (unsigned x = x0; x < x1;) {
        const unsigned first = x % 32, count = std::min(32 - first, x1 - x);
        WriteWordDown(row + static_cast<std::size_t>(x / 32) * 4, stride, rows, DotMask(first, count), ink);
        x += count;
    }
}

// The dots of `words` words of one row in the same words of `rows` rows from `first` down. A wide row
// four words at a time, which compilers make one vector operation; a narrow one (a postal bar, a module
// column) a word at a time down the rows.
inline void WriteRowDown(unsigned char* first, int stride, int rows, const std::uint32_t* __restrict dots, int words,
                         bool ink) {
    if (words < 4) {
        for (int w = 0; w < words; ++w)
            WriteWordDown(first + static_cast<std::size_t>(w) * 4, stride, rows, dots[w], ink);
        return;
    }
    for (int y = 0; y < rows; ++y, first += stride) {
        std::uint32_t* __restrict row = reinterpret_cast<std::uint32_t*>(first);
        int w = 0;
        if (ink) {
            for (; w + 4 <= words; w += 4)
                for (int k = 0; k < 4; ++k) row[w + k] |= dots[w + k];
            for (; w < words; ++w) row[w] |= dots[w];
        } else {
            for (; w + 4 <= words; w += 4)
                for (int k = 0; k < 4; ++k) row[w + k] &= ~dots[w + k];
            for (; w < words; ++w) row[w] &= ~dots[w];
        }
    }
}

// Rows of dots, `words` words a row, moved `shift` dots (0 to 31) into the page's words from `first` on,
// `rows` rows down; the word past a row's last is touched only where dots reach it.
inline void WriteShiftedRows(unsigned char* first, int stride, const std::uint32_t* dots, int words, int rows,
                             int shift, bool ink) {
    if (words == 1) {
        // Narrower than a word: a symbol's text at the sizes labels use.
        for (int y = 0; y < rows; ++y, first += stride) {
            auto* page = reinterpret_cast<std::uint32_t*>(first);
            const std::uint64_t moved = static_cast<std::uint64_t>(dots[y]) << shift;
            WriteWord(page[0], static_cast<std::uint32_t>(moved), ink);
            if (moved >> 32 != 0) WriteWord(page[1], static_cast<std::uint32_t>(moved >> 32), ink);
        }
        return;
    }
    for (int y = 0; y < rows; ++y, first += stride, dots += words) {
        auto* page = reinterpret_cast<std::uint32_t*>(first);
        std::uint32_t carry = 0;
        for (int k = 0; k < words; ++k) {
            const std::uint64_t moved = static_cast<std::uint64_t>(dots[k]) << shift;
            WriteWord(page[k], static_cast<std::uint32_t>(moved) | carry, ink);
            carry = static_cast<std::uint32_t>(moved >> 32);
        }
        if (carry != 0) WriteWord(page[words], carry, ink);
    }
}

// The dots from x0 to x1 (exclusive) of a row replaced by those of `dots`, which holds the row's words
// from the one of dot x0 on.
inline void ReplaceDots(std::uint32_t* row, const std::uint32_t* dots, unsigned x0, unsigned x1) {
    auto replace = [](std::uint32_t& word, std::uint32_t with, std::uint32_t mask) {
        word = (word & ~mask) | (with & mask);
    };
    row += x0 / 32;
    const unsigned words = (x1 - 1) / 32 - x0 / 32 + 1;
    const std::uint32_t firstMask = DotMask(x0 % 32, 32 - x0 % 32), lastMask = DotMask(0, (x1 - 1) % 32 + 1);
    if (words == 1) return replace(row[0], dots[0], firstMask & lastMask);
    replace(row[0], dots[0], firstMask);
    std::memcpy(row + 1, dots + 1, static_cast<std::size_t>(words - 2) * sizeof *row);
    replace(row[words - 1], dots[words - 1], lastMask);
}

// Sets on row `target` the dots `from` to `to` (exclusive) of row `source`, source dot s on target dot
// at + s; only the source's dots in that range are read.
inline void OrDots(std::uint32_t* target, long long at, const std::uint32_t* source, long long from, long long to) {
    for (long long s = from; s < to;) {
        const unsigned first = static_cast<unsigned>(s % 32);
        const unsigned count = static_cast<unsigned>(std::min<long long>(32 - first, to - s));
        const std::uint64_t dots = (source[s / 32] & DotMask(first, count)) >> first;
        const long long d = at + s;
        const std::uint64_t placed = dots << (d % 32);
        target[d / 32] |= static_cast<std::uint32_t>(placed);
        if ((placed >> 32) != 0) target[d / 32 + 1] |= static_cast<std::uint32_t>(placed >> 32);
        s += count;
    }
}

}  // namespace gdi
