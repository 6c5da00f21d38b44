// Drawable elements on their own: attribute passes, children, defaults and the visitor each one calls.

#include "glyphcast/document/ZdmModel.h"
#include "glyphcast/tests/ElementFixture.h"

#include <gtest/gtest.h>

namespace glyphcast {
namespace {

using test::As;
using test::ParseElement;

// One accept-or-refuse row for AttributeAndChildRules; accepted says whether a parsed element is
// expected.
struct ElementCase {
    const char* what;
    const char* xml;
    bool accepted;
};

// The four attributes a rectangle requires. There is no trailing space, so any extra text Rect
// appends must start with one.
constexpr char kRect[] = R"(position-x="1" position-y="2" width="3" height="4")";

// With an empty body this gives a self-closing tag. For example, Rect(" fill=\"solid\"") yields
// <rectangle position-x="1" position-y="2" width="3" height="4" fill="solid"/>, while a non-empty
// body is wrapped in an open and close tag.
std::string Rect(const std::string& extra, const std::string& body = "") {
    const std::string head = std::string("<rectangle ") + kRect + extra;
    return body.empty() ? head + "/>" : head + ">" + body + "</rectangle>";
}

// The rectangles here must parse to a ZdmRectangle. Rotation 359 is accepted, whereas 360 is
// refused for a graphic below. Line-thickness 100 is the top of its range, since 101 is refused
// for a line, and rounded-corners 8 is its maximum.
TEST(ZdmElementTest, AttributeAndChildRules) {
    const std::string rectangleCases[][3] = {
        {"only the required attributes", "", ""},
        {"every optional attribute", R"( rotation="359" line-thickness="100" fill="solid" rounded-corners="8")", ""},
        {"a comment inside", "", "<!-- note -->"},
    };
    for (const auto& c : rectangleCases) {
        SCOPED_TRACE(c[0]);
        EXPECT_NE(As<ZdmRectangle>(ParseElement(Rect(c[1], c[2]))), nullptr);
    }

    // The rows show these rules: a repeated attribute is refused even when both copies are valid,
    // and names and keyword values are case sensitive. An attribute that belongs to another
    // element type is refused, and rounded-corners exists only on rectangles. A negative size
    // fails while a negative position parses. Shapes allow only white space and comments inside;
    // child elements, text, CDATA and processing instructions are all refused.
    const ElementCase cases[] = {
        {"missing required position-y", R"(<rectangle position-x="1" width="3" height="4"/>)", false},
        {"repeated attribute, both valid",
         R"(<rectangle rotation="1" rotation="1" position-x="1" position-y="2" width="3" height="4"/>)", false},
        {"attribute of another element",
         R"(<rectangle file-name="a.png" position-x="1" position-y="2" width="3" height="4"/>)", false},
        {"attribute name in other case",
         R"(<rectangle Rotation="1" position-x="1" position-y="2" width="3" height="4"/>)", false},
        {"rounded-corners above 8",
         R"(<rectangle rounded-corners="9" position-x="1" position-y="2" width="3" height="4"/>)", false},
        {"rounded-corners below 1",
         R"(<rectangle rounded-corners="0" position-x="1" position-y="2" width="3" height="4"/>)", false},
        {"rounded-corners on a circle",
         R"(<circle rounded-corners="8" position-x="1" position-y="2" width="3" height="4"/>)", false},
        {"negative width", R"(<circle position-x="1" position-y="2" width="-3" height="4"/>)", false},
        {"negative position", R"(<circle position-x="-1" position-y="-2" width="3" height="4"/>)", true},
        {"fill keyword in other case", R"(<star fill="Solid" position-x="1" position-y="2" width="3" height="4"/>)",
         false},
        {"child element in a shape",
         R"(<seal position-x="1" position-y="2" width="3" height="4"><cross position-x="1" position-y="2" width="3" height="4"/></seal>)",
         false},
        {"text in a shape", R"(<seal position-x="1" position-y="2" width="3" height="4">x</seal>)", false},
        {"CDATA in a shape", R"(<seal position-x="1" position-y="2" width="3" height="4"><![CDATA[x]]></seal>)", false},
        {"processing instruction in a shape",
         R"(<seal position-x="1" position-y="2" width="3" height="4"><?pi x?></seal>)", false},
        {"white space in a shape", "<seal position-x=\"1\" position-y=\"2\" width=\"3\" height=\"4\">\n  </seal>",
         true},
        {"arrow without type", R"(<arrow position-x="1" position-y="2" width="3" height="4"/>)", false},
        {"arrow with type", R"(<arrow type="up-arrow" position-x="1" position-y="2" width="3" height="4"/>)", true},
        {"arrow with unknown type", R"(<arrow type="up" position-x="1" position-y="2" width="3" height="4"/>)", false},
        {"line", R"(<line start-x="0" start-y="1" end-x="2" end-y="3"/>)", true},
        {"line without end-y", R"(<line start-x="0" start-y="1" end-x="2"/>)", false},
        {"line thickness 0", R"(<line start-x="0" start-y="1" end-x="2" end-y="3" line-thickness="0"/>)", false},
        {"line thickness 101", R"(<line start-x="0" start-y="1" end-x="2" end-y="3" line-thickness="101"/>)", false},
        {"graphic", R"(<graphic position-x="0" position-y="1" width="2" height="3" file-name="a.png"/>)", true},
        {"graphic without file-name", R"(<graphic position-x="0" position-y="1" width="2" height="3"/>)", false},
        {"graphic rotated 360",
         R"(<graphic rotation="360" position-x="0" position-y="1" width="2" height="3" file-name="a.png"/>)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only presence is compared here; which type was built is not checked.
        EXPECT_EQ(ParseElement(c.xml).element != nullptr, c.accepted);
    }
}

// With no optional attributes, rotation is 0, line-thickness is 1, fill is None and
// rounded-corners is 1, which is the lowest value allowed.
TEST(ZdmElementTest, RectangleDefaults) {
    const auto parsed = ParseElement(Rect(""));
    const ZdmRectangle* rectangle = As<ZdmRectangle>(parsed);
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->GetPositionX(), 1.0);
    EXPECT_EQ(rectangle->GetPositionY(), 2.0);
    EXPECT_EQ(rectangle->GetWidth(), 3.0);
    EXPECT_EQ(rectangle->GetHeight(), 4.0);
    EXPECT_EQ(rectangle->GetRotation(), 0);
    EXPECT_EQ(rectangle->GetLineThickness(), 1);
    EXPECT_EQ(rectangle->GetFill(), ZdmFillType::None);
    EXPECT_EQ(rectangle->GetRoundedCorners(), 1);
}

// Gives a text element with only its two position attributes. The attributes are pasted raw after
// position-y, so they must begin with a space. The children come as one string, so each case
// controls their order and repetition.
std::string Text(const std::string& attributes, const std::string& children) {
    return R"(<text position-x="1" position-y="2")" + attributes + ">" + children + "</text>";
}

// The smallest valid text-sizing: autosize mode with both of the attributes it requires.
constexpr char kSizing[] = R"(<text-sizing><autosize width="10" height="5"/></text-sizing>)";
// The smallest valid datasource: one static-text with a value.
constexpr char kSource[] = R"(<datasource><static-text value="Hi"/></datasource>)";

// A text element needs exactly one text-sizing and one datasource, in either order, and comments
// may sit around them. Inside the datasource only the static-text value is read, and an empty
// value is accepted. A text-sizing takes no attributes and needs a mode child with that mode's
// required attributes: autosize needs width and a non-negative height, freeform needs height, and
// manual needs font-size.
TEST(ZdmTextTest, ChildRules) {
    const struct {
        const char* what;
        std::string xml;
        bool accepted;
    } cases[] = {
        {"sizing and datasource", Text("", std::string(kSizing) + kSource), true},
        {"datasource first, comments around", Text("", std::string("<!--a-->") + kSource + "<!--b-->" + kSizing), true},
        {"no datasource", Text("", kSizing), false},
        {"no text-sizing", Text("", kSource), false},
        {"a second text-sizing", Text("", std::string(kSizing) + kSizing + kSource), false},
        {"a second datasource", Text("", std::string(kSizing) + kSource + kSource), false},
        {"another child", Text("", std::string(kSizing) + kSource + "<bold/>"), false},
        {"text beside the children", Text("", std::string(kSizing) + "Hi" + kSource), false},
        {"static-text without value", Text("", std::string(kSizing) + "<datasource><static-text/></datasource>"),
         false},
        {"datasource without static-text", Text("", std::string(kSizing) + "<datasource/>"), false},
        {"empty value", Text("", std::string(kSizing) + R"(<datasource><static-text value=""/></datasource>)"), true},
        {"anything else inside datasource is not read",
         Text("", std::string(kSizing) +
                      R"(<datasource>x<field/><static-text value="Hi" extra="1"><y/></static-text></datasource>)"),
         true},
        {"attribute on text-sizing",
         Text("", std::string(R"(<text-sizing mode="auto"><autosize width="1" height="1"/></text-sizing>)") + kSource),
         false},
        {"text-sizing without a mode", Text("", std::string("<text-sizing><fixed/></text-sizing>") + kSource), false},
        {"freeform without height", Text("", std::string("<text-sizing><freeform/></text-sizing>") + kSource), false},
        {"autosize without width",
         Text("", std::string(R"(<text-sizing><autosize height="1"/></text-sizing>)") + kSource), false},
        {"negative autosize height",
         Text("", std::string(R"(<text-sizing><autosize width="1" height="-1"/></text-sizing>)") + kSource), false},
        {"manual without font-size",
         Text("", std::string(R"(<text-sizing><manual width="1" height="1"/></text-sizing>)") + kSource), false},
        {"missing position-y", R"(<text position-x="1">)" + std::string(kSizing) + kSource + "</text>", false},
        {"bounding box thickness 0", Text(R"( bounding-box-line-thickness="0")", std::string(kSizing) + kSource),
         false},
        {"align keyword in other case", Text(R"( align="Left")", std::string(kSizing) + kSource), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only presence is compared, as in the element rules above.
        EXPECT_EQ(ParseElement(c.xml).element != nullptr, c.accepted);
    }
}

// Values a mode does not read come back as 0 for width and 9 for font size. For example, the
// freeform row writes width 10 and font-size 20 but reads back 0 and 9. The last row shows
// freeform also winning over manual when it comes first.
TEST(ZdmTextTest, SizingModes) {
    const struct {
        const char* sizing;
        ZdmTextSizingMode mode;
        double width, height, fontSize;
    } cases[] = {
        {R"(<autosize width="10" height="5"/>)", ZdmTextSizingMode::Autosize, 10, 5, 9},
        // freeform reads no width and no font-size
        {R"(<freeform width="10" height="5" font-size="20"/>)", ZdmTextSizingMode::Freeform, 0, 5, 9},
        {R"(<manual width="10" height="5" font-size="12.7"/>)", ZdmTextSizingMode::Manual, 10, 5, 12.7},
        // autosize wins over manual whatever the order
        {R"(<manual width="1" height="2" font-size="3"/><autosize width="10" height="5"/>)",
         ZdmTextSizingMode::Autosize, 10, 5, 9},
        {R"(<freeform height="5"/><manual width="1" height="2" font-size="3"/>)", ZdmTextSizingMode::Freeform, 0, 5, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sizing);
        // Each mode snippet is wrapped in text-sizing and followed by kSource, so that only the
        // sizing varies between rows.
        const auto parsed =
            ParseElement(Text("", std::string("<text-sizing>") + c.sizing + "</text-sizing>" + kSource));
        const ZdmText* text = As<ZdmText>(parsed);
        ASSERT_NE(text, nullptr);
        // Checks the mode that was chosen and the three numbers as stored, including 12.7 passed
        // through unrounded.
        EXPECT_EQ(text->GetSizing().GetMode(), c.mode);
        EXPECT_EQ(text->GetSizing().GetWidth(), c.width);
        EXPECT_EQ(text->GetSizing().GetHeight(), c.height);
        EXPECT_EQ(text->GetSizing().GetFontSize(), c.fontSize);
    }
}

TEST(ZdmTextTest, ValuesAndDefaults) {
    const auto parsed = ParseElement(
        Text("", std::string(kSizing) +
                     R"(<datasource><static-text value="Stra&#223;e &amp; &#x2192; Caf&#233;"/></datasource>)"));
    const ZdmText* text = As<ZdmText>(parsed);
    ASSERT_NE(text, nullptr);
    // The wide string holds U+00DF, U+2192 and U+00E9, one character for each reference.
    EXPECT_EQ(text->GetText(), L"Stra\u00DFe & \u2192 Caf\u00E9");
    // Defaults with no optional attributes: centred alignment, an empty font name, a bounding box
    // shown with thickness 1, and every style flag off.
    EXPECT_EQ(text->GetAlign(), ZdmAlignment::Center);
    EXPECT_EQ(text->GetFontName(), L"");
    EXPECT_TRUE(text->GetShowBoundingBox());
    EXPECT_EQ(text->GetBoundingBoxLineThickness(), 1);
    EXPECT_FALSE(text->GetBold() || text->GetItalic() || text->GetUnderline() || text->GetVerticalText() ||
                 text->GetReverseText() || text->GetMirrorText());
}

// The file name must stay relative. A leading slash or backslash, a drive letter with a colon, or
// any path segment that is exactly "..", under either separator, is refused. Dots inside a name
// such as "..logo.png" or "logo..png" are accepted, and so is an empty name.
TEST(ZdmGraphicTest, FileNameStaysInTheGraphicsFolder) {
    const struct {
        const char* fileName;
        bool accepted;
    } cases[] = {
        {"logo.png", true},
        {"logos/company.png", true},
        {"logos\\company.png", true},
        {"..logo.png", true},
        {"logo..png", true},
        {"", true},
        {"/etc/passwd", false},
        {"\\Store\\secret.bmp", false},
        {"../logo.png", false},
        {"logos/../../x.png", false},
        {"logos\\..\\..\\x.png", false},
        {"logos/..", false},
        {"..", false},
        {"C:\\x.png", false},  // a drive letter makes the path absolute on the printer
        {"C:x.png", false},
        {"z:/x.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        // The file name is pasted into the attribute unescaped. Each backslash in the C++ literal
        // is a single backslash in the XML.
        const std::string xml =
            std::string(R"(<graphic position-x="0" position-y="0" width="1" height="1" file-name=")") + c.fileName +
            R"("/>)";
        EXPECT_EQ(ParseElement(xml).element != nullptr, c.accepted);
    }
}

// Records which visitor operation an element calls.
class KindRecorder final : public ZdmElementVisitor {
public:
    // Holds the name of the last operation called; it is empty until Accept calls one.
    std::string kind;
    // Each override only records its own name, so a test can see which operation Accept dispatched
    // to.
    void DrawGraphic(const ZdmGraphic&) override { kind = "DrawGraphic"; }
    void DrawBarcode(const ZdmBarcode&) override { kind = "DrawBarcode"; }
    void DrawText(const ZdmText&) override { kind = "DrawText"; }
    void DrawLine(const ZdmLine&) override { kind = "DrawLine"; }
    void DrawArrow(const ZdmArrow&) override { kind = "DrawArrow"; }
    void DrawTriangle(const ZdmTriangle&) override { kind = "DrawTriangle"; }
    void DrawSeal(const ZdmSeal&) override { kind = "DrawSeal"; }
    void DrawNot(const ZdmNot&) override { kind = "DrawNot"; }
    void DrawDiamond(const ZdmDiamond&) override { kind = "DrawDiamond"; }
    void DrawCross(const ZdmCross&) override { kind = "DrawCross"; }
    void DrawStar(const ZdmStar&) override { kind = "DrawStar"; }
    void DrawCircle(const ZdmCircle&) override { kind = "DrawCircle"; }
    void DrawRectangle(const ZdmRectangle&) override { kind = "DrawRectangle"; }
    // No element made by CreateZdmObject here reaches DrawLabel, because "label" is refused below.
    void DrawLabel(const ZdmLabel&) override { kind = "DrawLabel"; }
};

// CreateZdmObject is expected to map each of the thirteen lower-case names listed to an element
// whose Accept calls the matching Draw operation.
TEST(CreateZdmObjectTest, EveryDrawableNameAndItsVisitorOperation) {
    const std::pair<const char*, const char*> cases[] = {
        {"arrow", "DrawArrow"},         {"barcode", "DrawBarcode"}, {"circle", "DrawCircle"}, {"cross", "DrawCross"},
        {"diamond", "DrawDiamond"},     {"graphic", "DrawGraphic"}, {"line", "DrawLine"},     {"not", "DrawNot"},
        {"rectangle", "DrawRectangle"}, {"seal", "DrawSeal"},       {"text", "DrawText"},     {"star", "DrawStar"},
        {"triangle", "DrawTriangle"},
    };
    for (const auto& [name, operation] : cases) {
        SCOPED_TRACE(name);
        // The result is compared with nullptr and used through ->, so the loop depends on it
        // acting as a pointer.
        const auto element = CreateZdmObject(name);
        ASSERT_NE(element, nullptr);
        // A fresh recorder for each name means kind reflects only this element's Accept call.
        KindRecorder recorder;
        element->Accept(recorder);
        EXPECT_EQ(recorder.kind, operation);
    }
    // Non-drawable names such as "label" and "text-sizing", a capitalised name, an unknown name
    // and the empty name must all give no element.
    for (const char* other : {"label", "default-label", "document", "text-sizing", "Rectangle", "ellipse", ""}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(CreateZdmObject(other), nullptr);
    }
}

}  // namespace
}  // namespace glyphcast
