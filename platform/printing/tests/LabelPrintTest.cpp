#include "HalfBlackPng.h"
#include "PrintFixture.h"
#include "platform/printing/GraphicImage.h"
#include "platform/printing/SystemFonts.h"

#include <cairo.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace printing::testing {
namespace {

class LabelPrintTest : public PrintFixture {};

// 300 dpi and 1000 drawing units per inch: a dot is 10/3 units.
TEST_F(LabelPrintTest, ShapesAndLinesLandOnTheirComputedDotsOfATrueOneBitPage) {
    newLabel(4.0f, 2.0f);
    shape(kRectangleObject, {500, 500, 1500, 1000}, kHatchSolid);  // dots 150..450 x 150..300
    shape(kEllipseObject, {2000, 500, 3000, 1500});                // dots 600..900 x 150..450
    YDrawObject* h = ui_->CreateNewObject(kLineObject, {100, 1800, 3900, 1800}, ui_->GetNextFreeObjectId(), 0);
    ui_->SetSelectByObject(h, 0);
    ui_->SetLineParams(100, 100, 1800, 3900, 1800, 0, 0, 0, 0, 0, 0);  // 1 mm: 12 dots about row 540
    YDrawObject* v = ui_->CreateNewObject(kLineObject, {3500, 100, 3500, 1500}, ui_->GetNextFreeObjectId(), 0);
    ui_->SetSelectByObject(v, 0);
    ui_->SetLineParams(1, 3500, 100, 3500, 1500, 0, 0, 0, 0, 0, 0);  // one dot wide at column 1050

    const PngPage page = print();
    ASSERT_TRUE(page.ok) << page.error;
    EXPECT_EQ(page.width, 1200);
    EXPECT_EQ(page.height, 600);
    EXPECT_EQ(page.bitDepth, 1);
    EXPECT_EQ(page.colorType, 0);  // greyscale
    EXPECT_EQ(page.dpiX(), 300);
    EXPECT_EQ(page.dpiY(), 300);
    EXPECT_EQ(page.text.at("Title"), "*CurrentLabel*");

    // The filled rectangle covers exactly its dots.
    EXPECT_EQ(page.countInk(150, 150, 450, 300), 300 * 150);
    EXPECT_EQ(page.countInk(140, 140, 460, 150), 0);
    EXPECT_EQ(page.countInk(140, 300, 460, 310), 0);
    EXPECT_FALSE(page.inked(149, 200));
    EXPECT_FALSE(page.inked(450, 200));

    // The ellipse is an outline inside its rectangle: ink at the ends of its axes, none inside.
    EXPECT_TRUE(page.inked(601, 300));
    EXPECT_TRUE(page.inked(898, 300));
    EXPECT_TRUE(page.inked(750, 151));
    EXPECT_EQ(page.countInk(700, 250, 800, 350), 0);
    EXPECT_FALSE(page.inked(602, 152));  // outside the curve, inside the rectangle
    EXPECT_FALSE(page.inked(599, 300));

    // The thick line: 12 rows centred on row 540, from column 30 to 1169.
    EXPECT_EQ(page.countInk(600, 520, 601, 560), 12);
    EXPECT_TRUE(page.inked(600, 534));
    EXPECT_TRUE(page.inked(600, 545));
    EXPECT_TRUE(page.inked(30, 540));
    EXPECT_FALSE(page.inked(29, 540));
    EXPECT_TRUE(page.inked(1169, 540));
    EXPECT_FALSE(page.inked(1170, 540));

    // The thin line: a single column.
    EXPECT_EQ(page.countInk(1040, 200, 1060, 201), 1);
    EXPECT_TRUE(page.inked(1050, 200));

    EXPECT_EQ(page.countInk(950, 100, 1040, 500), 0);  // nothing drawn where nothing was placed
}

// A line's position is one field: moved through its frame record it prints where the frame puts it,
// running the same way across its new box, and its ends read back moved.
TEST_F(LabelPrintTest, ALineMovedByItsFrameRecordPrintsWhereItWasMoved) {
    newLabel(4.0f, 2.0f);
    YDrawObject* line = ui_->CreateNewObject(kLineObject, {300, 300, 900, 600}, ui_->GetNextFreeObjectId(), 0);
    ui_->SetSelectByObject(line, 0);
    LineParams rising = ui_->GetLineParams();
    rising.thickness = 50;  // 6 dots
    std::swap(rising.startY, rising.endY);
    ui_->SetLineParams(rising);
    FrameParams frame = ui_->GetFrameParams();
    EXPECT_EQ(std::vector<float>({frame.x, frame.y, frame.width, frame.height}),
              std::vector<float>({0.3f, 0.3f, 0.6f, 0.3f}));
    frame.x = 1.5f;
    ui_->SetFrameParams(frame);
    const LineParams moved = ui_->GetLineParams();
    EXPECT_EQ(std::vector<float>({moved.startX, moved.startY, moved.endX, moved.endY}),
              std::vector<float>({1500, 600, 2100, 300}));

    const PngPage page = print();
    ASSERT_TRUE(page.ok) << page.error;
    // From dot (450, 180) up to (630, 90); nothing where it was.
    EXPECT_EQ(page.countInk(0, 0, 300, page.height), 0);
    EXPECT_GT(page.countInk(450, 170, 470, 185), 0);
    EXPECT_EQ(page.countInk(450, 85, 470, 100), 0);
    EXPECT_GT(page.countInk(610, 85, 630, 100), 0);
}

TEST_F(LabelPrintTest, ATurnedShapeTurnsCounterClockwiseAndKeepsItsTopLeftCorner) {
    newLabel(4.0f, 3.0f);
    // 600 x 60 dots at (300, 300); a quarter turn makes it 60 x 600 from the same corner.
    shape(kRectangleObject, {1000, 1000, 3000, 1200}, kHatchSolid, 0.25f, 90);
    // A right-pointing arrow of 180 x 120 dots at (960, 600) turned by 90 points up.
    shape(kArrowObject, {3200, 2000, 3800, 2400}, kHatchSolid, 0.25f, 90);
    const PngPage page = print();
    ASSERT_TRUE(page.ok) << page.error;
    EXPECT_EQ(page.countInk(290, 290, 370, 910), 60 * 600);
    EXPECT_EQ(page.countInk(300, 290, 360, 300), 0);
    EXPECT_FALSE(page.inked(400, 330));
    // Arrow: 120 wide and 180 tall from (960, 600); the head takes the top 90 rows and is nearly the
    // full width near its base, the shaft below is half as wide.
    EXPECT_LE(page.countInk(960, 601, 1080, 602), 3);
    EXPECT_GT(page.countInk(960, 680, 1080, 681), 100);
    EXPECT_EQ(page.countInk(960, 770, 1080, 771), 60);
    EXPECT_EQ(page.countInk(940, 560, 1100, 600) + page.countInk(940, 780, 1100, 800), 0);
}

TEST_F(LabelPrintTest, ThePageGrowsToItsObjectsOnlyWhenItsSizeIsUnlimited) {
    for (const bool unlimited : {true, false}) {
        SCOPED_TRACE(unlimited);
        newLabel(2.0f, 1.0f, unlimited);
        shape(kRectangleObject, {2500, 1500, 3000, 2000}, kHatchSolid);  // dots 750..900 x 450..600
        const PngPage page = print();
        ASSERT_TRUE(page.ok) << page.error;
        EXPECT_EQ(page.width, unlimited ? 900 : 600);
        EXPECT_EQ(page.height, unlimited ? 600 : 300);
        EXPECT_EQ(page.countInk(0, 0, page.width, page.height), unlimited ? 150 * 150 : 0);
    }
}

TEST_F(LabelPrintTest, AutosizedTextFillsItsBoxAndReverseTextInksTheBox) {
    newLabel(4.0f, 2.0f);
    YDrawObject* text = ui_->CreateNewObject(kTextObject, {500, 500, 2500, 1000}, ui_->GetNextFreeObjectId(), 0);
    ui_->SetSelectByObject(text, 0);
    ui_->SetTextFromObject(text, L"LABEL 42", 1);
    ui_->SetTextFormat(1, 1, 1, 0, 1, 0, 1);  // autosize, centred
    YDrawObject* reverse = ui_->CreateNewObject(kTextObject, {500, 1200, 2500, 1700}, ui_->GetNextFreeObjectId(), 0);
    ui_->SetSelectByObject(reverse, 0);
    ui_->SetTextFromObject(reverse, L"OK", 1);
    ui_->SetTextFormat(1, 1, 1, 1, 0, 0, 1);  // manual size, reverse
    ui_->GetYInterfaceTextProperties()->SetTextFontSize(2, 0, 20, 0, 0.0, true);

    const PngPage page = print();
    ASSERT_TRUE(page.ok) << page.error;
    int x0, y0, x1, y1;
    ASSERT_TRUE(page.inkBounds(x0, y0, x1, y1));
    // Text box 150..750 x 150..300; reverse box 150..750 x 360..510.
    EXPECT_EQ(page.countInk(0, 0, 1200, 150), 0);
    EXPECT_EQ(page.countInk(0, 300, 1200, 360), 0);
    EXPECT_EQ(page.countInk(750, 0, 1200, 600), 0);
    const int textInkWidth = [&] {
        int left = 750, right = 150;
        for (int y = 150; y < 300; ++y)
            for (int x = 150; x < 750; ++x)
                if (page.inked(x, y)) left = std::min(left, x), right = std::max(right, x);
        return right - left;
    }();
    EXPECT_GT(textInkWidth, 600 * 7 / 10);  // fitted to the box, not drawn at the label's 9 points
    const int reverseInk = page.countInk(150, 360, 750, 510);
    EXPECT_GT(reverseInk, 600 * 150 * 8 / 10);
    EXPECT_LT(reverseInk, 600 * 150);  // the letters are paper
}

TEST_F(LabelPrintTest, FreeformTextTakesTheSizeOfItsTextUpToTheLimits) {
    newLabel();
    auto frameWidth = [&](const std::wstring& s, float& height) {
        YDrawObject* t = ui_->CreateNewObject(kTextObject, {100, 100, 100, 300}, ui_->GetNextFreeObjectId(), 0);
        ui_->SetSelectByObject(t, 0);
        ui_->SetTextFromObject(t, s, 1);
        ui_->SetTextFormat(0, 0, 1, 0, 0, 0, 1);
        ui_->GetYInterfaceTextProperties()->SetTextFontSize(2, 0, 12, 0, 0.0, true);
        float x, y, w, h, f22;
        int i[21];
        ui_->GetFrameParams(x, y, w, h, i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9], i[10], i[11], i[12],
                            i[13], i[14], i[15], i[16], f22, i[17], i[18], i[19], 0);
        height = h;
        return w;
    };
    float h1, h2, h3;
    const float one = frameWidth(L"A", h1);
    const float eight = frameWidth(L"AAAAAAAA", h2);
    const float longText = frameWidth(std::wstring(40, L'W') + L" " + std::wstring(40, L'W'), h3);
    EXPECT_GT(one, 0.02f);
    EXPECT_NEAR(eight, 8 * one, one);
    EXPECT_LE(longText, 2.0f);  // wrapped at the maximum width instead
    EXPECT_GT(h3, h2);
}

