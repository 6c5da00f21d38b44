#include "barcodes/upcean/UpcEanText.h"

#include <algorithm>
#include <cstdlib>

#include "barcodes/SymbologyId.h"
#include "barcodes/text/HumanReadable.h"

namespace barcodes {

namespace {

bool IsCoupon(int id) {
    return id == kUpcACoupon || id == kEan13Coupon;
}

int AddOnDigits(const BarcodeContext& c) {
    return AddOnDigitCount(c.settings.addOn);
}

// Bars of the main symbol, counted from 1, that stand at full height between the digits: the guards
// (and UPC-A's outer digits, which are shown beside the symbol).
struct Guards {
    int mainBars;
    int full[3][2];
};

Guards GuardsOf(UpcEanFamily family) {
    switch (family) {
        case UpcEanFamily::UpcA:
            return {30, {{1, 4}, {15, 16}, {27, 30}}};
        case UpcEanFamily::UpcE:
            return {17, {{1, 2}, {15, 17}, {0, -1}}};
        case UpcEanFamily::Ean13:
            return {30, {{1, 2}, {15, 16}, {29, 30}}};
        case UpcEanFamily::Ean8:
            return {22, {{1, 2}, {11, 12}, {21, 22}}};
        case UpcEanFamily::Ean8Marks:
            return {22, {{1, 2}, {21, 22}, {0, -1}}};
        default:
            return {0, {}};
    }
}

enum Row { kDigitsRow, kAddOnRow };

// Puts text pieces at module positions (in half modules) from the symbol's left edge, on the digits row
// or the add-on row.
class Pieces {
public:
    Pieces(BarcodeContext& c, gdi::HDC dc) : c_(c), dc_(dc), below_(IsTextBelow(c.settings.textPlacement)) {}

    // Units i..j of s, counted from 1; what lies beyond s is left out.
    static std::u16string_view Cut(std::u16string_view s, std::size_t i, std::size_t j) {
        if (i > s.size()) return {};
        return s.substr(i - 1, j - i + 1);
    }
    std::u16string_view T(std::size_t i, std::size_t j) const { return Cut(c_.text.view(), i, j); }
    std::u16string_view T(std::size_t i) const { return T(i, c_.text.Length()); }

    void At(int halfModules, TextColumn column, Row row, std::u16string_view s) const {
        AtX(c_.module * halfModules / 2, column, row, s);
    }
    void AtX(int x, TextColumn column, Row row, std::u16string_view s) const {
        if (s.empty()) return;
        const int gap = c_.textGap, height = c_.barHeight;
        // Below the bars the digits hang from the shortened bars and the add-on digits stand on them;
        // above, the other way round.
        const bool topAligned = (row == kDigitsRow) == below_;
        const int y = row == kDigitsRow ? (below_ ? height - gap / 2 : gap / 2) : (below_ ? gap : height - 4 * gap / 5);
        AtXY(x, y, column, topAligned, s);
    }
    void AtXY(int x, int y, TextColumn column, bool topAligned, std::u16string_view s) const {
        DrawHumanReadable(c_, dc_, x, y, (topAligned ? kAlignTopLeft : kAlignBottomLeft) + column, s);
    }

