#include "barcodes/text/HumanReadable.h"

#include <algorithm>
#include <climits>

#include "barcodes/SymbologyId.h"
#include "barcodes/SymbologyTable.h"
#include "barcodes/core/Placement.h"
#include "barcodes/postal/PostalSymbols.h"
#include "barcodes/upcean/UpcEanSymbol.h"
#include "barcodes/upcean/UpcEanText.h"

namespace barcodes {

namespace {

constexpr std::u16string_view kDigits = u"0123456789";

// The text rules of the context's symbology (an unlisted id never gets this far: its encoding failed).
SymbolText TextOf(const BarcodeContext& c) {
    const SymbologyRow* row = FindSymbology(c.symbology);
    return row != nullptr ? row->text : SymbolText::Plain;
}

bool MarkShown(TextMark mark, int asked) {
    return mark == TextMark::Shown || (mark == TextMark::IfAsked && asked != 0);
}

// Height and width only, where the overhangs are not needed.
gdi::SIZE Extent(gdi::HDC dc, std::u16string_view text) {
    gdi::SIZE size;
    if (text.empty() || !gdi::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size))
        size = gdi::SIZE{};
    return size;
}

int ClampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

void Raise(int& margin, long long value) {
    margin = std::max(margin, ClampToInt(value));
}

int FontHeightFor(const BarcodeContext& c, gdi::HDC dc, int xHeight) {
    const int size = c.settings.fontSize;
    if (size == 0) return xHeight;
    if (size > 0) return size;
    const bool turned = IsQuarterTurn(c.orientation);
    int resolution;
    if (c.settings.resolutionX != 0 && c.settings.resolutionY != 0)
        resolution = turned ? c.settings.resolutionX : c.settings.resolutionY;
    else
        resolution = gdi::GetDeviceCaps(dc, turned ? gdi::LOGPIXELSX : gdi::LOGPIXELSY);
    return gdi::MulDiv(size, resolution, 72);  // stays negative: a character height
}

// The settings' face without trailing blanks, or the face of the context's current font.
void TakeFaceName(BarcodeContext& c, gdi::HDC dc) {
    std::size_t n = 0;
    while (n < kFontFaceUnits - 1 && c.settings.fontFace[n] != u'\0') ++n;
    while (n > 0 && c.settings.fontFace[n - 1] == u' ') --n;
    std::fill(std::begin(c.fontFace), std::end(c.fontFace), u'\0');
    if (n > 0)
        std::copy_n(c.settings.fontFace, std::min<std::size_t>(n, gdi::LF_FACESIZE - 1), c.fontFace);
    else
        gdi::GetTextFaceW(dc, gdi::LF_FACESIZE, c.fontFace);
}

// Fits the digits of a UPC/EAN text to 8..10 times six modules by scaling the font height.
void FitDigits(BarcodeContext& c, gdi::HDC dc, int escapement) {
    const long long m = 6LL * c.module;
    const int extent = Extent(dc, kDigits).cx;
    if (extent <= 0 || (extent <= 10 * m && extent >= 8 * m)) return;
    gdi::HFONT refitted = MakeTextFont(c, ClampToInt(c.fontHeight * 10 * m / extent), escapement);
    if (refitted == nullptr) return;
    gdi::SelectObject(dc, refitted);
    c.font.reset(refitted);
}

// How far below the bars the plain line starts: a fifth of the gap, none for the Full ASCII symbologies,
// whose text tends to be long.
int PlainLineDrop(const BarcodeContext& c) {
    const int id = CanonicalSymbology(c.symbology);
    return id == kCode39FullAscii || id == kCode93FullAscii ? 0 : c.textGap / 5;
}

}  // namespace

gdi::UINT TextAlignFlags(int code) {
    const int row = (code - 6) / 5, column = (code - 6) % 5;
    if (code < 6 || code > 18 || column > 2) return gdi::TA_CENTER | gdi::TA_BASELINE;
    static constexpr gdi::UINT kRows[] = {gdi::TA_TOP, gdi::TA_BASELINE, gdi::TA_BOTTOM};
    static constexpr gdi::UINT kColumns[] = {gdi::TA_LEFT, gdi::TA_CENTER, gdi::TA_RIGHT};
    return kRows[row] | kColumns[column];
}

