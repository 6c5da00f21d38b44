#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/gdi/CairoDeviceContext.h"
#include "platform/gdi/Gdi.h"

using namespace gdi;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The box of the pixels that are not white, or an empty box when there are none.
RECT InkBox(const CairoDeviceContext& dc) {
    RECT box{dc.width(), dc.height(), 0, 0};
    for (int y = 0; y < dc.height(); ++y)
        for (int x = 0; x < dc.width(); ++x)
            if (dc.pixel(x, y) != kWhite) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.left < inner.right;
}

struct SelectedFont {
    SelectedFont(HDC dc, int height, int escapement = 0, int weight = FW_NORMAL) : dc(dc) {
        LOGFONTW lf;
        lf.lfHeight = height;
        lf.lfEscapement = lf.lfOrientation = escapement;
        lf.lfWeight = weight;
        const char16_t face[] = u"DejaVu Sans";
        std::copy(std::begin(face), std::end(face), lf.lfFaceName);
        font = CreateFontIndirectW(&lf);
        old = SelectObject(dc, font);
    }
    ~SelectedFont() {
        SelectObject(dc, old);
        DeleteObject(font);
    }
    HDC dc;
    HFONT font;
    HGDIOBJ old;
};

}  // namespace

TEST(CairoDeviceContext, PatBltFillsWholeDotsWithTheBrushColour) {
    CairoDeviceContext dc(40, 30);
    HBRUSH brush = CreateSolidBrush(RGB(200, 10, 20));
    HGDIOBJ old = SelectObject(&dc, brush);
    PatBlt(&dc, 5, 6, 3, 4, PATCOPY);
    EXPECT_EQ(dc.pixel(5, 6), RGB(200, 10, 20));
    EXPECT_EQ(dc.pixel(7, 9), RGB(200, 10, 20));
    EXPECT_EQ(dc.pixel(8, 9), kWhite);
    EXPECT_EQ(dc.pixel(7, 10), kWhite);
    EXPECT_EQ(dc.pixel(4, 6), kWhite);
    EXPECT_EQ(InkBox(dc), (RECT{5, 6, 8, 10}));
    SelectObject(&dc, old);
    DeleteObject(brush);
}

TEST(CairoDeviceContext, OnAOneBitSurfaceDarkSetsDotsAndWhiteClearsThem) {
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_A1, 64, 8);
    {
        CairoDeviceContext dc(page, 203, 203);
        HBRUSH dark = CreateSolidBrush(RGB(0, 0, 90));
        HGDIOBJ old = SelectObject(&dc, dark);
        PatBlt(&dc, 0, 0, 64, 8, PATCOPY);
        PatBlt(&dc, 33, 2, 2, 2, WHITENESS);
        EXPECT_EQ(dc.pixel(32, 2), kBlack);
        EXPECT_EQ(dc.pixel(33, 2), kWhite);
        EXPECT_EQ(dc.pixel(34, 3), kWhite);
        EXPECT_EQ(dc.pixel(35, 3), kBlack);
        EXPECT_EQ(GetDeviceCaps(&dc, LOGPIXELSY), 203);
        SelectObject(&dc, old);
        DeleteObject(dark);
    }
    cairo_surface_destroy(page);
}

TEST(CairoDeviceContext, TextStaysInsideItsMeasuredBoxInEveryQuarterTurn) {
    // The box that the measured extent gives for top-left alignment, by escapement.
    const int x = 200, y = 200;
    for (int turn = 0; turn < 4; ++turn) {
        CairoDeviceContext dc(400, 400);
        SelectedFont font(&dc, -40, turn * 900);
        SIZE size;
        ASSERT_TRUE(GetTextExtentPoint32W(&dc, u"HELLO", 5, &size));
        SetTextAlign(&dc, TA_LEFT | TA_TOP);
        SetBkMode(&dc, TRANSPARENT);
        ASSERT_TRUE(TextOutW(&dc, x, y, u"HELLO", 5));
        const RECT boxes[] = {{x, y, x + size.cx, y + size.cy},
                              {x, y - size.cx, x + size.cy, y},
                              {x - size.cx, y - size.cy, x, y},
                              {x - size.cy, y, x, y + size.cx}};
        const RECT ink = InkBox(dc);
        EXPECT_TRUE(
            Inside(ink, RECT{boxes[turn].left - 1, boxes[turn].top - 1, boxes[turn].right + 1, boxes[turn].bottom + 1}))
            << "turn " << turn << " ink " << ink.left << "," << ink.top << "-" << ink.right << "," << ink.bottom;
        // The text runs along the long side of its box.
        const int along = turn % 2 == 0 ? ink.right - ink.left : ink.bottom - ink.top;
        const int across = turn % 2 == 0 ? ink.bottom - ink.top : ink.right - ink.left;
        EXPECT_GT(along, 3 * across) << turn;
    }
}

