#include "barcodes/datamatrix/DataMatrixEncoder.h"

#include <algorithm>
#include <array>
#include <limits>

#include "barcodes/core/ReedSolomon.h"

namespace barcodes {

namespace {

// ISO/IEC 16022 Table 7: the ECC 200 symbols, squares then rectangles.
struct SymbolSize {
    int rows, columns;
    int regionRows, regionColumns;  // one data region, without its finder and clock modules
    int dataCodewords, checkCodewords;
    int blocks;  // interleaved Reed-Solomon blocks
};
constexpr std::array<SymbolSize, 30> kSizes = {{
    {10, 10, 8, 8, 3, 5, 1},          {12, 12, 10, 10, 5, 7, 1},        {14, 14, 12, 12, 8, 10, 1},
    {16, 16, 14, 14, 12, 12, 1},      {18, 18, 16, 16, 18, 14, 1},      {20, 20, 18, 18, 22, 18, 1},
    {22, 22, 20, 20, 30, 20, 1},      {24, 24, 22, 22, 36, 24, 1},      {26, 26, 24, 24, 44, 28, 1},
    {32, 32, 14, 14, 62, 36, 1},      {36, 36, 16, 16, 86, 42, 1},      {40, 40, 18, 18, 114, 48, 1},
    {44, 44, 20, 20, 144, 56, 1},     {48, 48, 22, 22, 174, 68, 1},     {52, 52, 24, 24, 204, 84, 2},
    {64, 64, 14, 14, 280, 112, 2},    {72, 72, 16, 16, 368, 144, 4},    {80, 80, 18, 18, 456, 192, 4},
    {88, 88, 20, 20, 576, 224, 4},    {96, 96, 22, 22, 696, 272, 4},    {104, 104, 24, 24, 816, 336, 6},
    {120, 120, 18, 18, 1050, 408, 6}, {132, 132, 20, 20, 1304, 496, 8}, {144, 144, 22, 22, 1558, 620, 10},
    {8, 18, 6, 16, 5, 7, 1},          {8, 32, 6, 14, 10, 11, 1},        {12, 26, 10, 24, 16, 14, 1},
    {12, 36, 10, 16, 22, 18, 1},      {16, 36, 14, 16, 32, 24, 1},      {16, 48, 14, 22, 49, 28, 1},
}};
constexpr int kSquareCount = 24;

// Digits pack two to a codeword: the largest symbol (1558 data codewords) holds 3116 of them.
constexpr std::size_t kMaxDataBytes = 3116;

constexpr int kPad = 129, kUpperShift = 235, kUnlatch = 254;

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsUpper(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(unsigned char c) {
    return c >= 'a' && c <= 'z';
}
bool IsC40Native(unsigned char c) {
    return c == ' ' || IsDigit(c) || IsUpper(c);
}
bool IsTextNative(unsigned char c) {
    return c == ' ' || IsDigit(c) || IsLower(c);
}
bool IsX12(unsigned char c) {
    return c == '\r' || c == '*' || c == '>' || IsC40Native(c);
}
bool IsX12Terminator(unsigned char c) {
    return c == '\r' || c == '*' || c == '>';
}
bool IsEdifact(unsigned char c) {
    return c >= 32 && c <= 94;
}

// The encodation schemes (ISO/IEC 16022 5.2), in the order of the look-ahead's counts.
enum class Mode : std::uint8_t { Ascii, C40, Text, X12, Edifact, Base256 };
constexpr std::array<int, 6> kLatch = {0, 230, 239, 238, 240, 231};

// ASCII encodation (5.2.3) of text[begin, end): a digit pair in one codeword, other bytes as byte + 1,
// bytes above 127 after an upper shift. Appends to `out` when given; returns the codeword count.
int AppendAscii(std::string_view text, std::size_t begin, std::size_t end, std::vector<int>* out) {
    int count = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsDigit(c) && i + 1 < end && IsDigit(static_cast<unsigned char>(text[i + 1]))) {
            if (out != nullptr) out->push_back(130 + (c - '0') * 10 + (text[i + 1] - '0'));
            ++i;
            ++count;
        } else if (c < 128) {
            if (out != nullptr) out->push_back(c + 1);
            ++count;
        } else {
            if (out != nullptr) {
                out->push_back(kUpperShift);
                out->push_back(c - 127);
            }
            count += 2;
        }
    }
    return count;
}

// The look-ahead test of the standard's encodation algorithm (ISO/IEC 16022:2006 Annex P, steps J to R):
// the scheme to continue in from `position`. Counts are kept in twelfths of a codeword, so that the
// thirds and quarters of C40, Text, X12 and EDIFACT stay exact.
Mode LookAhead(std::string_view text, std::size_t position, Mode current) {
    enum { A, C, T, X, E, B };
    constexpr int kOne = 12;
    std::array<int, 6> n = {0, kOne, kOne, kOne, kOne, kOne + 3};
    if (current != Mode::Ascii) {
        n = {kOne, 2 * kOne, 2 * kOne, 2 * kOne, 2 * kOne, 2 * kOne + 3};
        n[static_cast<int>(current)] = 0;
    }
    const auto ceil = [](int count) { return (count + kOne - 1) / kOne * kOne; };
    // The least of the rounded counts other than those in `skip` (bit k skips count k).
    std::array<int, 6> r{};
    const auto least = [&r](unsigned skip) {
        int m = std::numeric_limits<int>::max();
        for (int k = 0; k < 6; ++k)
            if ((skip >> k & 1) == 0) m = std::min(m, r[static_cast<std::size_t>(k)]);
        return m;
    };
    const auto bit = [](int k) { return 1u << k; };
    for (std::size_t p = position;;) {
        if (p == text.size()) {
            for (int k = 0; k < 6; ++k) r[k] = ceil(n[k]);
            if (r[A] <= least(bit(A))) return Mode::Ascii;
            if (r[B] < least(bit(B))) return Mode::Base256;
            if (r[E] < least(bit(E))) return Mode::Edifact;
            if (r[T] < least(bit(T))) return Mode::Text;
            if (r[X] < least(bit(X))) return Mode::X12;
            return Mode::C40;
        }
        const auto c = static_cast<unsigned char>(text[p++]);
        const bool extended = c >= 128;
        n[A] = IsDigit(c) ? n[A] + kOne / 2 : ceil(n[A]) + (extended ? 2 : 1) * kOne;
        n[C] += IsC40Native(c) ? 8 : extended ? 32 : 16;
        n[T] += IsTextNative(c) ? 8 : extended ? 32 : 16;
        n[X] += IsX12(c) ? 8 : extended ? 52 : 40;
        n[E] += IsEdifact(c) ? 9 : extended ? 51 : 39;
        n[B] += kOne;
        if (p - position < 4) continue;
        r = n;  // unrounded here: only the end of the data rounds the counts up
        if (r[A] + kOne <= least(bit(A))) return Mode::Ascii;
        if (r[B] + kOne <= r[A] || r[B] + kOne < least(bit(A) | bit(B))) return Mode::Base256;
        if (r[E] + kOne < least(bit(E))) return Mode::Edifact;
        if (r[T] + kOne < least(bit(T))) return Mode::Text;
        if (r[X] + kOne < least(bit(X))) return Mode::X12;
        if (r[C] + kOne < least(bit(C) | bit(X))) {
            if (r[C] < r[X]) return Mode::C40;
            if (r[C] == r[X]) {
                // X12 when a terminator or separator comes before anything X12 cannot hold.
                for (std::size_t q = p; q < text.size() && IsX12(static_cast<unsigned char>(text[q])); ++q)
                    if (IsX12Terminator(static_cast<unsigned char>(text[q]))) return Mode::X12;
                return Mode::C40;
            }
        }
    }
}

// The C40, Text or X12 values of one byte (5.2.5 to 5.2.7): shift 1 for controls, shift 2 for
// punctuation, shift 3 for the other case's letters, and shift 2 + upper shift before a byte above 127.
void AppendTripleValues(unsigned char c, Mode mode, std::vector<std::uint8_t>& values) {
    const auto push = [&values](int v) { values.push_back(static_cast<std::uint8_t>(v)); };
    if (mode == Mode::X12) {
        push(c == '\r' ? 0 : c == '*' ? 1 : c == '>' ? 2 : c == ' ' ? 3 : IsDigit(c) ? c - '0' + 4 : c - 'A' + 14);
        return;
    }
    if (c >= 128) {
        push(1);
        push(30);
        c = static_cast<unsigned char>(c - 128);
    }
    const bool text = mode == Mode::Text;
    if (c == ' ') {
        push(3);
    } else if (IsDigit(c)) {
        push(c - '0' + 4);
    } else if (IsUpper(c)) {
        if (text) push(2);
        push(c - 'A' + (text ? 1 : 14));
    } else if (IsLower(c)) {
        if (!text) push(2);
        push(c - 'a' + (text ? 14 : 1));
    } else if (c < 32) {
        push(0);
        push(c);
    } else if (c <= 47) {
        push(1);
        push(c - 33);
    } else if (c <= 64) {
        push(1);
        push(c - 58 + 15);
    } else if (c <= 95) {
        push(1);
        push(c - 91 + 22);
    } else {  // ` { | } ~ DEL
        push(2);
        push(c == '`' ? 0 : c - 123 + 27);
    }
}

// The randomising of Base 256 codewords (5.2.9, the 255-state algorithm) by their position, counted
// from 1.
int Randomise255(int value, int position) {
    const int v = value + (149 * position) % 255 + 1;
    return v <= 255 ? v : v - 256;
}

// The standard's encodation of a whole text into data codewords: ASCII to start with, the look-ahead
// test choosing each latch, and each scheme's own end of data. The end of data depends on the room left
// in the symbol that will hold the codewords, so `capacities` lists the data codewords of the symbols
// allowed, smallest first.
class Encodation {
public:
    Encodation(std::string_view text, const std::vector<int>& capacities, std::vector<int>& out,
               std::vector<std::uint8_t>& values, std::vector<int>& ends)
        : text_(text), capacities_(capacities), out_(out), values_(values), ends_(ends) {}

