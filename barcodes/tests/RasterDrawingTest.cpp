// Bars and text drawn through the raster device context, written as a PNG and read back: what a viewer
// shows must match the computed coordinates.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "barcodes/BarcodeValues.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/core/Placement.h"
#include "barcodes/text/HumanReadable.h"
#include "platform/gdi/CairoDeviceContext.h"

using namespace barcodes;

namespace {

constexpr gdi::COLORREF kInk = gdi::RGB(0, 0, 0);
constexpr gdi::COLORREF kPaper = gdi::RGB(255, 255, 255);

struct Bar {
    int x, w;
};
constexpr Bar kBars[] = {{0, 6}, {12, 3}, {21, 9}, {45, 3}, {60, 12}, {90, 6}};
constexpr int kWidth = 96, kHeight = 150;

// Draws the bars and the text line as the linear drawer does, anchored by the symbol's centre.
void DrawSample(gdi::HDC dc, BarcodeContext& c, int x, int y) {
    c.symbology = c.settings.symbology = kCode39;
    c.settings.textPlacement = barcodes::kTextBelowCentre;
    c.settings.fontSize = -10;
    c.settings.resolutionX = c.settings.resolutionY = 300;
    c.width = kWidth;
    c.height = c.barHeight = kHeight;
    c.module = 3;
    c.text.Assign(u"TEST");
    gdi::HBRUSH brush = gdi::CreateSolidBrush(kInk);
    gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
    MeasureHumanReadable(c, dc);
    PlaceSymbol(c, x, y, 12);
    for (const Bar& b : kBars) FillBar(c, dc, b.x, 0, b.w, c.barHeight);
    gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, c.font.get());
    DrawPlainTextLine(c, dc);
    gdi::SelectObject(dc, oldFont);
    gdi::SelectObject(dc, oldBrush);
    gdi::DeleteObject(brush);
}

// Writes the page as a PNG and reads it back as a device context of its own.
std::unique_ptr<gdi::CairoDeviceContext> ThroughPng(const gdi::CairoDeviceContext& page, const char* name) {
    const std::string path = std::filesystem::temp_directory_path() / name;
    EXPECT_TRUE(page.writePng(path));
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    std::remove(path.c_str());
    EXPECT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    auto back = std::make_unique<gdi::CairoDeviceContext>(read, 300, 300);
    cairo_surface_destroy(read);
    return back;
}

int InkIn(const gdi::CairoDeviceContext& dc, int left, int top, int right, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) ink += dc.pixel(x, y) == kInk;
    return ink;
}

}  // namespace

TEST(RasterDrawing, BarsAndTextLandWhereTheLayoutSays) {
    gdi::CairoDeviceContext page(600, 600);
    BarcodeContext c;
    DrawSample(&page, c, 300, 250);
    auto png = ThroughPng(page, "barcodes-raster-0.png");
    const int left = 300 - kWidth / 2, top = 250 - kHeight / 2;
    for (const Bar& b : kBars) {
        EXPECT_EQ(png->pixel(left + b.x, top), kInk) << b.x;
        EXPECT_EQ(png->pixel(left + b.x + b.w - 1, top + kHeight - 1), kInk) << b.x;
        EXPECT_EQ(png->pixel(left + b.x + b.w, top + kHeight / 2), kPaper) << "space after " << b.x;
    }
    EXPECT_EQ(png->pixel(left + 3, top - 1), kPaper);
    EXPECT_EQ(png->pixel(left + 3, top + kHeight), kPaper);
    // The text: ink in the bottom margin, centred under the bars, and nothing outside symbol and margins.
    const int textTop = top + kHeight, textBottom = textTop + c.marginBottom;
    EXPECT_GT(c.marginBottom, 30);
    EXPECT_GT(InkIn(*png, left - c.marginLeft, textTop + c.textGap / 5, left + kWidth + c.marginRight, textBottom),
              200);
    EXPECT_EQ(InkIn(*png, 0, textBottom, 600, 600), 0);
    EXPECT_EQ(InkIn(*png, 0, 0, 600, top), 0);
    EXPECT_EQ(InkIn(*png, 0, 0, left - c.marginLeft, 600), 0);
}

TEST(RasterDrawing, AQuarterTurnRunsTheBarsUpwardsAndTheTextWithThem) {
    gdi::CairoDeviceContext page(600, 600);
    BarcodeContext c;
    c.orientation = c.settings.orientation = 1;
    DrawSample(&page, c, 300, 300);
    auto png = ThroughPng(page, "barcodes-raster-1.png");
    // Turned counter-clockwise: the symbol's start is at the bottom, its top edge on the left.
    const int left = 300 - kHeight / 2, bottom = 300 + kWidth / 2;
    for (const Bar& b : kBars) {
        EXPECT_EQ(png->pixel(left, bottom - b.x - 1), kInk) << b.x;
        EXPECT_EQ(png->pixel(left + kHeight - 1, bottom - b.x - b.w), kInk) << b.x;
        EXPECT_EQ(png->pixel(left + kHeight / 2, bottom - b.x - b.w - 1), kPaper) << "space after " << b.x;
    }
    // The text lies right of the bars (below them in the symbol's frame) and reads upwards.
    const int textLeft = left + kHeight + c.textGap / 5, textRight = left + kHeight + c.marginBottom;
    const int inText = InkIn(*png, textLeft, 0, textRight, 600);
    EXPECT_GT(inText, 200);
    EXPECT_EQ(InkIn(*png, textRight, 0, 600, 600), 0);
    EXPECT_EQ(InkIn(*png, 0, 0, left, 600), 0);
}
