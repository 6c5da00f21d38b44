#include "glyphcast/document/ZdmLine.h"

#include "glyphcast/document/ZdmAttributeTable.h"

namespace glyphcast {

void ZdmLine::RegisterAttributes(ZdmAttributeTable& table) {
    table.Add<FunctionDeciderValue>("start-x", &startX_, true);
    table.Add<FunctionDeciderValue>("start-y", &startY_, true);
    table.Add<FunctionDeciderValue>("end-x", &endX_, true);
    table.Add<FunctionDeciderValue>("end-y", &endY_, true);
    table.Add<FunctionDeciderValue, std::uint16_t>("line-thickness", &lineThickness_, 1, 100, false);
}

}  // namespace glyphcast