    void Run() {
        out_.clear();
        std::size_t p = 0;
        while (p < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[p]);
            if (IsDigit(c) && p + 1 < text_.size() && IsDigit(static_cast<unsigned char>(text_[p + 1]))) {
                AppendAscii(text_, p, p + 2, &out_);
                p += 2;
                continue;
            }
            const Mode mode = LookAhead(text_, p, Mode::Ascii);
            if (mode == Mode::Ascii) {
                AppendAscii(text_, p, p + 1, &out_);
                ++p;
                continue;
            }
            out_.push_back(kLatch[static_cast<std::size_t>(mode)]);
            if (mode == Mode::Edifact)
                p = Edifact(p);
            else if (mode == Mode::Base256)
                p = Base256(p);
            else
                p = Triples(p, mode);
        }
    }

private:
    int Size() const { return static_cast<int>(out_.size()); }

    // The data codewords of the smallest allowed symbol that holds `count`, or a number no count
    // reaches when none does.
    int Capacity(int count) const {
        for (int capacity : capacities_)
            if (capacity >= count) return capacity;
        return std::numeric_limits<int>::max();
    }

    // C40, Text or X12 from `begin`, the latch written: values three to two codewords, the look-ahead
    // asked at each pair's start; returns where ASCII goes on.
    std::size_t Triples(std::size_t begin, Mode mode) {
        values_.clear();
        ends_.clear();
        std::size_t p = begin;
        while (p < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[p]);
            if (mode == Mode::X12 && !IsX12(c)) break;  // X12 holds no other byte
            AppendTripleValues(c, mode, values_);
            ends_.push_back(static_cast<int>(values_.size()));
            ++p;
            if (p < text_.size() && values_.size() % 3 == 0 && LookAhead(text_, p, mode) != mode) {
                WriteTriples(values_.size(), false);
                out_.push_back(kUnlatch);
                return p;
            }
        }
        if (p < text_.size()) return LeaveTriples(begin, p);
        return EndTriples(begin, mode);
    }

    // A byte X12 cannot hold: the whole pairs, the unlatch, and the bytes of a partial pair in ASCII.
    std::size_t LeaveTriples(std::size_t begin, std::size_t p) {
        std::size_t kept = p - begin;
        while (kept > 0 && ends_[kept - 1] % 3 != 0) --kept;
        WriteTriples(kept == 0 ? 0 : static_cast<std::size_t>(ends_[kept - 1]), false);
        out_.push_back(kUnlatch);
        return begin + kept;
    }

    // The end of the data in C40, Text or X12 (5.2.5.2, 5.2.7): whole pairs, two values completed by a
    // shift 1, or the last bytes in ASCII after an unlatch, or without one when they fill the symbol's
    // last codeword; of these the one that makes the smallest symbol, whole pairs first.
    std::size_t EndTriples(std::size_t begin, Mode mode) {
        const int characters = static_cast<int>(ends_.size()), start = Size();
        // Ties go to the fewest bytes in ASCII, but two values are completed by a shift 1 only where
        // they fill the symbol; elsewhere the standard unlatches and writes the bytes in ASCII.
        int bestTail = -1, bestSize = 0, bestRank = 0;
        bool bestImplied = false;
        for (int tail = 0; tail <= characters; ++tail) {
            const int count = tail == characters ? 0 : ends_[static_cast<std::size_t>(characters - tail - 1)];
            const int rest = count % 3;
            if (rest == 1 || (rest == 2 && (tail > 0 || mode == Mode::X12))) continue;
            const int pairs = start + (count + 2) / 3 * 2;
            int size, rank = tail;
            bool implied = false;
            if (tail == 0) {
                size = Capacity(pairs);
                if (rest == 2 && size != pairs) rank = characters + 1;
            } else {
                const int ascii =
                    AppendAscii(text_, begin + static_cast<std::size_t>(characters - tail), text_.size(), nullptr);
                implied = ascii == 1 && Capacity(pairs + 1) == pairs + 1;
                size = Capacity(pairs + (implied ? 1 : 1 + ascii));
            }
            if (bestTail < 0 || size < bestSize || (size == bestSize && rank < bestRank)) {
                bestTail = tail;
                bestSize = size;
                bestRank = rank;
                bestImplied = implied;
            }
        }
        const int count = bestTail == characters ? 0 : ends_[static_cast<std::size_t>(characters - bestTail - 1)];
        WriteTriples(static_cast<std::size_t>(count), true);
        if (bestTail == 0) {
            if (Capacity(Size()) > Size()) out_.push_back(kUnlatch);  // pads follow in ASCII
        } else {
            if (!bestImplied) out_.push_back(kUnlatch);
            AppendAscii(text_, begin + static_cast<std::size_t>(characters - bestTail), text_.size(), &out_);
        }
        return text_.size();
    }

    // The first `count` values as pairs of codewords, two left over completed by a shift 1 when `pad`.
    void WriteTriples(std::size_t count, bool pad) {
        for (std::size_t i = 0; i < count; i += 3) {
            const int v1 = values_[i], v2 = i + 1 < count ? values_[i + 1] : 0;
            const int v3 = i + 2 < count ? values_[i + 2] : 0;
            if (i + 2 >= count && !pad) break;
            const int v = 1600 * v1 + 40 * v2 + v3 + 1;
            out_.push_back(v >> 8);
            out_.push_back(v & 0xFF);
        }
    }

    // EDIFACT from `begin`, the latch written: four 6-bit values to three codewords, the look-ahead asked
    // at each triple's start; returns where ASCII goes on.
    std::size_t Edifact(std::size_t begin) {
        values_.clear();
        std::size_t p = begin;
        while (p < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[p]);
            if (!IsEdifact(c)) break;
            values_.push_back(static_cast<std::uint8_t>(c & 0x3F));
            ++p;
            if (values_.size() == 4) {
                WriteEdifact();
                if (p < text_.size() && LookAhead(text_, p, Mode::Edifact) != Mode::Edifact) break;
            }
        }
        if (p == text_.size()) {
            // The symbol's last one or two codewords return to ASCII without an unlatch (5.2.8.2): the
            // last bytes go there in ASCII when they fit, pads when none are left.
            const int start = Size();
            const std::size_t tail = values_.size();
            const int ascii = AppendAscii(text_, p - tail, p, nullptr);
            if (Capacity(start + ascii) - start <= 2) {
                AppendAscii(text_, p - tail, p, &out_);
                return p;
            }
        }
        values_.push_back(0x1F);  // unlatch
        WriteEdifact();
        return p;
    }

    // The values so far, packed 6 bits each into whole codewords (zero bits to the codeword's end).
    void WriteEdifact() {
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < 4; ++i) bits = bits << 6 | (i < values_.size() ? values_[i] : 0);
        const std::size_t bytes = (values_.size() * 6 + 7) / 8;
        for (std::size_t i = 0; i < bytes; ++i) out_.push_back(static_cast<int>(bits >> (16 - 8 * i) & 0xFF));
        values_.clear();
    }

    // Base 256 from `begin`, the latch written: the length field and the bytes, randomised; the
    // look-ahead asked after each byte. The field is 0 when the bytes fill the symbol to its end.
    std::size_t Base256(std::size_t begin) {
        std::size_t p = begin + 1;
        while (p < text_.size() && LookAhead(text_, p, Mode::Base256) == Mode::Base256) ++p;
        const int count = static_cast<int>(p - begin);
        const int end = Size() + 1 + count;
        if (p == text_.size() && Capacity(end) == end) {
            Put(0);
        } else if (count <= 249) {
            Put(count);
        } else {
            Put(count / 250 + 249);
            Put(count % 250);
        }
        for (std::size_t i = begin; i < p; ++i) Put(static_cast<unsigned char>(text_[i]));
        return p;
    }

    void Put(int byte) { out_.push_back(Randomise255(byte & 0xFF, Size() + 1)); }

    std::string_view text_;
    const std::vector<int>& capacities_;
    std::vector<int>& out_;
    std::vector<std::uint8_t>& values_;
    std::vector<int>& ends_;  // the count of values after each byte of a C40, Text or X12 run
};

