#include "barcodes/qr/QrEncoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "barcodes/core/ReedSolomon.h"
#include "barcodes/qr/QrSegments.h"
#include "barcodes/qr/QrText.h"

namespace barcodes {

namespace {

constexpr std::string_view kAlphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

class BitStream {
public:
    explicit BitStream(std::vector<std::uint8_t>& bytes) : bytes_(bytes) { bytes_.clear(); }
    void Put(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if ((bits_ & 7) == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (bits_ & 7));
            ++bits_;
        }
    }
    long long Bits() const { return bits_; }

private:
    std::vector<std::uint8_t>& bytes_;
    long long bits_ = 0;
};

bool PutSegment(BitStream& out, std::string_view text, const QrSegment& s, int version) {
    static constexpr unsigned kIndicators[4] = {0x1, 0x2, 0x4, 0x8};
    const std::string_view part = text.substr(static_cast<std::size_t>(s.start), static_cast<std::size_t>(s.length));
    const int count = s.mode == QrMode::Kanji ? s.length / 2 : s.length;
    const int width = QrCountWidth(s.mode, QrCountGroupOf(version));
    if (count >= (1 << width)) return false;
    out.Put(kIndicators[static_cast<int>(s.mode)], 4);
    out.Put(static_cast<unsigned>(count), width);
    switch (s.mode) {
        case QrMode::Numeric:
            for (std::size_t i = 0; i < part.size(); i += 3) {
                const std::size_t n = std::min<std::size_t>(3, part.size() - i);
                unsigned value = 0;
                for (std::size_t k = 0; k < n; ++k) value = value * 10 + static_cast<unsigned>(part[i + k] - '0');
                out.Put(value, n == 3 ? 10 : n == 2 ? 7 : 4);
            }
            break;
        case QrMode::Alphanumeric:
            for (std::size_t i = 0; i < part.size(); i += 2) {
                const auto first = static_cast<unsigned>(kAlphanumeric.find(part[i]));
                if (i + 1 < part.size())
                    out.Put(first * 45 + static_cast<unsigned>(kAlphanumeric.find(part[i + 1])), 11);
                else
                    out.Put(first, 6);
            }
            break;
        case QrMode::Byte:
            for (char c : part) out.Put(static_cast<unsigned char>(c), 8);
            break;
        case QrMode::Kanji:
            for (std::size_t i = 0; i + 1 < part.size(); i += 2) {
                unsigned value = static_cast<unsigned char>(part[i]) << 8 | static_cast<unsigned char>(part[i + 1]);
                value -= value <= 0x9FFC ? 0x8140 : 0xC140;
                out.Put((value >> 8) * 0xC0 + (value & 0xFF), 13);
            }
            break;
    }
    return true;
}

void Set(QrMatrix& m, int row, int column, bool dark) {
    std::uint8_t& byte = m.rows[row][column >> 3];
    const auto bit = static_cast<std::uint8_t>(1u << (column & 7));
    byte = dark ? (byte | bit) : (byte & ~bit);
}

// A fixed module: drawn and kept out of the data and the masks.
void Fixed(QrWork& s, int row, int column, bool dark) {
    Set(s.matrix, row, column, dark);
    Set(s.function, row, column, true);
}

void FinderPattern(QrWork& s, int top, int left) {
    for (int dy = -1; dy <= 7; ++dy)
        for (int dx = -1; dx <= 7; ++dx) {
            const int row = top + dy, column = left + dx;
            if (row < 0 || column < 0 || row >= s.matrix.size || column >= s.matrix.size) continue;
            const int ring = std::max(std::abs(dy - 3), std::abs(dx - 3));
            Fixed(s, row, column, ring != 2 && ring != 4);  // separator (ring 4) and the light ring light
        }
}

void AlignmentPattern(QrWork& s, int row, int column) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) Fixed(s, row + dy, column + dx, std::max(std::abs(dy), std::abs(dx)) != 1);
}

int FormatBits(QrLevel level, int mask, int model) {
    const int data = QrLevelFormatBits(level) << 3 | mask;
    int remainder = data;
    for (int i = 0; i < 10; ++i) remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537);
    // Model 1 masks its format information with another pattern, by which readers tell the models apart.
    return (data << 10 | remainder) ^ (model == 1 ? 0x2825 : 0x5412);
}

