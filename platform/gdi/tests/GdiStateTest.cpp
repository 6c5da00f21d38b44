#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/RecordingDeviceContext.h"

using namespace gdi;

TEST(GdiState, RestoreDcPutsBackSelectionsColoursAndAlignment) {
    RecordingDeviceContext dc;
    const DcSnapshot before = dc.snapshot();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));

    const int outer = SaveDC(&dc);
    SelectObject(&dc, red);
    SetTextColor(&dc, RGB(1, 2, 3));
    const int inner = SaveDC(&dc);
    SelectObject(&dc, blue);
    SetTextAlign(&dc, TA_RIGHT | TA_BOTTOM);
    SetBkMode(&dc, TRANSPARENT);
    EXPECT_EQ(inner, outer + 1);

    ASSERT_TRUE(RestoreDC(&dc, -1));
    EXPECT_EQ(dc.state().brush, red);
    EXPECT_EQ(GetTextAlign(&dc), TA_LEFT | TA_TOP);
    EXPECT_EQ(GetBkMode(&dc), OPAQUE);
    EXPECT_EQ(GetTextColor(&dc), RGB(1, 2, 3));

    ASSERT_TRUE(RestoreDC(&dc, outer));
    EXPECT_FALSE(RestoreDC(&dc, outer)) << "that level is gone";
    EXPECT_FALSE(RestoreDC(&dc, -1));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_TRUE(dc.changesSince(before).empty());
}

TEST(GdiState, RestoringSeveralLevelsAtOnceReleasesTheLevelsBetween) {
    RecordingDeviceContext dc;
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    const int level = SaveDC(&dc);
    SelectObject(&dc, brush);
    SaveDC(&dc);
    SaveDC(&dc);
    ASSERT_TRUE(RestoreDC(&dc, level));
    EXPECT_EQ(dc.saveDepth(), level - 1);
    EXPECT_TRUE(DeleteObject(brush)) << "no saved state may still hold it";
}

TEST(GdiState, ObjectsHeldByAContextAreNotDeleted) {
    RecordingDeviceContext dc;
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(&dc, brush);
    const std::size_t misuses = MisuseCount();
    EXPECT_FALSE(DeleteObject(brush)) << "selected";
    SaveDC(&dc);
    SelectObject(&dc, old);
    EXPECT_FALSE(DeleteObject(brush)) << "held by a saved state";
    RestoreDC(&dc, -1);
    SelectObject(&dc, old);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(MisuseCount(), misuses + 2);
}

TEST(GdiState, DeadAndForeignHandlesAreRefusedNotFollowed) {
    RecordingDeviceContext dc;
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    ASSERT_TRUE(DeleteObject(brush));
    const std::size_t misuses = MisuseCount();
    EXPECT_EQ(SelectObject(&dc, brush), nullptr);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteDC(&dc)) << "only memory contexts are ours to delete";
    EXPECT_EQ(MisuseCount(), misuses + 3);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects ignore deletion";
    EXPECT_EQ(SelectObject(&dc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
}

TEST(GdiState, SnapshotsShowLeaksAndStateLeftBehind) {
    RecordingDeviceContext dc;
    const DcSnapshot before = dc.snapshot();
    HFONT font = CreateFontIndirectW(&dc.state().font->logFont());
    SetTextAlign(&dc, TA_CENTER);
    SaveDC(&dc);
    const std::vector<std::string> changes = dc.changesSince(before);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NE(changes[0].find("text alignment"), std::string::npos);
    EXPECT_NE(changes[1].find("save depth"), std::string::npos);
    EXPECT_NE(changes[2].find("live objects"), std::string::npos);
    DeleteObject(font);
}

TEST(GdiState, BitmapsSelectOnlyIntoMemoryContexts) {
    RecordingDeviceContext dc;
    HBITMAP bitmap = CreateBitmap(8, 2, 1, 1, nullptr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(SelectObject(&dc, bitmap), nullptr);
    EXPECT_EQ(CreateBitmap(8, 2, 1, 8, nullptr), nullptr) << "monochrome only";
    EXPECT_EQ(CreateBitmap(0, 2, 1, 1, nullptr), nullptr);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(GdiState, StretchBltMapsZeroBitsToTextColourAndOneBitsToBackground) {
    RecordingDeviceContext dc;
    const DcSnapshot before = dc.snapshot();
    // 3 x 2 pixels: row 0 = 0 1 0, row 1 = 1 0 1 (rows padded to 16 bits).
    const std::uint8_t bits[] = {0b01000000, 0, 0b10100000, 0};
    HDC memory = CreateCompatibleDC(&dc);
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 1, bits);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetTextColor(&dc, RGB(10, 20, 30));
    ASSERT_TRUE(StretchBlt(&dc, 100, 50, 30, 20, memory, 0, 0, 3, 2, SRCCOPY));
    EXPECT_FALSE(StretchBlt(&dc, 100, 50, 30, 20, memory, 0, 0, 4, 2, SRCCOPY)) << "outside the bitmap";
    EXPECT_FALSE(StretchBlt(&dc, 100, 50, 30, 20, &dc, 0, 0, 3, 2, SRCCOPY)) << "source is no memory context";

    const auto blits = dc.callsOf(RecordedCall::Kind::StretchBlt);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].rect, (RECT{100, 50, 130, 70}));
    EXPECT_EQ(blits[0].colour, RGB(10, 20, 30));
    EXPECT_EQ(blits[0].bits, std::vector<std::uint8_t>(std::begin(bits), std::end(bits)));

    SelectObject(memory, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));
    SetTextColor(&dc, RGB(0, 0, 0));
    EXPECT_TRUE(dc.changesSince(before).empty());
}