TEST(CairoDeviceContext, AlignmentMovesTheTextAroundItsReferencePoint) {
    CairoDeviceContext dc(400, 200);
    SelectedFont font(&dc, -40);
    SIZE size;
    GetTextExtentPoint32W(&dc, u"MID", 3, &size);
    SetTextAlign(&dc, TA_CENTER | TA_BOTTOM);
    TextOutW(&dc, 200, 150, u"MID", 3);
    const RECT ink = InkBox(dc);
    EXPECT_LE(ink.bottom, 151);
    EXPECT_GE(ink.top, 150 - size.cy - 1);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 200, 3);
}

TEST(CairoDeviceContext, OpaqueTextFillsItsCellWithTheBackgroundColour) {
    CairoDeviceContext dc(300, 100);
    SelectedFont font(&dc, -30);
    SetBkColor(&dc, RGB(0, 200, 0));
    SIZE size;
    GetTextExtentPoint32W(&dc, u"ab", 2, &size);
    TextOutW(&dc, 10, 10, u"ab", 2);
    EXPECT_EQ(dc.pixel(10, 10), RGB(0, 200, 0));
    EXPECT_EQ(dc.pixel(10 + size.cx - 1, 10 + size.cy - 1), RGB(0, 200, 0));
    EXPECT_EQ(dc.pixel(10 + size.cx, 10), kWhite);
}

TEST(CairoDeviceContext, PositiveHeightsAreCellsAndNegativeOnesCharacterHeights) {
    CairoDeviceContext dc(10, 10);
    SIZE cell, character;
    {
        SelectedFont font(&dc, 50);
        GetTextExtentPoint32W(&dc, u"X", 1, &cell);
    }
    {
        SelectedFont font(&dc, -50);
        GetTextExtentPoint32W(&dc, u"X", 1, &character);
    }
    EXPECT_NEAR(cell.cy, 50, 1);
    EXPECT_GT(character.cy, 50) << "the cell adds the leading to the character height";
}

TEST(CairoDeviceContext, AbcWidthsAddUpToTheAdvance) {
    CairoDeviceContext dc(10, 10);
    SelectedFont font(&dc, -60, 0, FW_BOLD);
    for (char16_t ch : std::u16string(u"AjW1f")) {
        ABC abc;
        SIZE size;
        ASSERT_TRUE(GetCharABCWidthsW(&dc, ch, ch, &abc));
        GetTextExtentPoint32W(&dc, &ch, 1, &size);
        EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, size.cx) << static_cast<char>(ch);
        EXPECT_GT(abc.abcB, 0u);
    }
}