// The modules of both copies of the format information and the dark module beside them, with the bit
// each carries (the dark module always dark).
template <typename F>
void ForEachFormatModule(int n, int bits, F&& f) {
    auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
    for (int i = 0; i <= 5; ++i) f(i, 8, bit(i));
    f(7, 8, bit(6));
    f(8, 8, bit(7));
    f(8, 7, bit(8));
    for (int i = 9; i < 15; ++i) f(8, 14 - i, bit(i));
    for (int i = 0; i < 8; ++i) f(8, n - 1 - i, bit(i));
    for (int i = 8; i < 15; ++i) f(n - 15 + i, 8, bit(i));
    f(n - 8, 8, true);
}

void FormatInformation(QrWork& s, int bits) {
    ForEachFormatModule(s.matrix.size, bits, [&](int row, int column, bool dark) { Fixed(s, row, column, dark); });
}

void VersionInformation(QrWork& s) {
    const int n = s.matrix.size;
    int remainder = s.version;
    for (int i = 0; i < 12; ++i) remainder = (remainder << 1) ^ ((remainder >> 11) * 0x1F25);
    const int bits = s.version << 12 | remainder;
    for (int i = 0; i < 18; ++i) {
        const bool dark = (bits >> i) & 1;
        Fixed(s, i / 3, n - 11 + i % 3, dark);
        Fixed(s, n - 11 + i % 3, i / 3, dark);
    }
}

// The codeword blocks of model 1 in the order its codewords are placed: up the right side in blocks
// of two modules by four, up the left side between the finders, and across the middle in blocks of
// four by two; the blocks skipped on the right and bottom edges carry the extension patterns. (x, y) is
// a block's lower right module; bit k of a codeword lies at (x - k % 2, y - k / 2) in an upright block
// and at (x - k % 4, y - k / 4) in a lying one.
template <typename F>
void ForEachModel1Block(int n, F&& f) {
    const int columns = n / 4 + 3;
    for (int j = 0; j < columns; ++j) {
        if (j <= 1) {
            const int rows = (n - 8) / 4;
            for (int i = 0; i < rows; ++i)
                f(n - 1 - 2 * j, n - 1 - 4 * i, true, j == 0 && i % 2 == 0 && i > 0 && i < rows - 1);
        } else if (columns - j <= 4) {
            const int rows = (n - 16) / 4;
            const int x = (columns - j - 1) * 2 + 1 + (columns - j == 4 ? 1 : 0);  // past the timing column
            for (int i = 0; i < rows; ++i) f(x, n - 9 - 4 * i, true, false);
        } else {
            const int rows = n / 2;
            for (int i = 0; i < rows; ++i) {
                if (j == 2 && i >= rows - 4) continue;  // the top right finder and its format information
                const int y = n - 1 - 2 * i - (i >= rows - 3 ? 1 : 0);  // past the timing row
                f(n - 5 - (j - 2) * 4, y, false, i == 0 && j % 2 == 1 && j + 1 != columns - 4);
            }
        }
    }
}

void FunctionPatterns(QrWork& s) {
    const int n = s.matrix.size;
    for (int r = 0; r < n; ++r) {
        std::memset(s.matrix.rows[r], 0, kQrRowBytes);
        std::memset(s.function.rows[r], 0, kQrRowBytes);
    }
    for (int i = 8; i < n - 8; ++i) {
        Fixed(s, 6, i, i % 2 == 0);
        Fixed(s, i, 6, i % 2 == 0);
    }
    FinderPattern(s, 0, 0);
    FinderPattern(s, 0, n - 7);
    FinderPattern(s, n - 7, 0);
    FormatInformation(s, 0);  // reserved now, written with the mask
    if (s.model == 2) {
        int centres[7];
        const int count = QrAlignmentCentres(s.version, centres);
        for (int a = 0; a < count; ++a)
            for (int b = 0; b < count; ++b) {
                const bool nearFinder = (a == 0 && b == 0) || (a == 0 && b == count - 1) || (a == count - 1 && b == 0);
                if (!nearFinder) AlignmentPattern(s, centres[a], centres[b]);
            }
        if (s.version >= 7) VersionInformation(s);
        return;
    }
    // Model 1: the extension patterns, a dark edge with a light line inside, and the corner, which holds
    // the first codeword's four leading zero bits as a fixed pattern.
    ForEachModel1Block(n, [&](int x, int y, bool upright, bool extension) {
        if (!extension) return;
        for (int k = 0; k < 8; ++k) {
            const int column = upright ? x - k % 2 : x - k % 4, row = upright ? y - k / 2 : y - k / 4;
            Fixed(s, row, column, upright ? column == n - 1 : row == n - 1);
        }
    });
    Fixed(s, n - 1, n - 1, true);
    Fixed(s, n - 1, n - 2, false);
    Fixed(s, n - 2, n - 1, false);
    Fixed(s, n - 2, n - 2, false);
}

