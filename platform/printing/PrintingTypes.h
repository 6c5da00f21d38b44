#pragma once
// Small types shared by the printer's drawing, printing, system and registry libraries.

namespace printing {

using BOOL = int;

// Coordinates of drawing objects, in drawing units (GetUnitsPerInch per inch).
struct DrawPoint {
    int x = 0;
    int y = 0;
};

struct DrawRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // The rectangle with its left at most its right and its top at most its bottom: the box a line
    // spans, whichever way it runs.
    DrawRect spanned() const {
        return {left < right ? left : right, top < bottom ? top : bottom, left < right ? right : left,
                top < bottom ? bottom : top};
    }
};

// Names a label of the library's label list; null is the current label (the only one kept).
using LabelPosition = const void*;

// Drawing object types.
enum ObjectType : int {
    kBoxObject = 101,        // a plain square-cornered frame
    kBlockObject = 103,      // a filled block
    kArrowObject = 107,      // a block arrow pointing right before rotation
    kStarObject = 109,       // a five-pointed star
    kCrossObject = 110,      // a Greek cross
    kTriangleObject = 111,   // apex at the top centre
    kDiamondObject = 112,    // corners at the edge midpoints
    kEllipseObject = 113,    // inscribed in the rectangle
    kRectangleObject = 114,  // with optional rounded corners
    kGraphicObject = 115,    // a picture from a PNG file
    kTextObject = 117,
    kBarcodeObject = 118,
    kLineObject = 124,
    kRotationalArrowObject = 139,  // a circular arrow, turning clockwise
};

}  // namespace printing
