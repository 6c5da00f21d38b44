/*
 * Builds the three power-of-3 tables the header declares, at compile time.
 */
#include "barcodes/databar/DataBarWidths.h"

namespace barcodes::databar_detail {

constexpr PowersOf3 kPowersOf3Mod79(79), kPowersOf3Mod89(89), kPowersOf3Mod211(211);

}  // namespace barcodes::databar_detail
