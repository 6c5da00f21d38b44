// Whole documents: the examples against their expected models, and documents with one fault each.

#include "glyphcast/document/XmlDocumentContainer.h"
#include "glyphcast/document/ZdmModel.h"
#include "glyphcast/tests/ModelDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace glyphcast {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each examples/NAME.xml parses into the model written in examples/NAME.model. A mismatch leaves the
// model actually parsed in the build folder, for review.
TEST(ZdmObjectParserTest, ExamplesGiveTheirExpectedModels) {
    const fs::path examples = fs::path(PRINTER_SOURCE_DIR) / "examples";
    std::vector<fs::path> documents;
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() == ".xml") documents.push_back(entry.path());
    }
    std::sort(documents.begin(), documents.end());
    ASSERT_GE(documents.size(), 4u);
    for (const fs::path& document : documents) {
        SCOPED_TRACE(document.filename().string());
        ZdmObjectParser parser;
        ASSERT_TRUE(parser.Parse(ReadFile(document)));
        const std::string actual = test::DumpModel(parser);
        // Taking the text over instead of copying it parses the same.
        const std::string text = ReadFile(document);
        ZdmObjectParser taking;
        ASSERT_TRUE(taking.ParseTaking(std::vector<char>(text.begin(), text.end())));
        EXPECT_EQ(test::DumpModel(taking), actual);
        fs::path expectedPath = document;
        expectedPath.replace_extension(".model");
        if (!fs::exists(expectedPath) || actual != ReadFile(expectedPath)) {
            const fs::path out = fs::path(PRINTER_BINARY_DIR) / "glyphcast-models" / expectedPath.filename();
            fs::create_directories(out.parent_path());
            std::ofstream(out, std::ios::binary) << actual;
            ADD_FAILURE() << "model differs; parsed model written to " << out;
        }
    }
}

// A small valid document; every case below changes one thing in it.
constexpr char kDefaults[] = R"(
  <defaults>
    <document units="mm"/>
    <printer heat="0"/>
    <default-label width="50" height="25"/>
  </defaults>)";
constexpr char kLabels[] = R"(
  <labels>
    <label>
      <rectangle position-x="1" position-y="1" width="10" height="5"/>
      <text position-x="1" position-y="8">
        <text-sizing><autosize width="20" height="5"/></text-sizing>
        <datasource><static-text value="A"/></datasource>
      </text>
      <barcode position-x="1" position-y="14" height="8" type="code 39">
        <datasource><static-text value="ABC"/></datasource>
      </barcode>
    </label>
    <label>
      <circle position-x="1" position-y="1" width="5" height="5"/>
    </label>
  </labels>)";
const std::string kBase = std::string("<?xml version=\"1.0\"?>\n<doc>") + kDefaults + kLabels + "\n</doc>\n";

struct Fault {
    const char* what;
    const char* from;  // replaced once in kBase
    const char* to;
    bool malformed = false;  // the fault is in the XML itself
};

