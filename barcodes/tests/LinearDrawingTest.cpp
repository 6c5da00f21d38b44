// Linear symbols drawn through the exported interface on the recording context: placement, element
// widths, the text shown, and the caller's context left as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/YBarcodeInterface.h"
#include "platform/gdi/RecordingDeviceContext.h"

using gdi::RecordedCall;

namespace {

// Options shared by every drawing here: symbology 8, a module of 3 dots, bars 90 dots high at 300
// dpi, and colour 0x112233, which differs from the colours the caller sets, so a drawn element
// using the caller's colour fails the comparisons.
struct Symbol : barcodes::BarcodeOptions {
    Symbol() {
        symbology = 8;
        colour = 0x112233;
        moduleWidth = 3;
        barHeight = 90;
        fontFace = u"";
        fontSize = -8;
        resolutionX = resolutionY = 300;
    }
};

long Create(YBarcodeInterface& api, const Symbol& s) {
    return barcodes::CreateBarCode(api, s);
}

// What one Draw call records: the packed size from GetBarCodeSize, the result of DrawBarCodeToHDC,
// and the PatBlt and TextOut calls, which are the bars and the text.
struct Drawing {
    long size = 0;
    int result = 0;
    std::vector<RecordedCall> bars;
    std::vector<RecordedCall> texts;
};

// Each call uses a fresh interface and recording context and measures and draws with the same
// handle before deleting it. The default anchor 12 picks along[2] and across[2] in the anchor
// test's tables, the middle of the bars both ways.
Drawing Draw(const Symbol& s, const std::u16string& data, const std::u16string& text = u"", int x = 2000, int y = 2000,
             int anchor = 12) {
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    const long handle = Create(api, s);
    Drawing d;
    d.size = static_cast<long>(api.GetBarCodeSize(&dc, handle, data.c_str(), text.c_str()));
    d.result = api.DrawBarCodeToHDC(&dc, x, y, anchor, handle, data.c_str(), text.c_str());
    api.DeleteBarCode(handle);
    d.bars = dc.callsOf(RecordedCall::Kind::PatBlt);
    d.texts = dc.callsOf(RecordedCall::Kind::TextOut);
    return d;
}

// Smallest rectangle holding every bar. It starts from the first bar, so .at(0) throws when
// nothing was drawn.
gdi::RECT Cover(const std::vector<RecordedCall>& bars) {
    gdi::RECT r = bars.at(0).rect;
    for (const RecordedCall& b : bars) {
        r.left = std::min(r.left, b.rect.left);
        r.top = std::min(r.top, b.rect.top);
        r.right = std::max(r.right, b.rect.right);
        r.bottom = std::max(r.bottom, b.rect.bottom);
    }
    return r;
}

// The device point of the symbol point (sx, sy), read off the rectangle the bars cover.
gdi::POINT PointOnCover(int orientation, const gdi::RECT& r, int sx, int sy) {
    // Maps the unturned symbol onto the turned cover. In orientation 1 the symbol's x runs up from
    // the bottom edge and its y rightwards, and in orientation 2 the symbol point (0, 0) lands on
    // the cover's bottom-right corner.
    switch (orientation) {
        case 1:
            return {r.left + sy, r.bottom - sx};
        case 2:
            return {r.right - sx, r.bottom - sy};
        case 3:
            return {r.right - sy, r.top + sx};
        default:
            return {r.left + sx, r.top + sy};
    }
}

int Width(long size) {
    return barcodes::UnpackSymbolSize(size).width;
}
int Height(long size) {
    return barcodes::UnpackSymbolSize(size).height;
}

}  // namespace

