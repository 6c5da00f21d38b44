/*
 * Checks how MeasureHumanReadable chooses the font and reserves room for the human-readable line,
 * and how drawing places that line. Each case builds a fresh TextFixture, sets glyph metrics on
 * its fonts, and makes a symbol context with t.Symbol. It then measures before reading c.font, the
 * margins and the gap, or draws and reads back the text calls the device recorded. Several cases
 * also check that the caller's font, alignment and background mode come back unchanged.
 */
#include <gtest/gtest.h>

#include "barcodes/tests/TextFixture.h"

using namespace barcodes;
using barcodes::testing::TextFixture;
using gdi::RecordedCall;

namespace {

// The whole array is zeroed first, so a shorter face leaves no tail of an earlier, longer one. The
// face must fit in fontFace with at least one zero left after it to end the string.
void SetFace(BarcodeSettings& s, std::u16string_view face) {
    std::fill(std::begin(s.fontFace), std::end(s.fontFace), u'\0');
    std::copy(face.begin(), face.end(), s.fontFace);
}

}  // namespace

TEST(HumanReadableFont, HeightComesFromPointsCellsOrTheCurrentFont) {
    struct Case {
        int fontSize, orientation, resolutionX, resolutionY;
        int expectedHeight;
        const char* why;
    };
    // The device is 150 x 200 dots per inch; the current font's cell is 37.
    const Case cases[] = {
        {-10, 0, 300, 300, -42, "points at the settings' vertical resolution, rounded"},
        {-10, 1, 600, 300, -83, "turned symbols use the horizontal resolution"},
        {-10, 0, 0, 300, -28, "a missing resolution falls back to the device's LOGPIXELSY"},
        {-10, 3, 300, 0, -21, "and turned, to its LOGPIXELSX"},
        {30, 0, 300, 300, 30, "a positive size is the cell height"},
        {0, 2, 300, 300, 37, "0 is the height of X in the current font"},
    };
    // Each case traced with a 150 x 200 device: -10 points at 300 dpi is 10 x 300 / 72 = 41.7, so
    // -42. Case 3 falls back even though resolutionY is set, so a zero in either setting sends
    // both to the device: 10 x 200 / 72 = 27.8 gives -28, and turned, 10 x 150 / 72 = 20.8 gives
    // -21.
    for (const Case& k : cases) {
        TextFixture t(150, 200);
        gdi::LOGFONTW current = t.dc.state().font->logFont();
        current.lfHeight = 37;
        gdi::HFONT font = gdi::CreateFontIndirectW(&current);
        gdi::HGDIOBJ old = gdi::SelectObject(&t.dc, font);
        BarcodeContext& c = t.Symbol(kCode39, 200, 100, u"ABC", 2, k.fontSize, k.orientation);
        c.settings.resolutionX = k.resolutionX;
        c.settings.resolutionY = k.resolutionY;
        MeasureHumanReadable(c, &t.dc);
        ASSERT_NE(c.font.get(), nullptr);
        EXPECT_EQ(c.font.get()->logFont().lfHeight, k.expectedHeight) << k.why;
        EXPECT_EQ(c.font.get()->logFont().lfEscapement, k.orientation * 900) << k.why;
        EXPECT_EQ(t.dc.state().font, font) << "the caller's font is selected again";
        // The context's font is released before the caller's font is deleted and the old one put
        // back.
        c.font.reset();
        gdi::SelectObject(&t.dc, old);
        gdi::DeleteObject(font);
    }
}

TEST(HumanReadableFont, FaceStyleAndFallbackToTheCurrentFace) {
    TextFixture t;
    BarcodeContext& c = t.Symbol(kCode39, 200, 100, u"ABC", 2);
    SetFace(c.settings, u"DejaVu Serif   ");
    c.settings.fontStyle = 3;
    MeasureHumanReadable(c, &t.dc);
    const gdi::LOGFONTW& lf = c.font.get()->logFont();
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"DejaVu Serif") << "trailing blanks go";
    EXPECT_EQ(lf.lfWeight, gdi::FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);

    // Measuring again on the same context replaces its font. A face of blanks only counts as no
    // face.
    SetFace(c.settings, u"   ");
    c.settings.fontStyle = 0;
    MeasureHumanReadable(c, &t.dc);
    EXPECT_EQ(std::u16string(c.font.get()->logFont().lfFaceName), u"DejaVu Sans") << "the context's face";
    EXPECT_EQ(c.font.get()->logFont().lfWeight, gdi::FW_NORMAL);
}

// The text is 55 + 55 = 110 wide over 100 wide bars, so 10 is split 5 and 5, and N's overhang of 2
// adds to the right: 7.
TEST(HumanReadableMargins, CentredTextWiderThanTheSymbolSplitsTheExcess) {
    TextFixture t;
    t.dc.fonts().setGlyph(u'M', {55, 0, 0});
    t.dc.fonts().setGlyph(u'N', {55, 0, -2});  // overhangs 2 to the right
    BarcodeContext& c = t.Symbol(kCode39, 100, 60, u"MN", 2);
    MeasureHumanReadable(c, &t.dc);
    EXPECT_EQ(c.marginLeft, 5);
    EXPECT_EQ(c.marginRight, 7);
}

