// The glyphcast program end to end: run in a printer root of its own on the examples and on faulty
// documents, its exit codes, print jobs, dots and registry data checked.

#include "HalfBlackPng.h"
#include "PngPage.h"
#include "ProgramFixture.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/tests/SymbologySamples.h"
#include "platform/gdi/CairoDeviceContext.h"
#include "platform/registry/Registry.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <zint.h>

#include <gtest/gtest.h>

#include <cairo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace glyphcast {
namespace {

using namespace program_test;

// One label in printer dots on the 300-dpi head: a dot n of the document is dot n of the page.
constexpr const char* kPlacedLabel = R"(<?xml version="1.0"?>
<doc>
  <defaults><document units="dots"/><default-label font-name="DejaVu Sans"/></defaults>
  <labels>
    <label>
      <rectangle position-x="100" position-y="100" width="300" height="150" line-thickness="100"/>
      <line start-x="1150" start-y="500" end-x="50" end-y="500" line-thickness="50"/>
      <graphic position-x="100" position-y="300" width="100" height="100" file-name="mark.png"/>
      <arrow type="up-arrow" position-x="800" position-y="300" width="120" height="120" fill="solid"/>
      <text position-x="600" position-y="80" show-bounding-box="false">
        <text-sizing><autosize width="500" height="120"/></text-sizing>
        <datasource><static-text value="GLYPH 7"/></datasource>
      </text>
    </label>
  </labels>
</doc>)";

TEST_F(GlyphcastProgramTest, ShapesLinesGraphicsAndTextLandOnTheDotsTheDocumentGives) {
    writeGraphic("mark.png");
    const ProgramRun r = run({write("placed.xml", kPlacedLabel).string()});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto files = jobs();
    ASSERT_EQ(files.size(), 1u);
    const PngPage page = PngPage::read(files[0]);
    ASSERT_TRUE(page.ok) << page.error;
    EXPECT_EQ(page.width, 1200);  // the printer's 4-inch media, 2 inches long
    EXPECT_EQ(page.height, 600);
    EXPECT_EQ(page.bitDepth, 1);
    EXPECT_EQ(page.dpiX(), 300);
    EXPECT_EQ(page.text.at("Title"), "*CurrentLabel*");

    // The rectangle's 1 mm outline (12 dots) lies inside 100..400 x 100..250.
    EXPECT_EQ(page.countInk(100, 170, 112, 171), 12);
    EXPECT_FALSE(page.inked(112, 170));
    EXPECT_FALSE(page.inked(99, 170));
    EXPECT_EQ(page.countInk(150, 140, 350, 210), 0);
    // The line, written right to left, 6 dots thick about row 500 from column 50 to 1149.
    EXPECT_EQ(page.countInk(600, 490, 601, 510), 6);
    EXPECT_TRUE(page.inked(50, 500));
    EXPECT_FALSE(page.inked(49, 500));
    EXPECT_TRUE(page.inked(1149, 500));
    EXPECT_FALSE(page.inked(1150, 500));
    // The graphic fills its box.
    EXPECT_EQ(page.countInk(100, 300, 200, 400), 100 * 100);
    EXPECT_EQ(page.countInk(90, 290, 100, 410) + page.countInk(200, 290, 210, 410), 0);
    // The up-arrow's head is at the top of its box, its shaft at the bottom.
    EXPECT_GT(page.countInk(800, 350, 920, 351), page.countInk(800, 410, 920, 411));
    EXPECT_GT(page.countInk(800, 410, 920, 411), 0);
    // The text is inside its box and fills most of it.
    const int inside = page.countInk(600, 80, 1100, 200);
    EXPECT_GT(inside, 2000);
    EXPECT_EQ(page.countInk(420, 0, 1200, 80), 0);
    EXPECT_EQ(page.countInk(420, 200, 1200, 300), 0);

    // The printer's data block is kept in the registry: 255 bytes.
    const auto data = storedPrinterData();
    ASSERT_EQ(data.size(), 255u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "YGL1");
}

