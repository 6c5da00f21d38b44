#pragma once
// What is wrong with data that the library refuses, for a caller to tell its user what to change: the
// fault's code (the one the encoder reports), where it lies and a line naming it ("AI 01 at 0: 15 digits,
// it takes 14"; "EAN-13 takes digits only: \"A\" at 8"). Computed from the data alone, with no state kept
// from the encoder's call.

#include <cstddef>
#include <string>
#include <string_view>

namespace barcodes {

struct DataFault {
    int code = 0;              // a BarcodeError; kNoError where the data itself shows no fault
    std::size_t position = 0;  // in the data, in UTF-16 units
    std::string ai;            // the GS1 AI at fault, "" where there is none
    std::string text;          // what to change, in a line
};

// The first fault of the data for the symbology (an alias as its id) and DataBar kind letter: its GS1
// element strings for the GS1 symbologies, else the first character that the symbology's character set
// lacks. `addOn` is the settings' add-on, which says where an EAN/UPC composite's number ends. Exported
// with the interface.
[[gnu::visibility("default")]] DataFault FindDataFault(int symbology, int variant, std::u16string_view data,
                                                       int addOn = 0);

}  // namespace barcodes
