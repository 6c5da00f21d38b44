/*
 * Marks an object prepared; nothing is measured or cached here.
 */
#include "platform/printing/YDrawObject.h"

namespace printing {

void YDrawObject::PrepareObject([[maybe_unused]] int flags) {
    prepared = true;
}

}  // namespace printing