// A module's place in the placement order: its row in the high byte, its column in the low byte.
std::uint16_t Place(int row, int column) {
    return static_cast<std::uint16_t>(row << 8 | column);
}

// The data modules in the order the codeword bits fill them.
void PlacementOrder(QrWork& s) {
    const int n = s.matrix.size;
    s.order.clear();
    auto add = [&](int row, int column) {
        if (!s.function.Dark(row, column)) s.order.push_back(Place(row, column));
    };
    if (s.model == 1) {
        // A block's bits lie where the block does; a bit on a fixed module goes to the spare line.
        ForEachModel1Block(n, [&](int x, int y, bool upright, bool extension) {
            if (extension) return;
            for (int k = 0; k < 8; ++k) {
                const int row = upright ? y - k / 2 : y - k / 4, column = upright ? x - k % 2 : x - k % 4;
                s.order.push_back(s.function.Dark(row, column) ? Place(kQrSpareLine, kQrSpareLine)
                                                               : Place(row, column));
            }
        });
        return;
    }
    // Model 2: two columns at a time from the right, upwards and downwards in turn, past the timing column.
    for (int right = n - 1; right >= 1; right -= 2) {
        if (right == 6) right = 5;
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < n; ++step) {
            const int row = upward ? n - 1 - step : step;
            for (int column = right; column >= right - 1; --column) add(row, column);
        }
    }
}

void SetLineBit(QrLines& l, int row, int column, std::uint64_t bit) {
    l.rows[row][column >> 6] |= bit << (column & 63);
    l.columns[column][row >> 6] |= bit << (row & 63);
}

// The lines of the first n rows and columns and the spare line cleared.
void ClearLines(QrLines& l, int n) {
    std::memset(l.rows, 0, sizeof l.rows[0] * static_cast<std::size_t>(n));
    std::memset(l.columns, 0, sizeof l.columns[0] * static_cast<std::size_t>(n));
    std::memset(l.rows[kQrSpareLine], 0, sizeof l.rows[0]);
    std::memset(l.columns[kQrSpareLine], 0, sizeof l.columns[0]);
}

// The function patterns of the symbol's version as lines, and which modules a mask inverts.
void LayoutLines(QrWork& s) {
    const int n = s.matrix.size;
    ClearLines(s.fixed, n);
    ClearLines(s.open, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            SetLineBit(s.fixed, r, c, s.matrix.Dark(r, c));
            SetLineBit(s.open, r, c, !s.function.Dark(r, c));
        }
}

// The codeword bits into the data modules of the unmasked symbol, the first bit of a codeword first.
void PlaceCodewords(QrWork& s) {
    const int n = s.matrix.size;
    std::memcpy(s.unmasked.rows, s.fixed.rows, sizeof s.fixed.rows[0] * static_cast<std::size_t>(n));
    std::memcpy(s.unmasked.columns, s.fixed.columns, sizeof s.fixed.columns[0] * static_cast<std::size_t>(n));
    const std::size_t bits = std::min(s.order.size(), 8 * s.codewords.size());
    for (std::size_t bit = 0; bit < bits; ++bit) {
        const unsigned place = s.order[bit];
        SetLineBit(s.unmasked, static_cast<int>(place >> 8), static_cast<int>(place & 0xFF),
                   (s.codewords[bit / 8] >> (7 - bit % 8)) & 1);
    }
}

