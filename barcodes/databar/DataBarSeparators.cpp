#include "barcodes/databar/DataBarSeparators.h"

#include "barcodes/databar/DataBar.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace barcodes {

namespace {

constexpr int kLightEnd = 4;

void LightEnds(RowModuleBytes& modules) {
    const int n = static_cast<int>(modules.size());
    for (int i = 0; i < std::min(kLightEnd, n); ++i) {
        modules[static_cast<std::size_t>(i)] = 0;
        modules[static_cast<std::size_t>(n - 1 - i)] = 0;
    }
}

int SpanOfElements(const DataBarRow& row, int firstElement, int count, FinderSpan& span) {
    int start = 0;
    for (int e = 0; e < firstElement; ++e) start += row.widths[static_cast<std::size_t>(e)];
    int modules = 0;
    for (int e = firstElement; e < firstElement + count; ++e) modules += row.widths[static_cast<std::size_t>(e)];
    span = FinderSpan{start, modules};
    return modules;
}

}  // namespace

void RowModules(const DataBarRow& row, RowModuleBytes& m) {
    // Each element is written as 16 bytes of its colour, the next one starting where it ends: elements
    // are at most a few modules wide, and the room past the row is cut off after.
    constexpr std::size_t kSpan = 16;
    const auto modules = static_cast<std::size_t>(row.Modules());
    m.resize(modules + kSpan);
    std::uint8_t* at = m.data();
    std::uint64_t colour = row.firstIsBar ? 0x0101010101010101u : 0;
    for (std::uint8_t w : row.widths) {
        if (w <= kSpan) {
            std::memcpy(at, &colour, 8);
            std::memcpy(at + 8, &colour, 8);
        } else {
            std::memset(at, static_cast<int>(colour & 1), w);
        }
        at += w;
        colour ^= 0x0101010101010101u;
    }
    m.resize(modules);
}

RowModuleBytes RowModules(const DataBarRow& row) {
    RowModuleBytes m;
    RowModules(row, m);
    return m;
}

DataBarRow RowOfModules(const RowModuleBytes& modules) {
    DataBarRow row;
    if (modules.empty()) return row;
    row.firstIsBar = modules[0] != 0;
    row.widths.resize(modules.size());  // room for a run a module, cut to the runs at the end
    std::uint8_t* out = row.widths.data();
    int run = 0;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        ++run;
        if (i + 1 == modules.size() || modules[i + 1] != modules[i]) {
            *out++ = static_cast<std::uint8_t>(run);
            run = 0;
        }
    }
    row.widths.resize(static_cast<std::size_t>(out - row.widths.data()));
    return row;
}

namespace {

// The separator's modules, into work.sep.
void SeparatorModules(SeparatorWork& work, const DataBarRow& row, const std::vector<FinderSpan>& finders,
                      bool fromRight) {
    RowModuleBytes& modules = work.row;
    RowModules(row, modules);
    const int n = static_cast<int>(modules.size());
    RowModuleBytes& sep = work.sep;
    sep.resize(modules.size());
    for (std::size_t i = 0; i < modules.size(); ++i) sep[i] = modules[i] ^ 1;
    // Opposite a finder a light run of the row alternates, dark first in reading order, so that the finder
    // stays readable.
    for (const FinderSpan& f : finders) {
        const int first = std::max(0, f.start), last = std::min(n, f.start + f.modules) - 1;
        const int step = fromRight ? -1 : 1;
        for (int i = fromRight ? last : first; i >= first && i <= last; i += step) {
            const auto k = static_cast<std::size_t>(i);
            const bool runStart = i == (fromRight ? last : first) || modules[static_cast<std::size_t>(i - step)];
            if (modules[k])
                sep[k] = 0;
            else
                sep[k] = runStart ? 1 : sep[static_cast<std::size_t>(i - step)] ^ 1;
        }
    }
    LightEnds(sep);
}

}  // namespace

DataBarRow SeparatorOf(SeparatorWork& work, const DataBarRow& row, const std::vector<FinderSpan>& finders,
                       bool fromRight) {
    SeparatorModules(work, row, finders, fromRight);
    return RowOfModules(work.sep);
}