// A text that needs more room than its box holds shows its first lines from the box's top, at
// any length: what the box shows is the beginning of what the text shows in a box tall enough, its
// whole lines only (nothing of the line the box cuts), and the text is reported as cut.
TEST_F(LabelPrintTest, ATextCutByItsBoxShowsItsBeginningFromTheTop) {
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring font;
        int fixedFrame, align, points;
        int width, height;  // dots; a freeform text grows up to 600 x 487
    } cases[] = {
        {"manual, three lines in one", L"Serif & <Co> caf\u00e9", L"DejaVu Serif", 1, 0, 24, 500, 100},
        {"manual, centred", L"Serif & <Co> caf\u00e9", L"DejaVu Serif", 1, 1, 24, 500, 100},
        {"manual, two lines in less than one", L"Asset 000123", L"DejaVu Sans", 1, 0, 14, 290, 60},
        {"freeform beyond its largest size", std::wstring(60, L'W') + L" " + std::wstring(600, L'x'), L"DejaVu Sans", 0,
         0, 12, 0, 30},
    };
    SystemFonts fonts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newLabel(4.0f, 2.0f, true);
        // The cut text at (30, 30); the same text in a box as wide and tall enough at (30, 600), manual.
        const int width = c.fixedFrame ? c.width : 600;
        auto text = [&](int y, int fixedFrame, int height) {
            YDrawObject* t =
                ui_->CreateNewObject(kTextObject, {100, y * 10 / 3, 100 + width * 10 / 3, (y + height) * 10 / 3},
                                     ui_->GetNextFreeObjectId(), 0);
            ui_->SetSelectByObject(t, 0);
            ui_->SetTextFromObject(t, c.text, 1);
            ui_->SetTextFormat(fixedFrame, c.align, 1, 0, 0, 0, 1);
            const LOGFONTW* font = fonts.FindFont(c.font);
            ASSERT_NE(font, nullptr);
            ui_->GetYInterfaceTextProperties()->SetTextFontName(2, 0, font, 0);
            ui_->GetYInterfaceTextProperties()->SetTextFontSize(2, 0, c.points, 0, 0.0, true);
        };
        text(30, c.fixedFrame, c.height);
        text(600, 1, 2400);
        const PngPage page = print();
        ASSERT_TRUE(page.ok) << page.error;
        const int boxHeight = c.fixedFrame ? c.height : 487;
        const int cutTop = page.firstInkRow(30, 30 + width, 30, 30 + boxHeight);
        const int wholeTop = page.firstInkRow(30, 30 + width, 600, 3000);
        int x0, y0, x1, y1;
        ASSERT_TRUE(page.inkBounds(x0, y0, x1, y1));
        ASSERT_GT(y1 + 1 - wholeTop, boxHeight);  // the text is taller than the box
        ASSERT_LT(cutTop, 30 + boxHeight);
        EXPECT_LT(cutTop, 30 + boxHeight / 2);
        // The lines of the whole text (runs of rows with ink) that end within the box's rows.
        const int shown = 30 + boxHeight - cutTop;
        const auto lines = page.inkRuns(30, 30 + width, wholeTop, y1 + 1 - wholeTop);
        std::vector<std::pair<int, int>> fitting;
        for (const auto& line : lines)
            if (line.second < shown) fitting.push_back(line);
        ASSERT_FALSE(fitting.empty());
        ASSERT_LT(fitting.size(), lines.size());
        EXPECT_EQ(page.inkRuns(30, 30 + width, cutTop, shown), fitting);
        const int rows = fitting.back().second + 1;
        EXPECT_EQ(page.rows(30, 30 + width, cutTop, rows), page.rows(30, 30 + width, wholeTop, rows));
        EXPECT_EQ(ui_->lastPrintCutTexts(), std::vector<int>{ui_->currentLabel()->objects.front()->id()});
    }
}