// The first pad is 129, the others scrambled by their position (ISO/IEC 16022 5.2.3, the 253-state
// algorithm).
void Pad(std::vector<int>& codewords, int capacity) {
    if (static_cast<int>(codewords.size()) < capacity) codewords.push_back(kPad);
    while (static_cast<int>(codewords.size()) < capacity) {
        const int position = static_cast<int>(codewords.size()) + 1;
        int pad = kPad + (149 * position) % 253 + 1;
        if (pad > 254) pad -= 254;
        codewords.push_back(pad);
    }
}

// The check codewords of each block, interleaved with the data as one stream: codeword k belongs to
// block k mod blocks. In 144 x 144, whose 1558 data codewords the ten blocks do not share evenly, the
// first eight blocks hold one data codeword more and the check codewords begin with block 8.
void AppendChecks(ReedSolomonWork& checks, const SymbolSize& s, std::vector<int>& codewords, std::vector<int>& block) {
    const int checksPerBlock = s.checkCodewords / s.blocks;
    const int total = s.dataCodewords + s.checkCodewords;
    codewords.resize(static_cast<std::size_t>(total));
    for (int b = 0; b < s.blocks; ++b) {
        block.clear();
        for (int i = b; i < s.dataCodewords; i += s.blocks) block.push_back(codewords[static_cast<std::size_t>(i)]);
        const int count = static_cast<int>(block.size());
        block.resize(static_cast<std::size_t>(count + checksPerBlock));
        ReedSolomonCheck(checks, GaloisField::Gf256(), block.data(), count, block.data() + count, checksPerBlock);
        int k = s.dataCodewords;
        while (k % s.blocks != b) ++k;
        for (int j = 0; j < checksPerBlock; ++j, k += s.blocks)
            codewords[static_cast<std::size_t>(k)] = block[static_cast<std::size_t>(count + j)];
    }
}

