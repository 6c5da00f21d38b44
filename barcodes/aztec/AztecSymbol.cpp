// The Aztec symbol: its size for the data, and the modules: bull's-eye finder, orientation marks,
// reference grid, the data layers spiralling in from the outside, and the mode message.

#include <algorithm>
#include <array>
#include <cstring>

#include "barcodes/aztec/AztecEncoder.h"

namespace barcodes {

namespace {

constexpr int kMaxFullLayers = 32;
constexpr int kMaxReaderInitLayers = 22;

int LayerBits(bool compact, int layer) {
    return compact ? 32 * layer + 72 : 32 * (layer + 3);
}

// The largest data codeword count the mode message can carry; a reader-initialisation symbol spends
// the field's top bit on its flag.
int MaxDataCodewords(const AztecGeometry& g, bool readerInit) {
    const int field = g.compact ? 64 : 2048;
    return std::min(g.totalCodewords, readerInit ? field / 2 : field);
}

// The next larger symbol, when a stuffed stream did not fit the first choice.
bool NextLayout(AztecGeometry& g, bool readerInit) {
    if (g.compact && g.layers < 4 && !readerInit) {
        g = AztecLayout(true, g.layers + 1);
        return true;
    }
    int layers = g.compact ? 1 : g.layers + 1;
    const int capacity = g.capacityBits;
    while (layers <= kMaxFullLayers && AztecLayout(false, layers).capacityBits <= capacity) ++layers;
    if (layers > (readerInit ? kMaxReaderInitLayers : kMaxFullLayers)) return false;
    g = AztecLayout(false, layers);
    return true;
}

class ModuleGrid {
public:
    explicit ModuleGrid(AztecWork& work) : size_(work.geometry.size), m_(work.modules) {
        m_.assign(static_cast<std::size_t>(size_) * size_, 0);
    }
    void Set(int x, int y) { m_[static_cast<std::size_t>(y) * size_ + x] = 1; }
    int Size() const { return size_; }

private:
    int size_;
    std::vector<std::uint8_t>& m_;
};

// The mode message: layers and data codeword count, with six (full) or five (compact) check words
// over GF(16), as bits (28 or 40 of them).
void ModeMessage(ReedSolomonWork& checks, const AztecGeometry& g, int dataCodewords, bool readerInit,
                 bool (&bits)[40]) {
    int value, words, checkCount;
    if (g.compact) {
        value = ((g.layers - 1) << 6) | (dataCodewords - 1) | (readerInit ? 0x20 : 0);
        words = 2, checkCount = 5;
    } else {
        value = ((g.layers - 1) << 11) | (dataCodewords - 1) | (readerInit ? 0x400 : 0);
        words = 4, checkCount = 6;
    }
    int message[10];
    for (int i = 0; i < words; ++i) message[i] = (value >> (4 * (words - 1 - i))) & 15;
    ReedSolomonCheck(checks, GaloisField::Gf16(), message, words, message + words, checkCount);
    for (int w = 0; w < words + checkCount; ++w)
        for (int b = 3; b >= 0; --b) bits[4 * w + 3 - b] = (message[w] >> b) & 1;
}

// The eight bits of a byte as eight bytes of 0 or 1, the top bit first.
constexpr auto kByteBits = [] {
    std::array<std::array<std::uint8_t, 8>, 256> bits{};
    for (int v = 0; v < 256; ++v)
        for (int b = 0; b < 8; ++b) bits[v][b] = static_cast<std::uint8_t>((v >> (7 - b)) & 1);
    return bits;
}();

// Codewords of Bits bits as one byte a bit, most significant first; writes up to 16 - Bits zero bytes
// past the last codeword.
template <int Bits>
void ExpandCodewords(const int* words, std::size_t count, std::uint8_t* out) {
    for (std::size_t w = 0; w < count; ++w, out += Bits) {
        const unsigned word = static_cast<unsigned>(words[w]) << (16 - Bits);
        std::memcpy(out, kByteBits[(word >> 8) & 0xFF].data(), 8);
        std::memcpy(out + 8, kByteBits[word & 0xFF].data(), 8);
    }
}

// The module (row * size + column) of each data bit, in the order the bits fill the layers: layer by
// layer from the outside, down the left, along the bottom, up the right, back along the top, two
// modules deep, outer module first.
void DataModuleOrder(const AztecGeometry& g, std::vector<std::uint16_t>& order) {
    const int size = g.size, centre = size / 2;
    const int base = (g.compact ? 11 : 14) + 4 * g.layers;  // the symbol without its reference grid lines

    // Where each position of the gridless symbol lies once the reference grid lines are put in.
    int at[14 + 4 * kMaxFullLayers];
    if (g.compact) {
        for (int i = 0; i < base; ++i) at[i] = i;
    } else {
        const int half = base / 2;
        for (int i = 0; i < half; ++i) {
            const int offset = i + i / 15;
            at[half - i - 1] = centre - offset - 1;
            at[half + i] = centre + offset + 1;
        }
    }

    order.resize(static_cast<std::size_t>(g.capacityBits));
    auto module = [&](int x, int y) { return static_cast<std::uint16_t>(y * size + x); };
    std::uint16_t* n = order.data();
    for (int i = 0; i < g.layers; ++i) {
        const int side = (g.layers - i) * 4 + (g.compact ? 9 : 12);
        const int low = 2 * i, high = base - 1 - low;
        for (int j = 0; j < side; ++j) {
            for (int k = 0; k < 2; ++k) {
                n[2 * j + k] = module(at[low + k], at[low + j]);
                n[2 * j + k + 2 * side] = module(at[low + j], at[high - k]);
                n[2 * j + k + 4 * side] = module(at[high - k], at[high - j]);
                n[2 * j + k + 6 * side] = module(at[high - j], at[low + k]);
            }
        }
        n += 8 * static_cast<std::size_t>(side);
    }
}

}  // namespace

const GaloisField& AztecField(int codewordBits) {
    switch (codewordBits) {
        case 6:
            return GaloisField::Gf64();
        case 8:
            return GaloisField::Gf256();
        case 10:
            return GaloisField::Gf1024();
        default:
            return GaloisField::Gf4096();
    }
}

AztecGeometry AztecLayout(bool compact, int layers) {
    AztecGeometry g;
    g.compact = compact;
    g.layers = layers;
    for (int layer = 1; layer <= layers; ++layer) g.capacityBits += LayerBits(compact, layer);
    g.size = compact ? 11 + 4 * layers : 15 + 4 * layers + 2 * ((4 * layers + 13) / 30);
    g.codewordBits = layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12;
    g.totalCodewords = g.capacityBits / g.codewordBits;
    g.field = &AztecField(g.codewordBits);
    return g;
}

bool AztecSymbolSize(int dataBits, bool readerInit, AztecGeometry& g) {
    if (dataBits < 0) return false;
    // About 23 % of the symbol is kept for check codewords and stuffing.
    const int required = static_cast<int>((dataBits + 18) / 0.77);
    const bool compact = (!readerInit && dataBits <= 512 && required <= 608) || required <= 102;
    const int maxLayers = compact ? 4 : readerInit ? kMaxReaderInitLayers : kMaxFullLayers;
    int layers = 1, capacity = LayerBits(compact, 1);
    while (capacity < required) {
        if (++layers > maxLayers) return false;
        capacity += LayerBits(compact, layers);
    }
    g = AztecLayout(compact, layers);
    return true;
}

void AztecPlaceModules(const AztecRequest& request, AztecWork& work) {
    const AztecGeometry& g = work.geometry;
    ModuleGrid grid(work);
    const int size = g.size, centre = size / 2;
    const int base = (g.compact ? 11 : 14) + 4 * g.layers;  // the symbol without its reference grid lines

    // The message: pad bits, then every codeword, most significant bit first, one byte a bit.
    const int pad = g.capacityBits % g.codewordBits, wordBits = g.codewordBits;
    std::vector<std::uint8_t>& message = work.messageBits;
    message.assign(static_cast<std::size_t>(g.capacityBits) + 16, 0);
    const std::size_t wordCount =
        std::min(work.codewords.size(), static_cast<std::size_t>((g.capacityBits - pad) / wordBits));
    switch (wordBits) {
        case 6:
            ExpandCodewords<6>(work.codewords.data(), wordCount, message.data() + pad);
            break;
        case 8:
            ExpandCodewords<8>(work.codewords.data(), wordCount, message.data() + pad);
            break;
        case 10:
            ExpandCodewords<10>(work.codewords.data(), wordCount, message.data() + pad);
            break;
        default:
            ExpandCodewords<12>(work.codewords.data(), wordCount, message.data() + pad);
            break;
    }
    // Every data module is written once, light or dark: the layers hold exactly capacityBits, each bit
    // on a module of its own.
    if (work.dataModulesCompact != g.compact || work.dataModulesLayers != g.layers) {
        work.dataModulesLayers = 0;  // no order while it is made
        DataModuleOrder(g, work.dataModules);
        work.dataModulesCompact = g.compact;
        work.dataModulesLayers = g.layers;
    }
    std::uint8_t* modules = work.modules.data();
    const std::uint16_t* order = work.dataModules.data();
    for (int n = 0; n < g.capacityBits; ++n) modules[order[n]] = message[static_cast<std::size_t>(n)];

    // Mode message around the finder, clockwise from the top left; full symbols skip the centre line.
    bool mode[40];
    ModeMessage(work.checks, g, work.dataCodewords, request.readerInit, mode);
    const int ring = g.compact ? 5 : 7, perSide = g.compact ? 7 : 10;
    for (int i = 0; i < perSide; ++i) {
        const int p = g.compact ? centre - 3 + i : centre - 5 + i + i / 5;
        if (mode[i]) grid.Set(p, centre - ring);
        if (mode[i + perSide]) grid.Set(centre + ring, p);
        if (mode[3 * perSide - 1 - i]) grid.Set(p, centre + ring);
        if (mode[4 * perSide - 1 - i]) grid.Set(centre - ring, p);
    }

    // Bull's-eye: dark square rings at even distances from the centre.
    for (int d = 0; d < ring; d += 2) {
        for (int j = centre - d; j <= centre + d; ++j) {
            grid.Set(j, centre - d);
            grid.Set(j, centre + d);
            grid.Set(centre - d, j);
            grid.Set(centre + d, j);
        }
    }
    // Orientation marks: three modules top left, two top right, one bottom right.
    grid.Set(centre - ring, centre - ring);
    grid.Set(centre - ring + 1, centre - ring);
    grid.Set(centre - ring, centre - ring + 1);
    grid.Set(centre + ring, centre - ring);
    grid.Set(centre + ring, centre - ring + 1);
    grid.Set(centre + ring, centre + ring - 1);

    // Reference grid: lines through the centre and every 16 modules out, dark at even distances.
    if (!g.compact) {
        for (int i = 0, j = 0; i < base / 2 - 1; i += 15, j += 16) {
            for (int k = centre & 1; k < size; k += 2) {
                grid.Set(centre - j, k);
                grid.Set(centre + j, k);
                grid.Set(k, centre - j);
                grid.Set(k, centre + j);
            }
        }
    }
}

bool AztecEncode(const AztecRequest& request, AztecWork& work, bool place) {
    if (request.count <= 0) return false;  // no data codeword: the mode message could not count it
    if (!AztecPlanModes(request, work)) return false;
    if (!AztecSymbolSize(work.dataBits, request.readerInit, work.geometry)) return false;
    for (;;) {
        if (!AztecWriteBits(request, work)) return false;
        if (work.dataCodewords >= 1 && work.dataCodewords <= MaxDataCodewords(work.geometry, request.readerInit)) break;
        if (!NextLayout(work.geometry, request.readerInit)) return false;
    }
    if (!place) return true;
    if (!AztecReedSolomon(work)) return false;
    AztecPlaceModules(request, work);
    return true;
}

void PackModuleRows(const std::uint8_t* modules, int rows, int columns, std::uint8_t* out) {
    const int rowBytes = PackedRowBytes(columns), whole = columns / 8, rest = columns % 8;
    // Eight modules (each 0 or 1) to eight bits at once, the first in the top bit.
    auto pack = [](const std::uint8_t* eight) {
        std::uint64_t word;
        std::memcpy(&word, eight, 8);
        return static_cast<std::uint8_t>(((word & 0x0101010101010101ULL) * 0x8040201008040201ULL) >> 56);
    };
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* row = modules + static_cast<std::size_t>(r) * columns;
        std::uint8_t* packed = out + static_cast<std::size_t>(r) * rowBytes;
        for (int b = 0; b < whole; ++b) packed[b] = pack(row + 8 * b);
        if (rest != 0) {
            std::uint8_t last[8] = {};
            std::memcpy(last, row + 8 * whole, static_cast<std::size_t>(rest));
            packed[whole] = pack(last);
        }
    }
}

}  // namespace barcodes
