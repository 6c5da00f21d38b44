#pragma once
// The data codewords of PDF417 and MicroPDF417 (ISO/IEC 15438, 24728): text, numeric and byte
// compaction with the latches and shifts between them, and the composite components' byte compaction.

#include <cstdint>
#include <string_view>
#include <vector>

namespace barcodes {

constexpr int kTextLatch = 900;
constexpr int kByteLatch = 901;
constexpr int kNumericLatch = 902;
constexpr int kByteShift = 913;
constexpr int kByteLatchSix = 924;  // byte compaction of a multiple of six bytes

// Appends the codewords of 8-bit text. MicroPDF417 starts with the latch of its first mode, PDF417
// leaves out the text latch that it starts in.
void AppendDataCodewords(std::string_view text, bool micro, std::vector<int>& out);
// Appends 901 (924 for a multiple of six bytes) and the bytes in byte compaction.
void AppendByteCompaction(const std::uint8_t* bytes, std::size_t count, std::vector<int>& out);

}  // namespace barcodes
