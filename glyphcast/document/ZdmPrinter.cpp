/*
 * Binds the five "printer" attributes to its fields, all optional. heat is read as a signed 8-bit
 * whole number limited to -10 to 10, and speed as a double of 0 or more.
 */
#include "glyphcast/document/ZdmPrinter.h"

#include "glyphcast/document/ZdmAttributeTable.h"

namespace glyphcast {

void ZdmPrinter::RegisterAttributes(ZdmAttributeTable& table) {
    table.Add<FunctionDeciderString>("match-media", &matchMedia_, false);
    table.Add<FunctionDeciderString>("match-ribbon", &matchRibbon_, false);
    table.Add<FunctionDeciderTearOrCut>("tear-or-cut-between", &tearOrCutBetween_, false);
    table.Add<FunctionDeciderValue, std::int8_t>("heat", &heat_, -10, 10, false);
    table.Add<FunctionDeciderValue>("speed", &speed_, 0.0, kZdmMaxDouble, false);
}

}  // namespace glyphcast
