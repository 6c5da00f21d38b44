#pragma once
// The (n, k) width system of GS1 DataBar (ISO/IEC 24724 Annex B): the element widths of a character
// value, and the checksum weights that are powers of 3.

#include <cstdint>

namespace barcodes {

// The widths of `elements` elements of total n modules, none wider than maxWidth, that stand for value;
// with noNarrow set, at least one element is one module wide. Writes widths[0..elements-1].
void DataBarElementWidths(int value, int n, int elements, int maxWidth, bool noNarrow, int* widths);

// 3^exponent modulo m; the powers below kMaxPowerOf3 for the moduli 79, 89 and 211 come from tables.
inline constexpr int kMaxPowerOf3 = 8 * 23;
int PowerOf3(int exponent, int m);

}  // namespace barcodes
