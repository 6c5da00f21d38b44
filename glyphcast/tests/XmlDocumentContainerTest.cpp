// The XML layer: syntax errors become a false result, and nesting is bounded before parsing.

#include "glyphcast/document/XmlDocumentContainer.h"

#include <gtest/gtest.h>

#include <string>

namespace glyphcast {
namespace {

std::string Nested(std::size_t depth, const std::string& inner = "") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "<a>";
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += "</a>";
    return text;
}

bool Parses(const std::string& text) {
    return XmlDocumentContainer(text).Parse();
}

TEST(XmlDocumentContainerTest, SyntaxErrorsAreAFalseResult) {
    const char* refused[] = {
        "<a></b>",     "<a>",  "<a",        "<a b=c/>",      "<a b=\"1/>",    "<a b/>", "<a>&#xFFFFFFFF;</a>",
        "<a>&#65</a>", "text", "<!-- open", "<![CDATA[x]]>", "<a><!-- x</a>", "<?pi",   "<!DOCTYPE a [",
        "</a>",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Parses(text));
    }
}

TEST(XmlDocumentContainerTest, RootIsTheFirstElement) {
    XmlDocumentContainer xml("\xEF\xBB\xBF<?xml version='1.0'?><!DOCTYPE r><!-- c --><?p x?><root a='1'/>");
    ASSERT_TRUE(xml.Parse());
    ASSERT_NE(xml.Root(), nullptr);
    EXPECT_EQ(NodeName(*xml.Root()), "root");
    EXPECT_FALSE(XmlDocumentContainer("<!-- only a comment -->").Parse());
    EXPECT_FALSE(XmlDocumentContainer("").Parse());
}

TEST(XmlDocumentContainerTest, NestingIsBounded) {
    constexpr std::size_t kLimit = XmlDocumentContainer::kMaxElementDepth;
    EXPECT_TRUE(Parses(Nested(kLimit)));
    EXPECT_TRUE(Parses(Nested(kLimit, "<b/><!-- <c> --><![CDATA[<d>]]><?p <e>?>")));  // none of these nest
    EXPECT_FALSE(Parses(Nested(kLimit + 1)));
    EXPECT_FALSE(Parses(Nested(200000)));  // would exhaust the stack of a recursive parse
}

TEST(XmlDocumentContainerTest, MarkupInsideCommentsAndCharacterDataDoesNotNest) {
    std::string deep;
    for (int i = 0; i < 2000; ++i) deep += "<a>";
    EXPECT_TRUE(Parses("<r v=\">>\"><!--" + deep + "--></r>"));
    EXPECT_TRUE(Parses("<r><![CDATA[" + deep + "]]></r>"));
    EXPECT_TRUE(Parses("<?p " + deep + "?><r/>"));
    EXPECT_TRUE(Parses("<!DOCTYPE r [" + deep + "]><r/>"));
    // Closing tags inside a comment do not lower the count either.
    std::string closers;
    for (int i = 0; i < 2000; ++i) closers += "</a>";
    EXPECT_FALSE(Parses("<r><!--" + closers + "-->" + Nested(XmlDocumentContainer::kMaxElementDepth) + "</r>"));
    // A value holds no markup at all: its "<" is refused.
    EXPECT_FALSE(Parses("<r v=\"" + deep + "\"/>"));
    EXPECT_FALSE(Parses("<?xml version=\"" + deep + "?>\"?><r/>"));
}

// XML 1.0 3.3.3: white space typed in a value (an editor's wrap) is a space; the one a character
// reference writes is kept. Lines after the value stay the document's.
TEST(XmlDocumentContainerTest, AttributeValuesAreNormalised) {
    const struct {
        std::string value;
        std::string read;
        std::size_t line;  // of the element after the value
    } cases[] = {
        {"a\nb", "a b", 3},
        {"a\r\nb", "a b", 3},
        {"a\rb", "a b", 3},
        {"a\tb", "a b", 2},
        {"a \n\n b", "a    b", 4},
        {"a\n&#10;b", "a \nb", 3},
        {"&amp;\n&lt;", "& <", 3},
        // As they were: what references write.
        {"a&#10;b", "a\nb", 2},
        {"a&#9;b", "a\tb", 2},
        {"a&#13;&#10;b", "a\r\nb", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        XmlDocumentContainer xml("<r a=\"" + c.value + "\">\n<e/></r>");
        ASSERT_TRUE(xml.Parse());
        const XmlAttribute* a = xml.Root()->first_attribute();
        EXPECT_EQ(std::string(a->value(), a->value_size()), c.read);
        EXPECT_EQ(xml.LineOf(xml.Root()->first_node()->name()), c.line);
    }
}

// A value is quoted whole and readable: controls (C0 and C1) and bytes that are not UTF-8 escaped,
// every other character kept, a long value cut between characters.
TEST(XmlDocumentContainerTest, QuotedValuesEscapeControlsAndBytesThatAreNotUtf8) {
    const std::string longValue = std::string(59, 'a') + "\xC3\xA9" + "b";
    const struct {
        std::string value;
        std::string quoted;
    } cases[] = {
        {"\xC2\x9B"
         "31m",
         R"("\x9B31m")"},
        {"a\xC2\x85"
         "b\xC2\x9F",
         R"("a\x85b\x9F")"},
        {"\xFF\xC3(", R"("\xFF\xC3(")"},
        {longValue, "\"" + std::string(59, 'a') + "\xC3\xA9...\""},
        // As they were: C0 controls, quotes, printable characters.
        {"\x1B\x7F\n\"\\", R"("\x1B\x7F\n\"\\")"},
        {"caf\xC3\xA9 \xC2\xA0\xE2\x86\x92 \xF0\x9F\x8F\xB7", "\"caf\xC3\xA9 \xC2\xA0\xE2\x86\x92 \xF0\x9F\x8F\xB7\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Quoted(c.value), c.quoted) << c.value;
}

}  // namespace
}  // namespace glyphcast