TextMetrics MeasureString(gdi::HDC dc, std::u16string_view text) {
    TextMetrics m;
    if (text.empty()) return m;
    gdi::SIZE size;
    if (gdi::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size)) {
        m.width = size.cx;
        m.height = size.cy;
    }
    gdi::ABC first, last;
    if (gdi::GetCharABCWidthsW(dc, text.front(), text.front(), &first) && first.abcA < 0) m.leftOverhang = -first.abcA;
    if (gdi::GetCharABCWidthsW(dc, text.back(), text.back(), &last) && last.abcC < 0) m.rightOverhang = -last.abcC;
    return m;
}

gdi::HFONT MakeTextFont(const BarcodeContext& c, int height, int escapement) {
    gdi::LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = 0;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = (c.settings.fontStyle & kFontBold) ? gdi::FW_BOLD : gdi::FW_NORMAL;
    lf.lfItalic = (c.settings.fontStyle & kFontItalic) ? 1 : 0;
    lf.lfCharSet = gdi::DEFAULT_CHARSET;
    std::copy(std::begin(c.fontFace), std::end(c.fontFace), lf.lfFaceName);
    return gdi::CreateFontIndirectW(&lf);
}

// Only the UPC/EAN symbologies themselves: the composite kinds with an EAN/UPC linear component draw
// their digits as one plain line under the stack, clear of the component, and without marks.
bool UsesUpcEanText(const BarcodeContext& c) {
    return IsUpcEanSymbology(c.symbology) && !c.plainText;
}

bool HasLeftMark(const BarcodeContext& c) {
    const SymbologyRow* row = FindSymbology(c.symbology);
    return !c.plainText && row != nullptr && MarkShown(row->leftMark, c.leftMark);
}

// A mark the caller asks for is shown whatever the text; the UPC-A and UPC-E marks go with their layout.
bool HasRightMark(const BarcodeContext& c) {
    const SymbologyRow* row = FindSymbology(c.symbology);
    if (row == nullptr || row->rightMark == TextMark::Never) return false;
    return row->rightMark == TextMark::IfAsked ? c.rightMark != 0 : !c.plainText;
}

bool MeasuresTextOnDc(const BarcodeContext& c) {
    const SymbolText text = TextOf(c);
    return c.settings.textPlacement != kTextNone && (text == SymbolText::Plain || text == SymbolText::UpcEan);
}

void MeasureHumanReadable(BarcodeContext& c, gdi::HDC dc) {
    const SymbolText text = TextOf(c);
    if (text == SymbolText::Postal) {
        MeasurePostal(c, dc);
        return;
    }
    if (text == SymbolText::None) return;
    c.font.reset();
    if (c.settings.textPlacement == kTextNone) {  // what is left of MeasuresTextOnDc here
        // Without text the font would serve nothing: no gap, no margins, nothing drawn.
        c.textGap = 0;
        c.plainText = false;
        c.marginLeft = c.marginTop = c.marginRight = c.marginBottom = 0;
        return;
    }
    TakeFaceName(c, dc);
    c.fontHeight = FontHeightFor(c, dc, Extent(dc, u"X").cy);
    const int escapement = c.orientation * 900;
    c.font.reset(MakeTextFont(c, c.fontHeight, escapement));
    gdi::HGDIOBJ previous = c.font.get() != nullptr ? gdi::SelectObject(dc, c.font.get()) : nullptr;

    c.plainText = false;
    if (UsesUpcEanText(c)) FitDigits(c, dc, escapement);
    // A text extent's height is the font's, whatever the characters: one digit measures the digits.
    c.textGap = c.settings.textPlacement == kTextNone ? 0 : std::min(Extent(dc, kDigits.substr(0, 1)).cy, c.height / 2);
    MeasureTextMargins(c, dc);
    // Marks, add-on digits, a coupon's GS1-128 text and the flags of a structured line stand where the
    // margins above do not look: the size holds whatever the text layout inks.
    RaiseMarginsToTextInk(c, dc);
    if (previous != nullptr) gdi::SelectObject(dc, previous);
}

