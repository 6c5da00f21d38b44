// The renderer against the printer's drawing library: what each element becomes in the label that
// is printed (object type, rectangle, rotation, pen, records), one job per label.

#include "glyphcast/document/ZdmObjectParser.h"
#include "glyphcast/renderer/ZdmWin32Renderer.h"
#include "platform/printing/YPrintInterface.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace glyphcast {
namespace {

using printing::YDrawObject;

// The label as it stood when it was printed.
struct PrintedLabel {
    printing::LabelData data;
    std::wstring fontName;
    int fontSize = 0;
    bool unlimited = false;
    std::vector<YDrawObject> objects;
    int landscape = 0;
    printing::JobSettings job;
};

// Keeps a copy of the current label each time the renderer is about to print it.
class SnapshotInterface : public printing::YInterface {
public:
    using YInterface::YInterface;
    int notifications = 0;
    std::vector<PrintedLabel> printed;

    void NotifyLabelChanged(int what, int redraw) override {
        YInterface::NotifyLabelChanged(what, redraw);
        // Set-up and printing each notify once; the second is the label as printed.
        if (++notifications % 2 != 0) return;
        const printing::YLabel& l = *currentLabel();
        PrintedLabel p{l.data, l.fontName, l.fontSize, l.pageSizeUnlimited, {}, l.landscape, l.job};
        for (const auto& o : l.objects) p.objects.push_back(*o);
        printed.push_back(std::move(p));
    }
};

std::string Document(const std::string& units, const std::string& labels,
                     const std::string& defaultLabel = "font-name=\"DejaVu Sans\" font-size=\"11\"") {
    return "<doc><defaults><document units=\"" + units + "\"/><default-label " + defaultLabel +
           "/></defaults><labels>" + labels + "</labels></doc>";
}

class ZdmRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("renderer-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "root");
        ::setenv("PRINTER_ROOT", (dir_ / "root").c_str(), 1);
        printing::PrinterSettings settings;
        settings.dpi = 300;
        settings.outputDir = dir_ / "out";
        printer_ = std::make_unique<printing::YPrintInterface>(settings);
        drawing_ = std::make_unique<SnapshotInterface>(nullptr, printer_.get(), nullptr);
        drawing_->SetCanResizeFreeformTextObjects(1);
        drawing_->SetCanStretchFreeformTextObjects(1);
    }
    void TearDown() override {
        drawing_.reset();
        printer_.reset();
        ::unsetenv("PRINTER_ROOT");
        std::filesystem::remove_all(dir_);
    }

    std::unique_ptr<ZdmWin32Renderer> Renderer(const std::string& text) {
        auto parser = std::make_unique<ZdmObjectParser>();
        EXPECT_TRUE(parser->Parse(text)) << text;
        auto renderer = std::make_unique<ZdmWin32Renderer>(parser);
        EXPECT_EQ(parser, nullptr);
        renderer->SetDrawingInterface(drawing_.get());
        return renderer;
    }

    // Renders a document of one label holding `elements`; its printed objects.
    std::vector<YDrawObject> Render(const std::string& elements, const std::string& units = "inches") {
        Renderer(Document(units, "<label>" + elements + "</label>"))->Execute();
        EXPECT_EQ(drawing_->printed.size(), 1u);
        return drawing_->printed.empty() ? std::vector<YDrawObject>() : drawing_->printed.back().objects;
    }

    std::filesystem::path dir_;
    std::unique_ptr<printing::YPrintInterface> printer_;
    std::unique_ptr<SnapshotInterface> drawing_;
};

