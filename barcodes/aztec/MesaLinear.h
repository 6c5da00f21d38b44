#pragma once
// The linear part of an Aztec Mesa symbol: the bar row of one of five linear symbologies (narrow
// element 1 module, wide 2), its reference columns and reference row, and for kind "B" the bearer rows.

#include <string>
#include <vector>

namespace barcodes {

struct MesaReference {
    int column;
    int flag;  // 1: the outer row of a layer is dark there, 0: the inner row
};

struct MesaLinear {
    int width = 0;                          // W, one light module on each side of the bars included
    std::vector<MesaReference> references;  // in increasing column order
    std::vector<unsigned char> barRow;      // W modules, 1 dark; bars from column 1
    std::vector<unsigned char> referenceRow;
    std::vector<unsigned char> notchedBearer;  // kind "B" only
    std::vector<unsigned char> solidBearer;
};

constexpr int kMesaMaxWidth = 640;

// The kind letter of a subtype (its SymbologyId): 'U', '3', 'I', '1', '9', 'B'; 0 for any other.
char MesaKind(int subtype);

// Builds the linear part of the text (bytes) for the kind; false for a character the kind cannot carry,
// too few or too many digits, an empty Code 39 text, or a width over kMesaMaxWidth.
bool MesaEncodeLinear(char kind, const std::string& text, MesaLinear& linear);

// The Code 128 symbol values of the text, start to stop, with Aztec Mesa's code-set rules; bytes 0x80
// to 0x83 are FNC1 to FNC4. Empty when a byte has no symbol character.
std::vector<int> MesaCode128Values(const std::string& text);

}  // namespace barcodes
