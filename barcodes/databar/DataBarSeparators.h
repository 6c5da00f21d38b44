#pragma once
// The separator rows of GS1 DataBar (ISO/IEC 24724): between the rows of a stacked symbol and between a
// linear row and its composite component. A separator is the complement of the row beside it, light for
// four modules at each end, with the modules opposite a finder pattern alternating.

#include <cstdint>
#include <vector>

#include "barcodes/databar/DataBarExpanded.h"

namespace barcodes {

// Module colours of a row, a byte a module (1 dark: bytes are written and compared whole, where bits of a
// std::vector<bool> go one at a time); and back to element widths.
using RowModuleBytes = std::vector<std::uint8_t>;

// The module bytes a separator is worked out in; a symbol makes several separators, and a work kept
// from one to the next keeps its room.
struct SeparatorWork {
    RowModuleBytes row, other, sep;
};

// The separator of a row whose finder patterns cover the given module spans; fromRight for a row that
// reads right to left.
DataBarRow SeparatorOf(SeparatorWork& work, const DataBarRow& row, const std::vector<FinderSpan>& finders,
                       bool fromRight = false);
// The separator above the bottom row of a Stacked Omnidirectional symbol.
DataBarRow StackedOmniBottomSeparatorOf(SeparatorWork& work, const DataBarRow& bottom);
// The separator between the two rows of a Stacked symbol: where the rows differ it alternates.
DataBarRow StackedSeparatorOf(SeparatorWork& work, const DataBarRow& top, const DataBarRow& bottom);

// The finder spans of a 46-element Omnidirectional row or of a 25-element Stacked row.
std::vector<FinderSpan> OmniFinders(const DataBarRow& row);

// A row's module colours; and back to element widths.
RowModuleBytes RowModules(const DataBarRow& row);
// The same into modules, which keeps its room.
void RowModules(const DataBarRow& row, RowModuleBytes& modules);
DataBarRow RowOfModules(const RowModuleBytes& modules);

}  // namespace barcodes
