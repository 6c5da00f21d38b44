#pragma once
// A growing stream of bits, first bit first, for encoders that build their data as bit fields before
// cutting it into codewords or symbol characters.

#include <cstdint>
#include <vector>

namespace barcodes {

class BitStream {
public:
    BitStream() { bits_.reserve(256); }
    // Appends the count low bits of value, most significant first; count 0..32.
    void Append(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits_.push_back(static_cast<std::uint8_t>((value >> i) & 1));
    }
    int Size() const { return static_cast<int>(bits_.size()); }
    bool Bit(int i) const { return bits_[static_cast<std::size_t>(i)] != 0; }
    // count bits from start as a number, the first the most significant; bits past the end read 0.
    std::uint32_t Value(int start, int count) const {
        std::uint32_t v = 0;
        for (int i = start; i < start + count; ++i)
            v = (v << 1) | (i < Size() ? bits_[static_cast<std::size_t>(i)] : 0u);
        return v;
    }
    void SetBit(int i, bool on) { bits_[static_cast<std::size_t>(i)] = on ? 1 : 0; }
    void Truncate(int size) {
        if (size < Size()) bits_.resize(static_cast<std::size_t>(size));
    }
    void Clear() { bits_.clear(); }

private:
    std::vector<std::uint8_t> bits_;
};

}  // namespace barcodes
