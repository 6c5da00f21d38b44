/*
 * Checks UTF-8, UTF-16 and wide strings against each other: round trips that include a character
 * needing a surrogate pair, and malformed input that becomes one U+FFFD for each bad byte.
 */
#include "platform/text/Conversions.h"

#include <gtest/gtest.h>

using platform::text::toUtf16;
using platform::text::toUtf8;
using platform::text::toWide;

TEST(Utf16, ConvertsBothWaysIncludingSurrogatePairs) {
    const std::u16string text = u"A\u00e9\u20ac\U0001F600z";
    EXPECT_EQ(toUtf8(text), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(toUtf16(toUtf8(text)), text);
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string expected;
    };
    // Each rejected byte is replaced on its own. For example, C0 AF gives two replacements: C0 is
    // no lead, and AF is then a stray continuation.
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},                            // not a lead byte
        {"\xC3", u"\uFFFD"},                      // truncated
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xE2\x82"
         "x",
         u"\uFFFD\uFFFDx"},  // bad continuation
    };
    for (const Case& c : cases) EXPECT_EQ(toUtf16(c.utf8), c.expected);
    // A lone high surrogate becomes EF BF BD, the UTF-8 of U+FFFD.
    EXPECT_EQ(toUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(Wide, Utf8RoundTripAndBadBytes) {
    const std::wstring wide = L"a\u00e9\u20ac\U0001F600";
    EXPECT_EQ(toUtf8(wide), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(toWide(toUtf8(wide)), wide);
    // A lead byte cut short by the end of the text becomes one replacement.
    EXPECT_EQ(toWide("a\xC3"), L"a\uFFFD");
    EXPECT_EQ(toWide("\x80z"), L"\uFFFDz");
}