TEST_F(LabelPrintTest, GraphicsComeFromTheGraphicsFolderAndTheFileRequestCallbackCanNameAnother) {
    const auto folder = root() / "hard disk" / "graphics";
    std::filesystem::create_directories(folder);
    auto writePicture = [&](const char* name, bool checker) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if (!checker || (x + y) % 2 == 0) cairo_rectangle(cr, x, y, 1, 1);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, (folder / name).c_str());
        cairo_surface_destroy(s);
    };
    writePicture("checker.png", true);
    writePicture("black.png", false);
    std::ofstream(folder / "broken.png") << "not a picture";

    newLabel();
    EXPECT_EQ(
        ui_->CreateNewGraphic({0, 0}, {400, 400}, L"/Hard Disk/Graphics/missing.png", kGraphicObject, 1, false, false),
        nullptr);
    EXPECT_EQ(
        ui_->CreateNewGraphic({0, 0}, {400, 400}, L"/Hard Disk/Graphics/broken.png", kGraphicObject, 1, false, false),
        nullptr);
    YDrawObject* g = ui_->CreateNewGraphic({0, 0}, {400, 400}, L"/Hard Disk/Graphics/checker.png", kGraphicObject,
                                           ui_->GetNextFreeObjectId(), false, false);
    ASSERT_NE(g, nullptr);
    g->keepAspect = 0;
    YDrawObject* second = ui_->CreateNewGraphic({1000, 0}, {1400, 400}, L"/Hard Disk/Graphics/checker.png",
                                                kGraphicObject, ui_->GetNextFreeObjectId(), false, false);
    ASSERT_NE(second, nullptr);
    ui_->SetSelectByID(second->id(), 0);
    ASSERT_EQ(ui_->GetSelectedObjectType(), kGraphicObject);
    // The callback's context reaches it as it was set.
    std::wstring black = L"/Hard Disk/Graphics/black.png";
    ui_->FileRequestContext = &black;
    ui_->FileRequestCallback = [](void* context, std::wstring& path, int& flag) -> BOOL {
        path = *static_cast<const std::wstring*>(context);
        flag = 1;
        return 1;
    };
    ui_->OpenSelected();
    ui_->CloseSelected(0);

    const PngPage page = print();
    ASSERT_TRUE(page.ok) << page.error;
    // 120 x 120 dots in 30-dot cells: ink where x + y of the cell is even.
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 4; ++cx)
            EXPECT_EQ(page.inked(cx * 30 + 15, cy * 30 + 15), (cx + cy) % 2 == 0) << cx << "," << cy;
    EXPECT_EQ(page.countInk(300, 0, 420, 120), 120 * 120);  // the picture the callback named
}

