/*
 * Builds an Aztec Mesa symbol: the rows of a linear symbol, with two-row strips of Aztec-coded
 * data above them and, when split, below them. AztecMesa narrows both texts, fills a MesaParams
 * and an AztecRequest, and calls AztecMesaEncode. That encodes the linear part, plans the Aztec
 * modes, sizes the layers with MesaSymbolSize, checks the packed size, writes the codewords and
 * their check words, and hands the symbol to PlaceLayers through a MesaGrid. PlaceRows fixes which
 * rows each layer takes. The data bits then fill the layers, and the mode message overwrites layer
 * 0's twenty mode columns last. The modules are packed one bit each and followed by an equal run
 * of zero bytes.
 */
#include "barcodes/aztec/AztecMesaEncoder.h"

#include <cmath>
#include <new>

#include "barcodes/aztec/AztecMesa.h"
#include "barcodes/aztec/AztecSymbology.h"

namespace barcodes {

namespace {

// The linear bar row is copied into this many consecutive rows.
constexpr int kBarRows = 5;
// The mode message holds layers - 1 in five bits, four in its first word and one in its second, so
// at most 32 layers.
constexpr int kMaxLayers = 32;

int CodewordBits(int capacityBits) {
    // For example, 400 capacity bits give 8-bit codewords, 50 of them.
    return capacityBits <= 382 ? 6 : capacityBits <= 2046 ? 8 : capacityBits <= 10234 ? 10 : 12;
}

int RoundedQuotient(int a, int b) {
    // Rounds half up through float; for example, 37 * 1 / 19 = 1.947 becomes 2.
    return static_cast<int>(std::floor(static_cast<float>(a) / static_cast<float>(b) + 0.5f));
}

struct LayerRows {
    int inner;
    int outer;
};

// Writes into the symbol's module vector, row-major and one byte a module, sized rows x columns on
// construction. s.rows and s.columns must therefore be set before a grid is built.
class MesaGrid {
public:
    MesaGrid(MesaSymbol& s) : s_(s) { s_.modules.assign(static_cast<std::size_t>(s_.rows) * s_.columns, 0); }
    void Set(int row, int column, bool dark) {
        s_.modules[static_cast<std::size_t>(row) * s_.columns + column] = dark ? 1 : 0;
    }
    void CopyRow(int row, const std::vector<unsigned char>& from) {
        // The whole source row is copied from the row's first module, so the linear rows are
        // expected to be columns wide.
        std::copy(from.begin(), from.end(), s_.modules.begin() + static_cast<long>(row) * s_.columns);
    }

private:
    MesaSymbol& s_;
};

// The four words of the mode message and six check words over GF(16), most significant bit first.
std::vector<bool> MesaModeMessage(ReedSolomonWork& checks, int layers, int dataCodewords, const MesaParams& p) {
    // Word 1 packs the low bit of layers - 1 as 8, split as 4, reader initialisation as 2, and d
    // >> 8 below them. For example, 3 layers and 40 data codewords unsplit give d = 39 and the
    // words 1, 0, 2, 7.
    const int d = dataCodewords - 1;
    std::vector<int> words = {(layers - 1) >> 1,
                              ((layers - 1) & 1) * 8 + (p.split != 0 ? 4 : 0) + (p.readerInit ? 2 : 0) + (d >> 8),
                              (d >> 4) & 15,
                              d & 15,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0};
    // The six check words are computed from the first four and written into the last six slots.
    ReedSolomonCheck(checks, GaloisField::Gf16(), words.data(), 4, words.data() + 4, 6);
    std::vector<bool> bits;
    for (int w : words)
        for (int b = 3; b >= 0; --b) bits.push_back((w >> b) & 1);
    return bits;
}

// Which rows each layer takes, from the top: unsplit, every layer above the bars, layer 0 lowest;
// split, the even layers above and the odd ones below, layer 1 nearest the bars.
std::vector<LayerRows> PlaceRows(MesaSymbol& s, const MesaParams& p, MesaGrid& grid) {
    const MesaLinear& linear = s.linear;
    std::vector<LayerRows> layers(static_cast<std::size_t>(s.layers));
    int row = 0;
    // For example, 5 split layers give top = 4, so layers 4, 2 and 0 take rows 0 to 5 above the
    // bars.
    const int top = p.split == 0 ? s.layers - 1 : (s.layers - 1) & ~1;
    for (int l = top; l >= 0; l -= p.split == 0 ? 1 : 2) {
        // The inner row is the lower one, nearer the bars.
        layers[l] = {row + 1, row};
        row += 2;
    }
    for (int r = 0; r < p.referenceRows; ++r) grid.CopyRow(row++, linear.referenceRow);
    const bool bearers = !linear.notchedBearer.empty();
    if (bearers) grid.CopyRow(row++, linear.notchedBearer);
    for (int r = 0; r < kBarRows; ++r) grid.CopyRow(row++, linear.barRow);
    // Unsplit, the bottom bearer is solid. Split, it is notched like the top one because layers
    // continue below.
    if (bearers) grid.CopyRow(row++, p.split == 0 ? linear.solidBearer : linear.notchedBearer);
    if (p.split != 0 && s.layers > 1) {
        for (int r = 0; r < p.referenceRows; ++r) grid.CopyRow(row++, linear.referenceRow);
        for (int l = 1; l < s.layers; l += 2) {
            // Below the bars, the inner row is the upper one, again nearer the bars.
            layers[l] = {row, row + 1};
            row += 2;
        }
    }
    return layers;
}

void PlaceLayers(MesaSymbol& s, const MesaParams& p, MesaGrid& grid) {
    const MesaLinear& linear = s.linear;
    const int w = s.columns;
    const std::vector<LayerRows> layers = PlaceRows(s, p, grid);

    // Data columns leave out column 0, column w - 1 (dark in every layer row) and every reference
    // column.
    std::vector<bool> isReference(static_cast<std::size_t>(w), false);
    for (const MesaReference& r : linear.references) isReference[r.column] = true;
    std::vector<int> dataColumns;
    for (int k = 1; k <= w - 2; ++k)
        if (!isReference[k]) dataColumns.push_back(k);

    // Layer 0's mode-message columns, counted among its data columns.
    const int e = static_cast<int>(dataColumns.size()) - 1;
    std::vector<bool> isMode(dataColumns.size(), false);
    std::vector<int> modeColumns;
    for (int v = 0; v < 20; ++v) {
        // The first and last data columns are always mode columns, and the other eighteen spread
        // evenly between them.
        const int index = RoundedQuotient(e * v, 19);
        isMode[index] = true;
        modeColumns.push_back(dataColumns[index]);
    }

    // Data bits from the last codeword to the first, each from its least significant bit up.
    const int size = s.work.geometry.codewordBits;
    std::vector<bool> bits;
    // Taken from the last codeword and its lowest bit, so reading the list backwards gives the
    // codewords in order, most significant bit first.
    for (auto it = s.work.codewords.rbegin(); it != s.work.codewords.rend(); ++it)
        for (int b = 0; b < size; ++b) bits.push_back((*it >> b) & 1);

    std::size_t next = 0;
    for (int l = 0; l < s.layers; ++l) {
        const LayerRows rows = layers[l];
        for (int row : {rows.inner, rows.outer}) {
            grid.Set(row, 0, true);
            grid.Set(row, w - 1, true);
        }
        for (const MesaReference& r : linear.references)
            grid.Set(r.flag == 1 ? rows.outer : rows.inner, r.column, true);
        const int count = static_cast<int>(dataColumns.size());
        for (int i = 0; i < count; ++i) {
            // Even layers run left to right and odd layers right to left.
            const int index = l % 2 == 0 ? i : count - 1 - i;
            if (l == 0 && isMode[index]) continue;
            const int column = dataColumns[index];
            // Each column takes two bits, inner row first. Once the bits run out, the remaining
            // modules keep the 0 the grid was filled with.
            if (next < bits.size()) grid.Set(rows.inner, column, bits[next++]);
            if (next < bits.size()) grid.Set(rows.outer, column, bits[next++]);
        }
    }

    const std::vector<bool> mode = MesaModeMessage(s.work.checks, s.layers, s.work.dataCodewords, p);
    for (int v = 0; v < 20; ++v) {
        // Each mode column takes two mode bits, the outer row first.
        grid.Set(layers[0].outer, modeColumns[v], mode[2 * v]);
        grid.Set(layers[0].inner, modeColumns[v], mode[2 * v + 1]);
    }
}

}  // namespace

bool MesaSymbolSize(int dataBits, const MesaLinear& linear, const MesaParams& p, int& layers, int& capacityBits,
                    AztecGeometry& g) {
    const int w = linear.width, r = static_cast<int>(linear.references.size());
    // Layer 0 also holds the 20 mode-message columns.
    if (w - r - 2 < 20) return false;
    // For example, 100 data bits give 118 / 0.77 = 153 required bits.
    const int required = static_cast<int>((dataBits + 18) / 0.77);
    layers = 1;
    // Layer 0 loses its 20 mode columns. With w = 95 and r = 3, layer 0 holds 140 bits and each
    // further layer 180, so 153 bits need 2 layers and 320 bits.
    capacityBits = 2 * (w - r - 22);
    // The loop can stop at 33 layers, which the check below rejects.
    while (capacityBits < required && layers < kMaxLayers + 1) {
        ++layers;
        capacityBits += 2 * (w - r - 2);
    }
    // Only a split value above 1 raises an odd layer count to even.
    if (p.split > 1 && layers % 2 == 1) {
        ++layers;
        capacityBits += 2 * (w - r - 2);
    }
    if (layers > kMaxLayers || capacityBits < required) return false;
    g = AztecGeometry{};
    g.codewordBits = CodewordBits(capacityBits);
    g.totalCodewords = capacityBits / g.codewordBits;
    g.capacityBits = capacityBits;
    g.field = &AztecField(g.codewordBits);
    // The mode message counts data codewords in 10 bits, 9 in a reader-initialisation symbol.
    return g.totalCodewords < (p.readerInit ? 512 : 1024);
}

MesaResult AztecMesaEncode(const AztecRequest& request, const MesaParams& p, MesaSymbol& s) {
    // The linear text's length is checked before anything is encoded.
    if (p.linearText.size() > kMesaMaxLinearCharacters) return MesaResult::LinearTooLong;
    if (p.referenceRows < 0 || !MesaEncodeLinear(p.kind, p.linearText, s.linear)) return MesaResult::CannotEncode;

    // An empty 2D text skips mode planning.
    if (request.count > 0 && !AztecPlanModes(request, s.work)) return MesaResult::CannotEncode;
    if (!MesaSymbolSize(s.work.dataBits, s.linear, p, s.layers, s.capacityBits, s.work.geometry))
        return MesaResult::CannotEncode;

    s.columns = s.linear.width;
    // The count is 5 bar rows, 2 rows a layer, the reference rows once (twice when split with more
    // than one layer), and 2 bearer rows when bearers exist.
    const long long rows = kBarRows + 2LL * s.layers + p.referenceRows +
                           (p.split != 0 && s.layers > 1 ? p.referenceRows : 0) +
                           (s.linear.notchedBearer.empty() ? 0 : 2);
    // Doubled because the caller writes as many zero bytes after the packed rows. For example, 20
    // rows of 95 columns need 2 x 20 x 12 = 480 bytes.
    if (2 * rows * PackedRowBytes(s.columns) > static_cast<long long>(kMesaMaxMatrixBytes))
        return MesaResult::CannotEncode;
    s.rows = static_cast<int>(rows);

    if (!AztecWriteBits(request, s.work)) return MesaResult::CannotEncode;
    // An empty text still needs one data codeword for the mode message to count: a pad codeword of 1 bits.
    if (s.work.dataCodewords == 0) {
        AztecAppendBits(s.work, s.work.geometry.codewordBits - 1, ~0u);
        s.work.dataCodewords = static_cast<int>(s.work.codewords.size());
    }
    if (!AztecReedSolomon(s.work)) return MesaResult::CannotEncode;

    MesaGrid grid(s);
    PlaceLayers(s, p, grid);
    // A split symbol under 9 rows is fully built and still returned, with its own status.
    return p.split != 0 && s.rows < 9 ? MesaResult::SplitTooShort : MesaResult::Ok;
}

}  // namespace barcodes