TEST_F(ZdmRendererTest, DocumentUnitsConvertToDrawingUnitsTruncatedAndSaturated) {
    struct Case {
        const char* units;
        double value;
        int expected;
    } cases[] = {
        {"mm", 25.4, 1000}, {"dots", 300, 1000}, {"inches", 1.5, 1500},     {"inches", -0.0015, -1},
        {"mm", 1.0, 39},    {"dots", 1, 3},      {"inches", 1e12, INT_MAX}, {"inches", -1e12, INT_MIN},
    };
    for (const auto& c : cases) {
        auto renderer = Renderer(Document(c.units,
                                          "<label><not position-x=\"0\" position-y=\"0\" width=\"1\" "
                                          "height=\"1\"/></label>"));
        EXPECT_EQ(renderer->ToDeviceUnits(c.value), c.expected) << c.units << " " << c.value;
    }
}

TEST_F(ZdmRendererTest, EveryLabelIsSetUpAndPrintedAsAJobOfItsOwnEvenWithoutObjects) {
    const std::string notElement = "<not position-x=\"0\" position-y=\"0\" width=\"1\" height=\"1\"/>";
    Renderer(Document("inches", "<label>" + notElement + "</label><label font-size=\"14.9\">" + notElement +
                                    "<rectangle position-x=\"0\" position-y=\"0\" width=\"1\" height=\"1\"/></label>"))
        ->Execute();
    ASSERT_EQ(drawing_->printed.size(), 2u);
    EXPECT_TRUE(drawing_->printed[0].objects.empty());
    EXPECT_EQ(drawing_->printed[1].objects.size(), 1u);
    for (const auto& p : drawing_->printed) {
        EXPECT_EQ(p.data.lengthInches, 2.0f);
        EXPECT_EQ(p.data.marginInches, 0.0f);
        EXPECT_TRUE(p.unlimited);
        EXPECT_EQ(p.fontName, L"DejaVu Sans");
    }
    EXPECT_EQ(drawing_->printed[0].fontSize, 11);
    EXPECT_EQ(drawing_->printed[1].fontSize, 14);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "job-0002.png"));
}

TEST_F(ZdmRendererTest, ALabelsSizeAndPrintSettingsReachTheDrawingLibraryInInches) {
    const std::string notElement = "<not position-x=\"0\" position-y=\"0\" width=\"1\" height=\"1\"/>";
    Renderer(
        "<doc><defaults><document units=\"mm\"/><printer heat=\"3\" speed=\"4\" tear-or-cut-between=\"after-job\" "
        "match-media=\"M\" match-ribbon=\"R\"/></defaults><labels><label width=\"50.8\" height=\"25.4\" "
        "orientation=\"portrait\" label-rotate=\"90\" label-mirror=\"true\" label-negative=\"true\" "
        "tear-bar-adjustment=\"2.54\">" +
        notElement + "</label><label>" + notElement + "</label></labels></doc>")
        ->Execute();
    ASSERT_EQ(drawing_->printed.size(), 2u);
    const PrintedLabel& sized = drawing_->printed[0];
    EXPECT_FALSE(sized.unlimited);
    EXPECT_FLOAT_EQ(sized.data.widthInches, 2.0f);
    EXPECT_FLOAT_EQ(sized.data.lengthInches, 1.0f);
    EXPECT_EQ(sized.landscape, 0);
    EXPECT_EQ(sized.job.pageRotation, 90);
    EXPECT_TRUE(sized.job.pageMirror);
    EXPECT_TRUE(sized.job.pageNegative);
    EXPECT_DOUBLE_EQ(sized.job.tearBarAdjustmentInches, 0.1);
    EXPECT_EQ(sized.job.heat, 3);
    EXPECT_DOUBLE_EQ(sized.job.speed, 4.0);
    EXPECT_EQ(sized.job.tearOrCut, printing::TearOrCut::AfterJob);
    EXPECT_EQ(sized.job.matchMedia, "M");
    EXPECT_EQ(sized.job.matchRibbon, "R");
    // A label without a size keeps the page that grows to its objects, and the defaults.
    const PrintedLabel& plain = drawing_->printed[1];
    EXPECT_TRUE(plain.unlimited);
    EXPECT_FLOAT_EQ(plain.data.lengthInches, 2.0f);
    EXPECT_EQ(plain.landscape, 1);
    EXPECT_EQ(plain.job.pageRotation, 0);
    EXPECT_FALSE(plain.job.pageMirror || plain.job.pageNegative);
}