// A 120 x 90 picture in the given PNG format, written a row at a time: dark on its top-left quadrant,
// and where the format has transparency, dark but transparent on its bottom-left one; light elsewhere.
void WritePicture(const std::filesystem::path& file, int colour, int depth, int interlace) {
    constexpr int kWidth = 120, kHeight = 90;
    std::FILE* fp = std::fopen(file.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, fp);
    png_set_IHDR(png, info, kWidth, kHeight, depth, colour, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[3] = {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}};
        png_byte alpha[3] = {255, 255, 0};  // the third entry: dark and transparent
        png_set_PLTE(png, info, palette, 3);
        png_set_tRNS(png, info, alpha, 3, nullptr);
    }
    png_write_info(png, info);
    if (depth < 8) png_set_packing(png);
    if (depth == 16) png_set_swap(png);  // the rows below are in host order
    const int channels = colour == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                         : colour == PNG_COLOR_TYPE_RGB        ? 3
                         : colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                               : 1;
    const bool alpha = colour & PNG_COLOR_MASK_ALPHA;
    const int top = depth == 16 ? 65535 : colour == PNG_COLOR_TYPE_PALETTE ? 1 : (1 << depth) - 1;
    std::vector<std::uint16_t> values(kWidth * channels);
    std::vector<png_byte> row(kWidth * channels * 2);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool dark = x < kWidth / 2, hidden = y >= kHeight / 2;
                std::uint16_t* v = &values[static_cast<std::size_t>(x * channels)];
                if (colour == PNG_COLOR_TYPE_PALETTE) {
                    v[0] = !dark ? 1 : hidden ? 2 : 0;
                    continue;
                }
                const bool ink = dark && (!hidden || alpha);
                for (int c = 0; c < channels; ++c) v[c] = ink ? 0 : top;
                if (alpha) v[channels - 1] = dark && hidden ? 0 : top;
            }
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (depth == 16)
                    std::memcpy(&row[2 * i], &values[i], 2);
                else
                    row[i] = static_cast<png_byte>(values[i]);
            }
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
}

