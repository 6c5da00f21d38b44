#pragma once
// The version tables of QR Code: symbol sizes, error-correction block structures of model 2 (ISO/IEC
// 18004, versions 1-40) and model 1 (ISO/IEC 18004:2000 annex M, versions 1-14), and the positions of
// the alignment patterns.

namespace barcodes {

// Error-correction levels in the order of the tables.
enum class QrLevel { L = 0, M = 1, Q = 2, H = 3 };

constexpr int kQrMaxVersion = 40;
constexpr int kQrMaxModel1Version = 14;
constexpr int kQrMaxModules = 4 * kQrMaxVersion + 17;

constexpr int QrModuleCount(int version) {
    return 4 * version + 17;
}

struct QrBlocks {
    int ecPerBlock = 0;
    int blocks = 0;
    int shortBlocks = 0;  // blocks of shortData data codewords; the others have one more
    int shortData = 0;
    int totalCodewords = 0;  // all codewords the symbol places, remainder codewords included
    int DataCodewords() const { return shortBlocks * shortData + (blocks - shortBlocks) * (shortData + 1); }
};

// The block structure of a version and level; blocks 0 for a version the model does not have.
QrBlocks QrBlockStructure(int model, int version, QrLevel level);

// The row and column centres of the alignment patterns of a model 2 version; their count.
int QrAlignmentCentres(int version, int (&centres)[7]);

// The bits of the error-correction level in the format information.
int QrLevelFormatBits(QrLevel level);

}  // namespace barcodes