    bool below() const { return below_; }

private:
    BarcodeContext& c_;
    gdi::HDC dc_;
    bool below_;
};

std::u16string WithCheck(std::u16string_view digits, char16_t check) {
    std::u16string s(digits);
    if (check != 0) s += check;
    return s;
}

// Where the add-on digits and their ">" mark stand, in half modules, for add-ons of 2 and 5 digits.
struct AddOnPlaces {
    int digits2, mark2, digits5, mark5;
};
constexpr AddOnPlaces kAfter95Modules{228, 258, 255, 310};  // UPC-A and EAN-13
constexpr AddOnPlaces kAfterUpcE{140, 170, 167, 222};
constexpr AddOnPlaces kAfterEan8{172, 200, 199, 255};

// The add-on digits from text unit `first` on, and the ">" after them, on the add-on row.
void PutAddOn(const BarcodeContext& c, const Pieces& p, std::size_t first, const AddOnPlaces& at) {
    const int a = AddOnDigits(c);
    if (a == kNoAddOn) return;
    p.At(a == kAddOn2 ? at.digits2 : at.digits5, kTextCentre, kAddOnRow, p.T(first, first + a - 1));
    if (c.rightMark != 0) p.At(a == kAddOn2 ? at.mark2 : at.mark5, kTextCentre, kAddOnRow, p.T(first + a, first + a));
}

// The text of a coupon's GS1-128 part, centred between module 105 and the end of the symbol.
void PutCouponPart(const BarcodeContext& c, const Pieces& p, std::size_t first) {
    p.AtX((105 * c.module + c.width) / 2, kTextCentre, kDigitsRow, p.T(first));
}

void DrawUpcA(const BarcodeContext& c, const Pieces& p) {
    p.At(-2, kTextRight, kDigitsRow, p.T(1, 1));
    p.At(55, kTextCentre, kDigitsRow, p.T(2, 6));
    p.At(135, kTextCentre, kDigitsRow, p.T(7, 11));
    p.At(192, kTextLeft, kDigitsRow, WithCheck({}, c.checkCharacter));
    if (IsCoupon(CanonicalSymbology(c.symbology)))
        PutCouponPart(c, p, 12);
    else
        PutAddOn(c, p, 12, kAfter95Modules);
}

void DrawUpcE(const BarcodeContext& c, const Pieces& p) {
    // UPC-E made from UPC-A data carries its number system in the text; the others in the symbology.
    const int id = CanonicalSymbology(c.symbology);
    const std::size_t o = id == kUpcEFromUpcA ? 1 : 0;
    p.At(-2, kTextRight, kDigitsRow, o == 1 ? p.T(1, 1) : id == kUpcE1 ? u"1" : u"0");
    p.At(48, kTextCentre, kDigitsRow, p.T(1 + o, 6 + o));
    p.At(104, kTextLeft, kDigitsRow, WithCheck({}, c.checkCharacter));
    PutAddOn(c, p, 7 + o, kAfterUpcE);
}

void DrawIsbnLine(BarcodeContext& c, gdi::HDC dc, const Pieces& p);

void DrawEan13(BarcodeContext& c, gdi::HDC dc, const Pieces& p) {
    const int id = CanonicalSymbology(c.symbology);
    // The book symbol shows the digits it carries, whatever the caller's text.
    const std::u16string_view s = id == kEan13Isbn ? c.data.view() : c.text.view();
    p.At(-2, kTextRight, kDigitsRow, Pieces::Cut(s, 1, 1));
    p.At(48, kTextCentre, kDigitsRow, Pieces::Cut(s, 2, 7));
    p.At(142, kTextCentre, kDigitsRow, WithCheck(Pieces::Cut(s, 8, 12), c.checkCharacter));
    if (id == kEan13Isbn) {
        DrawIsbnLine(c, dc, p);
        // Below the bars the price digits stand above the add-on, whose bars keep their full height; above
        // the bars that place is the bars' own, so they take the add-on row like any add-on.
        const std::u16string_view mark = c.rightMark != 0 ? p.T(18, 18) : std::u16string_view();
        if (p.below()) {
            p.AtXY(c.module * kAfter95Modules.digits5 / 2, 0, kTextCentre, false, Pieces::Cut(s, 13, 17));
            p.AtXY(c.module * kAfter95Modules.mark5 / 2, 0, kTextCentre, false, mark);
        } else {
            p.At(kAfter95Modules.digits5, kTextCentre, kAddOnRow, Pieces::Cut(s, 13, 17));
            p.At(kAfter95Modules.mark5, kTextCentre, kAddOnRow, mark);
        }
        return;
    }
    if (IsCoupon(id)) {
        PutCouponPart(c, p, 13);
        return;
    }
    if (c.rightMark != 0 && AddOnDigits(c) == kNoAddOn) p.At(192, kTextLeft, kDigitsRow, p.T(13, 13));
    PutAddOn(c, p, 13, kAfter95Modules);
}

void DrawEan8(const BarcodeContext& c, const Pieces& p) {
    if (c.leftMark != 0) p.At(-2, kTextRight, kDigitsRow, p.T(1, 1));
    p.At(34, kTextCentre, kDigitsRow, p.T(2, 5));
    p.At(100, kTextCentre, kDigitsRow, WithCheck(p.T(6, 8), c.checkCharacter));
    if (c.rightMark != 0 && AddOnDigits(c) == kNoAddOn) p.At(142, kTextCentre, kDigitsRow, p.T(9, 9));
    PutAddOn(c, p, 9, kAfterEan8);
}

void DrawEan8Marks(const BarcodeContext& c, const Pieces& p) {
    p.At(-2, kTextRight, kDigitsRow, p.T(1, 1));
    p.At(44, kTextCentre, kDigitsRow, p.T(2, 5));
    p.At(96, kTextCentre, kDigitsRow, WithCheck(p.T(6, 7), c.checkCharacter));
    p.At(142, kTextCentre, kDigitsRow, p.T(8, 8));
}

// Font fitting steps of 5 % go no further than this: about a factor of 20 either way.
constexpr int kMaxFitSteps = 64;

int TextWidth(gdi::HDC dc, std::u16string_view s, int* height = nullptr) {
    gdi::SIZE size{};
    gdi::GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &size);
    if (height != nullptr) *height = size.cy;
    return size.cx;
}

// The line above a book symbol (below it when the digits are above), in a font of its own fitted to
// 92 modules and kept within the room the margins reserve for it.
void DrawIsbnLine(BarcodeContext& c, gdi::HDC dc, const Pieces& p) {
    const std::u16string line = FormatIsbnText(WithCheck(c.data.view().substr(0, 12), c.checkCharacter));
    const int escapement = c.orientation * 900;
    double height = c.fontHeight;
    gdi::HFONT font = MakeTextFont(c, static_cast<int>(height), escapement);
    if (font == nullptr) return;
    const gdi::HGDIOBJ previous = gdi::SelectObject(dc, font);
    auto remake = [&](double scale) {
        height *= scale;
        gdi::HFONT next = MakeTextFont(c, static_cast<int>(height), escapement);
        if (next == nullptr) return false;
        gdi::SelectObject(dc, next);
        gdi::DeleteObject(font);
        font = next;
        return true;
    };
    const long long target = 92LL * c.module;
    int lineHeight = 0;
    long long width = TextWidth(dc, line, &lineHeight);
    if (width >= 22) {
        if (width < target)
            for (int i = 0; i < kMaxFitSteps && width < target && remake(1.05); ++i)
                width = TextWidth(dc, line, &lineHeight);
        else
            for (int i = 0; i < kMaxFitSteps && width > target && remake(0.95); ++i)
                width = TextWidth(dc, line, &lineHeight);
    }
    const int room = p.below() ? c.marginTop : c.marginBottom;
    for (int i = 0; i < kMaxFitSteps && lineHeight > room && std::abs(height) >= 2 && remake(0.95); ++i)
        TextWidth(dc, line, &lineHeight);
    p.AtXY(0, p.below() ? -c.marginTop : c.height, kTextLeft, true, line);
    if (previous != nullptr) gdi::SelectObject(dc, previous);
    gdi::DeleteObject(font);
}

}  // namespace

