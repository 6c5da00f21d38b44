#pragma once
// The bar-space patterns of PDF417 (ISO/IEC 15438) and of the row address patterns of MicroPDF417
// (ISO/IEC 24728), which the composite components share, and the MicroPDF417 sizes.

#include <cstdint>

namespace barcodes {

constexpr int kPdf417CodewordModules = 17;
constexpr int kRapModules = 10;
constexpr int kRapCount = 52;

extern const std::uint16_t kClusterPatterns[3][929];
extern const std::uint16_t kSideRapPatterns[kRapCount];
extern const std::uint16_t kCentreRapPatterns[kRapCount];

struct MicroPdf417Size {
    int columns, rows, checkCodewords;
    int cluster;                       // of the top row: 0, 1, 2 for clusters 0, 3, 6
    int leftRap, centreRap, rightRap;  // of the top row; centreRap -1 when there is none
};
constexpr int kMicroPdf417SizeCount = 34;
extern const MicroPdf417Size kMicroPdf417Sizes[kMicroPdf417SizeCount];

// The start and stop patterns, bit 16 (17) the first module.
constexpr std::uint32_t kPdf417Start = 0x1FEA8;  // 11111111010101000
constexpr std::uint32_t kPdf417Stop = 0x3FA29;   // 111111101000101001

// The full 17 modules of codeword `value` in `cluster` (0, 1, 2), bit 16 the first module.
inline std::uint32_t CodewordModules(int cluster, int value) {
    return 0x10000u | kClusterPatterns[cluster][value];
}
// The full 10 modules of a row address pattern, bit 9 the first module.
inline std::uint32_t SideRapModules(int index) {
    return 0x200u | kSideRapPatterns[index % kRapCount];
}
inline std::uint32_t CentreRapModules(int index) {
    return 0x200u | kCentreRapPatterns[index % kRapCount];
}

// The element widths of the same patterns, the first a bar: a codeword has 8 elements, a row address
// pattern 6. Made at compile time from the modules.
struct Pdf417ElementTables {
    std::uint8_t codewords[3][929][8];
    std::uint8_t sideRaps[kRapCount][6];
    std::uint8_t centreRaps[kRapCount][6];
};
extern const Pdf417ElementTables kPdf417Elements;

// A pattern both ways: its modules (the count low bits, the first the most significant, 1 dark) and
// its element widths, the first a bar.
struct Pdf417Pattern {
    std::uint32_t modules;
    int count;
    const std::uint8_t* elements;
    int elementCount;
};
inline Pdf417Pattern CodewordPattern(int cluster, int value) {
    return {CodewordModules(cluster, value), kPdf417CodewordModules, kPdf417Elements.codewords[cluster][value], 8};
}
inline Pdf417Pattern SideRapPattern(int index) {
    return {SideRapModules(index), kRapModules, kPdf417Elements.sideRaps[index % kRapCount], 6};
}
inline Pdf417Pattern CentreRapPattern(int index) {
    return {CentreRapModules(index), kRapModules, kPdf417Elements.centreRaps[index % kRapCount], 6};
}

}  // namespace barcodes
