#include "framework/util/Text.h"

#include <gtest/gtest.h>

TEST(Text, StringToBoolIsFalseOnlyForFalse) {
    for (const char* text : {"false", "FALSE", "False", "fAlSe"}) EXPECT_FALSE(stringToBool(text)) << text;
    for (const char* text : {"true", "0", "no", "", "falsey", " false", "false ", "fals"})
        EXPECT_TRUE(stringToBool(text)) << text;
}

TEST(Text, SplitDropsEmptyFields) {
    using V = std::vector<std::string>;
    EXPECT_EQ(splitString("a,b,,c", ","), (V{"a", "b", "c"}));
    EXPECT_EQ(splitString(",,a,", ",;"), (V{"a"}));  // only the first delimiter character counts
    EXPECT_EQ(splitString("a;b", ",;"), (V{"a;b"}));
    EXPECT_EQ(splitString("", ","), V{});
    EXPECT_EQ(splitString(",,,", ","), V{});
    EXPECT_EQ(splitString("abc", ""), (V{"abc"}));
}

TEST(Text, ParseUInt32KeepsStrtoulMeaning) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t value;
    } cases[] = {
        {" 7", true, 7},
        {"12abc", true, 12},
        {"-1", true, 4294967295},
        {"+5", true, 5},
        {"4294967295", true, 4294967295},
        {"0", true, 0},
        {"\t\n 00042", true, 42},
        {"-4294967295", true, 1},
        {"abc", false, 0},
        {"", false, 0},
        {"4294967296", false, 0},
        {"-4294967296", false, 0},
        {"99999999999999999999999", false, 0},
        {"+", false, 0},
        {"- 1", false, 0},
    };
    for (const auto& c : cases) {
        std::uint32_t value = 77;
        EXPECT_EQ(parseUInt32(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 77u) << c.text;
    }
}