UpcEanFamily UpcEanFamilyOf(const BarcodeContext& c) {
    switch (CanonicalSymbology(c.symbology)) {
        case kUpcA:
        case kUpcAGtin:
        case kUpcACoupon:
            return UpcEanFamily::UpcA;
        case kUpcEFromUpcA:
        case kUpcE0:
        case kUpcE1:
            return UpcEanFamily::UpcE;
        case kEan13:
        case kEan13Gtin:
        case kEan13Coupon:
        case kEan13Isbn:
            return UpcEanFamily::Ean13;
        case kEan8:
        case kEan8Gtin:
            return UpcEanFamily::Ean8;
        case kEan8Marks:
            return UpcEanFamily::Ean8Marks;
        case kGs1DataBar:
            switch (c.variant) {
                case kEan8Composite:
                    return UpcEanFamily::Ean8;
                case kEan13Composite:
                    return UpcEanFamily::Ean13;
                case kUpcAComposite:
                    return UpcEanFamily::UpcA;
                case kUpcEComposite:
                    return UpcEanFamily::UpcE;
                default:
                    return UpcEanFamily::None;
            }
        default:
            return UpcEanFamily::None;
    }
}

int TextLayoutClass(const BarcodeContext& c, int bar) {
    if (c.plainText) return 0;
    const Guards g = GuardsOf(UpcEanFamilyOf(c));
    if (g.mainBars == 0) return 0;
    if (bar > g.mainBars) return IsCoupon(CanonicalSymbology(c.symbology)) ? 1 : 2;
    for (const auto& range : g.full)
        if (bar >= range[0] && bar <= range[1]) return 0;
    return 1;
}

UpcEanBars::UpcEanBars(const BarcodeContext& c)
    : context_(c),
      shortened_(c.textGap > 0 && HasTextLine(c.settings.textPlacement) && UpcEanFamilyOf(c) != UpcEanFamily::None &&
                 !c.plainText),
      below_(IsTextBelow(c.settings.textPlacement)),
      addOnFullHeight_(below_ && CanonicalSymbology(c.symbology) == kEan13Isbn) {}

BarSpan UpcEanBars::ShortenedSpan(int bar) const {
    const int height = context_.barHeight;
    const int gap = context_.textGap;
    switch (TextLayoutClass(context_, bar)) {
        case 1:
            return below_ ? BarSpan{0, height - gap / 2} : BarSpan{gap / 2, height - gap / 2};
        case 2:
            if (addOnFullHeight_) return {0, height};
            return below_ ? BarSpan{gap, height - gap} : BarSpan{0, height - gap};
        default:
            return {0, height};
    }
}

void DrawUpcEanText(BarcodeContext& c, gdi::HDC dc) {
    const Pieces p(c, dc);
    switch (UpcEanFamilyOf(c)) {
        case UpcEanFamily::UpcA:
            DrawUpcA(c, p);
            break;
        case UpcEanFamily::UpcE:
            DrawUpcE(c, p);
            break;
        case UpcEanFamily::Ean13:
            DrawEan13(c, dc, p);
            break;
        case UpcEanFamily::Ean8:
            DrawEan8(c, p);
            break;
        case UpcEanFamily::Ean8Marks:
            DrawEan8Marks(c, p);
            break;
        case UpcEanFamily::None:
            break;
    }
}

std::u16string FormatIsbnText(std::u16string_view digits) {
    return u"ISBN " + std::u16string(digits);
}

}  // namespace barcodes
