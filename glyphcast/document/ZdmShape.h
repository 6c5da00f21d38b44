/*
 * Declares the shape elements. ZdmShape holds the box, rotation, stroke and fill that all shapes
 * share, and each final subclass only routes Accept to its own visitor method. Rectangle adds a
 * count of rounded corners and arrow a direction type. None overrides AllowedChildren, so the base
 * ParseChildren refuses any child element.
 */
#pragma once

#include "glyphcast/document/ZdmObjectBase.h"
#include "glyphcast/document/ZdmTypes.h"

#include <cstdint>

namespace glyphcast {

// The nine shapes: a box at a position, in the document's units. Shapes take no children.
class ZdmShape : public ZdmObjectBase {
public:
    double GetWidth() const { return width_; }
    double GetHeight() const { return height_; }
    double GetPositionX() const { return positionX_; }
    double GetPositionY() const { return positionY_; }
    std::uint16_t GetRotation() const { return rotation_; }            // 0 to 359
    std::uint16_t GetLineThickness() const { return lineThickness_; }  // 1 to 100
    ZdmFillType GetFill() const { return fill_; }

protected:
    void RegisterAttributes(ZdmAttributeTable& table) override;

private:
    // Width, height and both positions are required attributes, so a successful parse always
    // overwrites these zeros.
    double width_ = 0.0;
    double height_ = 0.0;
    double positionX_ = 0.0;
    double positionY_ = 0.0;
    std::uint16_t rotation_ = 0;
    std::uint16_t lineThickness_ = 1;
    ZdmFillType fill_ = ZdmFillType::None;
};

class ZdmRectangle final : public ZdmShape {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawRectangle(*this); }
    std::uint16_t GetRoundedCorners() const { return roundedCorners_; }  // 1 to 8

protected:
    void RegisterAttributes(ZdmAttributeTable& table) override;

private:
    // 1 is the lowest allowed value, so a rectangle without the attribute still holds an in-range
    // count.
    std::uint16_t roundedCorners_ = 1;
};

class ZdmArrow final : public ZdmShape {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawArrow(*this); }
    ZdmArrowType GetType() const { return type_; }

protected:
    void RegisterAttributes(ZdmAttributeTable& table) override;

private:
    // Never survives a successful parse, because "type" is required.
    ZdmArrowType type_ = ZdmArrowType::Right;
};

class ZdmCircle final : public ZdmShape {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawCircle(*this); }
};

class ZdmStar final : public ZdmShape {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawStar(*this); }
};

class ZdmTriangle final : public ZdmShape {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawTriangle(*this); }
};

class ZdmSeal final : public ZdmShape {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawSeal(*this); }
};

class ZdmCross final : public ZdmShape {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawCross(*this); }
};

class ZdmDiamond final : public ZdmShape {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawDiamond(*this); }
};

class ZdmNot final : public ZdmShape {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawNot(*this); }
};

}  // namespace glyphcast