TEST_F(ZdmRendererTest, ShapesGetTheirTypeRectanglePenAndRotationArrowsTheOppositeTurn) {
    struct Case {
        std::string element;
        int type;
        int rotation;  // as the drawing library keeps it, 0..359
        int hatch;
    } cases[] = {
        {"<rectangle rotation=\"90\"", printing::kRectangleObject, 90, printing::kHatchNone},
        {"<circle", printing::kEllipseObject, 0, printing::kHatchNone},
        {"<star fill=\"solid\"", printing::kStarObject, 0, printing::kHatchSolid},
        {"<seal", printing::kStarObject, 0, printing::kHatchNone},
        {"<triangle rotation=\"180\"", printing::kTriangleObject, 180, printing::kHatchNone},
        {"<diamond", printing::kDiamondObject, 0, printing::kHatchNone},
        {"<cross", printing::kCrossObject, 0, printing::kHatchNone},
        {"<arrow type=\"right-arrow\"", printing::kArrowObject, 0, printing::kHatchNone},
        {"<arrow type=\"down-arrow\" fill=\"solid\"", printing::kArrowObject, 270, printing::kHatchSolid},
        {"<arrow type=\"left-arrow\"", printing::kArrowObject, 180, printing::kHatchNone},
        {"<arrow type=\"up-arrow\"", printing::kArrowObject, 90, printing::kHatchNone},
        {"<arrow type=\"up-arrow\" rotation=\"90\"", printing::kArrowObject, 0, printing::kHatchNone},
        {"<arrow type=\"rotational-arrow-clockwise\" rotation=\"90\"", printing::kRotationalArrowObject, 270,
         printing::kHatchNone},
        {"<arrow type=\"rotational-arrow-both-directions\"", printing::kRotationalArrowObject, 0, printing::kHatchNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        drawing_->printed.clear();
        const auto objects = Render(c.element +
                                        " position-x=\"0.5\" position-y=\"-0.25\" width=\"2\" height=\"1.0005\" "
                                        "line-thickness=\"30\"/>",
                                    "inches");
        ASSERT_EQ(objects.size(), 1u);
        const YDrawObject& o = objects[0];
        EXPECT_EQ(o.type(), c.type);
        EXPECT_EQ(o.rect.left, 500);
        EXPECT_EQ(o.rect.top, -250);
        EXPECT_EQ(o.rect.right, 2500);
        EXPECT_EQ(o.rect.bottom, 750);  // each value converted on its own: -250 + 1000
        EXPECT_EQ(o.rotation, c.rotation);
        EXPECT_EQ(o.hatchStyle, c.hatch);
        EXPECT_FLOAT_EQ(o.penWidth, 0.3f);
    }
}

TEST_F(ZdmRendererTest, RoundedCornersGradeFromSquareToHalfTheShorterSide) {
    // A 4 x 3 in rectangle: the corner ellipse is (corners - 1) / 7 of the shorter side, 3000 units.
    for (const auto& [corners, expected] :
         {std::pair{8, 3000}, std::pair{7, 2571}, std::pair{4, 1286}, std::pair{1, 0}}) {
        drawing_->printed.clear();
        const auto objects = Render(
            "<rectangle position-x=\"0\" position-y=\"0\" width=\"4\" height=\"3\" "
            "rounded-corners=\"" +
            std::to_string(corners) + "\"/>");
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].roundness.x, expected) << corners;
        EXPECT_EQ(objects[0].roundness.y, expected) << corners;
    }
}

