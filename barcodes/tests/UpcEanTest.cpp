// The retail symbologies through the exported interface on the recording context: where each digit,
// mark and add-on digit of the human-readable layout stands, how far the bars under them are cut
// back, the ISBN line, the errors, and the caller's context left as it was found.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/BarcodeSettings.h"
#include "barcodes/YBarcodeInterface.h"
#include "platform/gdi/RecordingDeviceContext.h"

using barcodes::BarcodeSettings;
using gdi::RecordedCall;

namespace {

// Module width in device units; ExpectPiece turns half-module positions into x with kModule *
// halfModules / 2, so 55 half-modules are 55 units right of the first bar.
constexpr int kModule = 2;
// Full bar height in device units; the digit gap is capped at half of it, 60.
constexpr int kBarHeight = 120;

// Field order matters: the tests fill it by braces, so {1, 5, 1, 0, 5} is UPC-A with a 5-digit
// add-on, the right mark, no left mark and the text above.
struct Symbol {
    int symbology = 1;
    int addOn = 0;
    int rightMark = 0;
    int leftMark = 0;
    int textPlacement = barcodes::kTextBelowCentre;
    int orientation = 0;
    int checkDigitMode = 0;
};

// Everything but the Symbol fields is fixed: the colour checked in the context test, the module,
// the bar height, the font and 300 dpi. The returned handle must be passed to DeleteBarCode.
long Create(YBarcodeInterface& api, const Symbol& s) {
    barcodes::BarcodeOptions o;
    o.symbology = s.symbology;
    o.orientation = s.orientation;
    o.colour = 0x445566;
    o.moduleWidth = kModule;
    o.barHeight = kBarHeight;
    o.textPlacement = s.textPlacement;
    o.fontFace = u"DejaVu Sans";
    o.fontSize = -8;
    o.addOn = s.addOn;
    o.checkDigitMode = s.checkDigitMode;
    o.rightMark = s.rightMark;
    o.leftMark = s.leftMark;
    o.resolutionX = o.resolutionY = 300;
    return barcodes::CreateBarCode(api, o);
}

// What one draw reports: the size and result codes, the recorded bar fills and text calls, and the
// positions ExpectPiece measures from.
struct Drawing {
    long size = 0;
    int result = 0;
    std::vector<RecordedCall> bars;
    std::vector<RecordedCall> texts;
    int x = 0, y = 0;  // the symbol's top-left corner: the left of the first bar, the top of the full bars
    int gap = 0;       // the space the digits take from the bars: the digit height, at most half the bars
};

// Drawn with anchor 0 (the outer top-left corner) at (1000, 1000), upright.
Drawing Draw(const Symbol& s, const std::u16string& data, const std::u16string& text = u"") {
    // A fresh interface and recording context per drawing, so the recorded calls are this symbol's
    // only.
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    const long handle = Create(api, s);
    Drawing d;
    // Size is taken before drawing with the same handle, data and text, so tests can compare the
    // reported extent with where things were drawn.
    d.size = static_cast<long>(api.GetBarCodeSize(&dc, handle, data.c_str(), text.c_str()));
    d.result = api.DrawBarCodeToHDC(&dc, 1000, 1000, 0, handle, data.c_str(), text.c_str());
    api.DeleteBarCode(handle);
    d.bars = dc.callsOf(RecordedCall::Kind::PatBlt);
    d.texts = dc.callsOf(RecordedCall::Kind::TextOut);
    // With no bars recorded, x, y and gap stay 0 and the callers' checks against them fail instead
    // of crashing.
    if (d.bars.empty()) return d;
    d.x = d.bars[0].rect.left;
    d.y = d.bars[0].rect.top;
    // The smallest top is the top of the full bars, since bars cut back above the bars start lower
    // than it.
    for (const RecordedCall& b : d.bars) d.y = std::min(d.y, b.rect.top);
    // The gap is the test's own model of the layout: the height of "0" in the font of the first
    // text call, capped at half the bar height.
    if (!d.texts.empty()) {
        // Measured independently in the font the digits were drawn with.
        gdi::HFONT font = gdi::CreateFontIndirectW(&d.texts[0].font);
        gdi::HGDIOBJ old = gdi::SelectObject(&dc, font);
        gdi::SIZE digit;
        gdi::GetTextExtentPoint32W(&dc, u"0", 1, &digit);
        gdi::SelectObject(&dc, old);
        gdi::DeleteObject(font);
        d.gap = std::min(digit.cy, kBarHeight / 2);
    }
    return d;
}

// Rows a piece can stand in; each gives a distance below d.y and an alignment in ExpectPiece.
enum Row { kDigits, kAddOn, kTop };  // kTop: row position 0, standing on the top of the bars
enum Column { kLeft, kCentre, kRight };

// A piece of expected text: its exact string, its x in half-modules from the left of the first bar
// (negative is left of it) and how it is aligned there.
struct Piece {
    std::u16string text;
    int halfModules;  // from the left of the first bar
    Column column;
    Row row;
};

// The reference point and alignment of a piece, by the layout of the standard's human-readable digits:
// below the bars the digits hang from the bars cut back by half the gap and the add-on digits stand
// on add-on bars cut back by the whole gap; above the bars, the other way round.
void ExpectPiece(const Drawing& d, bool below, const Piece& p) {
    // Narrows the UTF-16 text to chars for the trace; enough for the ASCII digits and marks used
    // here.
    SCOPED_TRACE(std::string(p.text.begin(), p.text.end()));
    // Only the first recorded text equal to the piece is checked, so a repeated string is matched
    // by its first occurrence.
    const auto found =
        std::find_if(d.texts.begin(), d.texts.end(), [&](const RecordedCall& t) { return t.text == p.text; });
    ASSERT_NE(found, d.texts.end());
    int y;
    bool top;
    // With a gap of 40, below the bars the main digits hang from y + 100 (top-aligned) and the
    // add-on digits stand on y + 40 (bottom-aligned); above, the digits stand on y + 20 and the
    // add-on digits hang from y + 88.
    switch (p.row) {
        case kDigits:
            y = below ? kBarHeight - d.gap / 2 : d.gap / 2;
            top = below;
            break;
        case kAddOn:
            y = below ? d.gap : kBarHeight - 4 * d.gap / 5;
            top = !below;
            break;
        default:
            // kTop stands on the top of the bars: bottom-aligned at y itself.
            y = 0;
            top = false;
            break;
    }
    // Indexed by Column, so the enum order must stay left, centre, right.
    static constexpr gdi::UINT kColumns[] = {gdi::TA_LEFT, gdi::TA_CENTER, gdi::TA_RIGHT};
    // Half-modules to device units: -2 is one module left of the first bar, 192 one module right
    // of UPC-A's 95 modules (190 half-modules).
    EXPECT_EQ(found->reference, (gdi::POINT{d.x + kModule * p.halfModules / 2, d.y + y}));
    // TA_UPDATECP is masked off so only the vertical and horizontal alignment bits are compared.
    EXPECT_EQ(found->align & ~gdi::TA_UPDATECP, (top ? gdi::TA_TOP : gdi::TA_BOTTOM) | kColumns[p.column]);
}

}  // namespace

