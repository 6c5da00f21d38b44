#include "barcodes/composite/CompositeSymbol.h"

#include <algorithm>
#include <string>
#include <vector>

#include "barcodes/BarcodeError.h"
#include "barcodes/databar/DataBarSeparators.h"
#include "barcodes/databar/Gs1GeneralPurpose.h"
#include "barcodes/linear/LinearEncoders.h"
#include "barcodes/upcean/UpcEanEncoders.h"

namespace barcodes {

struct CompositeWork {
    BarcodeContext linear;    // the linear symbol's, with scratch memory of its own
    CompositeRows component;  // measuring builds the rows for their size and keeps their room
};

namespace {

constexpr std::size_t kGs1128LinearLimit = 48;
constexpr int kAbRowHeight = 2, kCcCRowHeight = 3, kSeparatorHeight = 1;
// EAN/UPC: three separator rows, 2 modules high, marking the guards; the guard's first bar stands
// 6 modules in, 3 right of a 4-column or 2-column component and 4 right of a 3-column CC-A.
constexpr int kEanSeparatorHeight = 2, kEanLinearOffset = 6;

std::u16string_view LinearData(const BarcodeContext& c) {
    const std::u16string_view data = c.data.view();
    return data.substr(0, data.find(u'|'));
}

// Without a "|" the composite text is empty.
std::u16string_view CompositeText(const BarcodeContext& c) {
    const std::u16string_view data = c.data.view();
    const std::size_t bar = data.find(u'|');
    return bar == std::u16string_view::npos ? std::u16string_view{} : data.substr(bar + 1);
}

// The linear symbol's encoding, which writes into a context's module buffer, in a context of its own.
BarcodeContext& LinearScratch(BarcodeContext& c) {
    return c.scratch.composite.Get().linear;
}

// The runs of a module buffer as a row of elements.
DataBarRow RowOf(const ModuleBuffer& modules) {
    DataBarRow row;
    row.firstIsBar = modules.Count() > 0 && modules.Module(0);
    modules.ForEachRun(0, modules.Count(),
                       [&](int length) { row.widths.push_back(static_cast<std::uint8_t>(length)); });
    return row;
}

// A row of `modules` modules counted into the layout's size; drawing keeps the row itself, measuring
// needs the size only.
void Place(const BarcodeContext& c, DataBarLayout& layout, DataBarRow&& row, int modules, int offset, int height) {
    layout.widthModules = std::max(layout.widthModules, offset + modules);
    layout.heightModules += height;
    if (c.drawing) layout.rows.push_back(DataBarPlacedRow{std::move(row), offset, height});
}

int LinearHeightModules(const BarcodeContext& c) {
    const int module = std::max(1, c.settings.moduleWidth);
    return std::max(1, (std::max(c.settings.barHeight, 1) + module - 1) / module);
}

// The human-readable text of a GS1-128 composite, unless the caller gave one: the linear data with a
// space for each FNC1.
void SetGs1128Text(BarcodeContext& c, std::u16string_view linear) {
    if (c.text.Length() != 0) return;
    std::u16string t(linear.substr(!linear.empty() && linear.front() == kGs1Fnc1 ? 1 : 0));
    std::replace(t.begin(), t.end(), kGs1Fnc1, u' ');
    c.text.Assign(t.c_str());
}

// The component, the separator (the GS1-128 row's complement) and the GS1-128 row, placed; when the
// component's offset is negative the linear rows move right instead. The size is what the rows cover.
int StackGs1128(BarcodeContext& c, CompositeRows& component, int componentOffset, DataBarRow&& linear,
                DataBarLayout& layout) {
    const int shift = std::max(0, -componentOffset);
    DrawCompositeRows(c, component, componentOffset + shift, layout);
    const int modules = linear.Modules();
    DataBarRow separator;
    if (c.drawing) {
        separator = linear;  // the same elements in the other colours
        separator.firstIsBar = !linear.firstIsBar;
    }
    Place(c, layout, std::move(separator), modules, shift, kSeparatorHeight);
    Place(c, layout, std::move(linear), modules, shift, LinearHeightModules(c));
    return kNoError;
}

// The GS1-128 row, or the error that refuses the linear data.
int Gs1128Row(BarcodeContext& c, bool ccC, DataBarRow& row, int& characters) {
    const std::u16string_view linear = LinearData(c);
    if (linear.size() > kGs1128LinearLimit) return kDataBarTooLong;
    SetGs1128Text(c, linear);
    return CompositeGs1128Encode(c, linear, ccC, row, characters) ? kNoError : kDataBarCannotEncode;
}

enum class EanKind { kEan8, kEan13, kUpcA, kUpcE };

// The EAN/UPC row with its add-on, from the linear data (digits, left-padded with "0").
int EanRow(BarcodeContext& c, EanKind kind, DataBarRow& row) {
    const std::size_t addOn = static_cast<std::size_t>(AddOnDigitCount(c.settings.addOn));
    const std::size_t main = kind == EanKind::kEan8 ? 7 : kind == EanKind::kEan13 ? 12 : 11;
    const std::u16string_view linear = LinearData(c);
    if (linear.size() > main + addOn) return kDataBarTooLong;
    for (char16_t ch : linear)
        if (ch < u'0' || ch > u'9') return kDataBarCannotEncode;
    std::u16string digits(main + addOn - linear.size(), u'0');
    digits.append(linear);
    const std::u16string_view d(digits);
    BarcodeContext& scratch = LinearScratch(c);
    scratch.checkCharacter = 0;
    char16_t upcE[6];
    bool ok = false;
    switch (kind) {
        case EanKind::kEan8:
            ok = EncodeEan8(scratch, d.substr(0, main));
            break;
        case EanKind::kEan13:
            ok = EncodeEan13(scratch, d.substr(0, main));
            break;
        case EanKind::kUpcA:
            ok = EncodeUpcA(scratch, d.substr(0, main));
            break;
        case EanKind::kUpcE:
            ok = EncodeUpcEFromUpcA(scratch, d.substr(0, main), upcE);
            break;
    }
    if (ok && addOn == 2) ok = EncodeAddOn2(scratch, d.substr(main));
    if (ok && addOn == 5) ok = EncodeAddOn5(scratch, d.substr(main));
    if (!ok) return kDataBarCannotEncode;
    if (c.text.Length() == 0) {
        std::u16string t =
            kind == EanKind::kUpcE ? std::u16string(d.substr(0, 1)).append(upcE, 6) : std::u16string(d.substr(0, main));
        t += scratch.checkCharacter;
        if (addOn != 0) t += u' ' + std::u16string(d.substr(main));
        c.text.Assign(t.c_str());
    }
    row = RowOf(scratch.modules);
    return kNoError;
}

// A separator row of `width` modules with one-module bars at `left` and `right` (0 < left < right).
DataBarRow Marks(int width, int left, int right) {
    DataBarRow row;
    row.widths = {static_cast<std::uint8_t>(left), 1, static_cast<std::uint8_t>(right - left - 1), 1,
                  static_cast<std::uint8_t>(width - right - 1)};
    return row;
}

int CompositeEan(BarcodeContext& c, EanKind kind, DataBarLayout& layout) {
    DataBarRow linear;
    if (const int error = EanRow(c, kind, linear); error != kNoError) return error;
    CompositeRows& component = KeptComponent(c);
    const int rows = kind == EanKind::kEan8   ? CcEncode3Col(CompositeText(c), component)
                     : kind == EanKind::kUpcE ? CcEncode2Col(CompositeText(c), component)
                                              : CcEncode4Col(CompositeText(c), component);
    if (rows == 0) return kDataBarCannotEncode;
    // A 3-column CC-A stands 2 in; every other component 3 in.
    const int offset = kind != EanKind::kEan8 ? 3 : rows >= 9 ? 0 : 2;
    const int rowWidth = component.rowWidth;
    DrawCompositeRows(c, component, offset, layout);
    // The guards' ends: the first bar and the main symbol's last bar (the add-on is not marked).
    const int mainModules = kind == EanKind::kEan8 ? 67 : kind == EanKind::kUpcE ? 51 : 95;
    const int left = kEanLinearOffset, right = kEanLinearOffset + mainModules - 1;
    const int width = right + 2;
    for (const int outward : {0, 1, 0})
        Place(c, layout, c.drawing ? Marks(width, left - outward, right + outward) : DataBarRow{}, width, 0,
              kEanSeparatorHeight);
    const int modules = linear.Modules();
    Place(c, layout, std::move(linear), modules, kEanLinearOffset, LinearHeightModules(c));
    layout.widthModules = std::max(layout.widthModules, rowWidth + 8);
    return kNoError;
}

}  // namespace

CompositeRows& KeptComponent(BarcodeContext& c) {
    return c.scratch.composite.Get().component;
}

int CompositeEan8(BarcodeContext& c, DataBarLayout& layout) {
    return CompositeEan(c, EanKind::kEan8, layout);
}
int CompositeEan13UpcA(BarcodeContext& c, bool upcA, DataBarLayout& layout) {
    return CompositeEan(c, upcA ? EanKind::kUpcA : EanKind::kEan13, layout);
}
int CompositeUpcE(BarcodeContext& c, DataBarLayout& layout) {
    return CompositeEan(c, EanKind::kUpcE, layout);
}

int CompositeLinearEncoders(BarcodeContext& c, DataBarLayout& layout) {
    switch (c.variant) {
        case '#':
            return CompositeEan8(c, layout);
        case '$':
            return CompositeEan13UpcA(c, false, layout);
        case '%':
            return CompositeEan13UpcA(c, true, layout);
        case '&':
            return CompositeUpcE(c, layout);
        default:
            return kDataBarCannotEncode;
    }
}

bool CompositeGs1128Encode(BarcodeContext& c, std::u16string_view linear, bool ccC, DataBarRow& row, int& characters) {
    if (!linear.empty() && linear.front() == kGs1Fnc1) linear.remove_prefix(1);
    std::u16string text(linear);
    std::replace(text.begin(), text.end(), kGs1Fnc1, kFnc1);
    BarcodeContext& scratch = LinearScratch(c);
    if (!EncodeCode128(scratch, text, Code128Mode::Gs1, 0, Code128Set::Automatic,
                       ccC ? Code128Linkage::CcC : Code128Linkage::CcAB))
        return false;
    // Every symbol character is 11 modules; the stop character has 2 more.
    characters = (scratch.modules.Count() - 2) / 11;
    row = RowOf(scratch.modules);
    return true;
}

void DrawCompositeRows(const BarcodeContext& c, CompositeRows& component, int offset, DataBarLayout& layout) {
    const int height = component.ccC ? kCcCRowHeight : kAbRowHeight;
    if (c.drawing) layout.rows.reserve(layout.rows.size() + component.rows.size() + 5);
    for (auto& widths : component.rows) {
        DataBarRow row;
        if (c.drawing) row.widths = std::move(widths);
        row.firstIsBar = true;
        Place(c, layout, std::move(row), component.rowWidth, offset, height);
    }
}

int CompositeGs1128(BarcodeContext& c, DataBarLayout& layout) {
    DataBarRow linear;
    int characters = 0;
    if (const int error = Gs1128Row(c, false, linear, characters); error != kNoError) return error;
    CompositeRows& component = KeptComponent(c);
    if (CcEncode4Col(CompositeText(c), component) == 0) return kDataBarCannotEncode;
    // The component ends where the last space module of the symbol character (c - 9) div 2 from the
    // right begins, the stop character counted as 0; every character, the stop's 11 modules before its
    // termination bar too, ends with a space.
    const int position = std::max(0, (characters - 9) / 2);
    const int end = 11 * (characters - position) - 1;
    return StackGs1128(c, component, end - component.rowWidth, std::move(linear), layout);
}

int CompositeGs1128CcC(BarcodeContext& c, DataBarLayout& layout) {
    DataBarRow linear;
    int characters = 0;
    if (const int error = Gs1128Row(c, true, linear, characters); error != kNoError) return error;
    const int across = (11 * characters + 16) / 17;
    if (across < 5) return kCompositeGs1128TooShort;
    const int columns = across - 4;
    CompositeRows& component = KeptComponent(c);
    if (CcEncodeCcC(CompositeText(c), columns, component) == 0) return kDataBarCannotEncode;
    return StackGs1128(c, component, 1, std::move(linear), layout);
}

int EncodeCompositeKind(BarcodeContext& c, DataBarLayout& layout) {
    const std::size_t length = CompositeText(c).size();
    if (length >= kCompositeTextLimit) return kDataBarCannotEncode;
    switch (c.variant) {
        case '!':
        case 'C': {
            if (length < kCompositeCcCFrom) {
                DataBarLayout ab;
                const int error = CompositeGs1128(c, ab);
                if (error == kNoError || error == kDataBarTooLong) {
                    layout = std::move(ab);
                    return error;
                }
            }
            return CompositeGs1128CcC(c, layout);
        }
        case '"':
        case 'D':
            return CompositeGs1128CcC(c, layout);
        default:
            return CompositeLinearEncoders(c, layout);
    }
}

}  // namespace barcodes