TEST_F(ZdmRendererTest, ALineRunsBetweenItsPointsWhicheverWayItWasWritten) {
    const auto objects = Render(
        "<line start-x=\"3\" start-y=\"1\" end-x=\"1\" end-y=\"1\" line-thickness=\"7\"/>"
        "<line start-x=\"1\" start-y=\"1\" end-x=\"3\" end-y=\"1\"/>"
        "<line start-x=\"1\" start-y=\"2\" end-x=\"3\" end-y=\"0.5\"/>"    // rising
        "<line start-x=\"3\" start-y=\"0.5\" end-x=\"1\" end-y=\"2\"/>"    // rising, drawn backwards
        "<line start-x=\"1\" start-y=\"0.5\" end-x=\"3\" end-y=\"2\"/>");  // falling
    ASSERT_EQ(objects.size(), 5u);
    for (const auto& o : objects) EXPECT_EQ(o.type(), printing::kLineObject);
    EXPECT_EQ(objects[0].rect.left, objects[1].rect.left);
    EXPECT_EQ(objects[0].rect.right, objects[1].rect.right);
    EXPECT_EQ(objects[0].line.thickness, 7);
    EXPECT_EQ(objects[1].line.thickness, 1);
    // A line runs from its rectangle's (left, top) to its (right, bottom).
    for (int i : {2, 3}) {
        const auto& l = objects[static_cast<std::size_t>(i)].rect;
        EXPECT_EQ(l.left, 1000);
        EXPECT_EQ(l.top, 2000);
        EXPECT_EQ(l.right, 3000);
        EXPECT_EQ(l.bottom, 500);
    }
    const auto& falling = objects[4].rect;
    EXPECT_EQ(falling.top, 500);
    EXPECT_EQ(falling.bottom, 2000);
}

TEST_F(ZdmRendererTest, TextSizingModesFontsAndBoundingBoxesReachTheTextObject) {
    const auto objects = Render(
        "<text position-x=\"0.1\" position-y=\"0.2\" align=\"right\" reverse-text=\"true\">"
        "<text-sizing><autosize width=\"2\" height=\"0.5\"/></text-sizing>"
        "<datasource><static-text value=\"Auto\"/></datasource></text>"
        "<text position-x=\"0.1\" position-y=\"1\" show-bounding-box=\"false\" font-name=\"DejaVu Serif\" "
        "bold=\"true\">"
        "<text-sizing><freeform height=\"0.3\"/></text-sizing>"
        "<datasource><static-text value=\"Free\"/></datasource></text>"
        "<text position-x=\"0.1\" position-y=\"1.5\" bounding-box-line-thickness=\"5\" vertical-text=\"true\" "
        "rotation=\"30\"><text-sizing><manual width=\"1\" height=\"1\" font-size=\"12.7\"/></text-sizing>"
        "<datasource><static-text value=\"Man\"/></datasource></text>");
    ASSERT_EQ(objects.size(), 3u);
    const auto& autosize = objects[0].text;
    const auto& autosizeFormat = objects[0].textFormat;
    EXPECT_EQ(autosize.text, "Auto");
    EXPECT_EQ(autosizeFormat.fixedFrame, 1);
    EXPECT_EQ(autosizeFormat.fitFont, 1);
    EXPECT_EQ(autosizeFormat.align, 2);
    EXPECT_EQ(autosizeFormat.reverse, 1);
    EXPECT_EQ(autosize.fontSize, 11);  // no size set: the label's
    EXPECT_EQ(autosize.fontName, L"DejaVu Sans");
    EXPECT_EQ(objects[0].frame.thickness, 1);  // the bounding box is shown by default
    EXPECT_EQ(objects[0].rect.left, 100);
    EXPECT_EQ(objects[0].rect.right, 2100);

    const YDrawObject& freeform = objects[1];
    EXPECT_EQ(freeform.textFormat.fixedFrame, 0);
    EXPECT_EQ(freeform.textFormat.fitFont, 0);
    EXPECT_EQ(freeform.text.fontSize, 9);  // freeform reads no font-size
    EXPECT_EQ(freeform.text.fontName, L"DejaVu Serif");
    EXPECT_TRUE(freeform.text.bold);
    EXPECT_EQ(freeform.frame.thickness, 0);
    EXPECT_EQ(freeform.rect.left, 100);  // put back at its position after sizing
    EXPECT_EQ(freeform.rect.top, 1000);
    EXPECT_GT(freeform.rect.right, freeform.rect.left);  // took the width of its text

    const YDrawObject& manual = objects[2];
    EXPECT_EQ(manual.textFormat.fixedFrame, 1);
    EXPECT_EQ(manual.textFormat.fitFont, 0);
    EXPECT_EQ(manual.text.fontSize, 12);
    EXPECT_EQ(manual.textFormat.vertical, 1);
    EXPECT_EQ(manual.frame.thickness, 5);
    EXPECT_EQ(manual.rotation, 30);
}

