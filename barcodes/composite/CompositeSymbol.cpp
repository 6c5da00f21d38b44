#include "barcodes/composite/CompositeSymbol.h"

#include <algorithm>
#include <string>
#include <vector>

#include "barcodes/BarcodeError.h"
#include "barcodes/databar/DataBarSeparators.h"
#include "barcodes/databar/Gs1GeneralPurpose.h"
#include "barcodes/linear/LinearEncoders.h"

namespace barcodes {

namespace {

constexpr std::size_t kGs1128LinearLimit = 48;
constexpr int kAbRowHeight = 2, kCcCRowHeight = 3, kSeparatorHeight = 1;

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

std::vector<bool> ModulesOf(const BarcodeContext& c) {
  std::vector<bool> m(static_cast<std::size_t>(c.modules.Count()));
  for (int i = 0; i < c.modules.Count(); ++i) m[static_cast<std::size_t>(i)] = c.modules.Module(i);
  return m;
}

void Place(DataBarLayout& layout, DataBarRow row, int offset, int height) {
  layout.widthModules = std::max(layout.widthModules, offset + row.Modules());
  layout.heightModules += height;
  layout.rows.push_back(DataBarPlacedRow{std::move(row), offset, height});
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

// The component, the separator (the GS1-128 row's complement) and the GS1-128 row, placed, the component shifted right by `shift` modules when its offset is
// negative, the linear rows by the same amount otherwise left.
int StackGs1128(BarcodeContext& c, const CompositeRows& component, int componentOffset, const DataBarRow& linear,
                int width, DataBarLayout& layout) {
  const int shift = std::max(0, -componentOffset);
  DrawCompositeRows(component, componentOffset + shift, layout);
  std::vector<bool> m;
  bool bar = linear.firstIsBar;
  for (std::uint8_t w : linear.widths) {
    m.insert(m.end(), w, bar);
    bar = !bar;
  }
  m.flip();
  Place(layout, RowOfModules(m), shift, kSeparatorHeight);
  Place(layout, linear, shift, LinearHeightModules(c));
  layout.widthModules = std::max(layout.widthModules, width + shift);
  return kNoError;
}

// The GS1-128 row, or the error that refuses the linear data.
int Gs1128Row(BarcodeContext& c, bool ccC, DataBarRow& row, int& characters) {
  const std::u16string_view linear = LinearData(c);
  if (linear.size() > kGs1128LinearLimit) return kCompositeLinearTooLong;
  SetGs1128Text(c, linear);
  return CompositeGs1128Encode(linear, ccC, row, characters) ? kNoError : kCompositeCannotEncode;
}

}  // namespace

bool CompositeGs1128Encode(std::u16string_view linear, bool ccC, DataBarRow& row, int& characters) {
  if (!linear.empty() && linear.front() == kGs1Fnc1) linear.remove_prefix(1);
  std::u16string text(linear);
  std::replace(text.begin(), text.end(), kGs1Fnc1, kFnc1);
  BarcodeContext scratch;
  if (!EncodeCode128(scratch, text, Code128Mode::Gs1, 0, Code128Set::Automatic,
                     ccC ? Code128Linkage::CcC : Code128Linkage::CcAB))
    return false;
  // Every symbol character is 11 modules; the stop character has 2 more.
  characters = (scratch.modules.Count() - 2) / 11;
  row = RowOfModules(ModulesOf(scratch));
  return true;
}

void DrawCompositeRows(const CompositeRows& component, int offset, DataBarLayout& layout) {
  const int height = component.ccC ? kCcCRowHeight : kAbRowHeight;
  for (const auto& widths : component.rows) {
    DataBarRow row;
    row.widths = widths;
    row.firstIsBar = true;
    Place(layout, std::move(row), offset, height);
  }
}

int CompositeGs1128(BarcodeContext& c, DataBarLayout& layout) {
  DataBarRow linear;
  int characters = 0;
  if (const int error = Gs1128Row(c, false, linear, characters); error != kNoError) return error;
  CompositeRows component;
  if (CcEncode4Col(CompositeText(c), component) == 0) return kCompositeCannotEncode;
  // The component ends over the last space of the symbol character (c - 9) div 2 from the right.
  const int offset = 11 * (characters - (characters - 9) / 2) - 91;
  const int width = std::max(linear.Modules(), component.rowWidth + 11 * characters - 79);
  return StackGs1128(c, component, offset, linear, width, layout);
}

int CompositeGs1128CcC(BarcodeContext& c, DataBarLayout& layout) {
  DataBarRow linear;
  int characters = 0;
  if (const int error = Gs1128Row(c, true, linear, characters); error != kNoError) return error;
  const int across = (11 * characters + 16) / 17;
  if (across < 5) return kCompositeGs1128TooShort;
  const int columns = across - 4;
  CompositeRows component;
  if (CcEncodeCcC(CompositeText(c), columns, component) == 0) return kCompositeCannotEncode;
  const int width = std::max(linear.Modules(), component.rowWidth + 11 * characters - 17 * columns - 51);
  return StackGs1128(c, component, 1, linear, width, layout);
}

int EncodeCompositeKind(BarcodeContext& c, DataBarLayout& layout) {
  const std::size_t length = CompositeText(c).size();
  if (length >= kCompositeTextLimit) return kCompositeCannotEncode;
  switch (c.variant) {
    case '!': case 'C': {
      if (length < kCompositeCcCFrom) {
        DataBarLayout ab;
        const int error = CompositeGs1128(c, ab);
        if (error == kNoError || error == kCompositeLinearTooLong) {
          layout = std::move(ab);
          return error;
        }
      }
      return CompositeGs1128CcC(c, layout);
    }
    case '"': case 'D': return CompositeGs1128CcC(c, layout);
    default: return kCompositeCannotEncode;
  }
}

}  // namespace barcodes