TEST(HumanReadableMargins, EachPlacementReservesWhatItsTextReaches) {
    struct Case {
        int placement;
        int left, top, right, bottom;
    };
    // Symbol 100 x 60; text 110 wide, 40 high, overhanging 3 left and 2 right; the gap is 30 (half the
    // symbol), and the line below starts a fifth of it under the bars.
    const Case cases[] = {
        {1, 3, 0, 12, 46}, {2, 8, 0, 7, 46}, {3, 13, 0, 2, 46}, {4, 3, 40, 12, 0}, {5, 8, 40, 7, 0}, {6, 13, 40, 2, 0},
    };
    // Traced for placement 2: (110 - 100) / 2 + 3 = 8 on the left and 5 + 2 = 7 on the right.
    // Placements 1 and 3 put the whole 10 on the right (12) or the left (13). Below the bars, 40 +
    // 30 / 5 = 46. Above them (4 to 6), only the text height of 40 is reserved.
    for (const Case& k : cases) {
        TextFixture t;
        t.dc.fonts().setGlyph(u'M', {55, -3, 0});
        t.dc.fonts().setGlyph(u'N', {55, 0, -2});
        BarcodeContext& c = t.Symbol(kCode39, 100, 60, u"MN", k.placement);
        MeasureHumanReadable(c, &t.dc);
        EXPECT_EQ(c.textGap, 30);
        EXPECT_EQ(c.marginLeft, k.left) << k.placement;
        EXPECT_EQ(c.marginTop, k.top) << k.placement;
        EXPECT_EQ(c.marginRight, k.right) << k.placement;
        EXPECT_EQ(c.marginBottom, k.bottom) << k.placement;
    }
}

// Placement 0 means no text, so a text far wider than the 10-wide bars still reserves nothing, and
// drawing emits no text call.
TEST(HumanReadableMargins, NoTextNoMarginsAndNoGap) {
    TextFixture t;
    BarcodeContext& c = t.Symbol(kCode39, 10, 60, u"A VERY LONG TEXT", 0);
    MeasureHumanReadable(c, &t.dc);
    EXPECT_EQ(c.textGap, 0);
    EXPECT_EQ(c.marginLeft + c.marginTop + c.marginRight + c.marginBottom, 0);
    t.Draw(100, 100, 0);
    EXPECT_TRUE(t.Texts().empty());
}

// The sixth Symbol argument of 40 is the font size. With 200 high bars the gap is 40; at 50 it is
// capped at half of 50, which is 25.
TEST(HumanReadableMargins, TheGapIsTheDigitHeightAtMostHalfTheBars) {
    TextFixture t;
    BarcodeContext& c = t.Symbol(kCode39, 100, 200, u"AB", 2, 40);
    MeasureHumanReadable(c, &t.dc);
    EXPECT_EQ(c.textGap, 40);
    c.height = 50;
    MeasureHumanReadable(c, &t.dc);
    EXPECT_EQ(c.textGap, 25);
}

TEST(HumanReadableText, UpcEanDigitsAreFittedToEightToTenTimesSixModules) {
    struct Case {
        int digitAdvance;
        int expectedHeight;
    };
    // Module 1: six modules are 6 dots, so ten digits must measure 48..60.
    const Case cases[] = {{7, 100 * 60 / 70}, {5, 100}, {6, 100}, {4, 100 * 60 / 40}};
    // Ten digits must measure between 8 and 10 times six modules. An advance of 7 gives 70 > 60,
    // so the height is scaled to 100 x 60 / 70 = 85. An advance of 4 gives 40 < 48 and is scaled
    // to 60 as well, 100 x 60 / 40 = 150. fontHeight keeps the requested 100 either way.
    for (const Case& k : cases) {
        TextFixture t;
        for (char16_t d = u'0'; d <= u'9'; ++d) t.dc.fonts().setGlyph(d, {k.digitAdvance, 0, 0});
        BarcodeContext& c = t.Symbol(kUpcA, 95, 200, u"03600029145>", 2, 100);
        c.module = 1;
        MeasureHumanReadable(c, &t.dc);
        EXPECT_EQ(c.font.get()->logFont().lfHeight, k.expectedHeight) << k.digitAdvance;
        EXPECT_EQ(c.fontHeight, 100);
    }
}

