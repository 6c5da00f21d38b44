#include "barcodes/qr/QrTables.h"

namespace barcodes {

namespace {

// Model 2 (ISO/IEC 18004 table 9): error-correction codewords per block and the number of blocks, by
// level L, M, Q, H and version 1-40.
constexpr unsigned char kEcPerBlock[4][41] = {
    {0,  7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0,  13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
constexpr unsigned char kBlockCount[4][41] = {
    {0, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0,  1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0,  1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0,  1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// Model 1 (ISO/IEC 18004:2000 tables M.2 and M.4): error-correction codewords per block, blocks and data
// codewords per block of L, M, Q and H; every block of a version and level has the same size.
constexpr unsigned char kModel1Blocks[15][4][3] = {
    {},
    {{7, 1, 19}, {10, 1, 16}, {13, 1, 13}, {17, 1, 9}},
    {{10, 1, 36}, {16, 1, 30}, {22, 1, 24}, {30, 1, 16}},
    {{15, 1, 57}, {28, 1, 44}, {36, 1, 36}, {48, 1, 24}},
    {{20, 1, 80}, {40, 1, 60}, {50, 1, 50}, {66, 1, 34}},
    {{26, 1, 108}, {52, 1, 82}, {66, 1, 68}, {44, 2, 23}},
    {{34, 1, 136}, {32, 2, 53}, {42, 2, 43}, {56, 2, 29}},
    {{42, 1, 170}, {40, 2, 66}, {52, 2, 54}, {46, 3, 24}},
    {{24, 2, 104}, {48, 2, 80}, {64, 2, 64}, {56, 3, 29}},
    {{30, 2, 123}, {60, 2, 93}, {50, 3, 52}, {68, 3, 34}},
    {{34, 2, 145}, {68, 2, 111}, {58, 3, 61}, {58, 4, 31}},
    {{40, 2, 168}, {40, 4, 64}, {52, 4, 52}, {54, 5, 29}},
    {{46, 2, 192}, {46, 4, 73}, {58, 4, 61}, {62, 5, 33}},
    {{36, 3, 144}, {52, 4, 83}, {66, 4, 69}, {58, 6, 32}},
    {{40, 3, 163}, {60, 4, 92}, {60, 5, 62}, {66, 6, 35}},
};
// The codewords a model 1 symbol places: its modules less the function patterns, in bytes.
constexpr short kModel1Codewords[15] = {0, 26, 46, 72, 100, 134, 170, 212, 256, 306, 358, 416, 476, 542, 610};

// Modules of a model 2 symbol that carry codewords (and remainder bits): all but the function patterns.
int Model2DataModules(int version) {
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int align = version / 7 + 2;
        modules -= (25 * align - 10) * align - 55;
        if (version >= 7) modules -= 36;
    }
    return modules;
}

}  // namespace

QrBlocks QrBlockStructure(int model, int version, QrLevel level) {
    QrBlocks b;
    const int l = static_cast<int>(level);
    if (l < 0 || l > 3) return b;
    if (model == 2 && version >= 1 && version <= kQrMaxVersion) {
        b.ecPerBlock = kEcPerBlock[l][version];
        b.blocks = kBlockCount[l][version];
        b.totalCodewords = Model2DataModules(version) / 8;
        const int perBlock = b.totalCodewords / b.blocks;
        b.shortBlocks = b.blocks - b.totalCodewords % b.blocks;
        b.shortData = perBlock - b.ecPerBlock;
    } else if (model == 1 && version >= 1 && version <= kQrMaxModel1Version) {
        b.ecPerBlock = kModel1Blocks[version][l][0];
        b.blocks = b.shortBlocks = kModel1Blocks[version][l][1];
        b.shortData = kModel1Blocks[version][l][2];
        b.totalCodewords = kModel1Codewords[version];
    }
    return b;
}

int QrAlignmentCentres(int version, int (&centres)[7]) {
    if (version < 2 || version > kQrMaxVersion) return 0;
    const int count = version / 7 + 2;
    const int size = QrModuleCount(version);
    // Evenly spaced from the last towards the first at 6, the step even (version 32 is the exception).
    const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    centres[0] = 6;
    for (int i = count - 1, position = size - 7; i >= 1; --i, position -= step) centres[i] = position;
    return count;
}

int QrLevelFormatBits(QrLevel level) {
    switch (level) {
        case QrLevel::L:
            return 1;
        case QrLevel::M:
            return 0;
        case QrLevel::Q:
            return 3;
        case QrLevel::H:
            return 2;
    }
    return 0;
}

}  // namespace barcodes
