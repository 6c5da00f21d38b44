#pragma once
// GS1 DataBar Omnidirectional (and its Truncated and stacked forms) and GS1 DataBar Limited: the element
// widths of a 13-digit item number, by ISO/IEC 24724.

#include <array>
#include <cstdint>

namespace barcodes {

// The 46 elements of an Omnidirectional row, guards included, starting with the left guard's space:
// space, bar, the outer left character, the left finder, the inner left character (reversed), the inner
// right character, the right finder (reversed), the outer right character (reversed), bar, space.
// value is the 13-digit number, plus 10^13 when a composite component is linked.
using DataBarOmniRow = std::array<std::uint8_t, 46>;
void DataBarOmniWidths(std::int64_t value, DataBarOmniRow& widths);

// The 47 elements of a Limited row, guards included, starting with the left guard's space; value is at
// most 1999999999999, plus 2015133531096 when a composite component is linked.
using DataBarLimitedRow = std::array<std::uint8_t, 47>;
void DataBarLimitedWidths(std::int64_t value, DataBarLimitedRow& widths);

}  // namespace barcodes