constexpr Fault kFaults[] = {
    {"unknown element", "<rectangle ", "<square "},
    {"element name in other case", "<rectangle ", "<Rectangle "},
    {"unknown attribute", "<rectangle position-x", "<rectangle colour=\"red\" position-x"},
    {"repeated attribute", "<rectangle position-x", "<rectangle rotation=\"5\" rotation=\"5\" position-x"},
    {"missing required attribute", "<rectangle position-x=\"1\" position-y=\"1\"", "<rectangle position-x=\"1\""},
    {"rotation out of bounds", "<rectangle position-x", "<rectangle rotation=\"360\" position-x"},
    {"heat out of bounds", "heat=\"0\"", "heat=\"11\""},
    {"label-rotate out of bounds", "<default-label width", "<default-label label-rotate=\"360\" width"},
    {"negative label width", "width=\"50\"", "width=\"-50\""},
    {"number with a unit", "width=\"50\"", "width=\"50mm\""},
    {"negative copies", "<label>", "<label copies=\" -1\">"},
    {"keyword in other case", "units=\"mm\"", "units=\"MM\""},
    {"boolean in other case", "<label>", "<label label-mirror=\"True\">"},
    {"child in a shape", "height=\"5\"/>\n      <text",
     "height=\"5\"><circle position-x=\"1\" position-y=\"1\" width=\"5\" height=\"5\"/></rectangle>\n      <text"},
    {"label inside a label", "<label>\n      <rect", "<label>\n      <label/><rect"},
    {"text-sizing directly in a label", "<label>\n      <rect", "<label>\n      <text-sizing/><rect"},
    {"text in a label", "<label>\n      <rect", "<label>\n      stray <rect"},
    {"text in a shape", "height=\"5\"/>\n      <text", "height=\"5\">x</rectangle>\n      <text"},
    {"text directly under the root", "<doc>", "<doc>x"},
    {"text in defaults", "<defaults>", "<defaults>x"},
    {"text in labels", "<labels>", "<labels>x"},
    {"CDATA in labels", "<labels>", "<labels><![CDATA[x]]>"},
    {"processing instruction in a label", "<label>", "<label><?x y?>"},
    {"fim barcode", "type=\"code 39\"", "type=\"fim\""},
    {"bad barcode character", "value=\"ABC\"", "value=\"AB*C\""},
    {"text without datasource", "        <datasource><static-text value=\"A\"/></datasource>\n", ""},
    {"an invalid second label", "<circle position-x=\"1\"", "<circle position-x=\"one\""},
    {"a second label without children", "<circle position-x=\"1\" position-y=\"1\" width=\"5\" height=\"5\"/>",
     "<!-- empty -->"},
    {"diagnostic-label beside valid labels", "<labels>", "<labels><diagnostic-label/>"},
    {"second defaults", "</defaults>", "</defaults><defaults/>"},
    {"second labels", "</labels>", "</labels><labels/>"},
    {"attribute on defaults", "<defaults>", "<defaults units=\"mm\">"},
    {"attribute on labels", "<labels>", "<labels count=\"2\">"},
    {"unknown section", "<defaults>", "<settings/><defaults>"},
    {"default-label directly under the root", "<defaults>", "<default-label/><defaults>"},
    {"second document element", "<printer", "<document/><printer"},
    {"unknown element in defaults", "<printer", "<media/><printer"},
    {"comment inside document", "<document units=\"mm\"/>", "<document units=\"mm\"><!-- c --></document>"},
    {"text inside printer", "<printer heat=\"0\"/>", "<printer heat=\"0\">x</printer>"},
    {"default-label with a child", "<default-label width=\"50\" height=\"25\"/>",
     "<default-label width=\"50\" height=\"25\"><not position-x=\"1\" position-y=\"1\" width=\"5\" "
     "height=\"5\"/></default-label>"},
    {"mismatched closing tag", "</labels>", "</label>", true},
    {"closing tag in other case", "</labels>", "</Labels>", true},
    {"unterminated document", "</doc>", "", true},
    {"graphic outside the graphics folder", "<circle ", "<graphic file-name=\"../../etc/shadow\" "},
    {"absolute graphic path", "<circle ", "<graphic file-name=\"/Hard Disk/x.png\" "},
};

std::string WithFault(const Fault& fault) {
    std::string text = kBase;
    const std::size_t at = text.find(fault.from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "fragment not in the base document: " << fault.from;
        return text;
    }
    return text.replace(at, std::string_view(fault.from).size(), fault.to);
}

TEST(ZdmObjectParserTest, TheBaseDocumentParses) {
    ZdmObjectParser parser;
    ASSERT_TRUE(parser.Parse(kBase));
    EXPECT_EQ(parser.GetLabels().size(), 2u);
}

TEST(ZdmObjectParserTest, EachFaultRefusesTheWholeDocument) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.what);
        const std::string text = WithFault(fault);
        // Only the XML faults may be caught by the XML parser: the others must reach the model.
        EXPECT_EQ(XmlDocumentContainer(text).Parse(), !fault.malformed);
        ZdmObjectParser parser;
        EXPECT_FALSE(parser.Parse(text));
        EXPECT_TRUE(parser.GetLabels().empty());  // nothing half-read is left to render
    }
}

