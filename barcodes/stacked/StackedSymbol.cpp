#include "barcodes/stacked/StackedSymbol.h"

#include <string>
#include <vector>

#include "barcodes/BarcodeError.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/core/Placement.h"
#include "barcodes/core/SelectedBrush.h"
#include "barcodes/stacked/StackedRows.h"

namespace barcodes {

namespace {

constexpr std::size_t kMaxCode49Characters = 81;
constexpr std::size_t kMaxCode16KCharacters = 154;
constexpr int kCode49ValuesPerRow = 8;
constexpr int kCode16KValuesPerRow = 5;

// The pattern holds the rows one after another as run lengths, one unit a run ("0" + modules); a data
// row or an inner separator starts with a space run, and "0" alone is a bar as wide as the whole row.
constexpr char16_t kWholeRowBar = u'0';

// The pattern is built in a string kept from call to call and handed to the context once: growing the
// context's string a unit at a time would reallocate it at every run.
void AppendRun(std::u16string& pattern, int modules) {
    pattern += static_cast<char16_t>(u'0' + modules);
}

void AppendRow(std::u16string& pattern, const ModuleBuffer& modules) {
    modules.ForEachRun(0, modules.Count(), [&](int run) { AppendRun(pattern, run); });
}

// Between data rows the separator leaves the quiet zone and the trailing space free.
void AppendInnerSeparator(std::u16string& pattern) {
    AppendRun(pattern, kStackedQuietModules);
    AppendRun(pattern, kStackedRowModules - kStackedQuietModules - 1);
    AppendRun(pattern, 1);
}

}  // namespace

void EncodeStackedCode(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    c.error = kNoError;
    c.font.reset();
    c.data.Assign(data);
    c.text.Assign(u"");
    c.pattern.Assign(u"");
    c.settings = s;
    c.symbology = s.symbology;
    c.variant = s.variant;
    c.orientation = s.orientation;
    c.plainText = false;
    c.textGap = 0;
    c.checkCharacter = c.secondCheckCharacter = 0;
    if (!IsOrientation(s.orientation)) {
        c.error = kBadOrientation;
        return;
    }
    const bool code49 = s.symbology == kCode49;
    if (c.data.Length() > (code49 ? kMaxCode49Characters : kMaxCode16KCharacters)) {
        c.error = kStackedCannotEncode;
        return;
    }
    if (c.data.Length() == 0) {
        c.error = kEmptyData;
        return;
    }
    StackedWork& work = c.scratch.stacked.Get();
    std::vector<int>& values = work.values;
    std::u16string& pattern = work.pattern;
    const bool encoded = code49
                             ? EncodeCode49(c.data.view(), work)
                             : EncodeCode16K(c.data.view(), static_cast<Code16KStart>(s.symbology - kCode16K0), work);
    if (!encoded) {
        c.error = kStackedCannotEncode;
        return;
    }
    const int rows = static_cast<int>(values.size()) / (code49 ? kCode49ValuesPerRow : kCode16KValuesPerRow);
    if (!code49) {
        c.checkCharacter = static_cast<char16_t>(values[values.size() - 2]);
        c.secondCheckCharacter = static_cast<char16_t>(values.back());
    }
    pattern.assign(1, kWholeRowBar);
    for (int r = 0; r < rows; ++r) {
        if (r > 0) AppendInnerSeparator(pattern);
        c.modules.Clear();
        if (code49)
            PutCode49Row(c.modules, values, r);
        else
            PutCode16KRow(c.modules, values, r);
        if (c.modules.Overflowed() || c.modules.Count() != kStackedRowModules) {
            c.error = kStackedCannotEncode;
            return;
        }
        // Measuring needs the row count only; the runs are read when the symbol is drawn.
        if (c.drawing) AppendRow(pattern, c.modules);
    }
    pattern += kWholeRowBar;
    if (c.drawing) c.pattern.Assign(pattern.c_str());

    const long long module = s.moduleWidth, barHeight = s.barHeight;
    const long long width = kStackedRowModules * module, height = rows * barHeight + (rows + 1) * module;
    if (module < 1 || barHeight < 1 || width > kMaxReportedExtent || height > kMaxReportedExtent) {
        c.error = kCannotEncode;
        return;
    }
    c.module = static_cast<int>(module);
    c.barHeight = static_cast<int>(barHeight);
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
}

void DrawStackedCode(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    const SelectedBrush brush(dc, c.settings.colour);
    PlaceSymbol(c, x, y, anchor);
    // Separators and data rows alternate from the top, the separators one module high.
    int row = 0, along = 0, top = 0;
    bool bar = false;
    FillBatch batch(c, dc);
    for (const char16_t element : c.pattern.view()) {
        const int height = row % 2 == 0 ? c.module : c.barHeight;
        const int run = element == kWholeRowBar ? kStackedRowModules : element - u'0';
        if (bar || element == kWholeRowBar) batch.Bar(along * c.module, top, run * c.module, height);
        along += run;
        bar = !bar;
        if (along >= kStackedRowModules) {
            along = 0;
            bar = false;
            top += height;
            ++row;
        }
    }
    batch.Flush();
}

}  // namespace barcodes