void MeasureTextMargins(BarcodeContext& c, gdi::HDC dc) {
    c.marginLeft = c.marginTop = c.marginRight = c.marginBottom = 0;
    const int placement = c.settings.textPlacement;
    if (placement == kTextNone) return;
    // A: the first character; B: the whole text. Both overhangs of A and the left one of B come from
    // the first character's widths.
    const std::u16string_view text = c.text.view();
    TextMetrics a, b;
    if (!text.empty()) {
        const gdi::SIZE first = Extent(dc, text.substr(0, 1)), whole = Extent(dc, text);
        gdi::ABC firstAbc, lastAbc;
        if (!gdi::GetCharABCWidthsW(dc, text.front(), text.front(), &firstAbc)) firstAbc = gdi::ABC{};
        if (text.size() == 1)
            lastAbc = firstAbc;
        else if (!gdi::GetCharABCWidthsW(dc, text.back(), text.back(), &lastAbc))
            lastAbc = gdi::ABC{};
        const int leftOverhang = std::max(-firstAbc.abcA, 0);
        a = TextMetrics{first.cy, first.cx, leftOverhang, std::max(-firstAbc.abcC, 0)};
        b = TextMetrics{whole.cy, whole.cx, leftOverhang, std::max(-lastAbc.abcC, 0)};
    }
    const bool below = IsTextBelow(placement), above = IsTextAbove(placement);
    const TextColumn column = TextColumnOf(placement);
    const long long width = c.width;

    if (UsesUpcEanText(c)) {
        // The digits reach into the shortened bars by half the gap.
        if (below) Raise(c.marginBottom, a.height - c.textGap / 2);
        if (above) Raise(c.marginTop, a.height - c.textGap / 2);
    } else {
        if (above) Raise(c.marginTop, b.height);
        // The plain line starts below the bars by its drop, and the size must hold all of it.
        if (below) Raise(c.marginBottom, static_cast<long long>(b.height) + PlainLineDrop(c));
    }
    // Room for the ISBN line, on the side away from the digits.
    if (CanonicalSymbology(c.symbology) == kEan13Isbn) Raise(above ? c.marginBottom : c.marginTop, b.height);

    if (HasLeftMark(c)) {
        Raise(c.marginLeft, static_cast<long long>(a.width) + a.leftOverhang + c.module);
        Raise(below ? c.marginTop : c.marginBottom, static_cast<long long>(a.height) - c.height);
    } else if (column == kTextLeft) {
        Raise(c.marginLeft, b.leftOverhang);
    } else if (column == kTextCentre) {
        Raise(c.marginLeft, b.width / 2 + b.leftOverhang - width / 2);
    } else if (column == kTextRight) {
        Raise(c.marginLeft, b.width + b.leftOverhang - width);
    }

    if (HasRightMark(c)) {
        if (c.settings.addOn == kNoAddOn || c.rightMark != 0)
            Raise(c.marginRight, static_cast<long long>(a.width) + a.rightOverhang + c.module);
    } else if (column == kTextLeft) {
        Raise(c.marginRight, b.width + b.rightOverhang - width);
    } else if (column == kTextCentre) {
        Raise(c.marginRight, b.width / 2 + width / 2 + b.rightOverhang - width);
    } else if (column == kTextRight) {
        Raise(c.marginRight, b.rightOverhang);
    }
}

void DrawTextAt(gdi::HDC dc, gdi::POINT point, int alignmentCode, std::u16string_view text) {
    const gdi::UINT oldAlign = gdi::GetTextAlign(dc);
    const int oldMode = gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::SetTextAlign(dc, TextAlignFlags(alignmentCode) | (oldAlign & gdi::TA_UPDATECP));
    gdi::TextOutW(dc, point.x, point.y, text.data(), static_cast<int>(text.size()));
    gdi::SetTextAlign(dc, oldAlign);
    if (oldMode != 0) gdi::SetBkMode(dc, oldMode);
}

