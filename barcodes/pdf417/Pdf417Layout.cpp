/*
 * Turns data codewords into symbol rows. PlanPdf417 or PlanMicroPdf417 picks the size, and
 * LayOutPlanned pads the codewords and adds check codewords (FillSlots, AppendPaddingAndCheck).
 * The row templates PutPdf417Rows and PutRapRows then emit each row as patterns. They emit through
 * one of two writers with the same StartRow/Put calls: ModuleRowWriter packs modules into
 * Pdf417Modules, and ElementRowWriter records element widths into Pdf417ElementRows. Each row must
 * be started with StartRow before its patterns are put.
 */
#include "barcodes/pdf417/Pdf417Layout.h"

#include <algorithm>
#include <cstring>

#include "barcodes/core/ReedSolomon.h"
#include "barcodes/pdf417/Pdf417Codewords.h"
#include "barcodes/pdf417/Pdf417Patterns.h"

namespace barcodes {

namespace {

constexpr int kRowHeight = 3;  // modules, for choosing by aspect
// Full rows add start 17, left indicator 17, right indicator 17 and stop 18 (69 modules).
// Truncated rows add start 17, left indicator 17 and the closing bar 1 (35 modules).
constexpr int kTruncatedOverhead = 35;
constexpr int kFullOverhead = 69;

// The start and stop patterns and the closing bar of a row with row address patterns.
constexpr std::uint8_t kStartElements[] = {8, 1, 1, 1, 1, 1, 1, 3};
constexpr std::uint8_t kStopElements[] = {7, 1, 1, 3, 1, 1, 1, 2, 1};
constexpr std::uint8_t kBarElements[] = {1};
// The module counts match the element sums (17 and 18), and the element counts decide the colour
// of the row's last element in ElementRowWriter.
constexpr Pdf417Pattern kStart{kPdf417Start, 17, kStartElements, 8};
constexpr Pdf417Pattern kStop{kPdf417Stop, 18, kStopElements, 9};
constexpr Pdf417Pattern kClosingBar{1, 1, kBarElements, 1};

// For example, 5 columns full is 85 + 69 = 154 modules.
int Pdf417Width(int columns, bool truncated) {
    return 17 * columns + (truncated ? kTruncatedOverhead : kFullOverhead);
}

// The codewords with their padding and check codewords for `slots` places.
std::vector<int> FillSlots(ReedSolomonWork& checkWork, const std::vector<int>& data, bool lengthDescriptor, int checks,
                           int slots) {
    std::vector<int> all;
    all.reserve(static_cast<std::size_t>(slots));
    // With a length descriptor, the first codeword counts itself, the data and the padding: slots
    // 12 with 4 checks gives a descriptor of 8. PlanPdf417 ensures data + 1 + checks fits in
    // slots.
    const int dataSlots = slots - checks;
    if (lengthDescriptor) all.push_back(dataSlots);
    all.insert(all.end(), data.begin(), data.end());
    AppendPaddingAndCheck(checkWork, all, dataSlots, slots);
    return all;
}

}  // namespace

ModuleRowWriter::ModuleRowWriter(Pdf417Modules& out, int rows, int width) : out_(out) {
    out_.rows = rows;
    out_.width = width;
    // Zeroed because Put only ORs dark modules in, and each row is rounded up to whole bytes.
    out_.bits.assign(static_cast<std::size_t>(rows) * out_.RowBytes(), 0);
}

void ModuleRowWriter::Put(std::uint32_t bits, int count) {
    // The clamp keeps every write inside the row's width.
    count = std::min(count, out_.width - x_);
    if (count > 24) {
        // wider than the window below: the top part first
        Put(bits >> 16, count - 16);
        Put(bits & 0xFFFF, 16);
        return;
    }
    if (count <= 0) return;
    const unsigned at = static_cast<unsigned>(x_);
    std::uint8_t* row = out_.bits.data() + static_cast<std::size_t>(row_) * out_.RowBytes() + at / 8;
    const unsigned shift = at % 8, ucount = static_cast<unsigned>(count);
    // The pattern at its place in a 32-bit window, the row's first byte in the top bits: a pattern of
    // up to 24 modules touches at most 4 bytes.
    const std::uint32_t window = (bits & ((1u << ucount) - 1)) << (32 - shift - ucount);
    for (unsigned b = 0; b < (shift + ucount + 7) / 8; ++b) row[b] |= static_cast<std::uint8_t>(window >> (24 - 8 * b));
    x_ += count;
}

ElementRowWriter::ElementRowWriter(Pdf417ElementRows& out, int rows, int width) : out_(out), width_(width) {
    out_.rowWidth = width;
    out_.rows.resize(static_cast<std::size_t>(rows));
}

void ElementRowWriter::StartRow(int row) {
    EndRow();
    row_ = &out_.rows[static_cast<std::size_t>(row)];
    // A row is sized to its width in modules so end_ never writes past it: no pattern has more
    // elements than modules.
    row_->resize(static_cast<std::size_t>(width_));
    end_ = row_->data();
    dark_ = false;  // a row's first element is its first bar
}

void ElementRowWriter::EndRow() {
    // Trims the row to the elements written. StartRow does this for the row before it and the
    // destructor for the last row, so the output is complete only once the writer is gone.
    if (row_ != nullptr) row_->resize(static_cast<std::size_t>(end_ - row_->data()));
}

void ElementRowWriter::Put(const Pdf417Pattern& p) {
    const std::uint8_t* e = p.elements;
    int count = p.elementCount;
    if (dark_) {
        // a pattern after a bar goes on with that bar
        end_[-1] = static_cast<std::uint8_t>(end_[-1] + *e++);
        --count;
    }
    if (count == 8)
        std::memcpy(end_, e, 8);  // a codeword, most of a row
    else
        std::memcpy(end_, e, static_cast<std::size_t>(count));
    end_ += count;
    dark_ = dark_ != (p.elementCount % 2 == 1);
}

void AppendPaddingAndCheck(ReedSolomonWork& checks, std::vector<int>& codewords, int dataSlots, int slots) {
    // Padding is kTextLatch, up to dataSlots; the second resize makes room for the check codewords
    // that ReedSolomonCheck writes over GF(929) from the first dataSlots codewords.
    codewords.resize(static_cast<std::size_t>(dataSlots), kTextLatch);
    codewords.resize(static_cast<std::size_t>(slots));
    ReedSolomonCheck(checks, PrimeField::Gf929(), codewords.data(), dataSlots, codewords.data() + dataSlots,
                     slots - dataSlots);
}

RapLayout MicroRapLayout(const MicroPdf417Size& size) {
    return {size.columns,
            size.rows,
            size.cluster,
            size.leftRap,
            size.centreRap,
            size.rightRap,
            size.columns == 3   ? 1
            : size.columns == 4 ? 2
                                : -1};
}

namespace {

int RapWidth(const RapLayout& l) {
    // 10 modules for each of the left (when present), centre (when present) and always-present
    // right patterns, plus the 1-module closing bar: 4 columns with all three make 68 + 30 + 1 =
    // 99.
    const int raps = (l.leftRap >= 0) + (l.centreAfter >= 0) + 1;
    return 17 * l.columns + 10 * raps + 1;
}

template <class Writer>
void PutRapRows(const std::vector<int>& codewords, const RapLayout& l, Writer& w) {
    for (int r = 0; r < l.rows; ++r) {
        const int cluster = (l.cluster + r) % 3;
        w.StartRow(r);
        // Pattern indexes advance one per row and wrap at kRapCount inside SideRapPattern and
        // CentreRapPattern.
        if (l.leftRap >= 0) w.Put(SideRapPattern(l.leftRap + r));
        for (int c = 0; c < l.columns; ++c) {
            if (c == l.centreAfter) w.Put(CentreRapPattern(l.centreRap + r));
            w.Put(CodewordPattern(cluster, codewords[static_cast<std::size_t>(r) * l.columns + c]));
        }
        w.Put(SideRapPattern(l.rightRap + r));
        w.Put(kClosingBar);
    }
}

template <class Writer>
void PutPdf417Rows(const std::vector<int>& all, int columns, int rows, int securityLevel, bool truncated, Writer& w) {
    for (int r = 0; r < rows; ++r) {
        const int cluster = r % 3, base = 30 * (r / 3);
        // Example, 10 rows, 5 columns, level 2: heightPart 3, levelPart 6, widthPart 4. Row 0 gets
        // left 3 and right 4; row 1 gets 6 and 3; row 2 gets 4 and 6; row 3 adds the base of 30,
        // giving 33 and 34.
        const int heightPart = (rows - 1) / 3, levelPart = securityLevel * 3 + (rows - 1) % 3, widthPart = columns - 1;
        const int left = base + (cluster == 0 ? heightPart : cluster == 1 ? levelPart : widthPart);
        const int right = base + (cluster == 0 ? widthPart : cluster == 1 ? heightPart : levelPart);
        w.StartRow(r);
        w.Put(kStart);
        w.Put(CodewordPattern(cluster, left));
        for (int c = 0; c < columns; ++c)
            w.Put(CodewordPattern(cluster, all[static_cast<std::size_t>(r) * columns + c]));
        if (truncated) {
            // A truncated row drops the right indicator and stop pattern and ends with the closing
            // bar.
            w.Put(kClosingBar);
        } else {
            w.Put(CodewordPattern(cluster, right));
            w.Put(kStop);
        }
    }
}

}  // namespace

void LayOutRapRows(const std::vector<int>& codewords, const RapLayout& l, Pdf417Modules& out) {
    ModuleRowWriter w(out, l.rows, RapWidth(l));
    // Only the module form records data columns; Pdf417ElementRows has no such field.
    out.columns = l.columns;
    PutRapRows(codewords, l, w);
}

void LayOutRapRows(const std::vector<int>& codewords, const RapLayout& l, Pdf417ElementRows& out) {
    ElementRowWriter w(out, l.rows, RapWidth(l));
    PutRapRows(codewords, l, w);
}

void LayOutPdf417Rows(const std::vector<int>& all, int columns, int rows, int securityLevel, bool truncated,
                      Pdf417Modules& out) {
    ModuleRowWriter w(out, rows, Pdf417Width(columns, truncated));
    out.columns = columns;
    PutPdf417Rows(all, columns, rows, securityLevel, truncated, w);
}

void LayOutPdf417Rows(const std::vector<int>& all, int columns, int rows, int securityLevel, bool truncated,
                      Pdf417ElementRows& out) {
    ElementRowWriter w(out, rows, Pdf417Width(columns, truncated));
    PutPdf417Rows(all, columns, rows, securityLevel, truncated, w);
}

int RecommendedSecurityLevel(int dataCodewords) {
    // For example, 100 data codewords get level 3, that is 16 check codewords.
    return dataCodewords <= 40 ? 2 : dataCodewords <= 160 ? 3 : dataCodewords <= 320 ? 4 : 5;
}

bool PlanPdf417(int dataCodewords, int securityLevel, int columns, int rows, int aspect, bool truncated,
                Pdf417Plan& plan) {
    if (securityLevel < 0 || securityLevel > 8 || columns < 0 || columns > kPdf417MaxColumns || rows < 0 ||
        rows > kPdf417MaxRows || (rows != 0 && rows < 3) || aspect < 1)
        return false;
    const int checks = 2 << securityLevel;
    // Data plus the length descriptor plus the checks; the 64-bit sum cannot overflow. 100 data at
    // level 3 needs 117.
    const long long needed = static_cast<long long>(dataCodewords) + 1 + checks;
    if (needed > kPdf417MaxCodewords) return false;
    const int n = static_cast<int>(needed);
    if (columns == 0 && rows != 0) {
        // Rows given alone: for example, 117 codewords in 10 rows take 12 columns.
        columns = (n + rows - 1) / rows;
    } else if (columns == 0) {
        // The shape nearest the aspect: the smallest of width / height / aspect and its inverse.
        double best = 0;
        for (int c = 1; c <= kPdf417MaxColumns; ++c) {
            const int r = std::max(3, (n + c - 1) / c);
            if (r > kPdf417MaxRows || r * c > kPdf417MaxCodewords) continue;
            const double ratio = Pdf417Width(c, truncated) / (static_cast<double>(kRowHeight) * r) / aspect;
            const double distance = ratio >= 1 ? ratio : 1 / ratio;
            // The first fitting column count is always taken, and only a strictly nearer one
            // replaces it, so ties keep fewer columns. For 117 codewords at aspect 3, 6 columns
            // (20 rows, width 171) scores 171 / 60 / 3 = 0.95, nearer than 5 or 7 columns. When no
            // count fits, columns stays 0 and the check below fails.
            if (columns == 0 || distance < best) columns = c, best = distance;
        }
    }
    if (columns < 1 || columns > kPdf417MaxColumns) return false;
    if (rows == 0) rows = std::max(3, (n + columns - 1) / columns);
    // Rejects explicit rows and columns too small for the codewords; with 6 columns and 20 rows,
    // 120 slots hold 117 with 3 padding codewords.
    if (rows > kPdf417MaxRows || rows * columns < n || rows * columns > kPdf417MaxCodewords) return false;
    // A microSize of -1 is what makes LayOutPlanned lay out PDF417 rather than MicroPDF417.
    plan = {columns, rows, Pdf417Width(columns, truncated), securityLevel, truncated, -1};
    return true;
}

bool PlanMicroPdf417(int dataCodewords, int columns, int maxRows, Pdf417Plan& plan) {
    for (int i = 0; i < kMicroPdf417SizeCount; ++i) {
        const MicroPdf417Size& size = kMicroPdf417Sizes[i];
        // Entries are tried in table order and the first with these columns, few enough rows and
        // room for the data wins.
        if (size.columns != columns || size.rows > maxRows ||
            dataCodewords > size.columns * size.rows - size.checkCodewords)
            continue;
        // Three row address patterns from 3 columns up, two below, plus the closing bar: 3 columns
        // make 51 + 30 + 1 = 82.
        plan = {columns, size.rows, 17 * columns + 10 * (columns >= 3 ? 3 : 2) + 1, 0, false, i};
        return true;
    }
    return false;
}

void LayOutPlanned(ReedSolomonWork& checks, const std::vector<int>& data, const Pdf417Plan& plan, Pdf417Modules& out) {
    const int slots = plan.columns * plan.rows;
    if (plan.microSize >= 0) {
        const MicroPdf417Size& size = kMicroPdf417Sizes[plan.microSize];
        // MicroPDF417 carries no length descriptor.
        LayOutRapRows(FillSlots(checks, data, false, size.checkCodewords, slots), MicroRapLayout(size), out);
        return;
    }
    LayOutPdf417Rows(FillSlots(checks, data, true, 2 << plan.securityLevel, slots), plan.columns, plan.rows,
                     plan.securityLevel, plan.truncated, out);
}

bool LayOutPdf417(const std::vector<int>& data, int securityLevel, int columns, int rows, int aspect, bool truncated,
                  Pdf417Modules& out) {
    Pdf417Plan plan;
    if (!PlanPdf417(static_cast<int>(data.size()), securityLevel, columns, rows, aspect, truncated, plan)) return false;
    // Made fresh on each call.
    ReedSolomonWork checks;  // a caller of these forms keeps none
    LayOutPlanned(checks, data, plan, out);
    return true;
}

bool LayOutMicroPdf417(const std::vector<int>& data, int columns, int maxRows, Pdf417Modules& out) {
    Pdf417Plan plan;
    if (!PlanMicroPdf417(static_cast<int>(data.size()), columns, maxRows, plan)) return false;
    ReedSolomonWork checks;  // a caller of these forms keeps none
    LayOutPlanned(checks, data, plan, out);
    return true;
}

}  // namespace barcodes
