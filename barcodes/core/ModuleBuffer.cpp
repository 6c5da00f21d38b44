#include "barcodes/core/ModuleBuffer.h"

#include <algorithm>
#include <cstring>

namespace barcodes {

void ModuleBuffer::Clear() {
    count_ = 0;
    overflowed_ = false;
}

namespace {

std::uint32_t Reverse16(std::uint32_t x) {
    x = ((x & 0x5555) << 1) | ((x >> 1) & 0x5555);
    x = ((x & 0x3333) << 2) | ((x >> 2) & 0x3333);
    x = ((x & 0x0F0F) << 4) | ((x >> 4) & 0x0F0F);
    return ((x & 0x00FF) << 8) | ((x >> 8) & 0x00FF);
}

}  // namespace

void ModuleBuffer::AppendModules(unsigned bits, int count) {
    if (count <= 0 || count > 16 || !Reserve(count)) return;
    // Most significant first in the caller's word; least significant first in the buffer.
    OrBits(Reverse16(bits & 0xFFFF) >> (16 - count), count);
}

void ModuleBuffer::AppendPattern(unsigned pattern, int count) {
    if (count <= 0 || count > 32) return;
    // Up to 11 elements fit one word of 56 modules; longer patterns go in pieces of 10 (an even count,
    // so each piece starts with a bar as the whole does).
    ModuleBits pieces[4];
    int n = 0, total = 0;
    for (int left = count; left > 0; left -= 10) {
        const int take = std::min(left, 10);
        pieces[n] = PatternBits(pattern >> (left - take), take);
        total += pieces[n++].count;
    }
    if (!Reserve(total)) return;
    for (int i = 0; i < n; ++i) OrBits(pieces[i].bits, pieces[i].count);
}

void ModuleBuffer::AppendRun(bool bar, int count) {
    if (count <= 0 || !Reserve(count)) return;
    while (count > 0) {
        const int n = std::min(count, 56);
        OrBits(bar ? (std::uint64_t{1} << n) - 1 : 0, n);
        count -= n;
    }
}

int ModuleBuffer::RunLength(int n, int end) const {
    const bool bar = Module(n);
    int length = 0;
    while (n < end) {
        // 64 modules from n on, least significant first; bars as 0 bits when counting a bar run.
        const int offset = n & 63;
        std::uint64_t word = words_[n >> 6] >> offset;
        if (offset != 0 && (n | 63) + 1 < end) word |= words_[(n >> 6) + 1] << (64 - offset);
        if (bar) word = ~word;
        const int available = std::min(63, end - n);
        const std::uint64_t other = word & ((std::uint64_t{1} << available) - 1);
        const int same = other == 0 ? available : __builtin_ctzll(other);
        length += same;
        n += same;
        if (same < available) break;
    }
    return length;
}

namespace {

// Without a population-count instruction in the baseline instruction set, this beats the library call.
int Popcount(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

// Word-parallel: the run boundaries are marked at q = p + 1 for the last module p of each run, and at
// the start (q = start); a run of length L ends a boundary that has the previous one L places below.
template <typename Count>
[[gnu::always_inline]] inline ModuleBuffer::RunCounts CountRunsIn(const std::uint64_t* words, int start, int end,
                                                                  Count popcount) {
    ModuleBuffer::RunCounts counts;
    std::uint64_t previousBoundaries = 0;
    const int first = start >> 6, last = end >> 6;
    for (int k = first; k <= last; ++k) {
        const std::uint64_t m = words[k], below = k > 0 ? words[k - 1] >> 63 : 0;
        std::uint64_t boundaries = m ^ ((m << 1) | below);  // module q-1 differs from module q
        // Only the changes inside the range count, and the range's own ends are boundaries.
        if (k == first)
            boundaries = (boundaries & (~std::uint64_t{0} << (start & 63))) | std::uint64_t{1} << (start & 63);
        if (k == last) {
            const int top = end & 63;
            if (top != 63) boundaries &= (std::uint64_t{2} << top) - 1;
            boundaries |= std::uint64_t{1} << top;
        }
        auto shifted = [&](int s) { return (boundaries << s) | (previousBoundaries >> (64 - s)); };
        const std::uint64_t s1 = shifted(1), s2 = shifted(2), s3 = shifted(3), s4 = shifted(4), s5 = shifted(5);
        counts.runs += popcount(boundaries);
        counts.twos += popcount(boundaries & s2 & ~s1);
        counts.fives += popcount(boundaries & s5 & ~(s1 | s2 | s3 | s4));
        previousBoundaries = boundaries;
    }
    counts.runs -= 1;  // boundaries close runs; the first one at start closes none
    return counts;
}

[[gnu::target("popcnt")]] ModuleBuffer::RunCounts CountRunsWithPopcnt(const std::uint64_t* words, int start, int end) {
    return CountRunsIn(words, start, end, [](std::uint64_t x) { return __builtin_popcountll(x); });
}

}  // namespace

ModuleBuffer::RunCounts ModuleBuffer::CountRuns(int start, int end) const {
    if (start >= end) return {};
    // Measuring a linear symbol counts its runs on every call: the processor's own count is worth a check.
    static const bool hasPopcnt = __builtin_cpu_supports("popcnt");
    return hasPopcnt ? CountRunsWithPopcnt(words_, start, end) : CountRunsIn(words_, start, end, Popcount);
}

std::string ModuleBuffer::ToString() const {
    std::string out(static_cast<std::size_t>(count_), '0');
    for (int n = 0; n < count_; ++n)
        if (Module(n)) out[n] = '1';
    return out;
}

}  // namespace barcodes