// The eight data masks (ISO/IEC 18004 table 10), a module inverted where the pattern holds.
template <typename F>
constexpr void WithMaskPattern(int mask, F&& f) {
    switch (mask) {
        case 0:
            return f([](int i, int j) { return (i + j) % 2 == 0; });
        case 1:
            return f([](int i, int) { return i % 2 == 0; });
        case 2:
            return f([](int, int j) { return j % 3 == 0; });
        case 3:
            return f([](int i, int j) { return (i + j) % 3 == 0; });
        case 4:
            return f([](int i, int j) { return (i / 2 + j / 3) % 2 == 0; });
        case 5:
            return f([](int i, int j) { return i * j % 2 + i * j % 3 == 0; });
        case 6:
            return f([](int i, int j) { return (i * j % 2 + i * j % 3) % 2 == 0; });
        default:
            return f([](int i, int j) { return ((i + j) % 2 + i * j % 3) % 2 == 0; });
    }
}

// Every mask pattern repeats after 12 rows and 12 columns: the lines of each mask as wide as the widest
// symbol, rows by row % 12 and columns by column % 12, are made at compile time.
struct MaskLines {
    std::uint64_t rows[8][12][kQrLineWords] = {};
    std::uint64_t columns[8][12][kQrLineWords] = {};
    constexpr MaskLines() {
        for (int mask = 0; mask < 8; ++mask)
            WithMaskPattern(mask, [&](auto inverted) {
                for (int i = 0; i < 12; ++i)
                    for (int j = 0; j < kQrMaxModules; ++j) {
                        if (inverted(i, j)) rows[mask][i][j >> 6] |= std::uint64_t{1} << (j & 63);
                        if (inverted(j, i)) columns[mask][i][j >> 6] |= std::uint64_t{1} << (j & 63);
                    }
            });
    }
};
constexpr MaskLines kMaskLines;

// A row or a column of a masked symbol in W words, module i in bit i % 64 of word i / 64; past its end
// light. Symbols up to 64 modules wide (versions 1-11) take one word, up to 128 two.
template <int W>
struct Line {
    std::uint64_t w[W];
};

// A line made word by word.
template <int W, typename F>
[[gnu::always_inline]] inline Line<W> Each(F&& f) {
    Line<W> l;
    for (int i = 0; i < W; ++i) l.w[i] = f(i);
    return l;
}
// Bit i of the result is bit i + k of the line (k from 1 to 63): the module k further on.
template <int W>
[[gnu::always_inline]] inline Line<W> Ahead(const Line<W>& a, int k) {
    Line<W> l;
    for (int i = 0; i < W; ++i) l.w[i] = a.w[i] >> k;
    for (int i = 0; i + 1 < W; ++i) l.w[i] |= a.w[i + 1] << (64 - k);
    return l;
}
// Bit i of the result is bit i - k of the line: the module k before, light before the first.
template <int W>
[[gnu::always_inline]] inline Line<W> Behind(const Line<W>& a, int k) {
    Line<W> l;
    for (int i = 0; i < W; ++i) l.w[i] = a.w[i] << k;
    for (int i = 1; i < W; ++i) l.w[i] |= a.w[i - 1] >> (64 - k);
    return l;
}
template <int W>
[[gnu::always_inline]] inline Line<W> operator&(const Line<W>& a, const Line<W>& b) {
    return Each<W>([&](int i) { return a.w[i] & b.w[i]; });
}
template <int W>
[[gnu::always_inline]] inline Line<W> operator|(const Line<W>& a, const Line<W>& b) {
    return Each<W>([&](int i) { return a.w[i] | b.w[i]; });
}
template <int W>
[[gnu::always_inline]] inline Line<W> operator^(const Line<W>& a, const Line<W>& b) {
    return Each<W>([&](int i) { return a.w[i] ^ b.w[i]; });
}
template <int W>
[[gnu::always_inline]] inline Line<W> operator~(const Line<W>& a) {
    return Each<W>([&](int i) { return ~a.w[i]; });
}
// The first `count` bits.
template <int W>
Line<W> First(int count) {
    return Each<W>([&](int i) {
        const int bits = std::clamp(count - 64 * i, 0, 64);
        return bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    });
}
template <int W, typename Popcount>
[[gnu::always_inline]] inline int Count(const Line<W>& a, Popcount popcount) {
    int count = 0;
    for (int i = 0; i < W; ++i) count += popcount(a.w[i]);
    return count;
}