TEST_F(ZdmRendererTest, BarcodesPassTheirDensityStepHumanReadableCodeAndData) {
    struct Case {
        int density;
        int step;
        int moduleIndex;
    } densities[] = {{10, 10, 0}, {44, 40, 3}, {45, 50, 4}, {80, 80, 7}, {85, 20, 1}, {90, 20, 1}};
    for (const auto& c : densities) {
        drawing_->printed.clear();
        const auto objects = Render(
            "<barcode position-x=\"0.2\" position-y=\"0.3\" height=\"0.5\" type=\"code 39\" "
            "density=\"" +
            std::to_string(c.density) + "\"><datasource><static-text value=\"AB12\"/></datasource></barcode>");
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].barcode.densityStep, c.step) << c.density;
        EXPECT_EQ(objects[0].barcodeLayout.moduleIndex, c.moduleIndex) << c.density;
    }

    drawing_->printed.clear();
    const auto objects = Render(
        "<barcode position-x=\"0.2\" position-y=\"0.3\" height=\"0.5\" type=\"ean 13\" human-readable=\"true\" "
        "human-readable-location=\"top\" ratio=\"2.5:1\" check-character=\"true\" rotation=\"90\">"
        "<datasource><static-text value=\"40123\"/></datasource></barcode>"
        "<barcode position-x=\"0.2\" position-y=\"1.3\" height=\"0.5\" type=\"upc e\" human-readable=\"true\">"
        "<datasource><static-text value=\"1\"/></datasource></barcode>");
    ASSERT_EQ(objects.size(), 2u);
    const auto& ean = objects[0].barcode;
    EXPECT_EQ(objects[0].type(), printing::kBarcodeObject);
    EXPECT_EQ(ean.typeName, "EAN/JAN-13");
    EXPECT_EQ(objects[0].barcodeLayout.typeNumber, 3);
    EXPECT_EQ(ean.data, "401230000000");
    EXPECT_EQ(ean.humanReadable, 1);
    EXPECT_EQ(ean.checkCharacter, 1);
    EXPECT_FLOAT_EQ(ean.ratio, 2.5f);
    EXPECT_FLOAT_EQ(ean.heightInches, 0.5f);
    EXPECT_EQ(objects[0].rotation, 90);
    EXPECT_EQ(objects[0].rect.left, 200);
    EXPECT_EQ(objects[0].rect.top, 300);
    EXPECT_LT(objects[0].rect.right, 200 + 20000);  // sized to the symbol, not to its 3000-inch placement
    const auto& upce = objects[1].barcode;
    EXPECT_EQ(upce.typeName, "UPCA");
    EXPECT_EQ(objects[1].barcodeLayout.typeNumber, 1);
    EXPECT_EQ(upce.humanReadable, 2);
}