// The standard's placement of the codewords in the mapping matrix (ISO/IEC 16022 Annex F): the 8-module
// "utah" shape along diagonals, the four corner shapes, and the fixed pattern of an unfilled corner.
class Placement {
public:
    Placement(std::vector<std::int8_t>& grid, const std::vector<int>& codewords, int rows, int columns)
        : grid_(grid), codewords_(codewords), rows_(rows), columns_(columns) {
        grid_.assign(static_cast<std::size_t>(rows) * columns, -1);
    }

    void Run() {
        int position = 0, row = 4, column = 0;
        do {
            if (row == rows_ && column == 0) Corner(position++, kCorner1);
            if (row == rows_ - 2 && column == 0 && columns_ % 4 != 0) Corner(position++, kCorner2);
            if (row == rows_ - 2 && column == 0 && columns_ % 8 == 4) Corner(position++, kCorner3);
            if (row == rows_ + 4 && column == 2 && columns_ % 8 == 0) Corner(position++, kCorner4);
            do {  // up and to the right
                if (row < rows_ && column >= 0 && At(row, column) < 0) Utah(row, column, position++);
                row -= 2;
                column += 2;
            } while (row >= 0 && column < columns_);
            row += 1;
            column += 3;
            do {  // down and to the left
                if (row >= 0 && column < columns_ && At(row, column) < 0) Utah(row, column, position++);
                row += 2;
                column -= 2;
            } while (row < rows_ && column >= 0);
            row += 3;
            column += 1;
        } while (row < rows_ || column < columns_);
        if (At(rows_ - 1, columns_ - 1) < 0) {
            At(rows_ - 1, columns_ - 1) = At(rows_ - 2, columns_ - 2) = 1;
            At(rows_ - 1, columns_ - 2) = At(rows_ - 2, columns_ - 1) = 0;
        }
    }

private:
    // Module positions of one corner shape, bit 1 (most significant) first; a negative value counts from
    // the far edge (-1 the last row or column).
    using Shape = std::array<std::array<int, 2>, 8>;
    static constexpr Shape kCorner1 = {{{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}};
    static constexpr Shape kCorner2 = {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}}};
    static constexpr Shape kCorner3 = {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}};
    static constexpr Shape kCorner4 = {{{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}}};

    std::int8_t& At(int row, int column) { return grid_[static_cast<std::size_t>(row) * columns_ + column]; }

    void Module(int row, int column, int position, int bit) {
        if (row < 0) {
            row += rows_;
            column += 4 - ((rows_ + 4) % 8);
        }
        if (column < 0) {
            column += columns_;
            row += 4 - ((columns_ + 4) % 8);
        }
        At(row, column) = static_cast<std::int8_t>((codewords_[static_cast<std::size_t>(position)] >> (8 - bit)) & 1);
    }

    void Utah(int row, int column, int position) {
        Module(row - 2, column - 2, position, 1);
        Module(row - 2, column - 1, position, 2);
        Module(row - 1, column - 2, position, 3);
        Module(row - 1, column - 1, position, 4);
        Module(row - 1, column, position, 5);
        Module(row, column - 2, position, 6);
        Module(row, column - 1, position, 7);
        Module(row, column, position, 8);
    }

    void Corner(int position, const Shape& shape) {
        for (int bit = 0; bit < 8; ++bit) {
            const int row = shape[bit][0] < 0 ? rows_ + shape[bit][0] : shape[bit][0];
            const int column = shape[bit][1] < 0 ? columns_ + shape[bit][1] : shape[bit][1];
            Module(row, column, position, bit + 1);
        }
    }

    std::vector<std::int8_t>& grid_;
    const std::vector<int>& codewords_;
    int rows_, columns_;
};

