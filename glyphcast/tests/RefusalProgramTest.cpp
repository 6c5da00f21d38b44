// A document the program refuses: one stderr line naming the file, the line, the element and the
// reason, exit code 1 and nothing printed.

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

namespace glyphcast {
namespace {

using namespace program_test;
struct RefusalCase {
    std::string document;
    std::string line;  // after "glyphcast: doc.xml:"
};

class RefusalTest : public GlyphcastProgramTest {
protected:
    // Each document is refused with its one line, exit code 1 and nothing printed.
    template <std::size_t N>
    void ExpectRefused(const RefusalCase (&cases)[N]) {
        for (const RefusalCase& c : cases) {
            SCOPED_TRACE(c.document);
            fs::remove_all(out());
            write("doc.xml", c.document);
            const ProgramRun r = run({"doc.xml"});
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.errors, "glyphcast: doc.xml:" + c.line + "\n");
            EXPECT_TRUE(jobs().empty());
        }
    }
};

// A label document whose fourth line holds the objects given.
std::string Label(const std::string& objects) {
    return "<doc>\n<defaults><document units=\"dots\"/></defaults>\n<labels>\n<label>" + objects +
           "</label>\n</labels>\n</doc>\n";
}

constexpr const char* kBox = R"(position-x="0" position-y="0" width="10" height="10")";

TEST_F(RefusalTest, ARefusedDocumentSaysWhereAndWhyOnOneLine) {
    const std::string box = std::string("<rectangle ") + kBox;
    const RefusalCase cases[] = {
        {Label(box + R"( widht="2"/>)"), R"(4: <rectangle>: unknown attribute "widht")"},
        {Label(box + R"( rotation="90" rotation="90"/>)"), R"(4: <rectangle>: attribute "rotation" given twice)"},
        {Label(R"(<rectangle position-x="0" width="10" height="10"/>)"),
         R"(4: <rectangle>: missing attribute "position-y")"},
        {Label(box + R"( line-thickness="101"/>)"), R"(4: <rectangle>: line-thickness "101": must be 1 to 100)"},
        {Label(box + R"( fill="full"/>)"), R"(4: <rectangle>: fill "full": must be one of "none", "solid")"},
        {Label(box + R"( rotation="-5"/>)"), R"(4: <rectangle>: rotation "-5": must be 0 to 359)"},
        {Label(box + R"( rotation="1.5"/>)"), R"(4: <rectangle>: rotation "1.5": not a whole number)"},
        {Label(R"(<circle position-x="0" position-y="0" width="-1" height="10"/>)"),
         R"(4: <circle>: width "-1": must be 0 or more)"},
        {Label(R"(<barcode position-x="0" position-y="0" height="10" type="code 128 auto" density="85x">)"
               R"(<datasource><static-text value="1"/></datasource></barcode>)"),
         R"(4: <barcode>: density "85x": not a number)"},
        {Label(R"(<barcode position-x="0" position-y="0" height="10" type="ean 13">)"
               R"(<datasource><static-text value="12ab"/></datasource></barcode>)"),
         R"(4: <barcode>: data "12ab": type "ean 13" takes only the characters "0123456789")"},
        {Label(R"(<barcode position-x="0" position-y="0" height="10" type="fim">)"
               R"(<datasource><static-text value="A"/></datasource></barcode>)"),
         R"(4: <barcode>: type "fim" is not supported)"},
        {Label(std::string("<rectangel ") + kBox + "/>"), R"(4: <rectangel>: unknown element in <label>)"},
        {Label("<not " + std::string(kBox) + "/>hello"), R"(4: <label>: text "hello" is not allowed here)"},
        {Label(R"(<text position-x="0" position-y="0"><text-sizing><autosize width="5" height="5"/>)"
               R"(</text-sizing></text>)"),
         R"(4: <text>: missing <datasource>)"},
        {Label(R"(<text position-x="0" position-y="0"><text-sizing><autosize width="5"/></text-sizing>)"
               R"(<datasource><static-text value="a"/></datasource></text>)"),
         R"(4: <autosize>: missing attribute "height")"},
        {Label(R"(<graphic position-x="0" position-y="0" width="1" height="1" file-name="../x.png"/>)"),
         R"(4: <graphic>: file-name "../x.png": must name a file inside the graphics folder)"},
        {Label("<!-- nothing -->"), R"(4: <label>: holds no drawable element)"},
        {"<doc>\n<defaults>\n<printer heat=\"11\"/>\n</defaults><labels><label><not " + std::string(kBox) +
             "/></label></labels></doc>",
         R"(3: <printer>: heat "11": must be -10 to 10)"},
        {"<doc>\n<defaults>\n<default-label label-mirror=\"yes\"/>\n</defaults><labels><label><not " +
             std::string(kBox) + "/></label></labels></doc>",
         R"(3: <default-label>: label-mirror "yes": must be "true" or "false")"},
        {"<doc>\n<defaults/>\n</doc>\n", R"(1: <doc>: missing <labels>)"},
        {"<doc>\n<labels>\n<diagnostic-label/>\n</labels>\n</doc>\n",
         R"(3: <diagnostic-label>: unknown element in <labels>)"},
        {"<doc>\n<labels>\n<label>\n<not " + std::string(kBox) + "/>\n</lable>\n</labels>\n</doc>\n",
         R"(5: XML syntax error: </lable> does not close <label> of line 3)"},
        {"<doc>\n<labels>\n<label>\n<rectangle\n position-x=\"0\"\n position-y=\"zero\"/>\n</label></labels></doc>",
         R"(6: <rectangle>: position-y "zero": not a number)"},
        {Label(box + " font-name=\"a\nb\"/>"), R"(4: <rectangle>: unknown attribute "font-name")"},
        {Label(box + R"( line-thickness="a&#10;b"/>)"), R"(4: <rectangle>: line-thickness "a\nb": not a number)"},
        // Line breaks inside a value that holds references still count as the lines they are.
        {"<doc>\n<labels>\n<label font-name=\"A &amp; B\nC &#233;\nD\">\n<not " + std::string(kBox) +
             "/>\n<rectangle " + kBox + " widht=\"1\"/>\n</label></labels></doc>",
         R"(7: <rectangle>: unknown attribute "widht")"},
        // A line break that a reference writes is no line of the document.
        {"<doc>\n<labels>\n<label font-name=\"A&#10;B\">\n<not " + std::string(kBox) + "/>\n<rectangle " + kBox +
             " widht=\"1\"/>\n</label></labels></doc>",
         R"(5: <rectangle>: unknown attribute "widht")"},
    };
    ExpectRefused(cases);
}

// A text of the given value on the fourth line.
std::string TextOf(const std::string& value) {
    return Label(
        R"(<text position-x="0" position-y="0"><text-sizing><autosize width="300" height="100"/></text-sizing>)"
        R"(<datasource><static-text value=")" +
        value + R"("/></datasource></text>)");
}

// What XML 1.0 does not allow and the XML parser would let through, elements left open, and lines
// after texts that hold references: each refused on one line that names the document's own line.
TEST_F(RefusalTest, ADocumentThatIsNotWellFormedIsRefusedAtItsFaultsLine) {
    const std::string not_ = "<not " + std::string(kBox) + "/>";
    const RefusalCase cases[] = {
        {TextOf("A&nbsp;B"), R"(4: XML syntax error: undefined entity "&nbsp;")"},
        {TextOf("Smith &amp Sons"),
         R"(4: XML syntax error: entity reference "&amp" without its ";" (a "&" of its own is written "&amp;"))"},
        {TextOf("Smith & Sons"),
         R"(4: XML syntax error: "&" starts no reference (a "&" of its own is written "&amp;"))"},
        {TextOf("a < b"), R"(4: XML syntax error: "<" in the value of attribute "value" (write "&lt;"))"},
        {TextOf("A&#0;B"), R"(4: XML syntax error: character reference "&#0;" is not a character)"},
        {TextOf("&#xD800;"), R"(4: XML syntax error: character reference "&#xD800;" is not a character)"},
        {TextOf("&#;"), R"(4: XML syntax error: character reference "&#;" without a number)"},
        {TextOf("&#65 "), R"(4: XML syntax error: character reference "&#65" without its ";")"},
        {Label("&copy;" + not_), R"(4: XML syntax error: undefined entity "&copy;")"},
        {"<doc>\n<labels><label>" + not_ + "</label></labels>\n</doc>\n<doc/>\n",
         R"(4: XML syntax error: <doc> after the root element <doc> of line 1)"},
        // The first fault of the document is the one named.
        {"<doc>\n<x></y>\n&nbsp;</doc>", R"(2: XML syntax error: </y> does not close <x> of line 2)"},
        {"<doc a=\"1\"\n a=\"2\"><labels><label>" + not_ + "</label></labels></doc>",
         R"(2: <doc>: attribute "a" given twice)"},
        // Elements left open, named with the line they were opened on.
        {"<doc>\n<labels>\n<label>\n" + not_ + "\n</labels>\n</doc>\n",
         R"(5: XML syntax error: <label> of line 3 is not closed)"},
        {"<doc>\n<labels>\n", R"(3: XML syntax error: <labels> of line 2 is not closed)"},
        // Lines after (and in) texts whose references the XML parser decoded in place.
        {"<d><labels>&#10;&#10;&#10;</labels></e>", R"(1: XML syntax error: </e> does not close <d> of line 1)"},
        {"<d>\n<labels>Tom &amp; Jerry\n</labels>\n</e>", R"(4: XML syntax error: </e> does not close <d> of line 1)"},
        {"<doc>\n<labels>\n&#10;&#10;x &amp; y\n</labels></doc>", R"(3: <labels>: text "x & y" is not allowed here)"},
        {"<doc>\n<labels>\n<label font-name=\"A &amp; B\n&#10;", R"(4: XML syntax error: expected ' or ")"},
        // Element names are quoted with their control characters escaped.
        {"<doc><labels>\n<la\x0b\x0c"
         "bel/></labels></doc>",
         R"(2: <la\x0B\x0Cbel>: unknown element in <labels>)"},
        {"<doc><labels>\n<\x1b[31mred/></labels></doc>", R"(2: <\x1B[31mred>: unknown element in <labels>)"},
    };
    ExpectRefused(cases);
    // The five entities and character references still read as they did.
    write("doc.xml", TextOf("&lt;&gt;&amp;&quot;&apos;&#233;&#x2192;&#10;"));
    EXPECT_EQ(run({"doc.xml"}).exitCode, 0);
}

// UTF-16 bytes of an ASCII text, without a mark.
std::string Utf16Units(const std::string& ascii, bool bigEndian) {
    std::string bytes;
    for (const char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

// UTF-16 bytes (little-endian, after their mark) of an ASCII text.
std::string Utf16Le(const std::string& ascii) {
    return "\xFF\xFE" + Utf16Units(ascii, false);
}

std::string Declaring(const std::string& encoding, const std::string& document) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n" + document;
}

// Bytes that are not of the document's encoding, and an encoding that cannot be read, are named
// with the line where they stand; lines are the document's own in every encoding.
TEST_F(RefusalTest, ADocumentNotInItsEncodingIsRefusedAtTheLineOfTheByte) {
    constexpr const char* kAdvice = "; save the document as UTF-8 (encoding=\"UTF-8\" in its declaration)";
    const std::string unknownAttribute = "4: <rectangle>: unknown attribute \"widht\"";
    const std::string misspelt = Label("<rectangle " + std::string(kBox) + " widht=\"1\"/>");
    const RefusalCase cases[] = {
        {TextOf("Gr\xC3(n"), "4: byte 0xC3 0x28 is not UTF-8; save the document as UTF-8"},
        {"\xEF\xBB\xBF" + TextOf("\xE2\x82"), "4: byte 0xE2 0x82 0x22 is not UTF-8; save the document as UTF-8"},
        {"<doc>\n<labels>\n<\xFF/></labels></doc>", "3: byte 0xFF is not UTF-8; save the document as UTF-8"},
        {Declaring("windows-1252", TextOf("x\x81")), "5: byte 0x81 is not windows-1252" + std::string(kAdvice)},
        {Declaring("Shift_JIS", TextOf("\x83\x89\x81 ")), "5: byte 0x81 0x20 is not Shift_JIS" + std::string(kAdvice)},
        {Utf16Le("<doc>\n<labels>\n") + std::string("\x00\xDC", 2),
         "3: byte 0x00 0xDC is not UTF-16" + std::string(kAdvice)},
        {Declaring("x-klingon", misspelt), "1: encoding \"x-klingon\" is not known" + std::string(kAdvice)},
        {Declaring("ISO-8859-1//TRANSLIT", misspelt),
         "1: encoding \"ISO-8859-1//TRANSLIT\" is not known" + std::string(kAdvice)},
        // A declaration read as ASCII cannot name an encoding that writes it otherwise.
        {Declaring("UTF-16", misspelt),
         "1: the declaration names encoding \"UTF-16\" but is not written in it" + std::string(kAdvice)},
        // A document that reads well is refused at its own lines, in UTF-16 and with old line ends.
        {Utf16Le(misspelt), unknownAttribute},
        {std::regex_replace(misspelt, std::regex("\n"), "\r"), unknownAttribute},
    };
    ExpectRefused(cases);
}

// XML has no character U+0000, and the XML parser would read one as the end of the text: what
// follows it would be lost without a word, or the document refused for a fault it does not have.
// UTF-16 without its mark is where one shows first.
TEST_F(RefusalTest, ADocumentHoldingUPlus0000IsRefusedAtItsLine) {
    constexpr const char* kNul =
        "character U+0000 is not allowed in XML (a document in UTF-16 begins with its byte-order mark)";
    const std::string nul(1, '\0');
    const std::string label = TextOf("abc");
    const RefusalCase cases[] = {
        {label + nul + "<junk", std::string("7: ") + kNul},
        {TextOf("ab" + nul + "c"), std::string("4: ") + kNul},
        {Utf16Units(label, false), std::string("1: ") + kNul},
        {Utf16Units(label, true), std::string("1: ") + kNul},
        // After a conversion too: UTF-32 read by its first two bytes as UTF-16.
        {"\xFF\xFE" + nul + nul + "<" + nul + nul + nul, std::string("1: ") + kNul},
        {Declaring("windows-1252", TextOf("a" + nul)), std::string("5: ") + kNul},
        // The first fault in the text is the one named.
        {TextOf("\xC3(" + nul), "4: byte 0xC3 0x28 is not UTF-8; save the document as UTF-8"},
    };
    ExpectRefused(cases);
}

// What a refusal quotes reaches a terminal without its controls: C1 controls too, written as their
// code points.
TEST_F(RefusalTest, ARefusalQuotesC1ControlsEscaped) {
    const RefusalCase cases[] = {
        {"<doc><labels>\n<\xC2\x9B"
         "31mred/></labels></doc>",
         R"(2: <\x9B31mred>: unknown element in <labels>)"},
        {Label("&\xC2\x9B;"), R"(4: XML syntax error: undefined entity "&\x9B;")"},
        {Label("<rectangle " + std::string(kBox) + " wid\xC2\x85th=\"1\"/>"),
         R"(4: <rectangle>: unknown attribute "wid\x85th")"},
    };
    ExpectRefused(cases);
}

TEST_F(RefusalTest, AFileThatCannotBeReadIsNamedWithTheReason) {
    write("empty.xml", "");
    fs::create_directories(work() / "folder.xml");
    struct Case {
        std::vector<std::string> args;
        std::string errors;
    } cases[] = {
        {{"missing.xml"}, "glyphcast: missing.xml: cannot be read: No such file or directory\n"},
        {{"empty.xml"}, "glyphcast: empty.xml: the file is empty\n"},
        {{"folder.xml"}, "glyphcast: folder.xml: cannot be read: Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors);
        const ProgramRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_TRUE(jobs().empty());
    }
}

// TestRender prints the built-in label only beside a non-empty file of that name: its help and its
// refusal both say so.
TEST_F(RefusalTest, TestRenderSaysWhatItNeeds) {
    constexpr const char* kNeeds =
        " (the built-in test label needs a non-empty file named TestRender in the current folder)\n";
    const ProgramRun missing = run({"TestRender"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.errors, "glyphcast: TestRender: cannot be read: No such file or directory" + std::string(kNeeds));
    write("TestRender", "");
    const ProgramRun empty = run({"TestRender"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.errors, "glyphcast: TestRender: the file is empty" + std::string(kNeeds));
    EXPECT_TRUE(jobs().empty());

    std::FILE* help = ::popen(PRINTER_BINARY_DIR "/bin/glyphcast --help", "r");
    ASSERT_NE(help, nullptr);
    std::string text;
    char chunk[512];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, help)) > 0;) text.append(chunk, n);
    EXPECT_EQ(::pclose(help), 0);
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    EXPECT_NE(text.find("it needs a non-empty file named TestRender in the current folder"), std::string::npos) << text;
}

TEST_F(RefusalTest, NoArgumentGivesTheUsageAndWritesNothing) {
    const ProgramRun r = run({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errors, "usage: glyphcast DOCUMENT.xml | TestRender\n");
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(root())) written.push_back(entry.path().string());
    EXPECT_EQ(written, std::vector<std::string>{});
}

}  // namespace
}  // namespace glyphcast
