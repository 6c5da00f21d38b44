#include "barcodes/aztec/Aztec.h"

#include <algorithm>
#include <new>

#include "barcodes/aztec/AztecEncoder.h"
#include "barcodes/aztec/AztecSymbology.h"
#include "barcodes/core/TextUnits.h"

namespace barcodes {

bool NarrowText(const char16_t* text, std::string& narrow) {
    narrow.clear();
    return text == nullptr || ToBytes(std::u16string_view(text), narrow);
}

int AztecSymbolEntry(AztecScratch& scratch, const char16_t* text, unsigned char* matrix, int* rows, int* columns,
                     int option) {
    *rows = *columns = 0;
    try {
        std::string& narrow = scratch.narrow;
        AztecWork& work = scratch.work;
        if (!NarrowText(text, narrow)) return 1;
        AztecRequest request;
        request.text = reinterpret_cast<const std::uint8_t*>(narrow.data());
        request.count = static_cast<int>(narrow.size());
        request.readerInit = option != 0;
        if (!AztecEncode(request, work, matrix != nullptr)) return 1;
        const int size = work.geometry.size;
        if (matrix != nullptr) {
            const std::size_t bytes = static_cast<std::size_t>(size) * PackedRowBytes(size);
            PackModuleRows(work.modules.data(), size, size, matrix);
            std::fill(matrix + bytes, matrix + 2 * bytes, 0);
        }
        *rows = *columns = size;
        return 0;
    } catch (const std::bad_alloc&) {
        return 2;
    }
}

}  // namespace barcodes

extern "C" int Aztec(const char16_t* text, unsigned char* matrix, int, int, int* rows, int* columns, int option) {
    if (rows == nullptr || columns == nullptr) return 1;
    if (matrix == nullptr) {
        *rows = *columns = 0;
        return 1;
    }
    try {
        barcodes::AztecScratch scratch;  // a caller of the entry keeps none
        return barcodes::AztecSymbolEntry(scratch, text, matrix, rows, columns, option);
    } catch (const std::bad_alloc&) {
        return 2;
    }
}