// Every PNG format prints its dark, opaque pixels, read a row at a time (an interlaced file pass by
// pass): into fewer dots than it has pixels, each dot takes the pixel at its centre; into more, the
// picture is scaled up from its own pixels.
TEST_F(LabelPrintTest, EveryPngFormatPrintsItsDarkOpaquePixelsInAnyBoxSize) {
    const auto folder = root() / "hard disk" / "graphics";
    std::filesystem::create_directories(folder);
    struct Format {
        const char* name;
        int colour, depth, interlace;
    } formats[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE},
        {"grey, 1 bit", PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE},
        {"grey, 16 bits", PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE},
        {"palette, 2 bits", PNG_COLOR_TYPE_PALETTE, 2, PNG_INTERLACE_NONE},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE},
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE},
        {"RGBA, 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, PNG_INTERLACE_NONE},
        {"grey, 1 bit, interlaced", PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_ADAM7},
        {"RGBA, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_ADAM7},
        {"palette, interlaced", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_ADAM7},
    };
    // Boxes at (0, 0) in drawing units (10 units are 3 dots); the ink each prints in dots.
    struct Box {
        int right, bottom;
        int inkWidth, inkHeight;
    } boxes[] = {
        {200, 150, 30, 22},   // 60 x 45 dots: dots 0..29 and 0..21 take dark pixels 1, 3, ..., 59 and 1, ..., 43
        {800, 600, 120, 90},  // 240 x 180 dots: twice the picture
        {400, 300, 60, 45},   // 120 x 90 dots: the picture as it is
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        WritePicture(folder / "picture.png", f.colour, f.depth, f.interlace);
        for (const Box& b : boxes) {
            SCOPED_TRACE(b.right);
            newLabel(1.0f, 1.0f);
            YDrawObject* g = ui_->CreateNewGraphic({0, 0}, {b.right, b.bottom}, L"/Hard Disk/Graphics/picture.png",
                                                   kGraphicObject, ui_->GetNextFreeObjectId(), false, false);
            ASSERT_NE(g, nullptr) << ui_->lastGraphicError();
            const PngPage page = print();
            ASSERT_TRUE(page.ok) << page.error;
            EXPECT_EQ(page.countInk(0, 0, b.inkWidth, b.inkHeight), b.inkWidth * b.inkHeight);
            EXPECT_EQ(page.countInk(0, 0, page.width, page.height), b.inkWidth * b.inkHeight);
        }
    }
    // A side longer than pictures were ever read is refused, whatever its box: all of it would be decoded.
    ASSERT_TRUE(writeHalfBlackPng(folder / "wide.png", 32768, 2));
    newLabel(1.0f, 1.0f);
    EXPECT_EQ(ui_->CreateNewGraphic({0, 0}, {100, 100}, L"/Hard Disk/Graphics/wide.png", kGraphicObject,
                                    ui_->GetNextFreeObjectId(), false, false),
              nullptr);
    EXPECT_EQ(ui_->lastGraphicError().rfind("a PNG image that cannot be read: ", 0), 0u) << ui_->lastGraphicError();
}

