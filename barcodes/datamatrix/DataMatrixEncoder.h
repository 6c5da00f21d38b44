#pragma once
// The Data Matrix ECC 200 encoder (ISO/IEC 16022): the standard's encodation algorithm choosing among
// ASCII, C40, Text, X12, EDIFACT and Base 256 by its look-ahead test, the symbol sizes of the standard's table,
// Reed-Solomon blocks interleaved as the standard lays down for every size, 144 x 144 included, and the module
// placement. The operations are called in order for every symbol: check the input, start the encoder, ready its tables,
// encode. An encoder object keeps its buffers from one symbol to the next and is used by one thread at a time.

#include <cstdint>
#include <string_view>
#include <vector>

#include "barcodes/core/ReedSolomon.h"

namespace barcodes {

// Results of DataMatrixEncodeEcc200 besides 0 (success).
constexpr int kDataMatrixEmptyData = 1022;
constexpr int kDataMatrixDataTooLong = 1024;
constexpr int kDataMatrixNoSuchSize = 1025;  // rows or columns name no ECC 200 symbol

// The modules of one symbol: rows x columns bits row after row, no padding between rows, the first
// module in the most significant bit of the first byte; 1 is dark.
struct DataMatrixBits {
    int rows = 0;
    int columns = 0;
    std::vector<std::uint8_t> bits;
    bool Module(int row, int column) const {
        const std::size_t n = static_cast<std::size_t>(row) * columns + column;
        return (bits[n >> 3] >> (7 - (n & 7))) & 1;
    }
};

class DataMatrixEncoder {
public:
    DataMatrixEncoder() = default;
    DataMatrixEncoder(const DataMatrixEncoder&) = delete;
    DataMatrixEncoder& operator=(const DataMatrixEncoder&) = delete;

private:
    friend int DataMatrixInit(DataMatrixEncoder& encoder);
    friend int DataMatrixInitTables(DataMatrixEncoder& encoder);
    friend int DataMatrixEncodeEcc200(DataMatrixEncoder& encoder, std::string_view text, int rows, int columns,
                                      DataMatrixBits* matrix, std::uint32_t& size);
    bool started_ = false;
    bool tablesReady_ = false;
    std::vector<int> sizes_;            // the symbols allowed, as indices of the size table, smallest first
    std::vector<int> capacities_;       // their data codewords
    std::vector<int> codewords_;        // data then interleaved check codewords
    std::vector<std::uint8_t> values_;  // C40, Text, X12 or EDIFACT values not yet written
    std::vector<int> ends_;             // the count of values after each byte of a C40, Text or X12 run
    std::vector<int> block_;            // one block's data and check codewords
    std::vector<std::int8_t> grid_;     // the mapping matrix: -1 unset, else the module
    ReedSolomonWork checks_;            // the generators of the block sizes met
};

// 0 when the 8-bit data can be handed to the encoder.
int DataMatrixCheckInput(const unsigned char* data, int length);
// 0 when the encoder was started.
int DataMatrixInit(DataMatrixEncoder& encoder);
// 0 when the encoder's tables are ready.
int DataMatrixInitTables(DataMatrixEncoder& encoder);
// Encodes the text in the smallest symbol of the requested rows and columns (0 lets the encoder choose
// that dimension; both 0 give a square symbol). 0 on success, with the size as rows in the low and columns
// in the high 16 bits; else one of the codes above. A null matrix asks for the size alone.
int DataMatrixEncodeEcc200(DataMatrixEncoder& encoder, std::string_view text, int rows, int columns,
                           DataMatrixBits* matrix, std::uint32_t& size);

}  // namespace barcodes