// Framed texts in every sizing mode, alignment, frame thickness and quarter turn: the letters keep
// at least one clear dot inside the frame, and the frame stays whole round them.
TEST_F(GlyphcastProgramTest, FramedTextKeepsAClearDotInsideItsFrame) {
    struct Case {
        std::string sizing;
        std::string align;
        int thickness;  // hundredths of a millimetre
        int rotation;
    };
    const std::string sizings[] = {R"(<autosize width="600" height="120"/>)",
                                   R"(<manual width="600" height="120" font-size="20"/>)",
                                   R"(<freeform height="60"/>)"};
    std::vector<Case> cases;
    std::string labels;
    for (const auto& sizing : sizings)
        for (const char* align : {"left", "center", "right"})
            for (int thickness : {1, 50, 100})
                for (int rotation : {0, 90}) {
                    cases.push_back({sizing, align, thickness, rotation});
                    labels += "<label><text position-x=\"30\" position-y=\"30\" align=\"" + std::string(align) +
                              "\" rotation=\"" + std::to_string(rotation) + "\" bounding-box-line-thickness=\"" +
                              std::to_string(thickness) + "\"><text-sizing>" + sizing +
                              "</text-sizing><datasource><static-text value=\"LEFT HI\"/></datasource></text></label>";
                }
    const std::string doc =
        "<d><defaults><document units=\"dots\"/><default-label font-name=\"DejaVu Sans\"/>"
        "</defaults><labels>" +
        labels + "</labels></d>";
    const ProgramRun r = run({write("framed.xml", doc).string()});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto files = jobs();
    ASSERT_EQ(files.size(), cases.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.sizing + " " + c.align + " frame " + std::to_string(c.thickness) + " rotation " +
                     std::to_string(c.rotation));
        const PngPage page = PngPage::read(files[i]);
        ASSERT_TRUE(page.ok) << page.error;
        int x0, y0, x1, y1;
        ASSERT_TRUE(page.inkBounds(x0, y0, x1, y1));
        // The frame's pen: its thickness in dots at 300 dpi, at least one.
        const int pen = std::max(1, static_cast<int>(std::lround(c.thickness / 100.0 * 300 / 25.4)));
        const int w = x1 + 1 - x0, h = y1 + 1 - y0;
        ASSERT_GT(w, 2 * pen + 2);
        ASSERT_GT(h, 2 * pen + 2);
        // The frame: its innermost row and column are inked all along.
        EXPECT_EQ(page.countInk(x0, y0 + pen - 1, x1 + 1, y0 + pen), w);
        EXPECT_EQ(page.countInk(x0 + pen - 1, y0, x0 + pen, y1 + 1), h);
        // The ring of dots just inside the frame is clear.
        const int ix0 = x0 + pen, iy0 = y0 + pen, ix1 = x1 + 1 - pen, iy1 = y1 + 1 - pen;
        EXPECT_EQ(page.countInk(ix0, iy0, ix1, iy0 + 1), 0) << "top";
        EXPECT_EQ(page.countInk(ix0, iy1 - 1, ix1, iy1), 0) << "bottom";
        EXPECT_EQ(page.countInk(ix0, iy0, ix0 + 1, iy1), 0) << "left";
        EXPECT_EQ(page.countInk(ix1 - 1, iy0, ix1, iy1), 0) << "right";
        // And the text is there inside it.
        EXPECT_GT(page.countInk(ix0 + 1, iy0 + 1, ix1 - 1, iy1 - 1), 200);
    }
}