// Bit i: module i and the one after it have one colour.
template <int W>
[[gnu::always_inline]] inline Line<W> SameAsNext(const Line<W>& a) {
    return ~(a ^ Ahead(a, 1));
}

// Where in a line of n modules a run of five, a finder-like pattern and a pair of modules can start.
template <int W>
struct Starts {
    explicit Starts(int n) : five(First<W>(n - 4)), finder(First<W>(n - 6)), pair(First<W>(n - 1)) {}
    Line<W> five, finder, pair;
};

// Rules 1 and 3 along one line: 3 for five modules of one colour and 1 for each one more; 40 for each
// dark, light, three dark, light, dark with four light modules before or after it.
template <int W, typename Popcount>
[[gnu::always_inline]] inline int LinePenalty(const Line<W>& b, const Starts<W>& starts, Popcount popcount) {
    const Line<W> same = SameAsNext(b);
    // Each run of five or more counts once from its first module and once for each five it holds.
    const Line<W> fives = same & Ahead(same, 1) & Ahead(same, 2) & Ahead(same, 3) & starts.five;
    const Line<W> runStarts = ~Behind(same, 1);
    const Line<W> finder =
        b & ~Ahead(b, 1) & Ahead(b, 2) & Ahead(b, 3) & Ahead(b, 4) & ~Ahead(b, 5) & Ahead(b, 6) & starts.finder;
    const Line<W> lightBefore = ~(Behind(b, 1) | Behind(b, 2) | Behind(b, 3) | Behind(b, 4));
    const Line<W> lightAfter = ~(Ahead(b, 7) | Ahead(b, 8) | Ahead(b, 9) | Ahead(b, 10));
    return Count(fives, popcount) + 2 * Count(fives & runStarts, popcount) +
           40 * Count(finder & (lightBefore | lightAfter), popcount);
}

// The rows and columns of the symbol with the mask and its format information.
template <int W>
[[gnu::always_inline]] inline void MaskLinesOf(const QrWork& s, int mask, Line<W>* rows, Line<W>* columns) {
    const int n = s.matrix.size;
    for (int k = 0; k < n; ++k) {
        const std::uint64_t *rowPattern = kMaskLines.rows[mask][k % 12],
                            *columnPattern = kMaskLines.columns[mask][k % 12];
        rows[k] = Each<W>([&](int i) { return s.unmasked.rows[k][i] ^ (s.open.rows[k][i] & rowPattern[i]); });
        columns[k] =
            Each<W>([&](int i) { return s.unmasked.columns[k][i] ^ (s.open.columns[k][i] & columnPattern[i]); });
    }
    // The format information's modules are light in the unmasked symbol.
    ForEachFormatModule(n, FormatBits(s.level, mask, s.model), [&](int row, int column, bool dark) {
        rows[row].w[column >> 6] |= std::uint64_t{dark} << (column & 63);
        columns[column].w[row >> 6] |= std::uint64_t{dark} << (row & 63);
    });
}

// The four penalty rules of ISO/IEC 18004 7.8.3 over the masked symbol's lines: long runs and
// finder-like patterns along rows and columns, 2 x 2 blocks of one colour, and 10 for each whole 5 % by
// which the dark modules' share differs from half.
template <int W, typename Popcount>
[[gnu::always_inline]] inline int MaskPenalty(const Line<W>* rows, const Line<W>* columns, int n,
                                              const Starts<W>& starts, Popcount popcount) {
    int penalty = 0, blocks = 0, dark = 0;
    for (int k = 0; k < n; ++k) {
        penalty += LinePenalty(rows[k], starts, popcount) + LinePenalty(columns[k], starts, popcount);
        dark += Count(rows[k], popcount);
        if (k + 1 < n)
            blocks +=
                Count(SameAsNext(rows[k]) & SameAsNext(rows[k + 1]) & ~(rows[k] ^ rows[k + 1]) & starts.pair, popcount);
    }
    const int all = n * n;
    return penalty + 3 * blocks + 10 * (std::abs(2 * dark - all) * 10 / all);
}

