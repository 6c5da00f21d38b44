#pragma once

#include "glyphcast/document/ZdmObjectBase.h"

#include <cstdint>

namespace glyphcast {

// "line": from a start point to an end point, in the document's units.
class ZdmLine final : public ZdmObjectBase {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawLine(*this); }

    double GetStartX() const { return startX_; }
    double GetStartY() const { return startY_; }
    double GetEndX() const { return endX_; }
    double GetEndY() const { return endY_; }
    std::uint16_t GetLineThickness() const { return lineThickness_; }  // 1 to 100

protected:
    void RegisterAttributes(ZdmAttributeTable& table) override;

private:
    double startX_ = 0.0;
    double startY_ = 0.0;
    double endX_ = 0.0;
    double endY_ = 0.0;
    std::uint16_t lineThickness_ = 1;
};

}  // namespace glyphcast
