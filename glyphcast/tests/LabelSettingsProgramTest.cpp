// What a label document asks of its pages, measured on the jobs the program writes: the label's
// size and print settings, shapes, graphics, arrows and mirrored text.

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace glyphcast {
namespace {

using namespace program_test;
using LabelSettingsTest = GlyphcastProgramTest;

// A document in printer dots (a document dot is a page dot at 300 dpi) with the given label
// attributes, printer attributes and objects.
std::string Document(const std::string& label, const std::string& objects, const std::string& printer = "") {
    return "<doc><defaults><document units=\"dots\"/><default-label font-name=\"DejaVu Sans\"/>" +
           (printer.empty() ? "" : "<printer " + printer + "/>") + "</defaults><labels><label " + label + ">" +
           objects + "</label></labels></doc>";
}

// A small asymmetric picture: a block at the top left and a bar along the left edge.
constexpr const char* kMarks = R"(<rectangle position-x="10" position-y="10" width="60" height="30" fill="solid"/>)"
                               R"(<rectangle position-x="10" position-y="60" width="15" height="100" fill="solid"/>)";

struct Page {
    ProgramRun run;
    PngPage png;
};

class LabelPages : public LabelSettingsTest {
protected:
    // Prints the one-label document and reads its one job.
    Page print(const std::string& name, const std::string& document) {
        fs::remove_all(out());
        Page page{run({write(name, document).string()}), {}};
        const auto files = jobs();
        if (files.size() == 1) page.png = PngPage::read(files[0]);
        return page;
    }
};

// Where a dot (x, y) of the plain page lands once the page is turned, mirrored or both.
using DotMap = std::pair<int, int> (*)(int x, int y, int w, int h);

void ExpectSameDots(const PngPage& plain, const PngPage& changed, DotMap map, bool inverted) {
    int wrong = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            const auto [tx, ty] = map(x, y, plain.width, plain.height);
            if (changed.inked(tx, ty) != (plain.inked(x, y) != inverted)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(LabelPages, ALabelWithASizePrintsAPageOfExactlyThatSizeInEveryUnit) {
    struct Case {
        const char* units;
        const char* width;
        const char* height;
        int dotsWide, dotsHigh;
    } cases[] = {
        {"inches", "4", "6", 1200, 1800},
        {"mm", "50.8", "25.4", 600, 300},
        {"dots", "400", "200", 400, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        const std::string document =
            std::string("<doc><defaults><document units=\"") + c.units + "\"/></defaults><labels><label width=\"" +
            c.width + "\" height=\"" + c.height +
            "\"><rectangle position-x=\"0\" position-y=\"0\" width=\"0.1\" height=\"0.1\"/></label></labels></doc>";
        const Page page = print("sized.xml", document);
        ASSERT_EQ(page.run.exitCode, 0) << page.run.errors;
        ASSERT_TRUE(page.png.ok) << page.png.error;
        EXPECT_EQ(page.png.width, c.dotsWide);
        EXPECT_EQ(page.png.height, c.dotsHigh);
    }
}

TEST_F(LabelPages, AnObjectReachingBeyondTheLabelIsCutAtItsEdgeAndNamed) {
    const Page page = print("beyond.xml", Document(R"(width="400" height="200")",
                                                   R"(<rectangle position-x="350" position-y="20" width="100" )"
                                                   R"(height="50" fill="solid"/>)"
                                                   R"(<rectangle position-x="20" position-y="20" width="50" )"
                                                   R"(height="50" fill="solid"/>)"));
    EXPECT_EQ(page.run.exitCode, 3);
    EXPECT_EQ(page.run.errors, "glyphcast: label 1: objects cut off at the label's edge (400 x 200 dots): 1\n");
    ASSERT_TRUE(page.png.ok) << page.png.error;
    EXPECT_EQ(page.png.width, 400);
    EXPECT_EQ(page.png.height, 200);
    EXPECT_TRUE(page.png.inked(399, 40));
    EXPECT_TRUE(page.png.inked(40, 40));  // the rest of the label prints
}

// What reaches left of or above the page is cut there and named, with or without a size; what reaches
// beyond the largest page is named as cut there, also on a label larger than it.
TEST_F(LabelPages, AnObjectCutAtAnyEdgeIsNamedWithTheEdgeThatCutIt) {
    const std::string block = R"(<rectangle width="100" height="50" fill="solid" )";
    struct Case {
        const char* name;
        std::string document;
        std::string errors;
        int width, height;
        int inkX0, inkY0;  // the top left of the ink
    } cases[] = {
        {"left, no size", Document("", block + R"(position-x="-20" position-y="10"/>)"),
         "glyphcast: label 1: objects cut off at the label's edge (1200 x 600 dots): 1\n", 1200, 600, 0, 10},
        {"top by the offset, no size", Document(R"(offset-y="-30")", block + R"(position-x="10" position-y="10"/>)"),
         "glyphcast: label 1: objects cut off at the label's edge (1200 x 600 dots): 1\n", 1200, 600, 10, 0},
        {"left, with a size", Document(R"(width="400" height="200")", block + R"(position-x="-20" position-y="10"/>)"),
         "glyphcast: label 1: objects cut off at the label's edge (400 x 200 dots): 1\n", 400, 200, 0, 10},
        {"a banner beyond the largest page",
         "<doc><labels><label width=\"48\" height=\"6\"><rectangle position-x=\"39.9\" position-y=\"1\" "
         "width=\"1\" height=\"1\" fill=\"solid\"/></label></labels></doc>",
         "glyphcast: label 1: objects cut off at the largest page (12000 x 1800 dots): 1\n", 12000, 1800, 11970, 300},
        {"both",
         Document("", block + R"(position-x="-20" position-y="10"/>)" + block +
                          R"(position-x="11950" position-y="10"/>)" + block + R"(position-x="10" position-y="200"/>)"),
         "glyphcast: label 1: objects cut off at the label's edge (12000 x 600 dots): 1; objects cut off at the "
         "largest page (12000 x 600 dots): 1\n",
         12000, 600, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Page page = print("cut.xml", c.document);
        EXPECT_EQ(page.run.exitCode, 3);
        EXPECT_EQ(page.run.errors, c.errors);
        ASSERT_TRUE(page.png.ok) << page.png.error;
        EXPECT_EQ(page.png.width, c.width);
        EXPECT_EQ(page.png.height, c.height);
        int x0, y0, x1, y1;
        ASSERT_TRUE(page.png.inkBounds(x0, y0, x1, y1));
        EXPECT_EQ(x0, c.inkX0);
        EXPECT_EQ(y0, c.inkY0);
    }
}

TEST_F(LabelPages, RotateMirrorAndNegativeChangeThePageAndOffsetsMoveEveryObject) {
    const Page plain = print("plain.xml", Document(R"(width="300" height="200")", kMarks));
    ASSERT_EQ(plain.run.exitCode, 0) << plain.run.errors;
    ASSERT_TRUE(plain.png.ok);
    struct Case {
        const char* attributes;
        DotMap map;
        bool inverted;
        bool turnedSideways;
    } cases[] = {
        {R"(label-rotate="90")",
         [](int x, int y, int w, int) {
             return std::pair{y, w - 1 - x};
         },
         false, true},
        {R"(label-rotate="180")",
         [](int x, int y, int w, int h) {
             return std::pair{w - 1 - x, h - 1 - y};
         },
         false, false},
        {R"(label-rotate="270")",
         [](int x, int y, int, int h) {
             return std::pair{h - 1 - y, x};
         },
         false, true},
        {R"(label-mirror="true")",
         [](int x, int y, int w, int) {
             return std::pair{w - 1 - x, y};
         },
         false, false},
        {R"(label-negative="true")",
         [](int x, int y, int, int) {
             return std::pair{x, y};
         },
         true, false},
        {R"(label-rotate="90" label-mirror="true")",
         [](int x, int y, int w, int h) {
             return std::pair{h - 1 - y, w - 1 - x};
         },
         false, true},
        {R"(offset-x="30" offset-y="-5")",
         [](int x, int y, int, int) {
             return std::pair{x + 30, y - 5};
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const Page changed =
            print("changed.xml", Document(std::string(R"(width="300" height="200" )") + c.attributes, kMarks));
        ASSERT_EQ(changed.run.exitCode, 0) << changed.run.errors;
        ASSERT_TRUE(changed.png.ok);
        EXPECT_EQ(changed.png.width, c.turnedSideways ? 200 : 300);
        EXPECT_EQ(changed.png.height, c.turnedSideways ? 300 : 200);
        ExpectSameDots(plain.png, changed.png, c.map, c.inverted);
    }
}

TEST_F(LabelPages, ALabelTurnedByOtherThanAQuarterGetsTheBoxItCoversAndOnlyTheLabelIsInverted) {
    const Page page =
        print("turned.xml", Document(R"(width="300" height="200" label-rotate="45" label-negative="true")", kMarks));
    ASSERT_EQ(page.run.exitCode, 0) << page.run.errors;
    ASSERT_TRUE(page.png.ok);
    // (300 + 200) / sqrt(2) either way.
    EXPECT_NEAR(page.png.width, 354, 1);
    EXPECT_NEAR(page.png.height, 354, 1);
    // The label's paper, now ink, fills the middle; the corners beyond the turned label stay paper.
    EXPECT_EQ(page.png.countInk(170, 170, 180, 180), 100);
    for (const auto& [x, y] : {std::pair{2, 2}, {page.png.width - 3, 2}, {2, page.png.height - 3}})
        EXPECT_FALSE(page.png.inked(x, y)) << x << "," << y;
}

TEST_F(LabelPages, CopiesOrientationAndThePrinterSettingsTravelInTheJobFiles) {
    env_["GLYPHCAST_FORMAT"] = "png,pdf";
    const Page page = print("settings.xml", Document(R"(width="300" height="200" copies="3" orientation="portrait" )"
                                                     R"(tear-bar-adjustment="15")",
                                                     kMarks,
                                                     R"(heat="-4" speed="2.5" tear-or-cut-between="between-labels" )"
                                                     R"(match-media="Wire 6mm" match-ribbon="R100")"));
    ASSERT_EQ(page.run.exitCode, 0) << page.run.errors;
    ASSERT_TRUE(page.png.ok);
    const std::map<std::string, std::string> expected = {
        {"Title", "*CurrentLabel*"},
        {"Copies", "3"},
        {"Orientation", "portrait"},
        {"TearBarAdjustment", "0.05"},
        {"Heat", "-4"},
        {"Speed", "2.5"},
        {"TearOrCutBetween", "between-labels"},
        {"MatchMedia", "Wire 6mm"},
        {"MatchRibbon", "R100"},
    };
    EXPECT_EQ(page.png.text, expected);
    // The PDF carries the same settings in its document information.
    const auto pdfs = jobs(".pdf");
    ASSERT_EQ(pdfs.size(), 1u);
    std::stringstream pdf;
    pdf << std::ifstream(pdfs[0], std::ios::binary).rdbuf();
    EXPECT_NE(pdf.str().find("/Title (*CurrentLabel*)"), std::string::npos);
    EXPECT_NE(pdf.str().find("Copies=3; Orientation=portrait; TearBarAdjustment=0.05; Heat=-4; Speed=2.5; "
                             "TearOrCutBetween=between-labels; MatchMedia=Wire 6mm; MatchRibbon=R100"),
              std::string::npos);

    // A document that sets none of them gets the printer's defaults.
    const Page plain = print("plain.xml", Document(R"(width="300" height="200")", kMarks));
    ASSERT_TRUE(plain.png.ok);
    EXPECT_EQ(plain.png.text.at("Copies"), "1");
    EXPECT_EQ(plain.png.text.at("Orientation"), "landscape");
    EXPECT_EQ(plain.png.text.at("TearOrCutBetween"), "none");
    EXPECT_EQ(plain.png.text.at("MatchMedia"), "");
}

// The PDF's keywords as a reader of its document information gets them: the string after /Keywords
// (a literal with its escapes read, or UTF-16BE in hex; characters up to U+07FF), split into
// "Key=value" at each "; " and "=" that is not escaped.
std::map<std::string, std::string> PdfKeywords(const std::string& pdf) {
    std::map<std::string, std::string> keywords;
    std::string list;
    if (const std::size_t at = pdf.find("/Keywords ("); at != std::string::npos) {
        for (std::size_t i = at + 11; i < pdf.size() && pdf[i] != ')'; ++i) list += pdf[i] == '\\' ? pdf[++i] : pdf[i];
    } else if (const std::size_t hex = pdf.find("/Keywords <FEFF"); hex != std::string::npos) {
        for (std::size_t i = hex + 15; i + 4 <= pdf.size() && pdf[i] != '>'; i += 4) {
            const unsigned unit = static_cast<unsigned>(std::stoul(pdf.substr(i, 4), nullptr, 16));
            if (unit < 0x80) {
                list += static_cast<char>(unit);
            } else {
                list += static_cast<char>(0xC0 | (unit >> 6));
                list += static_cast<char>(0x80 | (unit & 0x3F));
            }
        }
    } else {
        return keywords;
    }
    std::string key, value, *into = &key;
    auto keep = [&] {
        keywords[key] = value;
        key.clear(), value.clear(), into = &key;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == '\\' && i + 1 < list.size()) {
            *into += list[++i];
        } else if (list[i] == '=' && into == &key) {
            into = &value;
        } else if (list.compare(i, 2, "; ") == 0) {
            keep();
            ++i;
        } else {
            *into += list[i];
        }
    }
    keep();
    return keywords;
}

TEST_F(LabelPages, JobSettingsAreWrittenAsTheDocumentGivesThem) {
    env_["GLYPHCAST_FORMAT"] = "png,pdf";
    // ISO 8859-1 goes in a tEXt chunk in ISO 8859-1, anything beyond it in an iTXt chunk in UTF-8.
    const Page page = print("settings.xml", Document(R"(width="300" height="200" copies="4294967295")", kMarks,
                                                     "match-media=\"\xC3\x89tiquettes 50\xC3\x97"
                                                     "25 mat\" "
                                                     "match-ribbon=\"Ruban \xE2\x86\x92 noir\""));
    ASSERT_EQ(page.run.exitCode, 0) << page.run.errors;
    ASSERT_TRUE(page.png.ok);
    EXPECT_EQ(page.png.text.at("Copies"), "4294967295");
    EXPECT_EQ(page.png.text.at("MatchMedia"),
              "\xC3\x89tiquettes 50\xC3\x97"
              "25 mat");
    EXPECT_EQ(page.png.textChunk.at("MatchMedia"), "tEXt");
    EXPECT_EQ(page.png.text.at("MatchRibbon"), "Ruban \xE2\x86\x92 noir");
    EXPECT_EQ(page.png.textChunk.at("MatchRibbon"), "iTXt");
    EXPECT_EQ(page.png.textChunk.at("Title"), "tEXt");

    // A ";" or "=" of a value does not break the PDF's list of keywords.
    const Page marks = print("marks.xml", Document(R"(width="300" height="200")", kMarks,
                                                   R"(match-media="Wire; 6=mm" match-ribbon="R\100")"));
    ASSERT_EQ(marks.run.exitCode, 0) << marks.run.errors;
    const auto pdfs = jobs(".pdf");
    ASSERT_EQ(pdfs.size(), 1u);
    std::stringstream pdf;
    pdf << std::ifstream(pdfs[0], std::ios::binary).rdbuf();
    std::map<std::string, std::string> expected = marks.png.text;
    expected.erase("Title");
    EXPECT_EQ(PdfKeywords(pdf.str()), expected);
    EXPECT_EQ(expected.at("MatchMedia"), "Wire; 6=mm");
    EXPECT_EQ(expected.at("MatchRibbon"), "R\\100");
}

// Ink inside the box, one dot in from each side of its outline.
int InkWithin(const PngPage& page, int x0, int y0, int x1, int y1) {
    return page.countInk(x0, y0, x1, y1);
}

TEST_F(LabelPages, EveryShapeFillsWhenAskedAndNotOtherwise) {
    for (const char* shape : {"rectangle", "circle", "triangle", "diamond", "star", "cross", "seal"}) {
        SCOPED_TRACE(shape);
        const std::string element =
            std::string("<") + shape + R"( position-x="100" position-y="50" width="100" height="100" fill=")";
        const Page solid = print("solid.xml", Document(R"(width="300" height="200")", element + "solid\"/>"));
        const Page none = print("none.xml", Document(R"(width="300" height="200")", element + "none\"/>"));
        ASSERT_TRUE(solid.png.ok && none.png.ok);
        // The centre of every shape lies inside it, away from its outline.
        EXPECT_EQ(InkWithin(solid.png, 145, 105, 155, 115), 100);
        EXPECT_EQ(InkWithin(none.png, 145, 105, 155, 115), 0);
    }
}

TEST_F(LabelPages, RoundedCornersAreGradedFromSquareToHalfTheShorterSideInEveryUnit) {
    // How far from the corner the outline's top row starts.
    auto cornerGap = [](const PngPage& page, int left, int top) {
        int x = left;
        while (x < page.width && !page.inked(x, top)) ++x;
        return x - left;
    };
    // The same for a corner of radius r: where the arc crosses the middle of the top row of dots.
    auto gapOfRadius = [](double r) { return r - std::sqrt(std::max(r - 0.25, 0.0)); };
    int previous = -1;
    for (int corners = 1; corners <= 8; ++corners) {
        SCOPED_TRACE(corners);
        const Page page = print("round.xml", Document(R"(width="400" height="300")",
                                                      R"(<rectangle position-x="50" position-y="50" width="280" )"
                                                      R"(height="140" line-thickness="10" rounded-corners=")" +
                                                          std::to_string(corners) + "\"/>"));
        ASSERT_TRUE(page.png.ok);
        const int gap = cornerGap(page.png, 50, 50);
        // 1 is square, 8 half the shorter side (70 dots); the steps between are even.
        EXPECT_NEAR(gap, gapOfRadius((corners - 1) * 70.0 / 7), 1.5);
        EXPECT_GT(gap, previous);
        previous = gap;
    }
    // In inches a rectangle narrower than 2 in rounds too.
    const Page inches = print("inches.xml",
                              "<doc><labels><label width=\"2\" height=\"1\"><rectangle position-x=\"0.2\" "
                              "position-y=\"0.2\" width=\"1\" height=\"0.5\" rounded-corners=\"8\"/>"
                              "</label></labels></doc>");
    ASSERT_TRUE(inches.png.ok);
    EXPECT_NEAR(cornerGap(inches.png, 60, 60), gapOfRadius(75), 1.5);
}

TEST_F(LabelPages, AGraphicTurnsByItsRotation) {
    writeGraphic("mark.png");
    const Page page = print(
        "turned.xml", Document(R"(width="400" height="300")", R"(<graphic position-x="50" position-y="40" width="120" )"
                                                              R"(height="30" rotation="90" file-name="mark.png"/>)"));
    ASSERT_EQ(page.run.exitCode, 0) << page.run.errors;
    ASSERT_TRUE(page.png.ok);
    int x0, y0, x1, y1;
    ASSERT_TRUE(page.png.inkBounds(x0, y0, x1, y1));
    EXPECT_EQ(x0, 50);
    EXPECT_EQ(y0, 40);
    EXPECT_EQ(x1 - x0 + 1, 30);
    EXPECT_EQ(y1 - y0 + 1, 120);
}

TEST_F(LabelPages, TheThreeRotationalArrowsPrintThreeDifferentPictures) {
    std::vector<std::vector<std::string>> pictures;
    for (const char* type :
         {"rotational-arrow-clockwise", "rotational-arrow-counter-clockwise", "rotational-arrow-both-directions"}) {
        const Page page = print(
            "arrow.xml", Document(R"(width="300" height="300")", std::string(R"(<arrow type=")") + type +
                                                                     R"(" position-x="50" position-y="50" width="200" )"
                                                                     R"(height="200" line-thickness="20"/>)"));
        ASSERT_EQ(page.run.exitCode, 0) << page.run.errors;
        ASSERT_TRUE(page.png.ok);
        pictures.push_back(page.png.rows(0, 300, 0, 300));
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_NE(pictures[1], pictures[2]);
    // Counter-clockwise is clockwise seen in a mirror.
    std::vector<std::string> mirrored = pictures[0];
    for (std::string& row : mirrored) row.assign(row.rbegin(), row.rend());
    int differing = 0;
    for (std::size_t y = 0; y < mirrored.size(); ++y)
        for (std::size_t x = 0; x < mirrored[y].size(); ++x) differing += mirrored[y][x] != pictures[1][y][x];
    EXPECT_LT(differing, 300);  // rounding of the arcs only
}

// The ink of a rotational arrow's heads in the gap its arc leaves at the top, between the arc's
// upper-left end (240 degrees clockwise from 3 o'clock) and its upper-right end (300 degrees): each
// half of the gap beside its end, with how long the ink runs along the circle and how wide across it.
struct GapInk {
    struct Half {
        int dots = 0;
        double along = 0, across = 0;  // dots
        double tipRadius = 0;          // how far from the centre its dot farthest from its end lies
    } nearLeftEnd, nearRightEnd;
};

GapInk InkInTheGap(const PngPage& page, double cx, double cy, double radius) {
    struct Extent {
        double a0 = 1e9, a1 = -1e9, r0 = 1e9, r1 = -1e9, rSum = 0;
        double tipAngle = 0, tipRadius = 0;
    } extents[2];
    GapInk ink;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (!page.inked(x, y)) continue;
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy);
            const double degrees = std::atan2(dy, dx) * 180 / M_PI + 360;  // 180 to 540, clockwise
            if (r > radius || degrees <= 240 || degrees >= 300) continue;
            const int side = degrees < 270 ? 0 : 1;
            GapInk::Half& half = side == 0 ? ink.nearLeftEnd : ink.nearRightEnd;
            ++half.dots;
            Extent& e = extents[side];
            // The left end's head runs towards larger angles, the right end's towards smaller ones.
            const bool further = half.dots == 1 || (side == 0 ? degrees > e.tipAngle : degrees < e.tipAngle);
            if (further) e.tipAngle = degrees, e.tipRadius = r;
            e.a0 = std::min(e.a0, degrees), e.a1 = std::max(e.a1, degrees);
            e.r0 = std::min(e.r0, r), e.r1 = std::max(e.r1, r), e.rSum += r;
        }
    for (int side = 0; side < 2; ++side) {
        GapInk::Half& half = side == 0 ? ink.nearLeftEnd : ink.nearRightEnd;
        const Extent& e = extents[side];
        if (half.dots == 0) continue;
        half.along = (e.a1 - e.a0) * M_PI / 180 * e.rSum / half.dots;
        half.across = e.r1 - e.r0;
        half.tipRadius = e.tipRadius;
    }
    return ink;
}

// Clockwise turns from the arc's upper-left end towards the top, so its head points right from
// there, into the gap; counter-clockwise is its mirror image; both directions have a head pointing
// off each end. Every head is longer than wide, with a tip sharper than 50 degrees.
TEST_F(LabelPages, ARotationalArrowsHeadPointsAlongItsArcTheWayItTurns) {
    struct Case {
        const char* type;
        bool left, right;  // a head beside that end
    } cases[] = {
        {"rotational-arrow-clockwise", true, false},
        {"rotational-arrow-counter-clockwise", false, true},
        {"rotational-arrow-both-directions", true, true},
    };
    for (const Case& c : cases)
        for (const char* fill : {"solid", "none"}) {
            SCOPED_TRACE(std::string(c.type) + " " + fill);
            const Page page =
                print("arrow.xml", Document(R"(width="300" height="300")",
                                            std::string(R"(<arrow type=")") + c.type + R"(" fill=")" + fill +
                                                R"(" position-x="50" position-y="50" )"
                                                R"(width="200" height="200" line-thickness="20"/>)"));
            ASSERT_EQ(page.run.exitCode, 0) << page.run.errors;
            ASSERT_TRUE(page.png.ok);
            const GapInk ink = InkInTheGap(page.png, 150, 150, 100);
            // The arc's radius: the middle of its line below the centre.
            const int arcTop = page.png.firstInkRow(149, 151, 151, 300);
            int arcBottom = arcTop;
            while (page.png.inked(150, arcBottom + 1)) ++arcBottom;
            const double ring = (arcTop + arcBottom + 1) / 2.0 - 150;
            for (const auto& [has, half] : {std::pair{c.left, ink.nearLeftEnd}, {c.right, ink.nearRightEnd}}) {
                if (!has) {
                    EXPECT_LT(half.dots, 10);
                    continue;
                }
                EXPECT_GT(half.dots, 100);
                EXPECT_GT(half.along, half.across);
                EXPECT_LT(2 * std::atan(half.across / 2 / half.along) * 180 / M_PI, 50);
                EXPECT_NEAR(half.tipRadius, ring, 3);  // the tip lies on the arc, not off it
            }
            // Solid heads are filled; the others are outlines.
            const int dots = ink.nearLeftEnd.dots + ink.nearRightEnd.dots;
            const double area = ink.nearLeftEnd.along * ink.nearLeftEnd.across / 2 +
                                ink.nearRightEnd.along * ink.nearRightEnd.across / 2;
            if (std::string(fill) == "solid")
                EXPECT_GT(dots, 0.7 * area);
            else
                EXPECT_LT(dots, 0.7 * area);
        }
}

TEST_F(LabelPages, AMirroredTextPrintsMirroredInItsBox) {
    // Ink of "L" left and right of the middle of its box.
    auto sides = [](const PngPage& page) {
        return std::pair{page.countInk(50, 50, 150, 250), page.countInk(150, 50, 250, 250)};
    };
    auto text = [](const char* mirror) {
        return std::string(R"(<text position-x="50" position-y="50" show-bounding-box="false" mirror-text=")") +
               mirror +
               R"("><text-sizing><autosize width="200" height="200"/></text-sizing>)"
               R"(<datasource><static-text value="L"/></datasource></text>)";
    };
    const Page plain = print("plain.xml", Document(R"(width="300" height="300")", text("false")));
    const Page mirrored = print("mirrored.xml", Document(R"(width="300" height="300")", text("true")));
    ASSERT_TRUE(plain.png.ok && mirrored.png.ok);
    const auto [plainLeft, plainRight] = sides(plain.png);
    const auto [mirroredLeft, mirroredRight] = sides(mirrored.png);
    EXPECT_GT(plainLeft, 2 * plainRight);
    EXPECT_GT(mirroredRight, 2 * mirroredLeft);
    EXPECT_NEAR(mirroredRight, plainLeft, plainLeft / 10);
}

TEST_F(LabelPages, AGraphicThatCannotBeReadIsNamedAndTheRestOfTheLabelPrints) {
    const fs::path folder = root() / "hard disk" / "graphics";
    fs::create_directories(folder);
    std::ofstream(folder / "notes.png") << "not a picture";
    struct Case {
        const char* file;
        const char* named;  // as the notice names it
        const char* reason;
    } cases[] = {
        {"missing.png", "missing.png", "no such file"},
        {"notes.png", "notes.png", "not a PNG image"},
        {"two&#10;lines.png", "two\\nlines.png", "no such file"},  // the notice stays one line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Page page = print("graphic.xml", Document(R"(width="300" height="200")",
                                                        std::string(R"(<graphic position-x="10" position-y="10" )"
                                                                    R"(width="50" height="50" file-name=")") +
                                                            c.file + "\"/>" + kMarks));
        EXPECT_EQ(page.run.exitCode, 3);
        EXPECT_EQ(page.run.errors,
                  std::string("glyphcast: label 1: graphic \"") + c.named + "\" not printed: " + c.reason + "\n");
        ASSERT_TRUE(page.png.ok);
        EXPECT_TRUE(page.png.inked(15, 100));
    }
}

}  // namespace
}  // namespace glyphcast