TEST(CairoDeviceContext, EllipseFillsInsideItsBoundsAndOutlinesWithThePen) {
    CairoDeviceContext dc(100, 100);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(&dc, brush);
    HGDIOBJ oldPen = SelectObject(&dc, pen);
    Ellipse(&dc, 20, 20, 80, 80);
    EXPECT_EQ(dc.pixel(50, 50), RGB(0, 0, 255));
    EXPECT_EQ(dc.pixel(50, 20), RGB(255, 0, 0));
    EXPECT_EQ(dc.pixel(22, 22), kWhite);
    EXPECT_TRUE(Inside(InkBox(dc), RECT{20, 20, 80, 80}));
    SelectObject(&dc, oldBrush);
    SelectObject(&dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

TEST(CairoDeviceContext, StretchBltScalesAMonochromeBitmapDotForDot) {
    CairoDeviceContext dc(50, 50);
    const std::uint8_t bits[] = {0b01000000, 0, 0b10100000, 0};  // 3 x 2: 010 / 101
    HDC memory = CreateCompatibleDC(&dc);
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 1, bits);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetTextColor(&dc, RGB(0, 0, 128));
    ASSERT_TRUE(StretchBlt(&dc, 10, 10, 30, 20, memory, 0, 0, 3, 2, SRCCOPY));
    const COLORREF ink = RGB(0, 0, 128);
    // Each source pixel covers 10 x 10 dots; 0 bits take the text colour.
    EXPECT_EQ(dc.pixel(10, 10), ink);
    EXPECT_EQ(dc.pixel(19, 19), ink);
    EXPECT_EQ(dc.pixel(20, 10), kWhite);
    EXPECT_EQ(dc.pixel(29, 19), kWhite);
    EXPECT_EQ(dc.pixel(30, 10), ink);
    EXPECT_EQ(dc.pixel(10, 20), kWhite);
    EXPECT_EQ(dc.pixel(25, 25), ink);
    EXPECT_EQ(dc.pixel(40, 10), kWhite);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST(CairoDeviceContext, StretchBltOntoAOneBitPageClipsAtItsEdges) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 40, 10);
    {
        CairoDeviceContext dc(surface, 300, 300);
        // 5 x 3: 10011 / 10011 / 01100, each pixel 2 x 2 dots, 4 dots off the page's left edge.
        const std::uint8_t bits[] = {0b10011000, 0, 0b10011000, 0, 0b01100000, 0};
        HDC memory = CreateCompatibleDC(&dc);
        HBITMAP bitmap = CreateBitmap(5, 3, 1, 1, bits);
        HGDIOBJ old = SelectObject(memory, bitmap);
        SetTextColor(&dc, RGB(255, 255, 255));  // 0 bits: white
        SetBkColor(&dc, RGB(0, 0, 0));          // 1 bits take the background colour: black
        ASSERT_TRUE(StretchBlt(&dc, -4, 2, 10, 6, memory, 0, 0, 5, 3, SRCCOPY));
        const char* expected[] = {"..####", "..####", "..####", "..####", "##....", "##...."};
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(dc.pixel(x, y + 2) == RGB(0, 0, 0), expected[y][x] == '#') << x << ", " << y;
        EXPECT_EQ(dc.pixel(6, 2), kWhite);  // nothing beyond the bitmap
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    cairo_surface_destroy(surface);
}

// A stretch by a whole factor makes the one-bit page's rows from a table: the dots must be those of the
// colour page, which writes each run of pixels on its own, for every factor, width, offset and clip.
TEST(CairoDeviceContext, StretchBltOntoAOneBitPageGivesTheColourPagesDots) {
    struct Case {
        int width, height, factorX, factorY, x;
    };
    const Case cases[] = {
        {3, 2, 1, 1, 0},    {8, 2, 2, 3, 5},  {9, 3, 3, 3, 31},  {17, 2, 4, 2, 33},
        {70, 4, 3, 2, 7},   {64, 1, 4, 1, 0}, {33, 2, 1, 1, 60}, {13, 3, 5, 2, 3},  // a factor the table does not hold
        {12, 2, 3, 2, -5},                                                          // clipped at the left edge
        {20, 2, 3, 1, 150},                                                         // and at the right one
    };
    struct Colours {
        COLORREF clear, set;  // of 0 bits (the text colour) and 1 bits (the background colour)
    };
    const Colours colours[] = {{RGB(0, 0, 0), kWhite}, {kWhite, RGB(0, 0, 0)}, {RGB(0, 0, 0), RGB(0, 0, 0)}};
    constexpr int kPageWidth = 200, kPageHeight = 20;
    std::uint32_t seed = 7;
    for (const Case& k : cases)
        for (const Colours& c : colours) {
            const int stride = (k.width + 15) / 16 * 2;
            std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride * k.height));
            for (std::uint8_t& b : bits) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, kPageWidth, kPageHeight);
            {
                CairoDeviceContext oneBit(surface, 300, 300);
                CairoDeviceContext colour(kPageWidth, kPageHeight);
                for (CairoDeviceContext* dc : {&oneBit, &colour}) {
                    HDC memory = CreateCompatibleDC(dc);
                    HBITMAP bitmap = CreateBitmap(k.width, k.height, 1, 1, bits.data());
                    HGDIOBJ old = SelectObject(memory, bitmap);
                    SetTextColor(dc, c.clear);
                    SetBkColor(dc, c.set);
                    ASSERT_TRUE(StretchBlt(dc, k.x, 1, k.width * k.factorX, k.height * k.factorY, memory, 0, 0, k.width,
                                           k.height, SRCCOPY));
                    SelectObject(memory, old);
                    DeleteObject(bitmap);
                    DeleteDC(memory);
                }
                for (int y = 0; y < kPageHeight; ++y)
                    for (int x = 0; x < kPageWidth; ++x)
                        ASSERT_EQ(oneBit.pixel(x, y) == RGB(0, 0, 0), colour.pixel(x, y) == RGB(0, 0, 0))
                            << "width " << k.width << " factor " << k.factorX << " at " << x << ", " << y;
            }
            cairo_surface_destroy(surface);
        }
}