TEST(LinearDrawing, EverySymbologyLeavesTheCallersContextAsItFoundIt) {
    const std::pair<int, std::u16string> symbols[] = {
        {5, u"CODE39"},
        {6, u"Full ascii!"},
        {7, u"123456"},
        {8, u"Code 128"},
        {9, u"A123B"},
        {11, u"12345"},
        {12, u"CODE93"},
        {13, u"code93"},
        {14, u"0112345678901231"},
        {15, u"A1B2"},
        {19, u"CODE A"},
        {20, u"code b"},
        {21, u"123456"},
        {60, u"1234567890123"},
        {62, u"1234567890123"},
        {65, u"0112345678901231"},
        {86, u"A9999991234"},
    };
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    // The caller's own brush and font are selected, its colours and alignment set.
    gdi::HBRUSH brush = gdi::CreateSolidBrush(gdi::RGB(9, 9, 9));
    // The current font's description is copied so that only its height differs from the font
    // already selected.
    gdi::LOGFONTW lf = dc.state().font->logFont();
    lf.lfHeight = 21;
    gdi::HFONT font = gdi::CreateFontIndirectW(&lf);
    gdi::HGDIOBJ oldBrush = gdi::SelectObject(&dc, brush);
    gdi::HGDIOBJ oldFont = gdi::SelectObject(&dc, font);
    gdi::SetTextColor(&dc, gdi::RGB(1, 2, 3));
    gdi::SetTextAlign(&dc, gdi::TA_BASELINE | gdi::TA_RIGHT);
    gdi::SetBkMode(&dc, gdi::OPAQUE);
    // Taken after the caller's brush, font, colours, alignment and OPAQUE mode are set; each
    // drawing below is compared against this state.
    const gdi::DcSnapshot before = dc.snapshot();

    for (const auto& [symbology, data] : symbols) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            // Placement 0 is the only one that draws no text, as checked below.
            for (int placement = 0; placement <= 6; ++placement) {
                Symbol s;
                s.symbology = symbology;
                s.orientation = orientation;
                s.textPlacement = placement;
                const long handle = Create(api, s);
                // Drops the calls recorded so far, so callsOf sees only this symbol's calls.
                dc.clear();
                const std::string where = "symbology " + std::to_string(symbology) + " orientation " +
                                          std::to_string(orientation) + " placement " + std::to_string(placement);
                EXPECT_GT(static_cast<long>(api.GetBarCodeSize(&dc, handle, data.c_str(), nullptr)), 0) << where;
                EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 1000, 1000, 12, handle, data.c_str(), nullptr), 0) << where;
                api.DeleteBarCode(handle);
                const auto changes = dc.changesSince(before);
                // Only the first change is printed, to keep the failure message short.
                EXPECT_TRUE(changes.empty()) << where << ": " << (changes.empty() ? "" : changes[0]);
                const auto bars = dc.callsOf(RecordedCall::Kind::PatBlt);
                const auto texts = dc.callsOf(RecordedCall::Kind::TextOut);
                ASSERT_FALSE(bars.empty()) << where;
                // Bars take the symbol's colour, never the 9,9,9 brush selected by the caller.
                for (const RecordedCall& b : bars) EXPECT_EQ(b.colour, s.colour) << where;
                EXPECT_EQ(texts.empty(), placement == 0) << where;
                for (const RecordedCall& t : texts) {
                    EXPECT_EQ(t.colour, s.colour) << where;
                    // Text is drawn with a transparent background although the caller set OPAQUE.
                    EXPECT_EQ(t.bkMode, gdi::TRANSPARENT) << where;
                    // Escapement is in tenths of a degree; adding 3600 keeps the left side
                    // positive, and the test passes whenever the escapement is a whole multiple of
                    // 900, a right-angle turn.
                    EXPECT_EQ((t.font.lfEscapement - orientation * 900 + 3600) % 900, 0) << where;
                }
            }
        }
    }
    gdi::SelectObject(&dc, oldBrush);
    gdi::SelectObject(&dc, oldFont);
    gdi::DeleteObject(brush);
    gdi::DeleteObject(font);
}