namespace {

// The box that text drawn at the symbol point (dx, dy) with the alignment code inks, in the font
// selected; a quarter turn clockwise of the text against the symbol's own turns the box with it.
void GatherTextBox(const BarcodeContext& c, gdi::HDC dc, int dx, int dy, int alignmentCode, std::u16string_view text,
                   bool quarterTurn) {
    if (text.empty()) return;
    const gdi::SIZE size = Extent(dc, text);
    gdi::ABC first{}, last{};
    if (!gdi::GetCharABCWidthsW(dc, text.front(), text.front(), &first)) first = gdi::ABC{};
    if (!gdi::GetCharABCWidthsW(dc, text.back(), text.back(), &last)) last = gdi::ABC{};
    const gdi::UINT flags = TextAlignFlags(alignmentCode);
    // Along the text's own baseline and across it, from the reference point.
    const long long w = size.cx, h = size.cy;
    // A centred text may fall half a dot either way.
    const gdi::UINT horizontal = flags & gdi::TA_HORIZONTAL_MASK, vertical = flags & gdi::TA_VERTICAL_MASK;
    const bool centred = horizontal == gdi::TA_CENTER;
    long long start = centred ? -(w + 1) / 2 : horizontal == gdi::TA_RIGHT ? -w : 0;
    long long end = start + w + (centred ? 1 : 0);
    start -= std::max(-first.abcA, 0);
    end += std::max(-last.abcC, 0);
    // On the baseline the split between ascent and descent is not known here: room for either.
    const long long over = vertical == gdi::TA_TOP ? 0 : -h;
    const long long under = vertical == gdi::TA_BOTTOM ? 0 : h;
    BarcodeContext::TextBox box = quarterTurn ? BarcodeContext::TextBox{dx - under, dy + start, dx - over, dy + end}
                                              : BarcodeContext::TextBox{dx + start, dy + over, dx + end, dy + under};
    BarcodeContext::TextBox& all = *c.textBox;
    all = {std::min(all.left, box.left), std::min(all.top, box.top), std::max(all.right, box.right),
           std::max(all.bottom, box.bottom)};
}

// The font selected carries the turn: drawing is the same either way, the gathered box is not.
void DrawOrGather(const BarcodeContext& c, gdi::HDC dc, int dx, int dy, int alignmentCode, std::u16string_view text,
                  bool quarterTurn) {
    if (c.textBox != nullptr)
        GatherTextBox(c, dc, dx, dy, alignmentCode, text, quarterTurn);
    else
        DrawTextAt(dc, MapPoint(c.orientation, c.originX, c.originY, dx, dy), alignmentCode, text);
}

}  // namespace

void DrawHumanReadable(const BarcodeContext& c, gdi::HDC dc, int dx, int dy, int alignmentCode,
                       std::u16string_view text) {
    DrawOrGather(c, dc, dx, dy, alignmentCode, text, false);
}

void DrawTurnedHumanReadable(const BarcodeContext& c, gdi::HDC dc, int dx, int dy, int alignmentCode,
                             std::u16string_view text) {
    DrawOrGather(c, dc, dx, dy, alignmentCode, text, true);
}

void RaiseMarginsToTextInk(BarcodeContext& c, gdi::HDC dc) {
    const bool layout = UsesUpcEanText(c) || CanonicalSymbology(c.symbology) == kCode128Structured;
    if (!layout || !HasTextLine(c.settings.textPlacement)) return;
    BarcodeContext::TextBox box{0, 0, c.width, c.height};
    c.textBox = &box;
    if (UsesUpcEanText(c))
        DrawUpcEanText(c, dc);
    else
        DrawPlainTextLine(c, dc);
    c.textBox = nullptr;
    Raise(c.marginLeft, -box.left);
    Raise(c.marginTop, -box.top);
    Raise(c.marginRight, box.right - c.width);
    Raise(c.marginBottom, box.bottom - c.height);
}

void DrawSymbolText(BarcodeContext& c, gdi::HDC dc) {
    if (c.settings.textPlacement == kTextNone) return;
    gdi::HGDIOBJ previous = c.font.get() != nullptr ? gdi::SelectObject(dc, c.font.get()) : nullptr;
    if (UsesUpcEanText(c))
        DrawUpcEanText(c, dc);
    else
        DrawPlainTextLine(c, dc);
    if (previous != nullptr) gdi::SelectObject(dc, previous);
}

void DrawPlainTextLine(BarcodeContext& c, gdi::HDC dc) {
    const int placement = c.settings.textPlacement;
    const TextColumn column = TextColumnOf(placement);
    if (column == kNoTextColumn) return;
    const int dx = column == kTextLeft ? 0 : column == kTextCentre ? c.width / 2 : c.width;
    const bool below = IsTextBelow(placement);
    const int dy = below ? c.height + PlainLineDrop(c) : 0;
    const int code = (below ? kAlignTopLeft : kAlignBottomLeft) + column;
    if (CanonicalSymbology(c.symbology) == kCode128Structured)
        DrawStructuredTextLine(c, dc, dx, dy, code);
    else
        DrawHumanReadable(c, dc, dx, dy, code, c.text.view());
}

}  // namespace barcodes
