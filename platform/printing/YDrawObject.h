#pragma once
// A drawing object of a label and the records that the drawing interface's setting operations fill.

#include "platform/printing/DrawingRecords.h"
#include "platform/printing/PrintingTypes.h"

#include <array>
#include <memory>
#include <string>

namespace printing {

class GraphicImage;

// Hatch styles of SetHatchPattern's first value.
enum HatchStyle : int { kHatchSolid = 0, kHatchNone = 1 };

// Heads of a rotational arrow (SetRotationalArrowHeads).
enum RotationalArrowHeads : int {
    kRotationalClockwise = 1,
    kRotationalCounterClockwise = 2,
    kRotationalBothDirections = 3,
};

struct LineRecord {
    // Start and end point in drawing units. A new line runs from the top-left to the bottom-right
    // corner of its rectangle.
    float startX = 0, startY = 0, endX = 0, endY = 0;
    int thickness = 1;  // hundredths of a millimetre
    // Style words 6 to 14 of GetLineParams, kept with the line and saved with the label; they do
    // not change the print.
    std::array<int, 15> words{};
};

struct FrameRecord {
    int thickness = 0;  // of the frame drawn round the object, hundredths of a millimetre; 0: none
    // Words 5 to 25 of GetFrameParams other than the thickness (word 22 is a float), kept and saved.
    std::array<int, 26> words{};
    float word22 = 0;
};

struct TextRecord {
    std::string text;  // UTF-8
    std::wstring fontName;
    int fontSize = 9;  // points
    bool bold = false, italic = false, underline = false;
    // SetTextFormat, in its order.
    int fixedFrame = 1;   // 1: the text keeps its rectangle; 0: the rectangle follows the text
    int align = 1;        // 0 left, 1 centre, 2 right
    int multiline = 1;    // line breaks in the text start new lines; freeform text wraps at its limit
    int reverse = 0;      // paper-coloured text on an inked rectangle
    int fitFont = 1;      // the font size is chosen so that the text fills the rectangle
    int vertical = 0;     // characters stacked top to bottom
    int clip = 1;         // nothing of the text prints outside the rectangle
    bool mirror = false;  // mirrored left to right within its rectangle
};

struct BarcodeRecord {
    std::string typeName;  // the library's barcode type name ("Code 128 Auto", "QRCode", ...)
    int typeNumber = 0;
    std::string data;
    int densityStep = 10;   // 10 to 80, kept with the symbol
    int moduleIndex = 0;    // layout: (density step - 10) / 10; narrow elements are index + 1 dots
    int humanReadable = 0;  // 0 none, 1 above, 2 below
    int checkCharacter = 0;
    int quietZone = 0;  // modules left free before and after the symbol
    int autoSize = 1;   // 1: the object takes the symbol's size when it is drawn
    int textSize = 8;   // human-readable text size in points
    float heightInches = 0.5f;
    float ratio = 3.0f;                 // wide to narrow
    std::array<int, 10> symbolWords{};  // words 5, 6 and 9 of the symbol record, kept and saved
    std::array<int, 10> layoutWords{};  // words 2, 6 and 7 of the layout record, kept and saved
    int lastResult = 0;                 // 0, or the barcode library's error from the last measuring
};

class YDrawObject {
    int type_;
    int id_;

public:
    YDrawObject(int type, int id, const DrawRect& rect) : type_(type), id_(id), rect(rect) {}
    virtual ~YDrawObject() = default;

    // Makes the object ready for drawing after it was placed: drops what was measured before.
    virtual void PrepareObject(int flags);

    int type() const { return type_; }
    int id() const { return id_; }

    DrawRect rect;
    // Degrees counter-clockwise, 0..359; a turned object covers a box whose top-left corner is the
    // rectangle's.
    int rotation = 0;
    float penWidth = 0.25f;  // millimetres
    int hatchStyle = kHatchNone;
    int hatchIndex = 1;
    DrawPoint roundness;                    // corner ellipse width and height in drawing units
    int arrowHeads = kRotationalClockwise;  // rotational arrows only
    LineRecord line;
    FrameRecord frame;
    TextRecord text;
    BarcodeRecord barcode;
    // Graphic objects: the file opened and its picture; keepAspect 1 fits the picture into the
    // rectangle with its proportions, 0 stretches it to fill the rectangle.
    std::wstring graphicPath;
    std::shared_ptr<const GraphicImage> image;
    int keepAspect = 1;
    bool prepared = false;
};

// The objects selected in the label.
class YObjectList {
public:
    virtual ~YObjectList() = default;
    virtual YDrawObject* GetFirstObject() { return first_; }
    void set(YDrawObject* first) { first_ = first; }

private:
    YDrawObject* first_ = nullptr;
};

}  // namespace printing