TEST(LinearDrawing, EveryAnchorPutsItsPointOnTheCallersPointInEveryOrientation) {
    const int x = 1500, y = 1500;
    // Placement 0 has no text, and 5 puts the text above the bars.
    for (const int placement : {0, 5}) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            for (int anchor = 0; anchor < 25; ++anchor) {
                Symbol s;
                s.orientation = orientation;
                s.textPlacement = placement;
                // Text above and narrower than the bars: only a top margin, as high as the text.
                const Drawing d = Draw(s, u"12345678", u"", x, y, anchor);
                ASSERT_EQ(d.result, 0);
                // The height beyond the bars is the text margin. With 90-dot bars, placement 5
                // makes it 33.
                const int w = Width(d.size), total = Height(d.size), top = total - s.barHeight;
                EXPECT_EQ(top, placement == 0 ? 0 : 33);
                // anchor % 5 chooses the position along the bars and anchor / 5 the position
                // across them. Entries 0 and 1 along are both the start. Across, 0 is the top of
                // the text margin (-top) and 1 the top of the bars, so anchor 0 with placement 5
                // is symbol point (0, -33).
                const int along[] = {0, 0, w / 2, w, w};
                const int across[] = {-top, 0, s.barHeight / 2, s.barHeight, s.barHeight};
                const gdi::RECT cover = Cover(d.bars);
                // In orientations 1 and 3 the symbol's width runs vertically, so the longer side
                // of the cover is compared.
                EXPECT_EQ(std::max(cover.right - cover.left, cover.bottom - cover.top), w);
                EXPECT_EQ(PointOnCover(orientation, cover, along[anchor % 5], across[anchor / 5]), (gdi::POINT{x, y}))
                    << "placement " << placement << " orientation " << orientation << " anchor " << anchor;
            }
        }
    }
}

TEST(LinearDrawing, WideElementsFollowTheRatio) {
    struct Case {
        int ratio, module;
        std::set<int> widths;
    };
    // The wide width is worked out as in the last test. Ratio 25 with module 3 gives 3*25/10 = 7,
    // ratio 502 with module 4 gives 4*5/2 = 10, ratio 0 gives 3 modules, and 1501 gives 15.
    const Case cases[] = {{25, 3, {3, 7}}, {502, 4, {4, 10}}, {20, 3, {3, 6}}, {0, 2, {2, 6}}, {1501, 1, {1, 15}}};
    for (const Case& k : cases) {
        Symbol s;
        s.symbology = 5;
        s.ratio = k.ratio;
        s.moduleWidth = k.module;
        const Drawing d = Draw(s, u"1");
        std::set<int> widths;
        // A set keeps each distinct width once, so the two widths, narrow and wide, are compared
        // regardless of how many bars have each.
        for (const RecordedCall& b : d.bars) widths.insert(b.rect.right - b.rect.left);
        EXPECT_EQ(widths, k.widths) << k.ratio;
    }
}

TEST(LinearDrawing, BarAndSpaceAdjustmentsWidenTheMeasureNotTheBars) {
    Symbol plain;
    plain.moduleWidth = 2;
    const Drawing reference = Draw(plain, u"Hello");
    const int bars = static_cast<int>(reference.bars.size());
    // One space between each pair of neighbouring bars.
    const int spaces = bars - 1;
    struct Case {
        int barAdjust, spaceAdjust, extra;
    };
    // Each dot of barAdjust adds one per bar to the measured width, and each dot of spaceAdjust
    // one per space. An adjustment of -2 would bring the 2-dot module to 0, so it adds nothing.
    const Case cases[] = {{1, 0, bars}, {0, 1, spaces}, {2, -1, 2 * bars - spaces}, {-2, 0, 0}, {0, -2, 0}};
    for (const Case& k : cases) {
        Symbol s = plain;
        s.barAdjust = k.barAdjust;
        s.spaceAdjust = k.spaceAdjust;
        const Drawing d = Draw(s, u"Hello");
        EXPECT_EQ(Width(d.size), Width(reference.size) + k.extra) << k.barAdjust << " " << k.spaceAdjust;
        ASSERT_EQ(d.bars.size(), reference.bars.size());
        // Drawn bars keep their widths: only the measured width changes.
        for (std::size_t i = 0; i < d.bars.size(); ++i)
            EXPECT_EQ(d.bars[i].rect.right - d.bars[i].rect.left,
                      reference.bars[i].rect.right - reference.bars[i].rect.left);
    }
}