// The symbol: each data region framed by its finder (solid left and bottom edges) and its clock track
// (alternating top and right edges).
void WriteSymbol(const SymbolSize& s, const std::vector<std::int8_t>& grid, DataMatrixBits& m) {
    m.rows = s.rows;
    m.columns = s.columns;
    m.bits.assign((static_cast<std::size_t>(s.rows) * s.columns + 7) / 8, 0);
    const int frameRows = s.regionRows + 2, frameColumns = s.regionColumns + 2;
    const int mappingColumns = s.columns / frameColumns * s.regionColumns;
    for (int row = 0; row < s.rows; ++row) {
        const int r = row % frameRows;
        for (int column = 0; column < s.columns; ++column) {
            const int c = column % frameColumns;
            bool dark;
            if (c == 0 || r == frameRows - 1)
                dark = true;
            else if (r == 0)
                dark = c % 2 == 0;
            else if (c == frameColumns - 1)
                dark = r % 2 == 1;
            else {
                const int mr = row / frameRows * s.regionRows + r - 1,
                          mc = column / frameColumns * s.regionColumns + c - 1;
                dark = grid[static_cast<std::size_t>(mr) * mappingColumns + mc] == 1;
            }
            if (dark) {
                const std::size_t n = static_cast<std::size_t>(row) * s.columns + column;
                m.bits[n >> 3] |= static_cast<std::uint8_t>(0x80 >> (n & 7));
            }
        }
    }
}

}  // namespace