// Each case names the pieces worth checking for its symbol; pieces not listed are not checked.
TEST(UpcEanLayout, DigitsMarksAndAddOnsStandInTheirPlaces) {
    struct Case {
        const char* why;
        Symbol symbol;
        std::u16string data;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"UPC-A: system digit and check digit beside the symbol",
         {1},
         u"03600029145",
         {{u"0", -2, kRight, kDigits},
          {u"36000", 55, kCentre, kDigits},
          {u"29145", 135, kCentre, kDigits},
          {u"2", 192, kLeft, kDigits}}},
        {"UPC-A, 5-digit add-on and its mark",
         {1, 5, 1},
         u"0360002914554321",
         {{u"0", -2, kRight, kDigits},
          {u"2", 192, kLeft, kDigits},
          {u"54321", 255, kCentre, kAddOn},
          {u">", 310, kCentre, kAddOn}}},
        {"UPC-A, text above, 2-digit add-on",
         {1, 2, 1, 0, 5},
         u"0360002914512",
         {{u"36000", 55, kCentre, kDigits}, {u"12", 228, kCentre, kAddOn}, {u">", 258, kCentre, kAddOn}}},
        {"EAN-13 with its mark one module right of the symbol",
         {3, 0, 1},
         u"400638133393",
         {{u"4", -2, kRight, kDigits},
          {u"006381", 48, kCentre, kDigits},
          {u"333931", 142, kCentre, kDigits},
          {u">", 192, kLeft, kDigits}}},
        {"EAN-13 whose mark follows the add-on",
         {3, 2, 1},
         u"40063813339303",
         {{u"333931", 142, kCentre, kDigits}, {u"03", 228, kCentre, kAddOn}, {u">", 258, kCentre, kAddOn}}},
        {"EAN-8 with both marks",
         {4, 0, 1, 1},
         u"9638507",
         {{u"<", -2, kRight, kDigits},
          {u"9638", 34, kCentre, kDigits},
          {u"5074", 100, kCentre, kDigits},
          {u">", 142, kCentre, kDigits}}},
        {"EAN-8 from GTIN input in the same places",
         {57, 2, 1, 1},
         u"0000009638507499",
         {{u"<", -2, kRight, kDigits},
          {u"9638", 34, kCentre, kDigits},
          {u"5074", 100, kCentre, kDigits},
          {u"99", 172, kCentre, kAddOn},
          {u">", 200, kCentre, kAddOn}}},
        {"EAN-8, 5-digit add-on",
         {4, 5, 1},
         u"963850712345",
         {{u"12345", 199, kCentre, kAddOn}, {u">", 255, kCentre, kAddOn}}},
        {"EAN-8 with M and S",
         {55},
         u"1234567",
         {{u"M", -2, kRight, kDigits},
          {u"2345", 44, kCentre, kDigits},
          {u"670", 96, kCentre, kDigits},
          {u"S", 142, kCentre, kDigits}}},
        {"UPC-E from UPC-A shows the digits the symbol carries",
         {2, 2, 1},
         u"0123450000642",
         {{u"0", -2, kRight, kDigits},
          {u"123456", 48, kCentre, kDigits},
          {u"5", 104, kLeft, kDigits},
          {u"42", 140, kCentre, kAddOn},
          {u">", 170, kCentre, kAddOn}}},
        {"UPC-E from UPC-A, number system 1",
         {2},
         u"11234500006",
         {{u"1", -2, kRight, kDigits}, {u"123456", 48, kCentre, kDigits}, {u"2", 104, kLeft, kDigits}}},
        {"UPC-E of number system 1 with a 5-digit add-on",
         {18, 5, 1},
         u"12345667890",
         {{u"1", -2, kRight, kDigits},
          {u"123456", 48, kCentre, kDigits},
          {u"2", 104, kLeft, kDigits},
          {u"67890", 167, kCentre, kAddOn},
          {u">", 222, kCentre, kAddOn}}},
        {"UPC-E given its number system and check digit shows the six digits between them",
         {17},
         u"01234565",
         {{u"0", -2, kRight, kDigits}, {u"123456", 48, kCentre, kDigits}, {u"5", 104, kLeft, kDigits}}},
        {"EAN-13 from GTIN given its check digit, an add-on asked: the add-on digits are zeros",
         {59, 2, 1},
         u"4006381333931",
         {{u"333931", 142, kCentre, kDigits}, {u"00", 228, kCentre, kAddOn}, {u">", 258, kCentre, kAddOn}}},
        {"the book symbol: price digits on top of the add-on",
         {85, 0, 1},
         u"97803064061551995",
         {{u"9", -2, kRight, kDigits},
          {u"780306", 48, kCentre, kDigits},
          {u"406157", 142, kCentre, kDigits},
          {u"51995", 255, kCentre, kTop},
          {u">", 310, kCentre, kTop}}},
        {"the book symbol with the text above",
         {85, 0, 0, 0, 5},
         u"97803064061551995",
         {{u"780306", 48, kCentre, kDigits}, {u"51995", 255, kCentre, kAddOn}}},
        {"the book symbol given its check digit: the price digits are zeros",
         {85, 0, 1},
         u"9780306406157",
         {{u"406157", 142, kCentre, kDigits}, {u"00000", 255, kCentre, kTop}, {u">", 310, kCentre, kTop}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        const Drawing d = Draw(k.symbol, k.data);
        ASSERT_EQ(d.result, 0);
        // Placements 1 to 3 put the text below, 4 to 6 above; no case here uses placement 0.
        for (const Piece& p : k.pieces) ExpectPiece(d, k.symbol.textPlacement <= 3, p);
    }
}

// Without rightMark or leftMark no "<" or ">" is drawn, and a plain EAN-13 shows just its three
// digit groups.
TEST(UpcEanLayout, MarksAreDrawnOnlyWhenAsked) {
    const Drawing ean8 = Draw({4, 2}, u"963850712");
    for (const RecordedCall& t : ean8.texts) {
        EXPECT_NE(t.text, u"<");
        EXPECT_NE(t.text, u">");
    }
    const Drawing ean13 = Draw({3}, u"400638133393");
    EXPECT_EQ(ean13.texts.size(), 3u);
}

// "12_4" is padded with zeros to eleven places, so the places read 1, 2_400 and 00000.
TEST(UpcEanLayout, TheCallersTextFillsTheDigitPlaces) {
    // UPC-A: the text is padded to the eleven places and shown in them; the check digit is the symbol's.
    const Drawing d = Draw({1}, u"03600029145", u"12_4");
    ASSERT_EQ(d.result, 0);
    ExpectPiece(d, true, {u"1", -2, kRight, kDigits});
    ExpectPiece(d, true, {u"22400", 55, kCentre, kDigits});  // the "_" is the check digit
    ExpectPiece(d, true, {u"00000", 135, kCentre, kDigits});
}

// The GS1-128 part's text is checked by its exact string and its reference point, not its
// alignment.
TEST(UpcEanLayout, TheGs1PartOfACouponIsCentredUnderItsBars) {
    const Drawing d = Draw({63}, u"036000291458012123456");
    ASSERT_EQ(d.result, 0);
    // The right end of the last bar, which is a bar of the GS1-128 part, relative to the left of
    // the first bar.
    const int end = d.bars.back().rect.right - d.x;
    const auto part =
        std::find_if(d.texts.begin(), d.texts.end(), [](const RecordedCall& t) { return t.text == u"8012123456"; });
    ASSERT_NE(part, d.texts.end());
    // Centred between 105 modules from the left and the end of the last bar, on the main digits'
    // row below the bars.
    EXPECT_EQ(part->reference, (gdi::POINT{d.x + (105 * kModule + end) / 2, d.y + kBarHeight - d.gap / 2}));
    // The GS1-128 part's bars are cut back like the main digits' bars.
    EXPECT_EQ(d.bars.back().rect.bottom - d.bars.back().rect.top, kBarHeight - d.gap / 2);
}

// Bars are counted from 1 at the left in drawing order; listed bars keep the full height, other
// main bars lose half the gap, and add-on bars lose the whole gap.
TEST(UpcEanLayout, BarsUnderTheDigitsAreCutBackAndGuardsKeepTheirHeight) {
    struct Case {
        const char* why;
        Symbol symbol;
        std::u16string data;
        std::vector<int> fullBars;  // from 1 at the left; the others are main-digit bars up to mainBars
        int mainBars;
    };
    // UPC-A keeps four full bars at each end and two in the middle, EAN-13 and EAN-8 two at each
    // end and two in the middle, UPC-E two at the left and three at the right.
    const Case cases[] = {
        {"UPC-A", {1, 2}, u"0360002914512", {1, 2, 3, 4, 15, 16, 27, 28, 29, 30}, 30},
        {"UPC-A, text above", {1, 5, 0, 0, 4}, u"0360002914512345", {1, 2, 3, 4, 15, 16, 27, 28, 29, 30}, 30},
        {"EAN-13", {3, 5}, u"40063813339312345", {1, 2, 15, 16, 29, 30}, 30},
        {"EAN-8", {4, 2}, u"963850712", {1, 2, 11, 12, 21, 22}, 22},
        {"EAN-8 with M and S", {55}, u"1234567", {1, 2, 21, 22}, 22},
        {"UPC-E", {17, 2, 0, 0, 6}, u"12345612", {1, 2, 15, 16, 17}, 17},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        const Drawing d = Draw(k.symbol, k.data);
        ASSERT_EQ(d.result, 0);
        const bool below = k.symbol.textPlacement <= 3;
        for (int bar = 1; bar <= static_cast<int>(d.bars.size()); ++bar) {
            SCOPED_TRACE("bar " + std::to_string(bar));
            const gdi::RECT& r = d.bars[bar - 1].rect;
            int top = 0, height = kBarHeight;
            // Add-on bars start a whole gap down below the text and at the top above it; in both
            // cases they are a gap shorter.
            if (bar > k.mainBars) {  // the add-on
                top = below ? d.gap : 0;
                height = kBarHeight - d.gap;
            } else if (std::find(k.fullBars.begin(), k.fullBars.end(), bar) == k.fullBars.end()) {
                // Cut-back main bars keep their top when the text is below and start half a gap
                // down when it is above.
                top = below ? 0 : d.gap / 2;
                height = kBarHeight - d.gap / 2;
            }
            EXPECT_EQ(r.top - d.y, top);
            EXPECT_EQ(r.bottom - r.top, height);
        }
    }
}

// Placement 0 draws no text, and every bar then has the full height.
TEST(UpcEanLayout, WithoutTextOrWithThePlainLineNoBarIsCutBack) {
    const Drawing none = Draw({1, 0, 0, 0, 0}, u"03600029145");
    ASSERT_EQ(none.result, 0);
    EXPECT_TRUE(none.texts.empty());
    for (const RecordedCall& b : none.bars) EXPECT_EQ(b.rect.bottom - b.rect.top, kBarHeight);
}

// The book symbol adds an "ISBN" line, left- and top-aligned, checked with the digits below (2)
// and above (5).
TEST(UpcEanLayout, TheBookSymbolShowsItsIsbnLineInTheRoomReservedForIt) {
    for (const int placement : {2, 5}) {
        SCOPED_TRACE("placement " + std::to_string(placement));
        Symbol s{85};
        s.textPlacement = placement;
        const Drawing d = Draw(s, u"97803064061559999");
        ASSERT_EQ(d.result, 0);
        const auto line = std::find_if(d.texts.begin(), d.texts.end(),
                                       [](const RecordedCall& t) { return t.text == u"ISBN 9780306406157"; });
        ASSERT_NE(line, d.texts.end());
        EXPECT_EQ(line->align & ~gdi::TA_UPDATECP, gdi::TA_TOP | gdi::TA_LEFT);
        // The high word of the reported size is the total height.
        const int total = static_cast<int>(d.size >> 16);
        // Below the bars the digits; the line above them, at the top of the reported size. With the digits
        // above, the line goes below the bars.
        const int lineTop = placement == 2 ? 1000 : d.y + kBarHeight;
        EXPECT_EQ(line->reference, (gdi::POINT{d.x, lineTop}));
        gdi::RecordingDeviceContext measure;
        gdi::HFONT font = gdi::CreateFontIndirectW(&line->font);
        gdi::HGDIOBJ old = gdi::SelectObject(&measure, font);
        gdi::SIZE extent;
        gdi::GetTextExtentPoint32W(&measure, line->text.data(), static_cast<int>(line->text.size()), &extent);
        gdi::SelectObject(&measure, old);
        gdi::DeleteObject(font);
        // The line must end above the bars, or within the reported height when it is below them.
        EXPECT_LE(lineTop + extent.cy, placement == 2 ? d.y : 1000 + total);
        // Fitted to about 92 modules: within one 5 % step of it.
        EXPECT_NEAR(extent.cx, 92 * kModule, 92 * kModule / 10);
    }
}

// A non-default text alignment and background mode are set first, so any call that changes them
// and does not restore them shows up against the snapshot.
TEST(UpcEanLayout, EveryCallLeavesTheCallersContextAndObjectsAsItFoundThem) {
    // Id 58's 16 digits with a 2-digit add-on are a GTIN-14 and its add-on: the 14th digit is its check digit.
    const std::pair<int, std::u16string> symbols[] = {
        {1, u"0360002914512345"},  {2, u"0123450000612345"},   {3, u"40063813339312345"},  {4, u"963850712345"},
        {17, u"12345612345"},      {18, u"12345612345"},       {55, u"1234567"},           {57, u"963850712345"},
        {58, u"0360002914512545"}, {59, u"40063813339312345"}, {63, u"0360002914580121"},  {64, u"40063813339380121"},
        {81, u"03600029145"},      {82, u"400638133393"},      {85, u"97803064061512345"},
    };
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    gdi::SetTextAlign(&dc, gdi::TA_BASELINE | gdi::TA_RIGHT);
    gdi::SetBkMode(&dc, gdi::OPAQUE);
    const gdi::DcSnapshot before = dc.snapshot();
    // 15 symbols × 3 add-ons × 4 orientations × 7 placements: 1260 draws, each compared with the
    // same snapshot.
    for (const auto& [symbology, data] : symbols)
        for (const int addOn : {0, 2, 5})
            for (int orientation = 0; orientation < 4; ++orientation)
                for (int placement = 0; placement <= 6; ++placement) {
                    // Both marks are on in every combination.
                    Symbol s{symbology, addOn, 1, 1, placement, orientation};
                    const std::string where = "symbology " + std::to_string(symbology) + " add-on " +
                                              std::to_string(addOn) + " orientation " + std::to_string(orientation) +
                                              " placement " + std::to_string(placement);
                    const long handle = Create(api, s);
                    // Clears the recorded calls, so the text checks below see only this
                    // combination's calls.
                    dc.clear();
                    EXPECT_GT(static_cast<long>(api.GetBarCodeSize(&dc, handle, data.c_str(), nullptr)), 0) << where;
                    EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 1000, 1000, 12, handle, data.c_str(), nullptr), 0) << where;
                    api.DeleteBarCode(handle);
                    // Any state left different from the snapshot is reported by its first change.
                    const auto changes = dc.changesSince(before);
                    EXPECT_TRUE(changes.empty()) << where << ": " << (changes.empty() ? "" : changes[0]);
                    for (const RecordedCall& t : dc.callsOf(RecordedCall::Kind::TextOut)) {
                        // Escapement is in tenths of a degree: each quarter turn of the symbol
                        // adds 900.
                        EXPECT_EQ(t.font.lfEscapement, orientation * 900) << where;
                        EXPECT_EQ(t.colour, 0x445566u) << where;
                    }
                    // Text is drawn exactly when the placement is not 0.
                    EXPECT_EQ(dc.callsOf(RecordedCall::Kind::TextOut).empty(), placement == 0) << where;
                }
}