// Positions and sizes at the ends of the double and int ranges: every sum and product made from
// them stays in range (the sanitizer build halts otherwise), Pango is never asked for an impossible
// size, and an object that reaches beyond the largest page (40 inches, 12000 dots at 300 dpi) or
// lies wholly outside the page is reported with exit code 3 instead of a silent success.
TEST_F(GlyphcastProgramTest, GeometryAtTheEndsOfTheRangesIsClampedAndReported) {
    writeGraphic("mark.png");
    const std::string max = "1.7976931348623157e308", lowest = "-1.7976931348623157e308";
    auto text = [](const std::string& at, const std::string& sizing) {
        return "<text position-x=\"" + at + "\" position-y=\"" + at + "\"><text-sizing>" + sizing +
               "</text-sizing><datasource><static-text value=\"HUGE\"/></datasource></text>";
    };
    auto barcode = [](const std::string& height) {
        return "<barcode position-x=\"0\" position-y=\"0\" height=\"" + height +
               "\" type=\"code 128 auto\" human-readable=\"true\"><datasource><static-text value=\"123\"/>"
               "</datasource></barcode>";
    };
    struct Case {
        const char* name;
        std::string units;
        std::string label;  // attributes of the label element
        std::string body;
        int exitCode;
    } cases[] = {
        {"rectangle at the largest double", "dots", "",
         "<rectangle position-x=\"" + max + "\" position-y=\"" + max + "\" width=\"" + max + "\" height=\"" + max +
             "\" line-thickness=\"100\"/>",
         3},
        {"circle at the lowest double", "inches", "",
         "<circle position-x=\"" + lowest + "\" position-y=\"" + lowest + "\" width=\"1\" height=\"1\"/>", 3},
        {"arrow at the int limits", "dots", "",
         "<arrow type=\"down-arrow\" position-x=\"2147483647\" position-y=\"-2147483648\" width=\"2147483648\" "
         "height=\"2147483647\" rotation=\"45\" fill=\"solid\"/>",
         3},
        {"line across the whole double range", "mm", "",
         "<line start-x=\"" + lowest + "\" start-y=\"1\" end-x=\"" + max + "\" end-y=\"1\" line-thickness=\"100\"/>" +
             "<line start-x=\"" + lowest + "\" start-y=\"" + lowest + "\" end-x=\"" + max + "\" end-y=\"" + max +
             "\"/>",
         3},
        {"graphic of the largest size", "dots", "",
         "<graphic position-x=\"0\" position-y=\"0\" width=\"" + max + "\" height=\"" + max +
             "\" file-name=\"mark.png\"/>",
         3},
        {"autosize text in the largest box", "dots", "",
         text("0", "<autosize width=\"" + max + "\" height=\"" + max + "\"/>"), 3},
        {"autosize text at the int limit", "dots", "",
         text("2147483647", "<autosize width=\"2147483647\" height=\"2147483647\"/>"), 3},
        {"freeform text far away", "inches", "", text(max, "<freeform height=\"" + max + "\"/>"), 3},
        {"manual text of the largest font size, cut by its box", "dots", "",
         text("10", "<manual width=\"400\" height=\"200\" font-size=\"" + max + "\"/>"), 3},
        {"label font of the largest size", "dots", "font-size=\"" + max + "\"", text("10", "<freeform height=\"50\"/>"),
         0},
        {"barcode of the largest height", "dots", "", barcode(max), 3},
        {"barcode a million inches high", "inches", "", barcode("1000000"), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out());
        const std::string doc = "<d><defaults><document units=\"" + c.units +
                                "\"/><default-label font-name=\"DejaVu Sans\"/></defaults><labels><label " + c.label +
                                ">" + c.body + "</label></labels></d>";
        const ProgramRun r = run({write("huge.xml", doc).string()});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errors;
        EXPECT_EQ(r.errors.find("CRITICAL"), std::string::npos) << r.errors;
        EXPECT_EQ(r.errors.find("runtime error"), std::string::npos) << r.errors;
        if (c.exitCode == 3) {
            EXPECT_NE(r.errors.find("label 1"), std::string::npos) << r.errors;
        }
        // The label is printed all the same, no larger than the largest page.
        const auto files = jobs();
        ASSERT_EQ(files.size(), 1u);
        const PngPage page = PngPage::read(files[0]);
        ASSERT_TRUE(page.ok) << page.error;
        EXPECT_LE(page.width, 12000);
        EXPECT_LE(page.height, 12000);
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresMemory = false;  // the sanitizer's own memory hides the program's
#else
constexpr bool kMeasuresMemory = true;
#endif

// A picture costs the dots it prints, not its file's pixels: a 12000 x 12000 PNG in a 2 x 1 in box
// (600 x 300 dots) is read a row at a time into those dots, and prints as its file shows it.
TEST_F(GlyphcastProgramTest, ALargePictureCostsTheDotsOfItsBox) {
    const fs::path folder = root() / "hard disk" / "graphics";
    fs::create_directories(folder);
    ASSERT_TRUE(printing::testing::writeHalfBlackPng(folder / "logo.png", 12000, 12000));
    const ProgramRun r = run({write("logo.xml",
                                    "<d><defaults><document units=\"inches\"/></defaults><labels>"
                                    "<label><graphic position-x=\"0.5\" position-y=\"0.5\" width=\"2\" "
                                    "height=\"1\" file-name=\"logo.png\"/></label></labels></d>")
                                  .string()},
                             kMeasuresMemory);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    if (kMeasuresMemory) {
        EXPECT_LT(r.peakKiB, 100 * 1024);  // the file holds 144 million pixels
    }
    ASSERT_EQ(jobs().size(), 1u);
    const PngPage page = PngPage::read(jobs()[0]);
    ASSERT_TRUE(page.ok) << page.error;
    // Dots 150..750 x 150..450: black on the left 300 columns, white on the right, within a dot.
    EXPECT_EQ(page.countInk(150, 150, 449, 450), 299 * 300);
    EXPECT_EQ(page.countInk(451, 150, 750, 450), 0);
    EXPECT_EQ(page.countInk(0, 0, page.width, page.height), page.countInk(150, 150, 450, 450));
    EXPECT_NEAR(page.countInk(150, 150, 450, 450), 300 * 300, 300);
}

// A long text costs about its size: only as much of it is laid out as can show in its box, and a
// text that cannot fit its box even at the smallest size is settled without laying it all out.
// What prints is what the text's beginning prints.
TEST_F(GlyphcastProgramTest, ALongTextCostsAboutItsSizeAndPrintsWhatItsBeginningPrints) {
    std::string words;
    for (int i = 0; words.size() < 2'000'000; ++i) words += "word" + std::to_string(i % 1000) + " ";
    auto doc = [](const std::string& freeform, const std::string& autosize) {
        return "<d><defaults><document units=\"dots\"/><default-label font-name=\"DejaVu Sans\"/></defaults><labels>"
               "<label><text position-x=\"20\" position-y=\"20\" align=\"left\"><text-sizing><freeform height=\"40\"/>"
               "</text-sizing><datasource><static-text value=\"" +
               freeform +
               "\"/></datasource></text>"
               "<text position-x=\"700\" position-y=\"20\"><text-sizing><autosize width=\"400\" height=\"100\"/>"
               "</text-sizing><datasource><static-text value=\"" +
               autosize +
               "\"/></datasource></text></label>"
               "</labels></d>";
    };
    const ProgramRun r = run({write("long.xml", doc(words, words)).string()}, kMeasuresMemory);
    // Both texts are cut by their boxes, and named so.
    const std::string named =
        "glyphcast: label 1: text \"word0 word1 word2 word3 word4 word5 word6 word7 word8 "
        "word9 ...\" cut off by its box\n";
    ASSERT_EQ(r.exitCode, 3) << r.errors;
    EXPECT_EQ(r.errors, named + named);
    if (kMeasuresMemory) {
        EXPECT_LT(r.peakKiB, 100 * 1024);  // a 4 MB document
    }
    ASSERT_EQ(jobs().size(), 1u);
    const PngPage page = PngPage::read(jobs()[0]);
    fs::remove_all(out());

    // The freeform text stops growing at its largest size: its first 20,000 letters print the same.
    ASSERT_EQ(run({write("short.xml", doc(words.substr(0, 20'000), words)).string()}).exitCode, 3);
    ASSERT_EQ(jobs().size(), 1u);
    const PngPage beginning = PngPage::read(jobs()[0]);
    ASSERT_EQ(page.width, beginning.width);
    ASSERT_EQ(page.height, beginning.height);
    EXPECT_EQ(page.countInk(0, 0, 690, page.height), beginning.countInk(0, 0, 690, page.height));
    EXPECT_GT(page.countInk(0, 0, 690, page.height), 10000);
    // The autosize text, far too long for its box, still inks it, and only it.
    EXPECT_GT(page.countInk(700, 20, 1100, 120), 1000);
    EXPECT_EQ(page.countInk(690, 130, page.width, page.height), 0);
}

// Texts of every sizing mode in boxes too small for them: each shows its first whole lines from the
// top of its box, as the same text shows them in a box as wide and tall enough, and nothing of the
// line its box cuts; each is named, and the run ends with exit code 3. A text whose line is taller
// than its box but whose ink fits loses nothing and is not named.
TEST_F(GlyphcastProgramTest, ATextCutByItsBoxShowsItsWholeLinesAndIsNamedInEverySizingMode) {
    std::string many;  // lines that no box of 300 x 100 dots holds at any size
    for (int i = 0; i < 360; ++i) many += i < 100 ? "WWWWWWWWWW&#10;" : "i&#10;";
    struct Case {
        const char* name;
        std::string value, font, sizing, reference;  // the reference: a manual box 2000 dots tall
        int width, height;  // of the box compared (a freeform box is as wide as its lines, 600 at most)
        bool named;
        int firstInk = 20;  // the text's first ink lies within this many rows of the box's top
    } cases[] = {
        {"manual, a second line cut", "Serif &amp; &lt;Co&gt; caf&#233;", "DejaVu Serif",
         R"(<manual width="500" height="100" font-size="24"/>)",
         R"(<manual width="500" height="2000" font-size="24"/>)", 500, 100, true},
        {"manual, a line taller than its box, its ink inside", "Asset", "DejaVu Sans",
         R"(<manual width="290" height="60" font-size="14"/>)", R"(<manual width="290" height="2000" font-size="14"/>)",
         290, 60, false},
        {"manual, 40 pt in 3.8 x 0.8 in: one line of three", "Gr&#246;&#223;e &#198;r&#248;sk&#248;bing caf&#233;",
         "DejaVu Sans", R"(<manual width="1140" height="240" font-size="40"/>)",
         R"(<manual width="1140" height="2000" font-size="40"/>)", 1140, 240, true, 40},
        {"freeform, beyond its largest size", std::string(60, 'W') + " " + std::string(600, 'x'), "DejaVu Sans",
         R"(<freeform height="30"/>)", R"(<manual width="600" height="2000" font-size="9"/>)", 560, 487, true},
        {"autosize, too much even at the smallest size", many, "DejaVu Sans", R"(<autosize width="300" height="100"/>)",
         "", 300, 100, true},
    };
    auto text = [](const Case& c, int y, const std::string& sizing) {
        return "<text position-x=\"30\" position-y=\"" + std::to_string(y) + "\" align=\"left\" font-name=\"" + c.font +
               "\"><text-sizing>" + sizing + "</text-sizing><datasource><static-text value=\"" + c.value +
               "\"/></datasource></text>";
    };
    std::string labels;
    for (const Case& c : cases)
        labels +=
            "<label>" + text(c, 30, c.sizing) + (c.reference.empty() ? "" : text(c, 600, c.reference)) + "</label>";
    const ProgramRun r =
        run({write("cut.xml", "<d><defaults><document units=\"dots\"/></defaults><labels>" + labels + "</labels></d>")
                 .string()});
    EXPECT_EQ(r.exitCode, 3) << r.errors;
    std::string named;  // the label numbers of the texts named, each once
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string label = "glyphcast: label " + std::to_string(i + 1) + ": text \"";
        const auto at = r.errors.find(label);
        named += at == std::string::npos ? '-' : std::to_string(i + 1)[0];
        if (at != std::string::npos) {
            EXPECT_NE(r.errors.find(" cut off by its box\n", at), std::string::npos);
        }
    }
    EXPECT_EQ(named, "1-345");
    EXPECT_NE(
        r.errors.find(
            "glyphcast: label 3: text \"Gr\u00f6\u00dfe \u00c6r\u00f8sk\u00f8bing caf\u00e9\" cut off by its box\n"),
        std::string::npos)
        << r.errors;
    const auto files = jobs();
    ASSERT_EQ(files.size(), std::size(cases));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const PngPage page = PngPage::read(files[i]);
        ASSERT_TRUE(page.ok) << page.error;
        // Inside the bounding-box frame and its clear dot: two dots in from the box.
        const int left = 32, right = 30 + c.width - 2, top = 32, bottom = 30 + c.height - 2;
        const int cutTop = page.firstInkRow(left, right, top, bottom);
        ASSERT_LT(cutTop, top + c.firstInk) << "the box shows no beginning of its text";
        if (c.reference.empty()) {
            // Lines of "W" first, then lines of "i": the box shows the "W" lines all the way down.
            EXPECT_GT(page.countInk(left, bottom - 10, right, bottom), 10 * 4);
            continue;
        }
        // The lines of the whole text (runs of rows with ink) that end within the box's rows show, and
        // none of the next.
        const int wholeTop = page.firstInkRow(left, right, 602, page.height);
        const int shown = bottom - cutTop;
        const auto lines = page.inkRuns(left, right, wholeTop, 2000 - 4 - (wholeTop - 602));
        std::vector<std::pair<int, int>> fitting;
        for (const auto& line : lines)
            if (line.second < shown) fitting.push_back(line);
        ASSERT_FALSE(fitting.empty());
        EXPECT_EQ(fitting.size() < lines.size(), c.named);
        EXPECT_EQ(page.inkRuns(left, right, cutTop, shown), fitting);
        const int rows = fitting.back().second + 1;
        EXPECT_EQ(page.rows(left, right, cutTop, rows), page.rows(left, right, wholeTop, rows));
    }
}

TEST_F(GlyphcastProgramTest, EveryExampleGivesOneOneBitJobPerLabelOfItsSize) {
    // Each label's page in dots at 300 dpi, as its width and height give it.
    const std::map<std::string, std::vector<std::pair<int, int>>> pages = {
        {"cable-marker.xml", {{300, 450}}},
        {"multi-label.xml", {{590, 295}, {590, 295}, {295, 590}}},
        {"shapes-and-arrows.xml", {{1200, 600}}},
        {"shipping-label.xml", {{1200, 1800}}},
    };
    // The graphics the examples name, where the printer keeps them.
    fs::create_directories(root() / "hard disk" / "graphics");
    fs::copy(PRINTER_SOURCE_DIR "/examples/graphics", root() / "hard disk" / "graphics", fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(PRINTER_SOURCE_DIR "/examples")) {
        if (entry.path().extension() != ".xml") continue;
        SCOPED_TRACE(entry.path().filename().string());
        fs::remove_all(out());
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        const std::string doc = text.str();
        const std::regex labelTag("<label[\\s>]");
        const auto labels =
            std::distance(std::sregex_iterator(doc.begin(), doc.end(), labelTag), std::sregex_iterator());
        const ProgramRun r = run({entry.path().string()});
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        const auto files = jobs();
        ASSERT_EQ(static_cast<long>(files.size()), labels);
        const auto& sizes = pages.at(entry.path().filename().string());
        ASSERT_EQ(sizes.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            const fs::path& file = files[i];
            const PngPage page = PngPage::read(file);
            ASSERT_TRUE(page.ok) << page.error;
            EXPECT_EQ(page.bitDepth, 1);
            EXPECT_EQ(page.dpiX(), 300);
            EXPECT_EQ(std::pair(page.width, page.height), sizes[i]) << file;
            int x0, y0, x1, y1;
            EXPECT_TRUE(page.inkBounds(x0, y0, x1, y1)) << "blank page " << file;
        }
    }
}

TEST_F(GlyphcastProgramTest, FaultyDocumentsEndWithExitCodeOneAndPrintNothing) {
    const std::string good =
        "<d><labels><label><circle position-x=\"0\" position-y=\"0\" width=\"1\" "
        "height=\"1\"/></label></labels></d>";
    write("good.xml", good);
    write("empty.xml", "");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string text;  // written to the first argument when not empty
    } cases[] = {
        {"missing file", {"nowhere.xml"}, ""},
        {"a folder", {"."}, ""},
        {"no argument", {}, ""},
        {"empty file", {"empty.xml"}, ""},
        {"not XML", {"bad.xml"}, "this is not a label document"},
        {"unclosed element", {"bad.xml"}, "<d><labels><label></labels></d>"},
        {"fim barcode",
         {"bad.xml"},
         "<d><labels><label><barcode position-x=\"0\" position-y=\"0\" height=\"1\" type=\"fim\"><datasource>"
         "<static-text value=\"A\"/></datasource></barcode></label></labels></d>"},
        {"second label invalid",
         {"bad.xml"},
         "<d><labels><label><not position-x=\"0\" position-y=\"0\" width=\"1\" height=\"1\"/></label>"
         "<label><circle position-x=\"0\"/></label></labels></d>"},
        {"path in quotes", {"\"good.xml\""}, ""},
        {"test label without its file", {"TestRender"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) write(c.args.at(0), c.text);
        const ProgramRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << r.errors;
        EXPECT_TRUE(jobs().empty());
        EXPECT_EQ(storedPrinterData().size(), 255u);  // kept on every run, before the document is read
        fs::remove_all(out());
    }
}

TEST_F(GlyphcastProgramTest, ArgumentsJoinIntoOnePathAndTheTestLabelNeedsItsFile) {
    const std::string good =
        "<d><labels><label><circle position-x=\"0\" position-y=\"0\" width=\"1\" "
        "height=\"1\"/></label></labels></d>";
    write("my label.xml", good);
    EXPECT_EQ(run({"my", "label.xml"}).exitCode, 0);
    EXPECT_EQ(jobs().size(), 1u);
    fs::remove_all(out());
    write("testrender", good);  // another letter case is an ordinary document path
    EXPECT_EQ(run({"testrender"}).exitCode, 0);
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(PngPage::read(jobs()[0]).height, 600);
    EXPECT_FALSE(fs::exists(root() / "store" / "testlabel.kd"));
    fs::remove_all(out());

    write("TestRender", "anything");
    const ProgramRun r = run({"TestRender"});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto files = jobs();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(fs::exists(root() / "store" / "testlabel.kd"));
    const PngPage page = PngPage::read(files[0]);
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(page.height, 3000);  // the test label is 10 inches long
    // Square e: (0, 0, 300, 300) dots; squares of 20 dots at 50, 100 and 150.
    EXPECT_TRUE(page.inked(1, 150));
    EXPECT_TRUE(page.inked(298, 150));
    EXPECT_FALSE(page.inked(301, 150));
    for (int at : {50, 100, 150}) {
        EXPECT_TRUE(page.inked(at + 1, at + 10)) << at;
        EXPECT_FALSE(page.inked(at + 10, at + 10)) << at;
    }
}

TEST_F(GlyphcastProgramTest, ResolutionAndPdfComeFromTheSettingsAndAnUnwritableJobIsExitCodeTwo) {
    const fs::path doc = write("inches.xml",
                               "<d><labels><label><rectangle position-x=\"0.5\" position-y=\"0.5\" width=\"1\" "
                               "height=\"1\" line-thickness=\"50\"/></label></labels></d>");
    env_["GLYPHCAST_DPI"] = "203";
    env_["GLYPHCAST_FORMAT"] = "png,pdf";
    ASSERT_EQ(run({doc.string()}).exitCode, 0);
    const auto files = jobs();
    ASSERT_EQ(files.size(), 1u);
    const PngPage page = PngPage::read(files[0]);
    EXPECT_EQ(page.dpiX(), 203);
    EXPECT_EQ(page.width, 812);
    EXPECT_EQ(page.height, 406);
    EXPECT_TRUE(page.inked(102, 203));  // the left edge of the rectangle at half an inch
    EXPECT_FALSE(page.inked(100, 203));
    ASSERT_EQ(jobs(".pdf").size(), 1u);
    std::string head(5, '\0');
    std::ifstream(jobs(".pdf")[0]).read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");

    std::ofstream(dir_ / "blocker") << "x";
    env_["GLYPHCAST_OUT"] = (dir_ / "blocker" / "out").string();
    const ProgramRun r = run({doc.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.errors.find("print job"), std::string::npos) << r.errors;
}

// A barcode the barcodes library refuses prints as a box standing in for it and is named on stderr;
// the rest of its label prints, and the run ends with exit code 3.
TEST_F(GlyphcastProgramTest, ABarcodeThatCannotBeMadeIsNamedAndEndsWithExitCodeThree) {
    const std::string doc =
        "<d><defaults><document units=\"dots\"/><default-label font-name=\"DejaVu Sans\"/></defaults><labels>"
        "<label><barcode position-x=\"30\" position-y=\"30\" height=\"100\" type=\"ups maxicode\"><datasource>"
        "<static-text value=\"no structured message\"/></datasource></barcode>"
        "<barcode position-x=\"30\" position-y=\"300\" height=\"100\" type=\"code 128 auto\" density=\"20\">"
        "<datasource><static-text value=\"STILL 128\"/></datasource></barcode></label></labels></d>";
    const ProgramRun r = run({write("refused.xml", doc).string()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.errors,
              "glyphcast: label 1: barcode \"ups maxicode\" not printed: error -9: the data cannot be encoded by the "
              "symbology with these settings\n");
    const auto files = jobs();
    ASSERT_EQ(files.size(), 1u);
    const PngPage page = PngPage::read(files[0]);
    ASSERT_TRUE(page.ok) << page.error;
    const std::vector<std::uint8_t> grey = page.grey();
    const ZXing::ImageView view(grey.data() + 250 * page.width, page.width, page.height - 250, ZXing::ImageFormat::Lum);
    const ZXing::Result found = ZXing::ReadBarcode(view, ZXing::DecodeHints().setTryHarder(true));
    ASSERT_TRUE(found.isValid());
    EXPECT_EQ(found.text(), "STILL 128");
}

// Where the data is at fault the notice says what to change in it, as the library names it.
TEST_F(GlyphcastProgramTest, ABarcodeRefusedForItsDataSaysWhatToChange) {
    const std::string doc =
        "<d><defaults><document units=\"dots\"/><default-label font-name=\"DejaVu Sans\"/></defaults><labels>"
        "<label><barcode position-x=\"30\" position-y=\"30\" height=\"100\" type=\"ean 128\"><datasource>"
        "<static-text value=\"01123456789012311\"/></datasource></barcode></label></labels></d>";
    const ProgramRun r = run({write("gs1.xml", doc).string()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.errors,
              "glyphcast: label 1: barcode \"ean 128\" not printed: error -64: AI 01 at 0: 15 digits, it takes 14\n");
}

// Whether the barcodes library makes this symbology yet; those it makes must decode.
bool LibraryDraws(int symbology, const std::u16string& data) {
    YBarcodeInterface library;
    gdi::CairoDeviceContext dc(1, 1, 300, 300);
    barcodes::BarcodeOptions o = barcodes::testing::SampleOptions(symbology, {});
    o.moduleWidth = 6;
    o.barHeight = 150;
    o.fontSize = -8;
    o.ratio = 30;
    const long handle = barcodes::CreateBarCode(library, o);
    const auto size = static_cast<long>(library.GetBarCodeSize(&dc, handle, data.c_str(), nullptr));
    library.DeleteBarCode(handle);
    return size > 0;
}

TEST_F(GlyphcastProgramTest, EveryBarcodeTheLibraryDrawsDecodesWithItsData) {
    struct Case {
        const char* type;
        const char* data;
        int symbology;
        const char* decoded;  // what a reader finds (check digits added by the symbology)
        int rotation;
    } cases[] = {
        {"code 39", "GLYPH-39", barcodes::kCode39, "GLYPH-39", 0},
        {"code 93", "CODE93", barcodes::kCode93, "CODE93", 0},
        {"code 128 auto", "Label 128/x", barcodes::kCode128, "Label 128/x", 0},
        // Turned, it keeps its top-left corner: it starts below its position, not cut off the page.
        {"code 128 auto", "TURNED 128", barcodes::kCode128, "TURNED 128", 90},
        {"interleaved 2 of 5", "12345678", barcodes::kInterleaved2of5, "12345678", 0},
        {"codabar", "A40156B", barcodes::kCodabar, "A40156B", 0},
        {"ean 13", "400638133393", barcodes::kEan13, "4006381333931", 0},
        {"ean 8", "9638507", barcodes::kEan8, "96385074", 0},
        {"upc a", "03600029145", barcodes::kUpcA, "036000291452", 180},
        {"datamatrix", "Glyphcast DM", barcodes::kDataMatrix, "Glyphcast DM", 0},
        {"pdf 417", "Glyphcast PDF417", barcodes::kPdf417, "Glyphcast PDF417", 0},
        {"qr-code", "https://example.com/label/7", barcodes::kQrCode, "https://example.com/label/7", 270},
        {"aztec", "Glyphcast Aztec", barcodes::kAztec, "Glyphcast Aztec", 0},
    };
    std::string labels;
    for (const auto& c : cases)
        labels += std::string("<label><barcode position-x=\"0.25\" position-y=\"0.25\" height=\"0.6\" type=\"") +
                  c.type + "\" density=\"20\" human-readable=\"true\" rotation=\"" + std::to_string(c.rotation) +
                  "\"><datasource><static-text value=\"" + c.data + "\"/></datasource></barcode></label>";
    const ProgramRun r = run({write("barcodes.xml", "<d><labels>" + labels + "</labels></d>").string()});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto files = jobs();
    ASSERT_EQ(files.size(), std::size(cases));
    int decodedCount = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.type) + " " + c.data);
        const PngPage page = PngPage::read(files[i]);
        ASSERT_TRUE(page.ok) << page.error;
        int x0, y0, x1, y1;
        ASSERT_TRUE(page.inkBounds(x0, y0, x1, y1));  // a symbol, or the box standing in for it
        EXPECT_GE(x0, 75);  // nothing left of or above its position (a quarter inch), turned or not
        EXPECT_GE(y0, 75);
        const std::string data(c.data);
        if (!LibraryDraws(c.symbology, std::u16string(data.begin(), data.end()))) continue;
        const std::vector<std::uint8_t> grey = page.grey();
        ZXing::DecodeHints hints;
        hints.setTryHarder(true).setTryRotate(true).setReturnCodabarStartEnd(true);
        // One symbol per job; the reader's multi-symbol search compares linear results in a way that
        // trips its own assertion, so ask for the first symbol only.
        // The reader looks for a Data Matrix symbol from the middle of the image outwards: aim it at the
        // symbol, as a hand-held reader is aimed, leaving a tenth of an inch of paper around the ink.
        const int margin = 30;
        const int cx0 = std::max(0, x0 - margin), cy0 = std::max(0, y0 - margin);
        const int cx1 = std::min(page.width, x1 + margin), cy1 = std::min(page.height, y1 + margin);
        const ZXing::ImageView view(grey.data() + static_cast<std::size_t>(cy0) * page.width + cx0, cx1 - cx0,
                                    cy1 - cy0, ZXing::ImageFormat::Lum, page.width);
        const ZXing::Result found = ZXing::ReadBarcode(view, hints);
        ASSERT_TRUE(found.isValid());
        EXPECT_EQ(found.text(), c.decoded);
        ++decodedCount;
    }
    RecordProperty("decoded", decodedCount);
}

// libzint's MicroPDF417 of the data in the fewest columns that hold it without its own fallback, one
// string of "1" (dark) and "0" a row; empty when none does.
std::vector<std::string> ZintMicroPdf417(const std::string& data) {
    for (int columns = 1; columns <= 4; ++columns) {
        zint_symbol* z = ZBarcode_Create();
        z->symbology = BARCODE_MICROPDF417;
        z->option_2 = columns;
        std::vector<std::string> rows;
        const int status =
            ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        if (status == 0)
            for (int r = 0; r < z->rows; ++r) {
                std::string row;
                for (int c = 0; c < z->width; ++c) row += ((z->encoded_data[r][c >> 3] >> (c & 7)) & 1) ? '1' : '0';
                rows.push_back(row);
            }
        ZBarcode_Delete(z);
        if (!rows.empty()) return rows;
    }
    return {};
}

// No reader here reads MicroPDF417: each symbol, of 1 to 100 characters, is read back module by module
// and must be libzint's symbol of the same data in the smallest size that holds it. Its digit runs are
// short: a longer run goes to numeric compaction where that is shorter, which libzint does not do
// (the barcodes library's own tests hold those symbols).
TEST_F(GlyphcastProgramTest, AMicroPdf417OfAnyLengthPrintsInTheSmallestSizeThatHoldsIt) {
    const std::string text =
        "MicroPDF417 label 0042-7/9, Glyphcast: abcdefghijklmnopqrstuvwxyz 01234 ABCDEFGHIJKLMNOPQRSTUVWXYZ, 5 mm";
    ASSERT_GE(text.size(), 100u);
    std::string labels;
    for (std::size_t length = 1; length <= 100; ++length)
        labels +=
            "<label><barcode position-x=\"75\" position-y=\"75\" height=\"100\" type=\"micro pdf 417\" "
            "density=\"20\"><datasource><static-text value=\"" +
            text.substr(0, length) + "\"/></datasource></barcode></label>";
    const ProgramRun r =
        run({write("micro.xml", "<d><defaults><document units=\"dots\"/></defaults><labels>" + labels + "</labels></d>")
                 .string()});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto files = jobs();
    ASSERT_EQ(files.size(), 100u);
    const int m = 2;  // density 20: modules of two dots, rows of two modules
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string data = text.substr(0, i + 1);
        SCOPED_TRACE(data);
        const std::vector<std::string> expected = ZintMicroPdf417(data);
        ASSERT_FALSE(expected.empty());
        const PngPage page = PngPage::read(files[i]);
        ASSERT_TRUE(page.ok) << page.error;
        int x0, y0, x1, y1;
        ASSERT_TRUE(page.inkBounds(x0, y0, x1, y1));
        EXPECT_EQ(x0, 75);
        EXPECT_EQ(y0, 75);
        ASSERT_EQ(x1 + 1 - x0, static_cast<int>(expected[0].size()) * m);
        ASSERT_EQ(y1 + 1 - y0, static_cast<int>(expected.size()) * 2 * m);
        std::vector<std::string> printed;
        for (std::size_t row = 0; row < expected.size(); ++row) {
            std::string modules;
            for (std::size_t column = 0; column < expected[0].size(); ++column) {
                const int x = x0 + static_cast<int>(column) * m, y = y0 + static_cast<int>(row) * 2 * m;
                const int ink = page.countInk(x, y, x + m, y + 2 * m);
                modules += ink == 2 * m * m ? '1' : ink == 0 ? '0' : '?';  // '?': not a whole module
            }
            printed.push_back(modules);
        }
        EXPECT_EQ(printed, expected);
    }
}

}  // namespace
}  // namespace glyphcast