int DataMatrixCheckInput(const unsigned char* data, int length) {
    return data != nullptr && length >= 0 ? 0 : 1;
}

int DataMatrixInit(DataMatrixEncoder& encoder) {
    encoder.started_ = true;
    encoder.tablesReady_ = false;
    return 0;
}

int DataMatrixInitTables(DataMatrixEncoder& encoder) {
    // The tables are compiled in; the Reed-Solomon field is built once for the process.
    encoder.tablesReady_ = encoder.started_ && GaloisField::Gf256().Size() == 256;
    return encoder.tablesReady_ ? 0 : 1;
}

int DataMatrixEncodeEcc200(DataMatrixEncoder& encoder, std::string_view text, int rows, int columns,
                           DataMatrixBits* matrix, std::uint32_t& size) {
    if (!encoder.tablesReady_) return 1;
    if (text.empty()) return kDataMatrixEmptyData;
    if (rows < 0 || columns < 0) return kDataMatrixNoSuchSize;
    if (text.size() > kMaxDataBytes) return kDataMatrixDataTooLong;
    // The symbols of the requested rows and columns (squares only when neither is given), smallest first.
    encoder.sizes_.clear();
    encoder.capacities_.clear();
    for (int k = 0; k < static_cast<int>(kSizes.size()); ++k) {
        const SymbolSize& s = kSizes[static_cast<std::size_t>(k)];
        if (rows == 0 && columns == 0 ? k >= kSquareCount
                                      : (rows != 0 && s.rows != rows) || (columns != 0 && s.columns != columns))
            continue;
        encoder.sizes_.push_back(k);
    }
    if (encoder.sizes_.empty()) return kDataMatrixNoSuchSize;
    std::sort(encoder.sizes_.begin(), encoder.sizes_.end(), [](int a, int b) {
        return kSizes[static_cast<std::size_t>(a)].rows * kSizes[static_cast<std::size_t>(a)].columns <
               kSizes[static_cast<std::size_t>(b)].rows * kSizes[static_cast<std::size_t>(b)].columns;
    });
    for (int k : encoder.sizes_) encoder.capacities_.push_back(kSizes[static_cast<std::size_t>(k)].dataCodewords);
    Encodation(text, encoder.capacities_, encoder.codewords_, encoder.values_, encoder.ends_).Run();
    const int needed = static_cast<int>(encoder.codewords_.size());
    const SymbolSize* chosen = nullptr;
    for (int k : encoder.sizes_)
        if (kSizes[static_cast<std::size_t>(k)].dataCodewords >= needed) {
            chosen = &kSizes[static_cast<std::size_t>(k)];
            break;
        }
    if (chosen == nullptr) return kDataMatrixDataTooLong;
    size = static_cast<std::uint32_t>(chosen->rows) | (static_cast<std::uint32_t>(chosen->columns) << 16);
    if (matrix == nullptr) return 0;
    Pad(encoder.codewords_, chosen->dataCodewords);
    AppendChecks(encoder.checks_, *chosen, encoder.codewords_, encoder.block_);
    const int mappingRows = chosen->rows / (chosen->regionRows + 2) * chosen->regionRows;
    const int mappingColumns = chosen->columns / (chosen->regionColumns + 2) * chosen->regionColumns;
    Placement(encoder.grid_, encoder.codewords_, mappingRows, mappingColumns).Run();
    WriteSymbol(*chosen, encoder.grid_, *matrix);
    return 0;
}

}  // namespace barcodes