// A barcode that the barcodes library refuses is named, with the keyword its document gave and the
// library's error; the label is printed all the same, and the barcodes that can be made say nothing.
TEST_F(ZdmRendererTest, ABarcodeThatCannotBeMadeIsNamedWithItsTypeAndError) {
    auto barcode = [](const std::string& type, const std::string& data) {
        return "<barcode position-x=\"0.1\" position-y=\"0.1\" height=\"0.5\" type=\"" + type +
               "\"><datasource><static-text value=\"" + data + "\"/></datasource></barcode>";
    };
    const std::string labels = "<label>" + barcode("code 128 auto", "FINE") + "</label><label>" +
                               barcode("ups maxicode", "no structured message") + barcode("code 39", "FINE") +
                               barcode("micro 417", std::string(400, 'x')) + "</label>";
    auto renderer = Renderer(Document("inches", labels));
    renderer->Execute();
    EXPECT_FALSE(renderer->PrintFailed());
    ASSERT_EQ(drawing_->printed.size(), 2u);
    const std::vector<std::string> expected = {
        "label 2: barcode \"ups maxicode\" not printed: error -9: the data cannot be encoded by the symbology with "
        "these settings",
        "label 2: barcode \"micro 417\" not printed: error -9: the data cannot be encoded by the symbology with these "
        "settings",
    };
    EXPECT_EQ(renderer->PrintNotices(), expected);
}

TEST_F(ZdmRendererTest, AGraphicIsOpenedFromTheGraphicsFolderAndAMissingOneIsSkipped) {
    const auto folder = dir_ / "root" / "hard disk" / "graphics";
    std::filesystem::create_directories(folder);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 2);
    cairo_surface_write_to_png(s, (folder / "logo.png").c_str());
    cairo_surface_destroy(s);
    const auto keepRequest = [](void*, std::wstring&, int&) -> printing::BOOL { return 0; };
    int callerContext = 0;
    drawing_->FileRequestCallback = keepRequest;
    drawing_->FileRequestContext = &callerContext;
    drawing_->OpenState = 7;

    const auto objects = Render(
        "<graphic position-x=\"0.1\" position-y=\"0.2\" width=\"1\" height=\"0.5\" file-name=\"missing.png\"/>"
        "<graphic position-x=\"0.1\" position-y=\"0.2\" width=\"1\" height=\"0.5\" file-name=\"logo.png\"/>");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].type(), printing::kGraphicObject);
    EXPECT_EQ(objects[0].graphicPath, L"/Hard Disk/Graphics/logo.png");
    EXPECT_EQ(objects[0].keepAspect, 0);
    EXPECT_EQ(objects[0].rect.right, 1100);
    EXPECT_EQ(objects[0].rect.bottom, 700);
    EXPECT_EQ(drawing_->FileRequestCallback, +keepRequest);
    EXPECT_EQ(drawing_->FileRequestContext, &callerContext);
    EXPECT_EQ(drawing_->OpenState, 7);
    // The request answers the path its context names.
    std::wstring graphic = L"/Hard Disk/Graphics/logo.png", path;
    int flag = 0;
    EXPECT_EQ(ZdmWin32Renderer::OpenGraphicFile(&graphic, path, flag), 1);
    EXPECT_EQ(path, graphic);
    EXPECT_EQ(flag, 1);
}

TEST_F(ZdmRendererTest, AJobThatCannotBeWrittenStopsTheRenderingWithItsReason) {
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "blocker") << "x";
    printing::PrinterSettings settings;
    settings.outputDir = dir_ / "blocker" / "out";
    printer_ = std::make_unique<printing::YPrintInterface>(settings);
    drawing_ = std::make_unique<SnapshotInterface>(nullptr, printer_.get(), nullptr);
    const std::string label = "<label><not position-x=\"0\" position-y=\"0\" width=\"1\" height=\"1\"/></label>";
    auto renderer = Renderer(Document("inches", label + label));
    renderer->Execute();
    EXPECT_TRUE(renderer->PrintFailed());
    EXPECT_FALSE(renderer->PrintError().empty());
    EXPECT_EQ(drawing_->printed.size(), 1u);  // the second label was not drawn
}

}  // namespace
}  // namespace glyphcast
