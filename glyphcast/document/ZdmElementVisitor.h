#pragma once

// What a label element hands itself to (ZdmObjectBase::Accept): the renderer implements one operation
// per drawable kind. Elements are only read while they are visited.

namespace glyphcast {

class ZdmArrow;
class ZdmBarcode;
class ZdmCircle;
class ZdmCross;
class ZdmDiamond;
class ZdmGraphic;
class ZdmLabel;
class ZdmLine;
class ZdmNot;
class ZdmRectangle;
class ZdmSeal;
class ZdmStar;
class ZdmText;
class ZdmTriangle;

class ZdmElementVisitor {
public:
    virtual ~ZdmElementVisitor() = default;

    virtual void DrawGraphic(const ZdmGraphic& graphic) = 0;
    virtual void DrawBarcode(const ZdmBarcode& barcode) = 0;
    virtual void DrawText(const ZdmText& text) = 0;
    virtual void DrawLine(const ZdmLine& line) = 0;
    virtual void DrawArrow(const ZdmArrow& arrow) = 0;
    virtual void DrawTriangle(const ZdmTriangle& triangle) = 0;
    virtual void DrawSeal(const ZdmSeal& seal) = 0;
    virtual void DrawNot(const ZdmNot& element) = 0;
    virtual void DrawDiamond(const ZdmDiamond& diamond) = 0;
    virtual void DrawCross(const ZdmCross& cross) = 0;
    virtual void DrawStar(const ZdmStar& star) = 0;
    virtual void DrawCircle(const ZdmCircle& circle) = 0;
    virtual void DrawRectangle(const ZdmRectangle& rectangle) = 0;
    // A label's children are visited by the renderer itself (ZdmLabel::GetChildren), between setting
    // the label up and printing it.
    virtual void DrawLabel(const ZdmLabel& label) = 0;
};

}  // namespace glyphcast