TEST(HumanReadableText, PlainLineSitsBelowOrAboveAtTheAlignedEdge) {
    struct Case {
        int placement;
        gdi::POINT at;
        gdi::UINT align;
    };
    // Symbol 100 x 60 anchored by its top-left bar corner at (500, 400); font 40, gap 30.
    const Case cases[] = {
        {1, {500, 466}, gdi::TA_TOP | gdi::TA_LEFT},      {2, {550, 466}, gdi::TA_TOP | gdi::TA_CENTER},
        {3, {600, 466}, gdi::TA_TOP | gdi::TA_RIGHT},     {4, {500, 400}, gdi::TA_BOTTOM | gdi::TA_LEFT},
        {5, {550, 400}, gdi::TA_BOTTOM | gdi::TA_CENTER}, {6, {600, 400}, gdi::TA_BOTTOM | gdi::TA_RIGHT},
    };
    // Below the bars, y = 400 + 60 + 30 / 5 = 466 with top alignment. Above them, text sits on y =
    // 400 with bottom alignment. x is 500, 550 or 600 for left, centre and right.
    for (const Case& k : cases) {
        TextFixture t;
        t.Symbol(kCode39, 100, 60, u"AB", k.placement);
        const gdi::DcSnapshot before = t.dc.snapshot();
        t.Draw(500, 400, 6);
        const auto texts = t.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].reference, k.at) << k.placement;
        EXPECT_EQ(texts[0].align, k.align) << k.placement;
        EXPECT_EQ(texts[0].bkMode, gdi::TRANSPARENT);
        EXPECT_EQ(texts[0].text, u"AB");
        EXPECT_EQ(texts[0].font.lfHeight, 40);
        // The context's font is released before the device is compared with its snapshot.
        t.c.font.reset();
        EXPECT_TRUE(t.dc.changesSince(before).empty());
    }
}

TEST(HumanReadableText, FullAsciiTextStartsRightUnderTheBars) {
    // The full-ASCII variants put their text right at the bars' bottom (460, not 466), and reserve
    // only the font height of 40 below.
    for (int id : {kCode39FullAscii, kCode93FullAscii}) {
        TextFixture t;
        BarcodeContext& c = t.Symbol(id, 100, 60, u"ab", 1);
        t.Draw(500, 400, 6);
        EXPECT_EQ(t.Texts().at(0).reference, (gdi::POINT{500, 460})) << id;
        EXPECT_EQ(c.marginBottom, 40);
    }
}

TEST(HumanReadableText, TextTurnsWithTheSymbolAndKeepsTheCallersAlignmentFlag) {
    struct Case {
        int orientation;
        gdi::POINT at;
    };
    // The symbol point (10, 20) with the origin at (500, 600).
    const Case cases[] = {{0, {510, 620}}, {1, {520, 590}}, {2, {490, 580}}, {3, {480, 610}}};
    // (10, 20) turned about (500, 600): orientation 1 gives (500 + 20, 600 - 10) = (520, 590), and
    // 2 and 3 give (490, 580) and (480, 610).
    for (const Case& k : cases) {
        TextFixture t;
        BarcodeContext& c = t.Symbol(kCode39, 100, 60, u"AB", 2, 40, k.orientation);
        c.originX = 500;
        c.originY = 600;
        // The caller's TA_UPDATECP is kept in the flags used for the text, and afterwards the
        // context's alignment and OPAQUE background mode are as before. Under GDI that flag draws
        // at the current position, so the reference point is checked on the second call with the
        // flag cleared.
        gdi::SetTextAlign(&t.dc, gdi::TA_UPDATECP);
        DrawHumanReadable(c, &t.dc, 10, 20, kAlignTopCentre, u"AB");
        const auto texts = t.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].align, gdi::TA_UPDATECP | gdi::TA_TOP | gdi::TA_CENTER);
        EXPECT_EQ(gdi::GetTextAlign(&t.dc), gdi::TA_UPDATECP);
        EXPECT_EQ(gdi::GetBkMode(&t.dc), gdi::OPAQUE);
        gdi::SetTextAlign(&t.dc, 0);
        DrawHumanReadable(c, &t.dc, 10, 20, kAlignTopCentre, u"AB");
        EXPECT_EQ(t.Texts().at(1).reference, k.at) << k.orientation;
    }
}

TEST(HumanReadableText, AlignmentCodesMapToTextAlignFlags) {
    using gdi::TA_BASELINE, gdi::TA_BOTTOM, gdi::TA_CENTER, gdi::TA_LEFT, gdi::TA_RIGHT, gdi::TA_TOP;
    // Reading a code as row x 5 + column, rows 1 to 3 give top, baseline and bottom, and columns 1
    // to 3 give left, centre and right. Codes 9, 15, 5, 19 and -7 have column 0 or 4 or lie
    // outside the grid, and each gives baseline centre.
    const std::pair<int, gdi::UINT> cases[] = {
        {6, TA_TOP | TA_LEFT},        {7, TA_TOP | TA_CENTER},       {8, TA_TOP | TA_RIGHT},
        {11, TA_BASELINE | TA_LEFT},  {13, TA_BASELINE | TA_RIGHT},  {16, TA_BOTTOM | TA_LEFT},
        {18, TA_BOTTOM | TA_RIGHT},   {9, TA_BASELINE | TA_CENTER},  {15, TA_BASELINE | TA_CENTER},
        {5, TA_BASELINE | TA_CENTER}, {19, TA_BASELINE | TA_CENTER}, {-7, TA_BASELINE | TA_CENTER},
    };
    for (const auto& [code, flags] : cases) EXPECT_EQ(TextAlignFlags(code), flags) << code;
}
