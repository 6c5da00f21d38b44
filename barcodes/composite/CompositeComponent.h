#pragma once
// The composite components of GS1 composite symbols (ISO/IEC 24723): CC-A and CC-B above a linear
// symbol of 2, 3 or 4 columns' width, and CC-C above GS1-128.

#include <cstdint>
#include <string_view>
#include <vector>

#include "barcodes/core/BitStream.h"
#include "barcodes/core/ReedSolomon.h"
#include "barcodes/pdf417/Pdf417Layout.h"

namespace barcodes {

// The encoder's buffers, emptied for each component: a small component's encoding costs less than fresh
// memory for them.
struct CcWork {
    BitStream bits;
    std::vector<int> codewords;
    std::vector<std::uint8_t> bytes;
    ReedSolomonWork checks;
};

// One composite component: rows of element widths (modules), top row first; each row starts with a bar.
// The encoder works in the record's own buffers, so that a record kept from one component to the next
// keeps their room with the rows'.
struct CompositeRows : Pdf417ElementRows {
    bool ccC = false;  // CC-C rows are 3 modules high, CC-A/CC-B rows 2
    CcWork work;
};

// Composite text (GS1 element string, "#" = FNC1) in the smallest CC-A, else CC-B, of 2, 3 or 4 columns.
// Return the number of rows; 0 when no size holds it or it has characters outside the encodable set.
int CcEncode2Col(std::u16string_view text, CompositeRows& out);
int CcEncode3Col(std::u16string_view text, CompositeRows& out);
int CcEncode4Col(std::u16string_view text, CompositeRows& out);
// CC-C with `dataColumns` data columns; 0 on failure.
int CcEncodeCcC(std::u16string_view text, int dataColumns, CompositeRows& out);

}  // namespace barcodes