// ISO/IEC 18004 7.8.3: every mask is scored by the four penalty rules and the lowest score wins, the
// lower mask among equals. The symbol of that mask is packed into the matrix.
template <int W, typename Popcount>
[[gnu::always_inline]] inline void MaskSymbolIn(QrWork& s, Popcount popcount) {
    const int n = s.matrix.size;
    const Starts<W> starts(n);
    Line<W> rows[kQrMaxModules], columns[kQrMaxModules];
    int best = 0;
    for (int mask = 0; mask < 8; ++mask) {
        MaskLinesOf(s, mask, rows, columns);
        s.penalties[mask] = MaskPenalty(rows, columns, n, starts, popcount);
        if (s.penalties[mask] < s.penalties[best]) best = mask;
    }
    s.mask = best;
    MaskLinesOf(s, best, rows, columns);
    for (int r = 0; r < n; ++r) {
        std::memset(s.matrix.rows[r], 0, kQrRowBytes);
        for (int b = 0; b < std::min(kQrRowBytes, 8 * W); ++b)
            s.matrix.rows[r][b] = static_cast<std::uint8_t>(rows[r].w[b / 8] >> (b % 8 * 8));
    }
}

template <typename Popcount>
[[gnu::always_inline]] inline void MaskSymbolWith(QrWork& s, Popcount popcount) {
    if (s.matrix.size <= 64)
        MaskSymbolIn<1>(s, popcount);
    else if (s.matrix.size <= 128)
        MaskSymbolIn<2>(s, popcount);
    else
        MaskSymbolIn<3>(s, popcount);
}

[[gnu::target("popcnt")]] void MaskSymbolWithPopcnt(QrWork& s) {
    MaskSymbolWith(s, [](std::uint64_t x) { return __builtin_popcountll(x); });
}

// Counting bits is much of weighing the masks, and weighing them much of drawing a small symbol: the
// processor's own count is worth a check.
void MaskSymbol(QrWork& s) {
    static const bool hasPopcnt = __builtin_cpu_supports("popcnt");
    if (hasPopcnt)
        MaskSymbolWithPopcnt(s);
    else
        MaskSymbolWith(s, [](std::uint64_t x) { return std::popcount(x); });
}

// The data stream: segments, terminator, pad codewords to the capacity.
bool QrBuildStream(QrWork& s, std::string_view text, const QrBlocks& blocks) {
    BitStream out(s.data);
    if (s.model == 1) out.Put(0, 4);
    bool counted = true;
    QrForEachEciAndSegment(
        s.segments, s.eci,
        [&](int designator) {
            out.Put(0x7, 4);  // ECI mode, a designator below 128 in one byte
            out.Put(static_cast<unsigned>(designator), 8);
        },
        [&](const QrSegment& segment) { counted = PutSegment(out, text, segment, s.version) && counted; });
    if (!counted) return false;
    const long long capacity = 8LL * blocks.DataCodewords();
    if (out.Bits() > capacity) return false;
    out.Put(0, static_cast<int>(std::min<long long>(4, capacity - out.Bits())));
    if (out.Bits() % 8 != 0) out.Put(0, static_cast<int>(8 - out.Bits() % 8));
    for (bool first = true; static_cast<int>(s.data.size()) < blocks.DataCodewords(); first = !first)
        out.Put(first ? 0xEC : 0x11, 8);
    return true;
}

// The data codewords cut into blocks, each followed by its error-correction codewords, interleaved.
void QrErrorCorrection(QrWork& s, const QrBlocks& b) {
    std::vector<QrWork::Block>& dataBlocks = s.dataBlocks;
    std::vector<int>&block = s.block, &check = s.check;
    std::vector<std::uint8_t>& ec = s.ec;
    dataBlocks.clear();
    check.assign(static_cast<std::size_t>(b.ecPerBlock), 0);
    ec.assign(static_cast<std::size_t>(b.blocks) * b.ecPerBlock, 0);
    int start = 0;
    for (int i = 0; i < b.blocks; ++i) {
        const int length = b.shortData + (i < b.shortBlocks ? 0 : 1);
        dataBlocks.push_back({start, length});
        block.assign(s.data.begin() + start, s.data.begin() + start + length);
        // The generator's roots are alpha^0 .. alpha^(n-1) (ISO/IEC 18004 annex A).
        ReedSolomonCheck(s.checks, GaloisField::Gf256Qr(), block.data(), length, check.data(), b.ecPerBlock, 0);
        std::copy(check.begin(), check.end(), ec.begin() + static_cast<std::ptrdiff_t>(i) * b.ecPerBlock);
        start += length;
    }
    s.codewords.clear();
    for (int k = 0; k <= b.shortData; ++k)
        for (const QrWork::Block& d : dataBlocks)
            if (k < d.length) s.codewords.push_back(s.data[static_cast<std::size_t>(d.start + k)]);
    for (int k = 0; k < b.ecPerBlock; ++k)
        for (int i = 0; i < b.blocks; ++i) s.codewords.push_back(ec[static_cast<std::size_t>(i) * b.ecPerBlock + k]);
    s.codewords.resize(static_cast<std::size_t>(b.totalCodewords), 0);  // remainder codewords
}

