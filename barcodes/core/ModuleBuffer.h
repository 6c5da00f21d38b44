#pragma once
// The modules of one linear or stacked symbol row: 3200 bits, module n in byte n / 8 at bit n % 8
// (held as little-endian 64-bit words), 1 a bar (dark) and 0 a space. Nothing is written past the end: a write that
// does not fit marks the buffer overflowed, and the encoder refuses the data.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace barcodes {

// Modules ready to append: bit 0 is the first module, 1 a bar.
struct ModuleBits {
    std::uint64_t bits = 0;
    int count = 0;
    // These modules and then more, for one append: at most 56 modules in all.
    constexpr ModuleBits Then(ModuleBits more) const { return {bits | more.bits << count, count + more.count}; }
};

class ModuleBuffer {
public:
    static constexpr int kModules = 3200;
    // Two-width symbologies write a narrow element as 2 module bits and a wide one as 5.
    static constexpr int kNarrowUnits = 2;
    static constexpr int kWideUnits = 5;

    void Clear();
    // Writes the count low bits of bits, most significant first; a count above 16 writes nothing.
    void AppendModules(unsigned bits, int count);
    // count elements from the low bits of pattern, most significant first, alternating bar, space, ...
    // from a bar; a set bit is a wide element, a clear one a narrow element.
    void AppendPattern(unsigned pattern, int count);
    // A run of count modules of one colour.
    void AppendRun(bool bar, int count);
    // Modules prepared ahead, at most 56 of them.
    void AppendBits(ModuleBits modules) {
        if (modules.count > 0 && modules.count <= 56 && Reserve(modules.count)) OrBits(modules.bits, modules.count);
    }

    // The modules of AppendPattern (pattern, count) followed by gap space modules, for tables made
    // ahead of time; at most 56 modules in all.
    static constexpr ModuleBits PatternBits(unsigned pattern, int count, int gap = 0) {
        ModuleBits m;
        for (int i = count - 1; i >= 0; --i) {
            const int units = ((pattern >> i) & 1) ? kWideUnits : kNarrowUnits;
            if (((count - 1 - i) & 1) == 0) m.bits |= ((std::uint64_t{1} << units) - 1) << m.count;
            m.count += units;
        }
        m.count += gap;
        return m;
    }
    // The count low bits of bits, most significant first (as AppendModules writes them).
    static constexpr ModuleBits MsbFirstBits(unsigned bits, int count) {
        ModuleBits m;
        for (int i = count - 1; i >= 0; --i, ++m.count) m.bits |= std::uint64_t{(bits >> i) & 1u} << m.count;
        return m;
    }

    int Count() const { return count_; }
    // The number of modules from n on that have module n's colour, counting no further than end.
    int RunLength(int n, int end) const;
    // Calls f(length) for each run of equal modules in [start, end), in order; colours alternate.
    template <typename F>
    void ForEachRun(int start, int end, F&& f) const;

    // How many runs [start, end) holds, and how many of them are exactly 2 and exactly 5 modules long.
    struct RunCounts {
        int runs = 0;
        int twos = 0;
        int fives = 0;
    };
    RunCounts CountRuns(int start, int end) const;
    bool Overflowed() const { return overflowed_; }
    bool Module(int n) const { return (words_[n >> 6] >> (n & 63)) & 1; }
    // "1" for every bar module and "0" for every space module, for tests and diagnostics.
    std::string ToString() const;

private:
    std::uint64_t Word(int base) const { return words_[base >> 6]; }  // 64 modules from a multiple of 64
    bool Reserve(int count) {
        if (overflowed_ || count > kModules - count_) {
            overflowed_ = true;
            return false;
        }
        return true;
    }
    // Every write goes through here: a word is assigned when writing reaches it and OR-ed into after,
    // so the bits beyond the count are 0 without clearing the buffer first.
    void OrBits(std::uint64_t bits, int count) {  // at most 56 bits, none above count
        const int word = count_ >> 6, offset = count_ & 63;
        if (offset == 0)
            words_[word] = bits;
        else
            words_[word] |= bits << offset;
        if (offset + count > 64) words_[word + 1] = bits >> (64 - offset);
        count_ += count;
    }

    // Whole aligned words, one spare: appending rewrites the same word again and again, which the
    // processor forwards from store to load only when the accesses match. Words beyond the count are
    // not read as modules.
    std::uint64_t words_[kModules / 64 + 2];
    int count_ = 0;
    bool overflowed_ = false;
};

template <typename F>
void ModuleBuffer::ForEachRun(int start, int end, F&& f) const {
    // A run ends where a module differs from the next one: scan the transitions a word at a time.
    int runStart = start;
    for (int base = start & ~63; base < end - 1; base += 64) {
        const std::uint64_t w = Word(base), next = base + 64 < end ? Word(base + 64) : 0;
        std::uint64_t transitions = w ^ ((w >> 1) | (next << 63));
        const int lo = std::max(start - base, 0), hi = std::min(end - 1 - base, 64);
        if (hi < 64) transitions &= (std::uint64_t{1} << hi) - 1;
        transitions &= ~((std::uint64_t{1} << lo) - 1);
        while (transitions != 0) {
            const int p = base + __builtin_ctzll(transitions);
            f(p + 1 - runStart);
            runStart = p + 1;
            transitions &= transitions - 1;
        }
    }
    if (runStart < end) f(end - runStart);
}

}  // namespace barcodes
