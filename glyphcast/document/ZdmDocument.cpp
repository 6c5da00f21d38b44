#include "glyphcast/document/ZdmDocument.h"

#include "glyphcast/document/ZdmAttributeTable.h"

namespace glyphcast {

void ZdmDocument::RegisterAttributes(ZdmAttributeTable& table) {
    table.Add<FunctionDeciderUnits>("units", &units_, false);
}

}  // namespace glyphcast
