#include "platform/printing/YDrawObject.h"

namespace printing {

void YDrawObject::PrepareObject(int) {
    prepared = true;
}

}  // namespace printing