// A graphic opened as it was made (the file it was made from, unchanged, in the same box) keeps the
// picture it was made with: a large file is not decoded twice. Another file in its place, or
// another box, is decoded anew.
TEST_F(LabelPrintTest, AGraphicIsDecodedAgainOnlyWhenItsFileOrBoxChanged) {
    const auto folder = root() / "hard disk" / "graphics";
    std::filesystem::create_directories(folder);
    WritePicture(folder / "picture.png", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE);
    newLabel(1.0f, 1.0f);
    std::wstring path = L"/Hard Disk/Graphics/picture.png";
    YDrawObject* g =
        ui_->CreateNewGraphic({0, 0}, {200, 150}, path, kGraphicObject, ui_->GetNextFreeObjectId(), false, false);
    ASSERT_NE(g, nullptr) << ui_->lastGraphicError();
    ui_->SetSelectByObject(g, 0);
    ui_->FileRequestContext = &path;
    ui_->FileRequestCallback = [](void* context, std::wstring& requested, int& flag) -> BOOL {
        requested = *static_cast<const std::wstring*>(context);
        flag = 1;
        return 1;
    };
    const auto open = [&] {
        ui_->OpenSelected();
        ui_->CloseSelected(0);
        return g->image;
    };
    const auto made = g->image;
    EXPECT_EQ(open(), made);

    // Replaced whole, as a writer puts a new version in place: its left half dark, not its top-left quarter.
    ASSERT_TRUE(writeHalfBlackPng(folder / "next.png", 120, 90));
    std::filesystem::rename(folder / "next.png", folder / "picture.png");
    const auto replaced = open();
    EXPECT_NE(replaced, made);
    const PngPage page = print();
    ASSERT_TRUE(page.ok) << page.error;
    EXPECT_EQ(page.countInk(0, 0, page.width, page.height), 30 * 45);  // 60 x 45 dots, the left half

    FrameParams frame = ui_->GetFrameParams();
    frame.width *= 2;
    frame.height *= 2;
    ui_->SetFrameParams(frame);
    const auto larger = open();
    EXPECT_NE(larger, replaced);
    EXPECT_EQ(std::vector<int>({larger->maskWidth(), larger->maskHeight()}), std::vector<int>({120, 90}));
}

