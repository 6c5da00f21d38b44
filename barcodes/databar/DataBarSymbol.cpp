#include "barcodes/databar/DataBarSymbol.h"

#include <algorithm>
#include <climits>
#include <string>

#include "barcodes/BarcodeError.h"
#include "barcodes/core/CheckDigits.h"
#include "barcodes/composite/CompositeComponent.h"
#include "barcodes/composite/CompositeSymbol.h"
#include "barcodes/core/Placement.h"
#include "barcodes/core/Gs1ElementStrings.h"
#include "barcodes/core/SelectedBrush.h"
#include "barcodes/core/TextUnits.h"
#include "barcodes/databar/DataBarOmni.h"
#include "barcodes/databar/DataBarSeparators.h"
#include "barcodes/databar/Gs1GeneralPurpose.h"
#include "barcodes/text/HumanReadable.h"

namespace barcodes {

// Kept from call to call on a handle: a symbol makes several separators and one pattern text.
struct DataBarWork {
    SeparatorWork separators;
    std::u16string patternText;
};

namespace {

constexpr std::int64_t kOmniLinkage = 10000000000000;
constexpr std::int64_t kLimitedLinkage = 2015133531096;
constexpr std::int64_t kLimitedMaximum = 1999999999999;

// Row heights in modules.
constexpr int kOmniHeight = 33, kTruncatedHeight = 13, kStackedTopHeight = 5, kStackedBottomHeight = 7;
constexpr int kLimitedHeight = 10, kExpandedHeight = 34, kSeparatorHeight = 1;
// The Omnidirectional row starts 5 modules in, where a composite component's rows leave it.
constexpr int kOmniOffset = 5;
// Modules across: the Omnidirectional row, a Stacked row, the Limited row without its trailing space.
constexpr int kOmniModules = 96, kStackedModules = 50, kLimitedModules = 74;

SeparatorWork& Separators(BarcodeContext& c) {
    return c.scratch.dataBar.Get().separators;
}

void AddRow(DataBarLayout& layout, DataBarRow row, int offset, int height) {
    layout.widthModules = std::max(layout.widthModules, offset + row.Modules());
    layout.heightModules += height;
    layout.rows.push_back(DataBarPlacedRow{std::move(row), offset, height});
}

// The 13 digits of a GTIN kind, on the stack: a string of them would be one allocation a symbol.
struct GtinNumber {
    char16_t digits[13];
    std::u16string_view view() const { return {digits, 13}; }
};

// "(01)" dropped, at most 14 characters, all digits; a 14th digit is the check digit, which must be the
// number's own, and is dropped (it is always computed); a shorter number gets zeros in front.
int GtinDigits(std::u16string_view linear, GtinNumber& number) {
    if (linear.substr(0, 4) == u"(01)") linear.remove_prefix(4);
    if (linear.size() > 14) return kDataBarTooLong;
    for (char16_t ch : linear)
        if (ch < u'0' || ch > u'9') return kDataBarCannotEncode;
    if (GivenCheckDigitWrong(linear, GivenCheckDigitPlace(linear, 13, 0, true))) return kGs1BadCheckDigit;
    if (linear.size() == 14) linear.remove_suffix(1);
    char16_t* zerosEnd = std::fill_n(number.digits, 13 - linear.size(), u'0');
    std::copy(linear.begin(), linear.end(), zerosEnd);
    return kNoError;
}

std::int64_t NumberOf(std::u16string_view digits) {
    std::int64_t v = 0;
    for (char16_t ch : digits) v = v * 10 + (ch - u'0');
    return v;
}

// The human-readable text of the GTIN kinds, unless the caller gave one.
void SetGtinText(BarcodeContext& c, std::u16string_view digits) {
    if (c.text.Length() != 0) return;
    char16_t t[19] = u"(01)";
    std::copy(digits.begin(), digits.end(), t + 4);
    t[17] = static_cast<char16_t>(u'0' + Gs1Gtin14CheckDigit(digits));
    c.text.Assign(t);
}

// Measuring needs the size only: the fixed sizes of the GTIN kinds, in modules.
bool SizedOnly(const BarcodeContext& c, DataBarLayout& layout, int width, int height) {
    if (c.drawing) return false;
    layout.widthModules = width;
    layout.heightModules = height;
    return true;
}

std::u16string_view LinearPart(const BarcodeContext& c) {
    const std::u16string_view data = c.data.view();
    return data.substr(0, data.find(u'|'));
}

// An element string is an AI of at least two digits and at least one data character: data with fewer
// characters than that, FNC1 aside, would make a symbol that carries nothing.
bool HoldsAnElementString(std::u16string_view linear) {
    constexpr std::size_t kShortestElementString = 3;
    return static_cast<std::size_t>(linear.size() - std::count(linear.begin(), linear.end(), kGs1Fnc1)) >=
           kShortestElementString;
}

DataBarRow FromArray(const std::uint8_t* widths, std::size_t count, bool firstIsBar) {
    DataBarRow row;
    row.widths.assign(widths, widths + count);
    row.firstIsBar = firstIsBar;
    return row;
}

// The row of one-module elements between the separators of stacked rows.
DataBarRow AlternatingRow(int modules) {
    RowModuleBytes m(static_cast<std::size_t>(modules), 0);
    for (int i = 5; i <= modules - 5; i += 2) m[static_cast<std::size_t>(i)] = 1;
    return RowOfModules(m);
}

// The Omnidirectional row of the data; false (with the error or the size set) when no row is needed.
bool OmniRow(BarcodeContext& c, bool composite, DataBarOmniRow& row, int& error, DataBarLayout& layout, int width,
             int height) {
    GtinNumber number;
    error = GtinDigits(LinearPart(c), number);
    if (error != kNoError) return false;
    const std::u16string_view digits = number.view();
    SetGtinText(c, digits);
    if (SizedOnly(c, layout, width, height)) return false;
    DataBarOmniWidths(NumberOf(digits) + (composite ? kOmniLinkage : 0), row);
    return true;
}

// The two rows of the stacked kinds: the left half of the Omnidirectional row over its right half.
void StackedRows(const DataBarOmniRow& omni, DataBarRow& top, DataBarRow& bottom) {
    constexpr std::size_t kHalf = 23, kGuard = 2;  // each half of the row with a guard of its own
    top.firstIsBar = false;
    top.widths.reserve(kHalf + kGuard);
    top.widths.assign(omni.begin(), omni.begin() + kHalf);
    top.widths.insert(top.widths.end(), kGuard, 1);
    bottom.firstIsBar = true;
    bottom.widths.reserve(kGuard + kHalf);
    bottom.widths.assign(kGuard, 1);
    bottom.widths.insert(bottom.widths.end(), omni.begin() + kHalf, omni.end());
}

// Serialised into the context's pattern, every unit one more than its value (a unit 0 ends the text),
// by way of a text that keeps its room.
void StoreLayout(std::u16string& text, BarString& pattern, const DataBarLayout& layout) {
    std::size_t units = 3;
    for (const DataBarPlacedRow& r : layout.rows) units += 4 + r.row.widths.size();
    text.resize(units);
    char16_t* out = text.data();
    auto put = [&](int v) { *out++ = static_cast<char16_t>(v + 1); };
    put(layout.widthModules);
    put(layout.heightModules);
    put(static_cast<int>(layout.rows.size()));
    for (const DataBarPlacedRow& r : layout.rows) {
        put(r.offset);
        put(r.height);
        put(r.row.firstIsBar ? 1 : 0);
        put(static_cast<int>(r.row.widths.size()));
        for (std::uint8_t w : r.row.widths) put(w);
    }
    pattern.Assign(std::u16string_view(text));
}

// Reads what StoreLayout wrote, a row at a time, without building the rows.
class StoredRows {
public:
    explicit StoredRows(std::u16string_view pattern) : p_(pattern) {
        widthModules = Get();
        heightModules = Get();
        rows_ = Get();
    }
    // The next row, its widths as stored (one more than each width); false after the last.
    bool Next(DataBarPlacedRow& placed, std::u16string_view& widths) {
        if (row_ >= rows_ || i_ >= p_.size()) return false;
        ++row_;
        placed.offset = Get();
        placed.height = Get();
        placed.row.firstIsBar = Get() != 0;
        widths = p_.substr(i_, static_cast<std::size_t>(std::max(Get(), 0)));
        i_ += widths.size();
        return true;
    }

