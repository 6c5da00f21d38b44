#pragma once
// The records of a drawing object's values: a drawing object keeps them (YDrawObject.h), and the
// drawing interface's record operations read them from and write them to the selected object
// (YInterface::GetLineParams and the others taking or giving one of these). The order in which the
// operations list their values is YInterface's own; callers read and set the fields by name.
//
// Words are values the library keeps with the object, and saves with the label, but never reads to draw
// it; they are numbered by their place in the getter's list. A record made here holds zeros; a new
// drawing object's own first values are YDrawObject's.

#include <array>
#include <string>

namespace printing {

// Where a barcode's human-readable text stands (BarcodeSymbol).
enum HumanReadablePlace : int { kHumanReadableNone = 0, kHumanReadableAbove = 1, kHumanReadableBelow = 2 };

// TextFormat's align.
enum TextAlign : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

// A line's thickness and the words kept with it: what a drawing object keeps of its line record. Its
// ends are the object's rectangle: from (left, top) to (right, bottom), so that a rising line's top
// lies below its bottom.
struct LineStyle {
    int thickness = 0;            // hundredths of a millimetre
    std::array<int, 15> words{};  // 6 to 14
};

struct LineParams : LineStyle {
    float startX = 0, startY = 0, endX = 0, endY = 0;  // drawing units: the object's rectangle
};

// The frame drawn round an object, and the words kept with it: what a drawing object keeps of its
// frame record (the rest of it is the object's rectangle).
struct FrameStyle {
    int thickness = 0;  // hundredths of a millimetre; 0: none
    float word22 = 0;
    std::array<int, 26> words{};  // 5 to 25 but 7 and 22
};

struct FrameParams : FrameStyle {
    float x = 0, y = 0, width = 0, height = 0;  // inches: the object's rectangle
};

struct TextFormat {
    int fixedFrame = 0;  // 1: the text keeps its rectangle; 0: the rectangle follows the text
    int align = 0;       // TextAlign
    int multiline = 0;   // line breaks in the text start new lines; freeform text wraps at its limit
    int reverse = 0;     // paper-coloured text on an inked rectangle
    int fitFont = 0;     // the font size is chosen so that the text fills the rectangle
    int vertical = 0;    // characters stacked top to bottom
    int clip = 0;        // nothing of the text prints outside the rectangle (SetTextFormat lists it last)
};

// The human-readable place, the check character and the height are the symbol's: both barcode
// record operations list them, and the layout operations read and write these fields.
struct BarcodeSymbol {
    std::string typeName{};  // the library's barcode type name ("Code 128 Auto", "QRCode", ...)
    int densityStep = 0;     // 10 to 80
    int humanReadable = 0;   // HumanReadablePlace
    int checkCharacter = 0;
    float heightInches = 0;
    float ratio = 0;    // wide to narrow
    int quietZone = 0;  // modules left free before and after the symbol
    int autoSize = 0;   // get only (SetObjectAutoSize sets it): 1 when the object takes the symbol's size
    std::string data{};
    std::array<int, 10> words{};  // 5, 6 and 9
};

// The rest of the layout operations' values (human-readable place, check character and height are
// BarcodeSymbol's).
struct BarcodeLayout {
    int moduleIndex = 0;         // narrow elements are index + 1 dots
    int typeNumber = 0;          // the library's barcode type number
    int textSize = 0;            // human-readable text size in points
    std::array<int, 8> words{};  // 2, 6 and 7
};

}  // namespace printing
