#include <gtest/gtest.h>

#include "platform/gdi/Utf16.h"

using gdi::FromUtf8;
using gdi::ToUtf8;

TEST(Utf16, ConvertsBothWaysIncludingSurrogatePairs) {
    const std::u16string text = u"A\u00e9\u20ac\U0001F600z";
    EXPECT_EQ(ToUtf8(text), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string expected;
    };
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
    for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.expected);
    EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}