TEST(CairoDeviceContext, WritesAPngThatReadsBackDotForDot) {
    CairoDeviceContext dc(30, 20, 300, 300);
    PatBlt(&dc, 3, 4, 5, 6, BLACKNESS);
    const std::string path = std::filesystem::temp_directory_path() / "platform-gdi-test.png";
    ASSERT_TRUE(dc.writePng(path));
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    std::remove(path.c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    CairoDeviceContext back(read, 300, 300);
    cairo_surface_destroy(read);
    EXPECT_EQ(InkBox(back), (RECT{3, 4, 8, 10}));
}

TEST(CairoDeviceContext, DirectTextMatchesTheCompositorDotForDotOnEverySurface) {
    // Transparent text takes the direct path; opaque text with the page's own colour behind it goes
    // through Cairo's compositor. Both must paint the same dots, on RGB and one-bit pages alike: glyphs
    // narrower and wider than a word of one-bit dots, inside the page and across each of its edges, dark
    // on white and light on black.
    struct Case {
        int height;
        POINT at;
        bool light;
    };
    const Case cases[] = {{-37, {150, 150}, false}, {-90, {150, 160}, false}, {-37, {150, 150}, true},
                          {-90, {10, 150}, false},  {-90, {290, 150}, true},  {-90, {150, 12}, false},
                          {-37, {150, 296}, true},  {-90, {8, 8}, false},     {-90, {292, 292}, false}};
    for (int turn = 0; turn < 4; ++turn) {
        for (const Case& c : cases) {
            CairoDeviceContext direct(300, 300), composited(300, 300);
            cairo_surface_t* oneBit = cairo_image_surface_create(CAIRO_FORMAT_A1, 300, 300);
            {
                CairoDeviceContext dots(oneBit, 300, 300);
                const COLORREF page = c.light ? kBlack : kWhite;
                for (CairoDeviceContext* dc : {&direct, &composited, &dots}) {
                    if (c.light) PatBlt(dc, 0, 0, 300, 300, BLACKNESS);
                    SelectedFont font(dc, c.height, turn * 900, turn % 2 ? FW_BOLD : FW_NORMAL);
                    SetBkMode(dc, dc == &composited ? OPAQUE : TRANSPARENT);
                    SetBkColor(dc, page);
                    SetTextColor(dc, c.light ? kWhite : kBlack);
                    SetTextAlign(dc, TA_BASELINE | TA_CENTER);
                    TextOutW(dc, c.at.x, c.at.y, u"Hg W1/2", 7);
                }
                int ink = 0;
                for (int y = 0; y < 300; ++y)
                    for (int x = 0; x < 300; ++x) {
                        ink += direct.pixel(x, y) != page;
                        ASSERT_EQ(direct.pixel(x, y), composited.pixel(x, y))
                            << "turn " << turn << " height " << c.height << " text at " << c.at.x << "," << c.at.y
                            << ": " << x << "," << y;
                        ASSERT_EQ(direct.pixel(x, y), dots.pixel(x, y))
                            << "turn " << turn << " height " << c.height << " text at " << c.at.x << "," << c.at.y
                            << ": " << x << "," << y;
                    }
                EXPECT_GT(ink, 50) << "turn " << turn << " text at " << c.at.x << "," << c.at.y;
            }
            cairo_surface_destroy(oneBit);
        }
    }
}

TEST(CairoDeviceContext, PatBltRectsPaintsWhatOnePatBltEachPaintsOnEverySurface) {
    // Runs along rows and columns (both ways), word boundaries of a one-bit row, overlaps, and pieces off
    // every edge of a page 100 dots wide.
    const RECT runs[] = {{0, 0, 3, 3},    {3, 0, 6, 3},     {6, 0, 9, 3},     {30, 4, 33, 7},
                         {33, 4, 70, 7},  {10, 10, 13, 13}, {10, 13, 13, 16}, {10, 7, 13, 10},
                         {-5, 20, 2, 25}, {95, 1, 120, 3},  {40, -3, 44, 2},  {40, 38, 44, 60},
                         {50, 5, 90, 30}, {52, 6, 60, 35},  {20, 20, 20, 30}, {-9, -9, -1, -1}};
    // Bars sharing their rows, gathered into bands on a one-bit page 200 dots wide: across word boundaries
    // and the page's sides, overlapping, wider than a word, rows clipped to the same band, bands at the top
    // and bottom edges, more bands than are kept open and a band taken up again after it was written, a bar
    // one dot wide; then bars too short to gather (turned bars, two of them continuing one another, and a
    // row of modules with gaps).
    const RECT bands[] = {
        {-3, 5, 2, 30},     {4, 5, 7, 30},      {30, 5, 34, 30},    {62, 5, 66, 30},    {64, 5, 70, 30},
        {96, 5, 97, 30},    {127, 5, 160, 30},  {190, 5, 230, 30},  {10, -5, 14, 20},   {20, -1, 22, 20},
        {40, 0, 41, 20},    {0, 24, 200, 45},   {50, 24, 60, 50},   {70, 10, 75, 30},   {80, 2, 90, 40},
        {150, 5, 152, 30},  {100, 14, 101, 40}, {100, 14, 130, 17}, {100, 20, 130, 26}, {100, 26, 130, 27},
        {100, 29, 130, 33}, {0, 2, 3, 4},       {6, 2, 9, 4},       {12, 2, 15, 4},     {-40, 38, 260, 40}};
    // Short rectangles one after another on the same rows, gathered into a row of words on a one-bit page
    // 200 dots wide: modules with gaps across word boundaries, rightwards and leftwards; pieces off both
    // sides, overlapping, wider than a word; rows off the top and the bottom, and rows wholly off the page
    // or off its side before a row whose words would show what they left; an empty one among them; rows
    // just too few for a band; a row inside one word.
    const RECT rows[] = {{0, 0, 3, 3},      {6, 0, 9, 3},      {30, 0, 33, 3},   {33, 0, 36, 3},     {63, 0, 66, 3},
                         {190, 0, 193, 3},  {195, 0, 198, 3},  {150, 4, 153, 8}, {120, 4, 123, 8},   {60, 4, 63, 8},
                         {3, 4, 6, 8},      {-4, 9, 2, 11},    {1, 9, 40, 11},   {20, 9, 25, 11},    {198, 9, 230, 11},
                         {-50, 9, -40, 11}, {250, 9, 260, 11}, {10, -2, 14, 1},  {20, -2, 24, 1},    {10, 38, 14, 45},
                         {20, 38, 24, 45},  {10, -9, 14, -5},  {20, -9, 24, -5}, {-20, 13, -10, 16}, {-8, 13, -3, 16},
                         {2, 13, 4, 16},    {40, 13, 40, 16},  {44, 13, 47, 16}, {5, 17, 9, 28},     {100, 17, 130, 28},
                         {64, 30, 66, 33},  {70, 30, 72, 33}};
    struct Case {
        const char* name;
        int width;  // the page is 40 dots high
        std::vector<RECT> rects;
    };
    const Case cases[] = {{"runs", 100, {std::begin(runs), std::end(runs)}},
                          {"bands", 200, {std::begin(bands), std::end(bands)}},
                          {"rows", 200, {std::begin(rows), std::end(rows)}}};
    for (const Case& c : cases) {
        for (const cairo_format_t format : {CAIRO_FORMAT_A1, CAIRO_FORMAT_A8, CAIRO_FORMAT_RGB24}) {
            for (const COLORREF colour : {RGB(0, 0, 0), RGB(250, 250, 250), RGB(20, 120, 40)}) {
                cairo_surface_t* surfaces[2] = {cairo_image_surface_create(format, c.width, 40),
                                                cairo_image_surface_create(format, c.width, 40)};
                {
                    CairoDeviceContext one(surfaces[0], 300, 300), batch(surfaces[1], 300, 300);
                    HBRUSH grey = CreateSolidBrush(RGB(100, 100, 100));
                    HBRUSH brush = CreateSolidBrush(colour);
                    for (CairoDeviceContext* dc : {&one, &batch}) {
                        HGDIOBJ old = SelectObject(dc, grey);
                        PatBlt(dc, 45, 0, c.width - 70, 40, PATCOPY);  // something for a light brush to clear
                        SelectObject(dc, brush);
                        if (dc == &one)
                            for (const RECT& r : c.rects)
                                PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
                        else
                            ASSERT_TRUE(PatBltRects(dc, c.rects.data(), c.rects.size()));
                        SelectObject(dc, old);
                    }
                    DeleteObject(brush);
                    DeleteObject(grey);
                    for (int y = 0; y < 40; ++y)
                        for (int x = 0; x < c.width; ++x)
                            ASSERT_EQ(batch.pixel(x, y), one.pixel(x, y))
                                << c.name << " " << format << " " << colour << " at " << x << ", " << y;
                }
                for (cairo_surface_t* s : surfaces) cairo_surface_destroy(s);
            }
        }
    }
}

TEST(CairoDeviceContext, EllipsesAreTheDotsCairoDrawsAtEveryPositionOnEverySurface) {
    struct Case {
        RECT r;
        int penWidth;  // 0: no pen
        bool fill;
    };
    // Sizes odd and even, twice at different places (the second from what the first left), off the
    // page's edges, outline only, fill only.
    const Case cases[] = {{{20, 20, 80, 80}, 1, true},   {{3, 30, 63, 90}, 1, true},   {{-10, -5, 31, 36}, 1, true},
                          {{70, 60, 111, 101}, 3, true}, {{40, 10, 47, 60}, 2, false}, {{5, 5, 26, 18}, 0, true},
                          {{12, 50, 33, 63}, 0, true}};
    for (const cairo_format_t format : {CAIRO_FORMAT_A1, CAIRO_FORMAT_A8, CAIRO_FORMAT_RGB24}) {
        cairo_surface_t* expected = cairo_image_surface_create(format, 100, 100);
        cairo_surface_t* drawn = cairo_image_surface_create(format, 100, 100);
        {
            // Cairo itself on the expected page: the ellipse inside the box, the outline inset by half its width.
            cairo_t* cr = cairo_create(expected);
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr, 1, 1, 1, format == CAIRO_FORMAT_RGB24 ? 1 : 0);
            cairo_paint(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            for (const Case& c : cases) {
                const double w = c.r.right - c.r.left, h = c.r.bottom - c.r.top;
                for (const double inset : {0.0, c.penWidth / 2.0}) {
                    if (inset == 0 ? !c.fill : c.penWidth == 0) continue;
                    cairo_save(cr);
                    cairo_translate(cr, c.r.left + w / 2, c.r.top + h / 2);
                    cairo_scale(cr, w / 2 - inset, h / 2 - inset);
                    cairo_new_path(cr);
                    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                    cairo_restore(cr);
                    if (inset == 0) {
                        cairo_fill(cr);
                    } else {
                        cairo_set_line_width(cr, c.penWidth);
                        cairo_stroke(cr);
                    }
                }
            }
            cairo_destroy(cr);
        }
        {
            CairoDeviceContext want(expected, 300, 300), dc(drawn, 300, 300);
            if (format == CAIRO_FORMAT_RGB24) PatBlt(&dc, 0, 0, 100, 100, WHITENESS);
            HBRUSH brush = CreateSolidBrush(kBlack);
            for (const Case& c : cases) {
                HPEN pen = CreatePen(c.penWidth == 0 ? PS_NULL : PS_SOLID, c.penWidth, kBlack);
                HGDIOBJ oldPen = SelectObject(&dc, pen);
                HGDIOBJ oldBrush = SelectObject(&dc, c.fill ? brush : GetStockObject(NULL_BRUSH));
                ASSERT_TRUE(Ellipse(&dc, c.r.left, c.r.top, c.r.right, c.r.bottom));
                SelectObject(&dc, oldBrush);
                SelectObject(&dc, oldPen);
                DeleteObject(pen);
            }
            DeleteObject(brush);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    ASSERT_EQ(dc.pixel(x, y), want.pixel(x, y)) << format << " at " << x << ", " << y;
        }
        cairo_surface_destroy(expected);
        cairo_surface_destroy(drawn);
    }
}