// Each bad input gives the same code from the size and the draw call, and nothing is drawn; where
// two checks could fail, the case fixes which code wins.
TEST(UpcEanErrors, BadInputGetsThePartsCodesInOrder) {
    struct Case {
        const char* why;
        Symbol symbol;
        std::u16string data;
        std::u16string text;
        long expected;
    };
    // 101 digits, used both as too-long data and as too-long coupon text.
    const std::u16string long101(101, u'1');
    const Case cases[] = {
        {"UPC-A takes digits", {1}, u"0360002914A", u"", -9},
        {"the add-on takes digits", {1, 2}, u"036000291451A", u"", -9},
        {"UPC-E takes digits", {17}, u"12345A", u"", -9},
        {"UPC-E has number systems 0 and 1 only", {2}, u"21234500006", u"", -9},
        {"a UPC-A number without a UPC-E form", {2}, u"01230010045", u"", -9},
        {"UPC-E: manufacturer ending in a digit needs a product of 5 to 9", {2}, u"01234500004", u"", -9},
        {"an add-on of 3 digits", {1, 3}, u"03600029145", u"", -14},
        {"a far too large add-on is refused, not prepared", {3, 1000000}, u"400638133393", u"", -14},
        {"a failing encoder replaces the add-on error", {1, 3}, u"A", u"", -9},
        {"data too long before anything is padded", {1}, long101, u"", -2},
        {"coupon text too long", {63}, u"03600029145", long101, -3},
        {"a coupon's GS1-128 part outside the GS1 AI character set", {63}, u"03600029145\u00e9", u"", -63},
        {"a coupon's mod-10 digit needs digits", {64, 0, 0, 0, 2, 0, 2}, u"4006381333938A", u"", -9},
        {"an empty coupon", {64}, u"", u"", -16},
        {"an orientation outside 0..3", {3, 0, 0, 0, 2, 4}, u"400638133393", u"", -11},
    };
    YBarcodeInterface api;
    for (const Case& k : cases) {
        const long handle = Create(api, k.symbol);
        gdi::RecordingDeviceContext dc;
        EXPECT_EQ(static_cast<long>(api.GetBarCodeSize(&dc, handle, k.data.c_str(), k.text.c_str())), k.expected)
            << k.why;
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 500, 500, 12, handle, k.data.c_str(), k.text.c_str()), k.expected) << k.why;
        // A refused call leaves no recorded call of any kind on the context.
        EXPECT_TRUE(dc.calls().empty()) << k.why;
        api.DeleteBarCode(handle);
    }
}

