#include "barcodes/datamatrix/DataMatrixEncoder.h"

#include <algorithm>
#include <array>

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

constexpr int kPad = 129, kUpperShift = 235;

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// ASCII encodation (ISO/IEC 16022 5.2.3): a digit pair in one codeword, other bytes as byte + 1, bytes
// above 127 after an upper shift.
void EncodeAscii(std::string_view text, std::vector<int>& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsDigit(c) && i + 1 < text.size() && IsDigit(static_cast<unsigned char>(text[i + 1]))) {
            out.push_back(130 + (c - '0') * 10 + (text[i + 1] - '0'));
            ++i;
        } else if (c < 128) {
            out.push_back(c + 1);
        } else {
            out.push_back(kUpperShift);
            out.push_back(c - 127);
        }
    }
}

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
void AppendChecks(const SymbolSize& s, std::vector<int>& codewords, std::vector<int>& block) {
    const int checksPerBlock = s.checkCodewords / s.blocks;
    const int total = s.dataCodewords + s.checkCodewords;
    codewords.resize(static_cast<std::size_t>(total));
    for (int b = 0; b < s.blocks; ++b) {
        block.clear();
        for (int i = b; i < s.dataCodewords; i += s.blocks) block.push_back(codewords[static_cast<std::size_t>(i)]);
        const int count = static_cast<int>(block.size());
        block.resize(static_cast<std::size_t>(count + checksPerBlock));
        ReedSolomonCheck(GaloisField::Gf256(), block.data(), count, block.data() + count, checksPerBlock);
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
    EncodeAscii(text, encoder.codewords_);
    const int needed = static_cast<int>(encoder.codewords_.size());
    // The smallest symbol of the requested rows and columns (squares only when neither is given) that
    // holds the codewords.
    const SymbolSize* chosen = nullptr;
    bool sizeExists = false;
    for (int k = 0; k < static_cast<int>(kSizes.size()); ++k) {
        const SymbolSize& s = kSizes[static_cast<std::size_t>(k)];
        if (rows == 0 && columns == 0 ? k >= kSquareCount
                                      : (rows != 0 && s.rows != rows) || (columns != 0 && s.columns != columns))
            continue;
        sizeExists = true;
        if (s.dataCodewords >= needed && (chosen == nullptr || s.rows * s.columns < chosen->rows * chosen->columns))
            chosen = &s;
    }
    if (!sizeExists) return kDataMatrixNoSuchSize;
    if (chosen == nullptr) return kDataMatrixDataTooLong;
    size = static_cast<std::uint32_t>(chosen->rows) | (static_cast<std::uint32_t>(chosen->columns) << 16);
    if (matrix == nullptr) return 0;
    Pad(encoder.codewords_, chosen->dataCodewords);
    AppendChecks(*chosen, encoder.codewords_, encoder.block_);
    const int mappingRows = chosen->rows / (chosen->regionRows + 2) * chosen->regionRows;
    const int mappingColumns = chosen->columns / (chosen->regionColumns + 2) * chosen->regionColumns;
    Placement(encoder.grid_, encoder.codewords_, mappingRows, mappingColumns).Run();
    WriteSymbol(*chosen, encoder.grid_, *matrix);
    return 0;
}

}  // namespace barcodes
