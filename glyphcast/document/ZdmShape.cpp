/*
 * Registers the attributes every shape shares, then the extras of rectangle and arrow. Each of
 * those calls the shared registration first, so its table holds both sets.
 */
#include "glyphcast/document/ZdmShape.h"

#include "glyphcast/document/ZdmAttributeTable.h"

namespace glyphcast {

void ZdmShape::RegisterAttributes(ZdmAttributeTable& table) {
    // Width and height are required and must be 0 or more; the two positions are required and have
    // no bounds.
    table.Add<FunctionDeciderValue>("width", &width_, 0.0, kZdmMaxDouble, true);
    table.Add<FunctionDeciderValue>("height", &height_, 0.0, kZdmMaxDouble, true);
    table.Add<FunctionDeciderValue>("position-x", &positionX_, true);
    table.Add<FunctionDeciderValue>("position-y", &positionY_, true);
    // Rotation (0 to 359), line thickness (1 to 100) and fill are optional; an arrow's type is
    // required.
    table.Add<FunctionDeciderValue, std::uint16_t>("rotation", &rotation_, 0, 359, false);
    table.Add<FunctionDeciderValue, std::uint16_t>("line-thickness", &lineThickness_, 1, 100, false);
    table.Add<FunctionDeciderFillType>("fill", &fill_, false);
}

void ZdmRectangle::RegisterAttributes(ZdmAttributeTable& table) {
    ZdmShape::RegisterAttributes(table);
    table.Add<FunctionDeciderValue, std::uint16_t>("rounded-corners", &roundedCorners_, 1, 8, false);
}

void ZdmArrow::RegisterAttributes(ZdmAttributeTable& table) {
    ZdmShape::RegisterAttributes(table);
    table.Add<FunctionDeciderArrowType>("type", &type_, true);
}

}  // namespace glyphcast