// Empty, null and eleven-zero data report the same positive size, so missing digits are padded
// with zeros rather than refused.
TEST(UpcEanErrors, ShortOrMissingDataIsPaddedNotRefused) {
    // UPC-A of nothing is the symbol of eleven zeros, as wide as any other UPC-A.
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    const long handle = Create(api, {1});
    const long empty = static_cast<long>(api.GetBarCodeSize(&dc, handle, u"", nullptr));
    EXPECT_EQ(empty, static_cast<long>(api.GetBarCodeSize(&dc, handle, u"00000000000", nullptr)));
    EXPECT_EQ(empty, static_cast<long>(api.GetBarCodeSize(&dc, handle, nullptr, nullptr)));
    EXPECT_GT(empty, 0);
    // The book symbol's add-on is always five digits, whatever add-on the record asks for, and the record
    // keeps what the caller put in it.
    const long book = Create(api, {85, 2});
    // The handle is used as the settings record it points to, so the test can read and change
    // addOn directly.
    BarcodeSettings* s = reinterpret_cast<BarcodeSettings*>(book);
    const long asTwo = static_cast<long>(api.GetBarCodeSize(&dc, book, u"978030640615", nullptr));
    // The size call leaves the record's add-on as 2 even though the book symbol is drawn with five
    // digits.
    EXPECT_EQ(s->addOn, 2);
    s->addOn = 5;
    // Setting the record to 5 gives the same size as 2, so the book symbol's add-on width does not
    // follow the record.
    EXPECT_EQ(asTwo, static_cast<long>(api.GetBarCodeSize(&dc, book, u"978030640615", nullptr)));
    api.DeleteBarCode(book);
    api.DeleteBarCode(handle);
}