void QrBuildSymbol(QrWork& s) {
    s.matrix.size = s.function.size = QrModuleCount(s.version);
    if (s.layoutModel != s.model || s.layoutVersion != s.version) {
        FunctionPatterns(s);
        LayoutLines(s);
        PlacementOrder(s);
        s.layoutModel = s.model;
        s.layoutVersion = s.version;
    }
    PlaceCodewords(s);
    MaskSymbol(s);
}

}  // namespace

bool QrParseOptions(std::string_view text, QrLevel& level, std::string_view& data) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    level = QrLevel::M;
    for (char c : text.substr(0, comma)) {
        switch (c) {
            case 'H':
                level = QrLevel::H;
                break;
            case 'L':
                level = QrLevel::L;
                break;
            case 'M':
                level = QrLevel::M;
                break;
            case 'Q':
                level = QrLevel::Q;
                break;
            default:
                break;
        }
    }
    data = text.substr(comma + 1);
    return true;
}

int QrEncode(QrWork& s, std::u16string_view text, int model, bool buildSymbol) {
    if (model != 1 && model != 2) return kQrBadModel;
    if (text.size() > kQrMaxText || !QrTextBytes(text, s.bytes, s.kanji)) return kQrTooLong;
    std::string_view data;
    if (!QrParseOptions(s.bytes, s.level, data)) return kQrTooLong;
    const std::string_view kanji = std::string_view(s.kanji).substr(s.bytes.size() - data.size());
    s.model = model;
    // Model 1 has no ECI: its bytes stay unnamed.
    s.eci = model == 2 && QrTextNeedsLatin1Eci(data, kanji);
    // Segment assuming the smallest count indicators; when the version needs wider ones, segment again
    // with those.
    QrCountGroup assumed = QrCountGroup::Small;
    int version = 0;
    for (int pass = 0; pass < 4; ++pass) {
        QrSegmentText(data, assumed, s.segments, kanji);
        version = QrChooseVersion(s.segments, model, s.level, s.eci);
        if (version == 0 || QrCountGroupOf(version) <= assumed) break;
        assumed = QrCountGroupOf(version);
    }
    if (static_cast<int>(s.segments.size()) > kQrMaxSegments) return kQrTooManySegments;
    if (version == 0) return kQrTooLong;
    s.version = version;
    const QrBlocks blocks = QrBlockStructure(model, version, s.level);
    if (blocks.blocks == 0 || !QrBuildStream(s, data, blocks)) return kQrTooLong;
    if (!buildSymbol) return QrModuleCount(version);
    QrErrorCorrection(s, blocks);
    QrBuildSymbol(s);
    return s.matrix.size;
}

namespace {

QrWork& DiagnosticWork() {
    static QrWork work;
    return work;
}

}  // namespace

int QrEncode(std::u16string_view text, int model, bool buildSymbol) {
    return QrEncode(DiagnosticWork(), text, model, buildSymbol);
}

int QrEncode(std::string_view text, int model, bool buildSymbol) {
    std::u16string units;
    for (unsigned char c : text) units += static_cast<char16_t>(c);
    return QrEncode(DiagnosticWork(), units, model, buildSymbol);
}

const QrMatrix& QrSymbolMatrix() {
    return DiagnosticWork().matrix;
}

int QrLastMask() {
    return DiagnosticWork().mask;
}

int QrLastVersion() {
    return DiagnosticWork().version;
}

}  // namespace barcodes
