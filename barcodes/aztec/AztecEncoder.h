#pragma once
// The Aztec Code encoder core (ISO/IEC 24778): the text as characters of the five character modes and
// binary shift, the cheapest plan of latches and shifts, the stuffed bit stream, the symbol size, the
// Reed-Solomon check codewords and the module placement. Aztec Mesa uses the planner, the bit-stream
// writer and the check codewords with a geometry of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "barcodes/core/ReedSolomon.h"

namespace barcodes {

enum AztecMode : int { kAztecUpper, kAztecLower, kAztecMixed, kAztecPunct, kAztecDigit, kAztecBinary, kAztecModes };

// What the core encodes: bytes 1..255 (the caller's UTF-16 units up to U+00FF).
struct AztecRequest {
    const std::uint8_t* text = nullptr;
    int count = 0;
    bool readerInit = false;
};

struct AztecGeometry {
    bool compact = false;
    int layers = 0;
    int size = 0;            // modules a side
    int capacityBits = 0;    // bits the data layers hold
    int codewordBits = 0;    // 6, 8, 10 or 12
    int totalCodewords = 0;  // capacityBits / codewordBits
    const GaloisField* field = nullptr;
};

// One step of a plan, kept once and shared by every plan that goes through it.
struct AztecPlanNode {
    int parent;
    int count;            // characters written in the mode before this step (0: none, not written)
    const char* letters;  // a literal of the planner's
};

// What an encoding works in; kept by its owner, so that its room serves the next encoding.
struct AztecWork {
    // The plan: "U", "L", "M", "P", "D" latch, "B" opens a binary shift, "u" and "p" shift one
    // character, a number counts the characters that follow in the current mode; after a binary run
    // its count is followed by the letter of the mode the run returns to.
    std::string plan;
    int dataBits = 0;  // what the plan costs
    AztecGeometry geometry;
    // Data codewords, then the check codewords once they are appended.
    std::vector<int> codewords;
    int dataCodewords = 0;
    // The codeword being filled and how many of its bits are set.
    int pendingValue = 0;
    int pendingBits = 0;
    // The finished symbol: geometry.size rows of geometry.size modules, 1 dark.
    std::vector<std::uint8_t> modules;
    std::vector<std::uint8_t> messageBits;  // the data layers' bits while they are placed
    // The module of each data bit for the geometry of the last symbol placed (kept, as a symbology asks
    // for the same size again and again).
    std::vector<std::uint16_t> dataModules;
    bool dataModulesCompact = false;
    int dataModulesLayers = 0;
    std::vector<AztecPlanNode> planNodes;  // the planner's steps (it only grows them)
    ReedSolomonWork checks;                // the check-codeword generators last used
};

// A handle's Aztec part of its scratch memory: the text as the encoder takes it, and its work.
struct AztecScratch {
    std::string narrow;
    AztecWork work;
};

constexpr int kAztecPlanLimitBits = 20000;
constexpr std::size_t kAztecMaxPlanText = 2044;

// The next character of the text from pos (advanced past it): a byte, or one of the pairs CR LF,
// ". ", ", ", ": " as kAztecPairBase + 0..3. -1 at the end of the text.
constexpr int kAztecPairBase = 256;
int AztecNextChar(const AztecRequest& request, int& pos);

// The code of a single byte in a character mode, 0 when the mode cannot carry it (Punct: also the
// pairs, as their single codes).
int AztecCharCode(int mode, int character);

// The cheapest plan for the text: plan text and data bit count. False when the cheapest plan reaches
// limitBits or a plan text grows past kAztecMaxPlanText characters.
bool AztecPlanModes(const AztecRequest& request, AztecWork& work, int limitBits = kAztecPlanLimitBits);

// Turns the plan into data codewords of geometry.codewordBits bits, stuffed, the last one filled with
// 1 bits. False when the plan does not fit the text.
bool AztecWriteBits(const AztecRequest& request, AztecWork& work);
// Appends the count low bits of value, most significant first, with bit stuffing.
void AztecAppendBits(AztecWork& work, int count, unsigned value);
// Appends geometry.totalCodewords - dataCodewords check codewords; false when there is no room.
bool AztecReedSolomon(AztecWork& work);

// The smallest symbol for dataBits of data; false when none holds it.
bool AztecSymbolSize(int dataBits, bool readerInit, AztecGeometry& geometry);
// The geometry of a symbol with the given kind and layers (1..4 compact, 1..32 full).
AztecGeometry AztecLayout(bool compact, int layers);
// The field of a codeword size.
const GaloisField& AztecField(int codewordBits);

// Finder, orientation marks, reference grid, data layers and mode message into work.modules.
void AztecPlaceModules(const AztecRequest& request, AztecWork& work);

// The whole encoding: plan, size, codewords and placement (without place, only as far as the size is
// known, which fails where the whole encoding would). False when the text cannot be encoded.
bool AztecEncode(const AztecRequest& request, AztecWork& work, bool place = true);

// Packs rows x columns modules (each 0 or 1) into rows of ceil(columns / 8) bytes, first module in the top
// bit.
void PackModuleRows(const std::uint8_t* modules, int rows, int columns, std::uint8_t* out);
inline int PackedRowBytes(int columns) {
    return (columns + 7) / 8;
}

}  // namespace barcodes
