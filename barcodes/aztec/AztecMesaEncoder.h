#pragma once
// The Aztec Mesa symbol: the linear part, the layers of Aztec-encoded data above (and, split, below)
// it, the reference rows and the mode message.

#include <string>
#include <vector>

#include "barcodes/aztec/AztecEncoder.h"
#include "barcodes/aztec/MesaLinear.h"

namespace barcodes {

struct MesaParams {
    char kind = 0;
    std::string linearText;
    int referenceRows = 0;
    int split = 0;
    bool readerInit = false;
};

enum class MesaResult { Ok = 0, CannotEncode = 1, NoMemory = 2, SplitTooShort = 3, LinearTooLong = 4 };

struct MesaSymbol {
    MesaLinear linear;
    AztecWork work;  // plan, geometry (codeword size, field, total codewords) and codewords
    int layers = 0;
    int capacityBits = 0;
    int rows = 0;
    int columns = 0;
    std::vector<std::uint8_t> modules;  // rows x columns, 1 dark
};

constexpr std::size_t kMesaMaxLinearCharacters = 48;
// The doubled matrix must fit the 151 x 151-byte buffer that measuring and drawing give it.
constexpr std::size_t kMesaMaxMatrixBytes = 151 * 151;

// Layers and codeword size for c data bits beside a linear part of width W with R reference columns.
bool MesaSymbolSize(int dataBits, const MesaLinear& linear, const MesaParams& params, int& layers, int& capacityBits,
                    AztecGeometry& geometry);

MesaResult AztecMesaEncode(const AztecRequest& request, const MesaParams& params, MesaSymbol& symbol);

}  // namespace barcodes