DataBarRow StackedOmniBottomSeparatorOf(SeparatorWork& work, const DataBarRow& bottom) {
    const std::vector<FinderSpan> finders = OmniFinders(bottom);
    SeparatorModules(work, bottom, finders, false);
    // ISO/IEC 24724:2011 5.3.2.2: over a finder of value 3 (1 1 9 1 3 as the bottom row reads) the single
    // dark module of the 13 modules over its last three elements moves one module right, over the start
    // of the three-module bar.
    constexpr std::uint8_t kValue3[] = {1, 1, 9, 1, 3};
    constexpr std::size_t kFinderElement = 10;
    if (finders.size() == 1 &&
        std::equal(std::begin(kValue3), std::end(kValue3), bottom.widths.begin() + kFinderElement)) {
        const auto space = static_cast<std::size_t>(finders[0].start + 11);
        work.sep[space] = 0;
        work.sep[space + 1] = 1;
    }
    return RowOfModules(work.sep);
}

DataBarRow StackedSeparatorOf(SeparatorWork& work, const DataBarRow& top, const DataBarRow& bottom) {
    RowModuleBytes &t = work.row, &b = work.other, &sep = work.sep;
    RowModules(top, t);
    RowModules(bottom, b);
    const std::size_t n = std::min(t.size(), b.size());
    sep.assign(std::max(t.size(), b.size()), 0);
    // Where the rows differ each module is the opposite of the one to its left, from a light first module
    // on (ISO/IEC 24724 5.3.2.1); the light ends are laid over the pattern after, so they do not restart it.
    for (std::size_t i = 0; i < n; ++i) sep[i] = t[i] == b[i] ? t[i] ^ 1 : (i > 0 && !sep[i - 1]);
    LightEnds(sep);
    return RowOfModules(sep);
}

std::vector<FinderSpan> OmniFinders(const DataBarRow& row) {
    std::vector<FinderSpan> spans;
    FinderSpan s;
    if (row.widths.size() == 46) {
        SpanOfElements(row, 10, 5, s);
        spans.push_back(s);
        SpanOfElements(row, 31, 5, s);
        spans.push_back(s);
    } else if (row.widths.size() == 25) {
        SpanOfElements(row, 10, 5, s);
        spans.push_back(s);
    }
    return spans;
}

}  // namespace barcodes

namespace {

int WriteRow(const barcodes::DataBarRow& row, unsigned char* out) {
    // A separator that starts dark never happens (its ends are light); keep the convention of a space first.
    int n = 0;
    if (row.firstIsBar) out[n++] = 0;
    for (std::uint8_t w : row.widths) out[n++] = w;
    return n;
}

barcodes::DataBarRow RowFrom(const unsigned char* widths, int count, bool firstIsBar) {
    barcodes::DataBarRow row;
    row.widths.assign(widths, widths + count);
    row.firstIsBar = firstIsBar;
    return row;
}

}  // namespace

extern "C" int cnvRSSSeparator(int count, const unsigned char* widths, unsigned char* out, int flag) {
    if (count <= 0 || widths == nullptr || out == nullptr) return 0;
    const barcodes::DataBarRow row = RowFrom(widths, count, flag == 0);
    barcodes::SeparatorWork work;  // a caller of the entry keeps none
    // A Stacked row that starts dark is the bottom row of a Stacked Omnidirectional symbol.
    if (count == 25 && flag == 0) return WriteRow(barcodes::StackedOmniBottomSeparatorOf(work, row), out);
    std::vector<barcodes::FinderSpan> finders;
    if (count == 46 || count == 25)
        finders = barcodes::OmniFinders(row);
    else
        barcodes::DataBarExpandedFinders(row, flag == 0, finders);
    return WriteRow(barcodes::SeparatorOf(work, row, finders, flag == 0 && count != 25), out);
}

extern "C" int separator14S(const unsigned char* widths, unsigned char* out) {
    if (widths == nullptr || out == nullptr) return 0;
    barcodes::DataBarRow top = RowFrom(widths, 21, false), bottom = RowFrom(widths + 21, 21, true);
    top.widths.insert(top.widths.begin(), {1, 1});
    top.widths.insert(top.widths.end(), {1, 1});
    bottom.widths.insert(bottom.widths.begin(), {1, 1});
    bottom.widths.insert(bottom.widths.end(), {1, 1});
    barcodes::SeparatorWork work;
    return WriteRow(barcodes::StackedSeparatorOf(work, top, bottom), out);
}

extern "C" int separator14L(const unsigned char* widths, unsigned char* out) {
    if (widths == nullptr || out == nullptr) return 0;
    barcodes::SeparatorWork work;
    return WriteRow(barcodes::SeparatorOf(work, RowFrom(widths, 46, false), {}), out);
}