    int widthModules = 0, heightModules = 0;

private:
    int Get() { return i_ < p_.size() ? static_cast<int>(p_[i_++]) - 1 : 0; }

    std::u16string_view p_;
    std::size_t i_ = 0;
    int rows_ = 0, row_ = 0;
};

// GS1-128 and EAN/UPC composite kinds: their composite front ends.
int EncodeOtherComposite(BarcodeContext& c, DataBarLayout& layout) {
    return EncodeCompositeKind(c, layout);
}

// The composite component over a DataBar kind: its rows on top, then the separator of the linear
// symbol's first row, 1 module high. The component sits where its rows line up with the linear rows'
// finders: 4 modules left of the Omnidirectional row, 1 right of the stacked and Limited rows, 2 right
// of an Expanded row.
int AddCompositeComponent(BarcodeContext& c, DataBarKind kind, DataBarLayout& layout) {
    const std::u16string_view data = c.data.view();
    const std::size_t bar = data.find(u'|');
    const std::u16string_view text = bar == std::u16string_view::npos ? std::u16string_view() : data.substr(bar + 1);
    CompositeRows& cc = KeptComponent(c);
    int rows = 0, offset = 0;
    switch (kind) {
        case DataBarKind::kOmni:
        case DataBarKind::kTruncated:
            rows = CcEncode4Col(text, cc), offset = kOmniOffset - 4;
            break;
        case DataBarKind::kExpanded:
            rows = CcEncode4Col(text, cc), offset = 2;
            break;
        case DataBarKind::kLimited:
            rows = CcEncode3Col(text, cc), offset = 1;
            break;
        case DataBarKind::kStacked:
        case DataBarKind::kStackedOmni:
            rows = CcEncode2Col(text, cc), offset = 1;
            break;
        default:
            break;
    }
    if (rows <= 0) return kDataBarCannotEncode;
    // Over Limited the wider CC-B (45-element rows) starts at 0 and moves the linear rows 10 modules in.
    constexpr int kLimitedNarrowComponent = 78;
    if (kind == DataBarKind::kLimited && cc.rowWidth > kLimitedNarrowComponent) {
        offset = 0;
        for (DataBarPlacedRow& r : layout.rows) r.offset += 10;
        layout.widthModules += 10;
    }
    const int rowHeight = cc.ccC ? 3 : 2;
    DataBarLayout top;
    for (const std::vector<std::uint8_t>& widths : cc.rows) {
        DataBarRow row;
        row.widths = widths;
        row.firstIsBar = true;
        AddRow(top, std::move(row), offset, rowHeight);
    }
    top.widthModules = std::max(top.widthModules, offset + cc.rowWidth);
    if (!layout.rows.empty()) {
        const DataBarPlacedRow& linear = layout.rows.front();
        std::vector<FinderSpan> finders;
        if (kind == DataBarKind::kExpanded)
            DataBarExpandedFinders(linear.row, false, finders);
        else if (kind != DataBarKind::kLimited)
            finders = OmniFinders(linear.row);
        AddRow(top, SeparatorOf(Separators(c), linear.row, finders), linear.offset, kSeparatorHeight);
        for (DataBarPlacedRow& r : layout.rows) top.rows.push_back(std::move(r));
        top.heightModules += layout.heightModules;
    } else {
        top.heightModules += kSeparatorHeight + layout.heightModules;  // measuring: the sizes only
    }
    top.widthModules = std::max(top.widthModules, layout.widthModules);
    layout = std::move(top);
    return kNoError;
}

}  // namespace

DataBarVariant DataBarVariantOf(int letter) {
    switch (letter) {
        case '.':
        case kDataBarOmni:
            return {DataBarKind::kOmni, false};
        case '\'':
        case kDataBarOmniComposite:
            return {DataBarKind::kOmni, true};
        case '/':
        case kDataBarTruncated:
            return {DataBarKind::kTruncated, false};
        case '(':
        case kDataBarTruncatedComposite:
            return {DataBarKind::kTruncated, true};
        case '0':
        case kDataBarStacked:
            return {DataBarKind::kStacked, false};
        case ')':
        case kDataBarStackedComposite:
            return {DataBarKind::kStacked, true};
        case '8':
        case kDataBarStackedOmni:
            return {DataBarKind::kStackedOmni, false};
        case '*':
        case kDataBarStackedOmniComposite:
            return {DataBarKind::kStackedOmni, true};
        case '3':
        case kDataBarLimited:
            return {DataBarKind::kLimited, false};
        case '4':
        case kDataBarLimitedComposite:
            return {DataBarKind::kLimited, true};
        case '1':
        case kDataBarExpanded:
            return {DataBarKind::kExpanded, false};
        case '2':
        case kDataBarExpandedComposite:
            return {DataBarKind::kExpanded, true};
        case kGs1128Composite:
        case 'C':
        case kGs1128CompositeCcC:
        case 'D':
        case kEan8Composite:
        case kEan13Composite:
        case kUpcAComposite:
        case kUpcEComposite:
            return {DataBarKind::kOtherComposite, true};
        default:
            return {};
    }
}

int Gs1CheckDigit(const char16_t* text, int n) {
    std::u16string digits(static_cast<std::size_t>(std::max(n, 0)), u'0');
    for (int i = 0; text != nullptr && i < n && text[i] != 0; ++i)
        if (text[i] >= u'0' && text[i] <= u'9') digits[static_cast<std::size_t>(i)] = text[i];
    return UpcEanCheckDigit(digits);
}

int Gs1Gtin14CheckDigit(std::u16string_view digits13) {
    return UpcEanCheckDigit(digits13);
}

int DataBarOmni(BarcodeContext& c, bool truncated, bool composite, DataBarLayout& layout) {
    DataBarOmniRow omni;
    int error;
    const int height = truncated ? kTruncatedHeight : kOmniHeight;
    if (!OmniRow(c, composite, omni, error, layout, kOmniOffset + kOmniModules, height)) return error;
    AddRow(layout, FromArray(omni.data(), omni.size(), false), kOmniOffset, truncated ? kTruncatedHeight : kOmniHeight);
    return kNoError;
}

int DataBarStacked(BarcodeContext& c, bool composite, DataBarLayout& layout) {
    DataBarOmniRow omni;
    int error;
    if (!OmniRow(c, composite, omni, error, layout, kStackedModules,
                 kStackedTopHeight + kSeparatorHeight + kStackedBottomHeight))
        return error;
    DataBarRow top, bottom;
    StackedRows(omni, top, bottom);
    DataBarRow separator = StackedSeparatorOf(Separators(c), top, bottom);
    AddRow(layout, std::move(top), 0, kStackedTopHeight);
    AddRow(layout, std::move(separator), 0, kSeparatorHeight);
    AddRow(layout, std::move(bottom), 0, kStackedBottomHeight);
    return kNoError;
}

int DataBarStackedOmni(BarcodeContext& c, bool composite, DataBarLayout& layout) {
    DataBarOmniRow omni;
    int error;
    if (!OmniRow(c, composite, omni, error, layout, kStackedModules, 2 * kOmniHeight + 3 * kSeparatorHeight))
        return error;
    DataBarRow top, bottom;
    StackedRows(omni, top, bottom);
    DataBarRow topSeparator = SeparatorOf(Separators(c), top, OmniFinders(top));
    DataBarRow bottomSeparator = StackedOmniBottomSeparatorOf(Separators(c), bottom);
    const int modules = top.Modules();
    AddRow(layout, std::move(top), 0, kOmniHeight);
    AddRow(layout, std::move(topSeparator), 0, kSeparatorHeight);
    AddRow(layout, AlternatingRow(modules), 0, kSeparatorHeight);
    AddRow(layout, std::move(bottomSeparator), 0, kSeparatorHeight);
    AddRow(layout, std::move(bottom), 0, kOmniHeight);
    return kNoError;
}

int DataBarLimited(BarcodeContext& c, bool composite, DataBarLayout& layout) {
    GtinNumber number;
    const int error = GtinDigits(LinearPart(c), number);
    if (error != kNoError) return error;
    const std::u16string_view digits = number.view();
    const std::int64_t value = NumberOf(digits);
    if (value > kLimitedMaximum) return kDataBarCannotEncode;
    SetGtinText(c, digits);
    if (SizedOnly(c, layout, kLimitedModules, kLimitedHeight)) return kNoError;
    DataBarLimitedRow limited;
    DataBarLimitedWidths(value + (composite ? kLimitedLinkage : 0), limited);
    // The trailing space of the right guard is quiet zone: the row ends with the guard's bar.
    AddRow(layout, FromArray(limited.data(), limited.size() - 1, false), 0, kLimitedHeight);
    return kNoError;
}

int DataBarExpanded(BarcodeContext& c, bool composite, DataBarLayout& layout) {
    const std::u16string_view linear = LinearPart(c);
    for (char16_t ch : linear)
        if (!IsGs1Encodable(ch)) return kDataBarCannotEncode;
    if (!HoldsAnElementString(linear)) return kDataBarCannotEncode;
    const int option = c.settings.stackedOption;
    if (option < kExpandedSegmentsMin || option > kExpandedSegmentsMax) return kDataBarCannotEncode;
    // Rows hold whole pairs of characters.
    const int rowCharacters = option - option % 2;
    std::vector<int> characters;
    if (!DataBarExpandedCharacters(linear, composite, rowCharacters, characters, c.drawing)) return kDataBarTooLong;
    if (c.text.Length() == 0) {
        std::u16string t(linear);
        std::replace(t.begin(), t.end(), kGs1Fnc1, u' ');
        c.text.Assign(t.c_str());
    }
    const int total = static_cast<int>(characters.size());
    const int perRow = std::min(rowCharacters, total);
    const int rowCount = (total + perRow - 1) / perRow;
    if (!c.drawing) {
        // Measuring: the first row's guards, characters and finders, and the rows' heights.
        layout.widthModules = 4 + 17 * perRow + 15 * ((perRow + 1) / 2);
        layout.heightModules = kExpandedHeight * rowCount + 3 * kSeparatorHeight * (rowCount - 1);
        return kNoError;
    }
    std::vector<DataBarRow> rows;
    DataBarExpandedRows(characters, rowCharacters, rows);
    const int width = rows.front().Modules();
    const int count = static_cast<int>(rows.size());
    // A separator lies where its row lies.
    auto addSeparator = [&](int r) {
        const DataBarExpandedRowForm form = DataBarExpandedRowFormOf(r, total, perRow);
        const DataBarRow& row = rows[static_cast<std::size_t>(r)];
        std::vector<FinderSpan> finders;
        DataBarExpandedFinders(row, form.reversed, finders);
        AddRow(layout, SeparatorOf(Separators(c), row, finders, form.reversed), form.offset, kSeparatorHeight);
    };
    for (int r = 0; r < count; ++r) {
        if (r > 0) {
            addSeparator(r - 1);
            AddRow(layout, AlternatingRow(width), 0, kSeparatorHeight);
            addSeparator(r);
        }
        AddRow(layout, rows[static_cast<std::size_t>(r)], DataBarExpandedRowFormOf(r, total, perRow).offset,
               kExpandedHeight);
    }
    return kNoError;
}

namespace {

// Sound data is taken in its plain form.
int VerifyElementStrings(BarcodeContext& c) {
    const std::u16string_view data = c.data.view();
    if (const Gs1Fault fault = DataBarMessageFault(c.variant, data, c.settings.addOn); fault.code != kNoError)
        return fault.code;
    const std::size_t bar = data.find(u'|');
    const bool component = DataBarVariantOf(c.variant).composite && bar != std::u16string_view::npos;
    const std::u16string_view linear = data.substr(0, bar), rest = component ? data.substr(bar + 1) : u"";
    const bool plainLinear = !CarriesElementStrings(c.variant) || !Gs1NeedsPlainForm(linear, kGs1Fnc1);
    if (plainLinear && !Gs1NeedsPlainForm(rest, kGs1Fnc1)) return kNoError;
    std::u16string plain, part;
    if (plainLinear)
        plain.assign(linear);
    else
        Gs1PlainForm(linear, kGs1Fnc1, plain);
    if (component) {
        Gs1PlainForm(rest, kGs1Fnc1, part);
        plain += u'|';
        plain += part;
    }
    c.data.Assign(std::u16string_view(plain));
    return kNoError;
}

}  // namespace

bool CarriesElementStrings(int letter) {
    const DataBarVariant variant = DataBarVariantOf(letter);
    const bool gs1128 = variant.kind == DataBarKind::kOtherComposite &&
                        (letter == kGs1128Composite || letter == 'C' || letter == kGs1128CompositeCcC || letter == 'D');
    return variant.kind == DataBarKind::kExpanded || gs1128;
}

namespace {

// The 13 digits before the check digit of the GTIN-14 that an EAN/UPC composite's linear data stands for
// (the number left-padded with zeros as its row is, the add-on's digits after it); false for another kind
// or data its row refuses.
bool EanCompositeDigits(int letter, std::u16string_view linear, int addOn, char16_t (&digits13)[13]) {
    std::size_t main = 0;
    switch (letter) {
        case kEan8Composite:
            main = 7;
            break;
        case kEan13Composite:
            main = 12;
            break;
        case kUpcAComposite:
        case kUpcEComposite:  // the UPC-A number it stands for
            main = 11;
            break;
        default:
            return false;
    }
    const std::size_t given = main + static_cast<std::size_t>(AddOnDigitCount(addOn));
    if (linear.size() > given || !std::all_of(linear.begin(), linear.end(), IsDigit)) return false;
    const std::size_t padding = given - linear.size();
    std::fill(std::begin(digits13), std::end(digits13), u'0');
    for (std::size_t i = padding; i < main; ++i) digits13[13 - main + i] = linear[i - padding];
    return true;
}

// The AI 01 element string of a GTIN kind's or an EAN/UPC composite's number, into gtin; false where the
// linear data is no such number.
bool LinearGtin(int letter, std::u16string_view linear, int addOn, char16_t (&gtin)[16]) {
    char16_t digits13[13];
    GtinNumber number;
    if (DataBarVariantOf(letter).kind == DataBarKind::kOtherComposite) {
        if (!EanCompositeDigits(letter, linear, addOn, digits13)) return false;
    } else if (GtinDigits(linear, number) == kNoError) {
        std::copy(number.digits, number.digits + 13, digits13);
    } else {
        return false;
    }
    gtin[0] = u'0';
    gtin[1] = u'1';
    std::copy(std::begin(digits13), std::end(digits13), gtin + 2);
    gtin[15] = static_cast<char16_t>(u'0' + Gs1Gtin14CheckDigit({digits13, 13}));
    return true;
}

}  // namespace

Gs1Fault DataBarMessageFault(int letter, std::u16string_view data, int addOn) {
    const std::size_t bar = data.find(u'|');
    const bool component = DataBarVariantOf(letter).composite && bar != std::u16string_view::npos;
    const std::u16string_view linear = data.substr(0, bar), rest = component ? data.substr(bar + 1) : u"";
    if (CarriesElementStrings(letter)) return VerifyGs1Message(linear, kGs1Fnc1, rest, bar + 1, component);
    // The GTIN kinds and the EAN/UPC composites carry AI 01, which the component's element strings must
    // agree with.
    char16_t gtin[16];
    if (!component || !LinearGtin(letter, linear, addOn, gtin))
        return VerifyGs1Message(u"", kGs1Fnc1, rest, bar + 1, component);
    return VerifyGs1Message({gtin, 16}, kGs1Fnc1, rest, bar + 1, true);
}

void EncodeGs1DataBar(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data, const char16_t* text) {
    c.error = kNoError;
    c.settings = s;
    c.symbology = s.symbology;
    c.variant = s.variant;
    c.orientation = s.orientation;
    c.plainText = false;
    c.textGap = 0;
    c.rightMark = s.rightMark;
    c.leftMark = s.leftMark;
    c.pattern.Assign(u"");
    if (data == nullptr) {
        c.error = kCannotEncode;
        return;
    }
    if (!IsOrientation(s.orientation)) {
        c.error = kBadOrientation;
        return;
    }
    if (!IsFontStyle(s.fontStyle)) {
        c.error = kBadFontStyle;
        return;
    }
    if (!IsTextPlacement(s.textPlacement)) {
        c.error = kBadTextPlacement;
        return;
    }
    c.data.Assign(data);
    c.text.Assign(text != nullptr ? text : u"");
    const DataBarVariant variant = DataBarVariantOf(s.variant);
    if (const int error = VerifyElementStrings(c); error != kNoError) {
        c.error = error;
        return;
    }
    DataBarLayout layout;
    constexpr std::size_t kUsualRows = 8;  // the stacked kinds' rows with their separators, grown once
    if (c.drawing) layout.rows.reserve(kUsualRows);
    int error = kDataBarCannotEncode;
    switch (variant.kind) {
        case DataBarKind::kOmni:
            error = DataBarOmni(c, false, variant.composite, layout);
            break;
        case DataBarKind::kTruncated:
            error = DataBarOmni(c, true, variant.composite, layout);
            break;
        case DataBarKind::kStacked:
            error = DataBarStacked(c, variant.composite, layout);
            break;
        case DataBarKind::kStackedOmni:
            error = DataBarStackedOmni(c, variant.composite, layout);
            break;
        case DataBarKind::kLimited:
            error = DataBarLimited(c, variant.composite, layout);
            break;
        case DataBarKind::kExpanded:
            error = DataBarExpanded(c, variant.composite, layout);
            break;
        case DataBarKind::kOtherComposite:
            error = EncodeOtherComposite(c, layout);
            break;
        case DataBarKind::kNone:
            break;  // an unknown letter makes no symbol
    }
    if (error == kNoError && variant.composite && variant.kind != DataBarKind::kOtherComposite)
        error = AddCompositeComponent(c, variant.kind, layout);
    if (error != kNoError) {
        c.error = error;
        return;
    }
    const long long module = std::max(1, s.moduleWidth);
    const long long width = layout.widthModules * module, height = layout.heightModules * module;
    if (width > kMaxReportedExtent || height > kMaxReportedExtent) {
        c.error = kCannotEncode;
        return;
    }
    c.module = static_cast<int>(module);
    c.barHeight = static_cast<int>(module);
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
    if (c.drawing)
        StoreLayout(c.scratch.dataBar.Get().patternText, c.pattern, layout);  // measuring needs the size only
}

DataBarLayout DataBarRowsOf(const BarcodeContext& c) {
    StoredRows stored(c.pattern.view());
    DataBarLayout layout;
    layout.widthModules = stored.widthModules;
    layout.heightModules = stored.heightModules;
    DataBarPlacedRow row;
    std::u16string_view widths;
    while (stored.Next(row, widths)) {
        row.row.widths.clear();
        for (char16_t w : widths) row.row.widths.push_back(static_cast<std::uint8_t>(w - 1));
        layout.rows.push_back(row);
    }
    return layout;
}

void PlaceDataBarSymbol(BarcodeContext& c, int x, int y, int anchor) {
    const int column = std::clamp(AnchorColumnOf(anchor), 0, +kLastAnchorColumn),
              row = std::clamp(AnchorRowOf(anchor), 0, +kLastAnchorRow);
    const long long along[] = {-static_cast<long long>(c.marginLeft), 0, c.width / 2, c.width,
                               static_cast<long long>(c.width) + c.marginRight};
    const long long across[] = {-static_cast<long long>(c.marginTop), 0, c.height / 2, c.height,
                                static_cast<long long>(c.height) + c.marginBottom};
    const long long dx = along[column], dy = across[row];
    auto raised = [](long long v) { return std::max<long long>(v, 0); };
    long long ox, oy;
    switch (c.orientation) {
        case kOrientation90:
            ox = raised(x - dy), oy = y + dx;
            break;
        case kOrientation180:
            ox = x + dx, oy = y + dy;
            break;
        case kOrientation270:
            ox = x + dy, oy = raised(y - dx);
            break;
        default:
            ox = raised(x - dx), oy = raised(y - dy);
            break;
    }
    c.originX = static_cast<int>(std::clamp<long long>(ox, INT_MIN / 2, INT_MAX / 2));
    c.originY = static_cast<int>(std::clamp<long long>(oy, INT_MIN / 2, INT_MAX / 2));
    c.penX = c.penY = 0;
}

void DrawDataBarRows(const BarcodeContext& c, gdi::HDC dc) {
    FillBatch batch(c, dc);  // every row's bars in one device-context call
    StoredRows stored(c.pattern.view());
    DataBarPlacedRow r;
    std::u16string_view widths;
    for (int top = 0; stored.Next(r, widths); top += r.height) {
        int along = r.offset;
        bool bar = r.row.firstIsBar;
        for (char16_t unit : widths) {
            const int w = unit - 1;
            if (bar) batch.Bar(along * c.module, top * c.module, w * c.module, r.height * c.module);
            along += w;
            bar = !bar;
        }
    }
}

void DrawGs1DataBar(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    MeasureHumanReadable(c, dc);
    if (c.error != kNoError) return;
    PlaceDataBarSymbol(c, x, y, anchor);
    {
        const SelectedBrush brush(dc, c.settings.colour);
        DrawDataBarRows(c, dc);
    }
    DrawSymbolText(c, dc);
}

}  // namespace barcodes