TEST_F(LabelPrintTest, JobsAreNumberedOnAndAFailedJobLeavesNothingBehind) {
    std::filesystem::create_directories(settings_.outputDir);
    std::ofstream(settings_.outputDir / "job-0007.png") << "old";
    settings_.formats.push_back(findJobFormat("pdf"));
    makeInterface();
    newLabel(1.0f, 1.0f);
    shape(kBoxObject, {100, 100, 900, 900});
    ASSERT_TRUE(print().ok);
    ASSERT_TRUE(print().ok);
    EXPECT_TRUE(std::filesystem::exists(settings_.outputDir / "job-0008.png"));
    EXPECT_TRUE(std::filesystem::exists(settings_.outputDir / "job-0009.png"));
    std::string head(4, '\0');
    std::ifstream(settings_.outputDir / "job-0009.pdf").read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");

    // A job folder that can't be made: the print fails with a reason.
    std::ofstream(dir_ / "file") << "x";
    settings_.outputDir = dir_ / "file" / "out";
    makeInterface();
    newLabel(1.0f, 1.0f);
    const PngPage failed = print();
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("job folder"), std::string::npos) << failed.error;

    for (const auto& e : std::filesystem::directory_iterator(dir_ / "out"))
        EXPECT_EQ(e.path().filename().string().rfind(".job-", 0), std::string::npos) << e.path();
}

// A spooler or preview running as another user reads the jobs as it reads any file of the folder:
// every job file is made as `touch` makes a file, 0666 less the umask, whatever the umask is.
TEST_F(LabelPrintTest, JobFilesAreMadeWithTheModesTheUmaskGives) {
    settings_.formats.push_back(findJobFormat("pdf"));
    for (const ::mode_t mask : {022, 000, 077}) {
        SCOPED_TRACE(mask);
        std::filesystem::remove_all(settings_.outputDir);
        const ::mode_t was = ::umask(mask);
        makeInterface();
        newLabel(1.0f, 1.0f);
        shape(kBoxObject, {100, 100, 900, 900});
        const bool printed = print().ok;
        ::umask(was);
        ASSERT_TRUE(printed);
        ASSERT_EQ(printer_->lastJobFiles().size(), 2u);
        for (const auto& file : printer_->lastJobFiles()) {
            struct ::stat st {};
            ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
            EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << file;
        }
    }
}

TEST_F(LabelPrintTest, ABarcodeTheLibraryCannotDrawIsShownAsABoxAndTheJobIsStillWritten) {
    newLabel(4.0f, 2.0f, true);
    YDrawObject* b =
        ui_->CreateNewObject(kBarcodeObject, {300, 300, 300 + 3000000, 800}, ui_->GetNextFreeObjectId(), 0);
    ui_->SetSelectByObject(b, 0);
    int result = 0;
    ui_->SetBarcodeSymbol("No Such Symbology", 10, 0, 0, 0, 0, 0, "12345", &result, 0, 0.5f, 3.0f);
    EXPECT_LT(result, 0);
    const PngPage page = print();
    ASSERT_TRUE(page.ok) << page.error;
    EXPECT_EQ(page.width, 1200);  // the box took a symbol's size, not the 3000-inch placement
    EXPECT_TRUE(page.inked(91, 91));
    EXPECT_FALSE(page.inked(89, 91));
}