TEST(LinearDrawing, TheTextShowsTheDataOrTheCallersTextWithItsCheckCharacter) {
    struct Case {
        int symbology, check;
        std::u16string data, text, shown;
    };
    // A "_" in the caller's text is replaced by the check character, and with no caller text the
    // data is shown as given.
    const Case cases[] = {
        {5, 0, u"abc", u"", u"abc"},       // the data as given, though the bars carry ABC
        {5, 1, u"ABC", u"ABC_", u"ABCX"},  // the caller's "_" becomes the check character
        {5, 1, u"ABC", u"", u"ABC"},
        {8, 0, u"Hello", u"Hello_", u"Hellol"},  // Code 128: the check value as a character of set B
        {62, 0, u"1234567890123", u"", u"12345678901231"},
        {9, 0, u"123", u"", u"123"},
        {11, 1, u"1234", u"No _", u"No 4"},
    };
    for (const Case& k : cases) {
        Symbol s;
        s.symbology = k.symbology;
        s.checkDigitMode = k.check;
        // Text below the centre gives exactly one TextOut call to compare.
        s.textPlacement = barcodes::kTextBelowCentre;
        const Drawing d = Draw(s, k.data, k.text);
        ASSERT_EQ(d.texts.size(), 1u) << k.symbology;
        EXPECT_EQ(d.texts[0].text, k.shown) << k.symbology;
    }
}

TEST(LinearDrawing, TheReportedSizeIsTheBarsAndTheTextMargins) {
    Symbol s;
    s.textPlacement = barcodes::kTextBelowCentre;
    const Drawing d =
        Draw(s, u"Hello", u"", 1000, 1000, barcodes::AnchorAt(barcodes::kAnchorStart, barcodes::kAnchorTop));
    const gdi::RECT cover = Cover(d.bars);
    EXPECT_EQ(Width(d.size), cover.right - cover.left);
    // Below the bars: a fifth of the gap, then the 33-dot text line.
    const int gap = std::min(33, s.barHeight / 2);
    EXPECT_EQ(Height(d.size), s.barHeight + gap / 5 + 33);
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].reference, (gdi::POINT{1000 + Width(d.size) / 2, 1000 + s.barHeight + gap / 5}));
}

TEST(LinearDrawing, TheMeasuredWidthIsTheWidthOfTheDrawnElements) {
    const std::pair<int, std::u16string> symbols[] = {
        {5, u"CODE39"},  {6, u"Full ascii!"},    {7, u"123456"},  {8, u"Code 128"},
        {9, u"A123B"},   {11, u"12345"},         {12, u"CODE93"}, {14, u"0112345678901231"},
        {21, u"123456"}, {62, u"1234567890123"},
    };
    struct Adjustment {
        int bar, space;
    };
    // {-3, 0} brings a 1- or 3-dot module to -2 or 0, so the bar adjustment is dropped and the
    // width stays unadjusted.
    const Adjustment adjustments[] = {{0, 0}, {1, 0}, {0, 2}, {2, -1}, {-3, 0}};
    for (const auto& [symbology, data] : symbols)
        for (int ratio : {0, 20, 25, 502, 1501, 305})
            for (int module : {1, 3})
                for (const Adjustment& a : adjustments) {
                    Symbol s;
                    s.symbology = symbology;
                    s.ratio = ratio;
                    s.moduleWidth = module;
                    s.barAdjust = a.bar;
                    s.spaceAdjust = a.space;
                    // Anchor 6 is along[1] and across[1] in the anchor tables: the top-left of the
                    // bars.
                    const Drawing d = Draw(s, data, u"", 2000, 2000, 6);
                    // Ratio 0 means 3 modules, below 100 a ratio in tenths, otherwise hundreds
                    // over units. Ratio 305 with module 1 gives 1*3/5 = 0.
                    const int wide = ratio == 0    ? 3 * module
                                     : ratio < 100 ? module * ratio / 10
                                                   : module * (ratio / 100) / (ratio % 100);
                    // Only the pairing of a vanishing wide element with result -9 is skipped;
                    // every other outcome must be 0.
                    if (wide < 1 && d.result == -9) continue;  // a two-width symbol whose wide elements would vanish
                    ASSERT_EQ(d.result, 0) << symbology << " " << ratio << " " << module;
                    const gdi::RECT cover = Cover(d.bars);
                    const int bars = static_cast<int>(d.bars.size()), spaces = bars - 1;
                    // Adjustments count only when both adjusted widths stay at least one dot.
                    // Module 1 with bar -3 gives -2, so nothing is added.
                    const bool adjusted = module + a.bar >= 1 && module + a.space >= 1;
                    const int expected = cover.right - cover.left + (adjusted ? bars * a.bar + spaces * a.space : 0);
                    EXPECT_EQ(Width(d.size), expected) << "symbology " << symbology << " ratio " << ratio << " module "
                                                       << module << " adjust " << a.bar << "/" << a.space;
                }
}