extern "C" int AztecMesa(const char16_t* twoDText, const char16_t* linearText, unsigned char* matrix, int, int,
                         int* rows, int* columns, int split, int referenceRows, int subtype, int option) {
    using namespace barcodes;
    // The counts are cleared first, so every failing return leaves them 0.
    if (rows != nullptr) *rows = 0;
    if (columns != nullptr) *columns = 0;
    if (matrix == nullptr || rows == nullptr || columns == nullptr) return static_cast<int>(MesaResult::CannotEncode);
    try {
        std::string twoD;
        MesaParams params;
        if (!NarrowText(twoDText, twoD) || !NarrowText(linearText, params.linearText))
            return static_cast<int>(MesaResult::CannotEncode);
        params.kind = MesaKind(subtype);
        params.referenceRows = referenceRows;
        params.split = split;
        params.readerInit = option != 0;
        AztecRequest request;
        request.text = reinterpret_cast<const std::uint8_t*>(twoD.data());
        request.count = static_cast<int>(twoD.size());
        request.readerInit = params.readerInit;
        MesaSymbol symbol;
        const MesaResult result = AztecMesaEncode(request, params, symbol);
        // SplitTooShort falls through, so the matrix and counts are still written.
        if (result != MesaResult::Ok && result != MesaResult::SplitTooShort) return static_cast<int>(result);
        const std::size_t bytes = static_cast<std::size_t>(symbol.rows) * PackedRowBytes(symbol.columns);
        PackModuleRows(symbol.modules.data(), symbol.rows, symbol.columns, matrix);
        // The second half of the doubled buffer is zeroed after the packed rows.
        std::fill(matrix + bytes, matrix + 2 * bytes, 0);
        *rows = symbol.rows;
        *columns = symbol.columns;
        return static_cast<int>(result);
    } catch (const std::bad_alloc&) {
        return static_cast<int>(MesaResult::NoMemory);
    }
}