TEST(ZdmObjectParserTest, ValidVariants) {
    const Fault variants[] = {
        {"empty defaults",
         "<document units=\"mm\"/>\n    <printer heat=\"0\"/>\n    <default-label width=\"50\" height=\"25\"/>", ""},
        {"document with opening and closing tag", "<document units=\"mm\"/>",
         "<document units=\"mm\">\n    </document>"},
        {"comments where lists are walked", "<labels>", "<!-- a --><labels><!-- b -->"},
        {"byte-order mark, doctype, comment and instruction before the root", "<?xml version=\"1.0\"?>",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE doc [<!ENTITY x \"y\">]><!-- c --><?app data?>"},
        {"a label with only a not element", "<circle ", "<not "},
        {"empty text value", "value=\"A\"", "value=\"\""},
    };
    for (const Fault& variant : variants) {
        SCOPED_TRACE(variant.what);
        ZdmObjectParser parser;
        EXPECT_TRUE(parser.Parse(WithFault(variant)));
    }
    ZdmObjectParser parser;
    EXPECT_TRUE(
        parser.Parse(std::string("<Any-Root xmlns=\"urn:x\" version=\"9\">") + kDefaults + kLabels + "</Any-Root>"));
    EXPECT_TRUE(parser.Parse(std::string("<doc>") + kLabels + "</doc>"));
    // The defaults apply to every label wherever the section stands.
    ASSERT_TRUE(parser.Parse(std::string("<doc>") + kLabels + kDefaults + "</doc>"));
    EXPECT_EQ(parser.GetLabels()[1]->GetWidth(), 50.0);
    EXPECT_EQ(parser.GetDocument().GetUnits(), ZdmUnits::Millimetres);
}

TEST(ZdmObjectParserTest, LabelsStartFromTheDefaultLabel) {
    constexpr char kDocument[] = R"(<d>
    <labels>
      <label><not position-x="0" position-y="0" width="1" height="1"/></label>
      <label font-size="12" copies="3" font-name=""><not position-x="0" position-y="0" width="1" height="1"/></label>
    </labels>
    <defaults>
      <default-label width="40" height="20" copies="2" offset-x="-1" offset-y="1.5" orientation="portrait"
        tear-bar-adjustment="0.5" font-name="Sans" font-size="7" label-negative="true" label-mirror="true"
        label-rotate="180"/>
      <printer match-media="M" match-ribbon="R" tear-or-cut-between="after-job" heat="-10" speed="3.5"/>
      <document units="dots"/>
    </defaults>
  </d>)";
    ZdmObjectParser parser;
    ASSERT_TRUE(parser.Parse(kDocument));
    ASSERT_EQ(parser.GetLabels().size(), 2u);
    const ZdmLabel& inherited = *parser.GetLabels()[0];
    EXPECT_EQ(inherited.GetWidth(), 40.0);
    EXPECT_EQ(inherited.GetHeight(), 20.0);
    EXPECT_EQ(inherited.GetCopies(), 2u);
    EXPECT_EQ(inherited.GetOffsetX(), -1.0);
    EXPECT_EQ(inherited.GetOffsetY(), 1.5);
    EXPECT_EQ(inherited.GetOrientation(), ZdmOrientation::Portrait);
    EXPECT_EQ(inherited.GetTearBarAdjustment(), 0.5);
    EXPECT_EQ(inherited.GetFontName(), L"Sans");
    EXPECT_EQ(inherited.GetFontSize(), 7.0);
    EXPECT_TRUE(inherited.GetLabelNegative());
    EXPECT_TRUE(inherited.GetLabelMirror());
    EXPECT_EQ(inherited.GetLabelRotate(), 180);

    const ZdmLabel& own = *parser.GetLabels()[1];
    EXPECT_EQ(own.GetFontSize(), 12.0);
    EXPECT_EQ(own.GetCopies(), 3u);
    EXPECT_EQ(own.GetFontName(), L"");
    EXPECT_EQ(own.GetWidth(), 40.0);

    EXPECT_EQ(parser.GetDocument().GetUnits(), ZdmUnits::Dots);
    EXPECT_EQ(parser.GetPrinter().GetMatchMedia(), "M");
    EXPECT_EQ(parser.GetPrinter().GetMatchRibbon(), "R");
    EXPECT_EQ(parser.GetPrinter().GetTearOrCutBetween(), ZdmTearCut::AfterJob);
    EXPECT_EQ(parser.GetPrinter().GetHeat(), -10);
    EXPECT_EQ(parser.GetPrinter().GetSpeed(), 3.5);
}

TEST(ZdmObjectParserTest, WithoutDefaultsEverythingHasItsDefault) {
    ZdmObjectParser parser;
    ASSERT_TRUE(parser.Parse(
        R"(<d><labels><label><not position-x="0" position-y="0" width="1" height="1"/></label></labels></d>)"));
    const ZdmLabel& label = *parser.GetLabels()[0];
    EXPECT_EQ(label.GetCopies(), 1u);
    EXPECT_EQ(label.GetOrientation(), ZdmOrientation::Landscape);
    EXPECT_EQ(label.GetFontName(), L"Arial");
    EXPECT_EQ(label.GetFontSize(), 9.0);
    EXPECT_EQ(parser.GetDocument().GetUnits(), ZdmUnits::Inches);
    EXPECT_EQ(parser.GetPrinter().GetTearOrCutBetween(), ZdmTearCut::None);
    EXPECT_EQ(parser.GetPrinter().GetHeat(), 0);
}

TEST(ZdmObjectParserTest, EachParseStartsAfresh) {
    ZdmObjectParser parser;
    ASSERT_TRUE(parser.Parse(kBase));
    ASSERT_TRUE(parser.Parse(kBase));  // the defaults' attributes are not taken as repeated
    EXPECT_EQ(parser.GetLabels().size(), 2u);
    EXPECT_EQ(parser.GetDocument().GetUnits(), ZdmUnits::Millimetres);

    EXPECT_FALSE(parser.Parse(WithFault(kFaults[0])));
    EXPECT_TRUE(parser.GetLabels().empty());
    EXPECT_EQ(parser.GetDocument().GetUnits(), ZdmUnits::Inches);
    EXPECT_EQ(parser.GetDefaultLabel().GetWidth(), 0.0);
}

TEST(ZdmObjectParserTest, RefusedTexts) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"white space", " \n "},
        {"no element", "<?xml version=\"1.0\"?><!-- nothing -->"},
        {"not XML", "label: width=4"},
        {"root without labels", "<doc><defaults/></doc>"},
        {"labels without a label", "<doc><labels><!-- none --></labels></doc>"},
        {"text after the root", kBase + "trailing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZdmObjectParser parser;
        EXPECT_FALSE(parser.Parse(c.text));
    }
}

}  // namespace
}  // namespace glyphcast