TEST(GdiState, PatBltOnAMemoryContextWritesTheSelectedBitmap) {
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(20, 3, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, 20, 3, WHITENESS);
    PatBlt(memory, 2, 1, 3, 1, BLACKNESS);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(bitmap->pixel(x, 1), x < 2 || x >= 5) << x;
    EXPECT_TRUE(bitmap->pixel(3, 0));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST(GdiState, TextOutWithUpdateCurrentPositionDrawsThereAndMovesOn) {
    RecordingDeviceContext dc;
    dc.fonts().setGlyph(u'a', GlyphMetrics{10, 0, 0});
    SetTextAlign(&dc, TA_UPDATECP);
    TextOutW(&dc, 500, 500, u"aaa", 3);
    TextOutW(&dc, 500, 500, u"a", 1);
    const auto texts = dc.callsOf(RecordedCall::Kind::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].reference, (POINT{0, 0}));
    EXPECT_EQ(texts[1].reference, (POINT{30, 0}));
}

TEST(GdiState, MulDivRoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {{-10, 300, 72, -42}, {10, 300, 72, 42}, {1, 1, 2, 1},    {-1, 1, 2, -1},
                          {1, 1, 3, 0},        {5, 7, 0, -1},     {7, 3, -2, -11}, {0x40000000, 4, 1, -1}};
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(GdiState, FixedFontModelGivesCellsAdvancesAndOverhangs) {
    RecordingDeviceContext dc(300, 300);
    LOGFONTW lf = dc.state().font->logFont();
    lf.lfHeight = -50;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(&dc, font);
    dc.fonts().setGlyph(u'W', GlyphMetrics{40, -3, -2});
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(&dc, u"AW", 2, &size));
    EXPECT_EQ(size.cx, 30 + 40);
    EXPECT_EQ(size.cy, 50);
    ABC abc;
    ASSERT_TRUE(GetCharABCWidthsW(&dc, u'W', u'W', &abc));
    EXPECT_EQ(abc.abcA, -3);
    EXPECT_EQ(abc.abcB, 45u);
    EXPECT_EQ(abc.abcC, -2);
    SelectObject(&dc, old);
    DeleteObject(font);
    ASSERT_TRUE(GetTextExtentPoint32W(&dc, u"A", 1, &size));
    EXPECT_EQ(size.cy, MulDiv(10, 300, 72)) << "the stock font is 10 points";
}

TEST(GdiState, PatBltRectsIsOnePatCopyARectangleInOrderAndNothingWithAHollowBrush) {
    RecordingDeviceContext dc;
    const RECT rects[] = {{1, 2, 4, 5}, {4, 2, 7, 5}, {0, 0, 0, 9}, {-3, 10, 2, 12}};
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    HGDIOBJ old = SelectObject(&dc, brush);
    ASSERT_TRUE(PatBltRects(&dc, rects, std::size(rects)));
    const std::vector<RecordedCall> calls = dc.calls();
    ASSERT_EQ(calls.size(), std::size(rects));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, RecordedCall::Kind::PatBlt);
        EXPECT_EQ(calls[i].rect, rects[i]);
        EXPECT_EQ(calls[i].rop, PATCOPY);
        EXPECT_EQ(calls[i].colour, RGB(10, 20, 30));
    }
    dc.clear();
    SelectObject(&dc, GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(PatBltRects(&dc, rects, std::size(rects)));
    EXPECT_TRUE(dc.calls().empty());
    SelectObject(&dc, old);
    DeleteObject(brush);
}
