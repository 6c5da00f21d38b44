#pragma once
// The rows of PDF417, truncated PDF417 and MicroPDF417 symbols from their data codewords: sizes, padding,
// check codewords, row indicators, row address patterns and the cluster of each row.

#include <cstdint>
#include <vector>

#include "barcodes/core/ReedSolomon.h"
#include "barcodes/pdf417/Pdf417Patterns.h"

namespace barcodes {

// A symbol's modules: rows of packed bits, the first module in the top bit of a row's first byte, 1 dark.
struct Pdf417Modules {
    int rows = 0;
    int width = 0;    // modules across
    int columns = 0;  // data columns
    std::vector<std::uint8_t> bits;

    int RowBytes() const { return (width + 7) / 8; }
    bool Dark(int row, int column) const {
        return (bits[static_cast<std::size_t>(row) * RowBytes() + column / 8] >> (7 - column % 8)) & 1;
    }
};

// Writes modules into the rows of a Pdf417Modules, left to right.
class ModuleRowWriter {
public:
    ModuleRowWriter(Pdf417Modules& out, int rows, int width);
    void StartRow(int row) { row_ = row, x_ = 0; }
    // The count low bits of bits, the most significant first.
    void Put(std::uint32_t bits, int count);
    void Put(const Pdf417Pattern& p) { Put(p.modules, p.count); }

private:
    Pdf417Modules& out_;
    int row_ = 0, x_ = 0;
};

// A symbol's rows as element widths in modules, each row starting with a bar: what the composite
// components are drawn from, made without the packed modules in between.
struct Pdf417ElementRows {
    std::vector<std::vector<std::uint8_t>> rows;
    int rowWidth = 0;  // modules across one row; every row is this wide
};

// Writes the elements of patterns into the rows of a Pdf417ElementRows, left to right.
class ElementRowWriter {
public:
    ElementRowWriter(Pdf417ElementRows& out, int rows, int width);
    ElementRowWriter(const ElementRowWriter&) = delete;
    ElementRowWriter& operator=(const ElementRowWriter&) = delete;
    ~ElementRowWriter() { EndRow(); }
    void StartRow(int row);
    void Put(const Pdf417Pattern& p);

private:
    void EndRow();

    Pdf417ElementRows& out_;
    int width_ = 0;
    std::vector<std::uint8_t>* row_ = nullptr;
    std::uint8_t* end_ = nullptr;  // after the row's last element; a row has room for one a module
    bool dark_ = false;            // the colour of the row's last element
};

constexpr int kPdf417MaxRows = 90;
constexpr int kPdf417MaxColumns = 30;
constexpr int kPdf417MaxCodewords = 928;

// The security level ISO/IEC 15438 recommends for the data codewords.
int RecommendedSecurityLevel(int dataCodewords);

// A symbol's size chosen for its data codewords, before anything is laid out: measuring needs only this.
struct Pdf417Plan {
    int columns = 0, rows = 0, width = 0;  // width in modules
    int securityLevel = 0;
    bool truncated = false;
    int microSize = -1;  // index into kMicroPdf417Sizes for MicroPDF417
};
// The arguments of LayOutPdf417 and LayOutMicroPdf417, with the count of data codewords.
bool PlanPdf417(int dataCodewords, int securityLevel, int columns, int rows, int aspect, bool truncated,
                Pdf417Plan& plan);
bool PlanMicroPdf417(int dataCodewords, int columns, int maxRows, Pdf417Plan& plan);
// The symbol of the planned size.
void LayOutPlanned(ReedSolomonWork& checks, const std::vector<int>& data, const Pdf417Plan& plan, Pdf417Modules& out);

// PDF417 of the data codewords (without the length descriptor) at a security level 0..8. columns and
// rows 0 are chosen: rows as the columns need; columns as the rows need, or, when neither is given,
// those whose symbol comes nearest `aspect` (width to height). False when no such symbol holds the data.
bool LayOutPdf417(const std::vector<int>& data, int securityLevel, int columns, int rows, int aspect, bool truncated,
                  Pdf417Modules& out);

// Rows framed by row address patterns, as MicroPDF417 and the composite components CC-A and CC-B lay
// them out: a left pattern (none when leftRap is -1), the data columns with a centre pattern after
// column `centreAfter` (none when -1), a right pattern and a closing bar. Row r has cluster
// (cluster + r) mod 3 and the patterns that follow the first row's in their cycle.
struct RapLayout {
    int columns = 0, rows = 0;
    int cluster = 0;
    int leftRap = -1, centreRap = -1, rightRap = 0;
    int centreAfter = -1;
};
struct MicroPdf417Size;
// The layout of a MicroPDF417 size: side patterns, a centre one after the first (3 columns) or second
// (4 columns) data column.
RapLayout MicroRapLayout(const MicroPdf417Size& size);
// codewords: rows x columns of them, data and check codewords.
void LayOutRapRows(const std::vector<int>& codewords, const RapLayout& layout, Pdf417Modules& out);
void LayOutRapRows(const std::vector<int>& codewords, const RapLayout& layout, Pdf417ElementRows& out);

// Appends the padding (900) up to dataSlots and the check codewords that make `slots` codewords.
void AppendPaddingAndCheck(ReedSolomonWork& checks, std::vector<int>& codewords, int dataSlots, int slots);

// PDF417 rows of codewords already padded and checked, with the row indicators of `securityLevel`.
void LayOutPdf417Rows(const std::vector<int>& codewords, int columns, int rows, int securityLevel, bool truncated,
                      Pdf417Modules& out);
void LayOutPdf417Rows(const std::vector<int>& codewords, int columns, int rows, int securityLevel, bool truncated,
                      Pdf417ElementRows& out);

// MicroPDF417 of the data codewords in the smallest size of `columns` columns with at most `maxRows`
// rows that holds them.
bool LayOutMicroPdf417(const std::vector<int>& data, int columns, int maxRows, Pdf417Modules& out);

}  // namespace barcodes
