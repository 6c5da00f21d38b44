#pragma once
// A drawing object of a label: its rectangle and drawing settings, and the records of DrawingRecords.h
// that the drawing interface's record operations read and write, kept as they are.

#include "platform/printing/DrawingRecords.h"
#include "platform/printing/PrintingTypes.h"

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

// The text of a text object and the font it is shown in (SetTextFromObject and the text properties).
struct TextContent {
    std::string text;  // UTF-8
    std::wstring fontName;
    int fontSize = 9;  // points
    bool bold = false, italic = false, underline = false;
    bool mirror = false;  // mirrored left to right within its rectangle
};

class YDrawObject {
    int type_;
    int id_;

public:
    YDrawObject(int type, int id, const DrawRect& rect) : type_(type), id_(id), rect(rect) {}
    virtual ~YDrawObject() = default;

    // Kept for the library's callers: nothing is measured ahead of drawing here, so there is nothing to
    // prepare or drop.
    virtual void PrepareObject([[maybe_unused]] int flags);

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
    // A line runs from its rectangle's (left, top) to its (right, bottom) corner.
    LineStyle line{.thickness = 1};
    FrameStyle frame;
    TextContent text;
    TextFormat textFormat{.fixedFrame = 1, .align = kAlignCentre, .multiline = 1, .fitFont = 1, .clip = 1};
    BarcodeSymbol barcode{.densityStep = 10, .heightInches = 0.5f, .ratio = 3.0f, .autoSize = 1};
    BarcodeLayout barcodeLayout{.textSize = 8};
    std::string barcodeFault;  // what to change in the data, where the library names it
    int barcodeResult = 0;     // 0, or the barcodes library's error from the last measuring
    // Graphic objects: the file opened and its picture; keepAspect 1 fits the picture into the
    // rectangle with its proportions, 0 stretches it to fill the rectangle.
    std::wstring graphicPath;
    std::shared_ptr<const GraphicImage> image;
    int keepAspect = 1;
    bool prepared = false;  // PrepareObject was called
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