// MicroPDF417 comes in fixed sizes: each symbol takes the smallest that holds its data, so that data
// of any length up to what the largest holds prints.
TEST_F(LabelPrintTest, AMicroPdf417TakesTheSmallestSizeThatHoldsItsData) {
    newLabel(4.0f, 2.0f, true);
    int previousHeight = 0, previousWidth = 0;
    for (int length = 1; length <= 100; ++length) {
        SCOPED_TRACE(length);
        YDrawObject* b = ui_->CreateNewObject(kBarcodeObject, {0, 0, 3000, 500}, ui_->GetNextFreeObjectId(), 0);
        ui_->SetSelectByObject(b, 0);
        int result = 1;
        ui_->SetBarcodeSymbol("Micro 417", 10, 0, 0, 0, 0, 0, std::string(length, 'M'), &result, 0, 0.5f, 3.0f);
        ASSERT_EQ(result, 0);
        // Longer data never takes a smaller symbol: wider, or as wide and as tall or taller.
        const int width = b->rect.right - b->rect.left, height = b->rect.bottom - b->rect.top;
        EXPECT_TRUE(width > previousWidth || (width == previousWidth && height >= previousHeight));
        previousWidth = width;
        previousHeight = height;
    }
    EXPECT_GT(previousWidth, 0);
}

// Files in the job folder, by name.
std::vector<std::string> folderFiles(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Jobs written behind keep their order and names; one that can't be written (here: a file-size limit
// that its PNG exceeds) fails a later print, or the finish, leaves nothing of itself, and no job after
// it is written.
TEST_F(LabelPrintTest, JobsWrittenBehindKeepTheirOrderAndAFailedOneFailsALaterPrintOrTheFinish) {
    printer_->SetWriteBehind(true);
    int printed = 0;
    auto label = [&](int left) {
        newLabel();
        shape(kBlockObject, DrawRect{left * 10, 100, left * 10 + 200, 300});  // dots 3 x left on, rows 30 to 90
        ui_->InitPrintData();
        ui_->AddPrintData(L"*CurrentLabel*", YInterface::kOneCopy, YInterface::kOneCopy, YInterface::kCollated,
                          YInterface::kNone);
        ++printed;
        return ui_->StartPrint(YInterface::kPrintAllData, YInterface::kFromFirstEntry, YInterface::kOneCopy,
                               YInterface::kPrintNow) != 0;
    };
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(label(i % 2 == 0 ? 10 : 40));
    ASSERT_TRUE(ui_->FinishPrint());
    const std::vector<std::string> six{"job-0001.png", "job-0002.png", "job-0003.png",
                                       "job-0004.png", "job-0005.png", "job-0006.png"};
    EXPECT_EQ(folderFiles(settings_.outputDir), six);
    EXPECT_FALSE(PngPage::read(settings_.outputDir / "job-0005.png").inked(150, 60));
    EXPECT_TRUE(PngPage::read(settings_.outputDir / "job-0006.png").inked(150, 60));

    struct rlimit was;
    ::getrlimit(RLIMIT_FSIZE, &was);
    ::signal(SIGXFSZ, SIG_IGN);
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "the last job fails" : "a later print fails");
        struct rlimit limit = was;
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ASSERT_TRUE(label(70));  // painted, and handed over
        const int failing = printed;
        bool written = true;
        if (finish) {
            written = ui_->FinishPrint() != 0;
        } else {
            for (int i = 0; i < 10 && written; ++i) written = label(100);
        }
        ::setrlimit(RLIMIT_FSIZE, &was);
        EXPECT_FALSE(written);
        EXPECT_EQ(ui_->lastPrintFailedJob(), failing);
        EXPECT_NE(ui_->lastPrintError().find("cannot write"), std::string::npos) << ui_->lastPrintError();
        EXPECT_TRUE(ui_->FinishPrint());  // reported once
        EXPECT_EQ(folderFiles(settings_.outputDir), six);
    }
    ::signal(SIGXFSZ, SIG_DFL);
    ASSERT_TRUE(label(130));
    ASSERT_TRUE(ui_->FinishPrint());
    EXPECT_EQ(folderFiles(settings_.outputDir).back(), "job-0007.png");
}
}  // namespace
}  // namespace printing::testing
