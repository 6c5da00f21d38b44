/*
 * Checks what the parser builds and reports for a range of texts: strict and lenient JSON, the
 * text of values that fail, number kinds, string decoding, nesting limits, and where a failure
 * stopped. Most checks go through reparsed, which writes the parsed value back out with appendJSON
 * and compares canonical text. The checks on messages capture stderr around each parse. The
 * in-place checks hand parseJSONInPlace a writable buffer with two zero bytes past the length
 * passed.
 */
#include "framework/json/JSONParser.h"
#include "framework/json/tests/NestedText.h"
#include "framework/json/JSONWriter.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// The canonical text of what a text parses to; a failed parse gives "null".
std::string reparsed(const std::string& text) {
    std::string out;
    appendJSON(out, parseJSONString(text.c_str()));
    return out;
}

}  // namespace

TEST(JSONParser, AcceptsJsonAndItsLenientForms) {
    const std::pair<const char*, const char*> cases[] = {
        {"{}", "{}"},
        {"[]", "[]"},
        {R"({"b": [1, -2, 2.5, true, false, null], "a": {"x": "y"}})",
         R"({"a": {"x": "y"},"b": [1,-2,2.5,true,false,null]})"},
        {"[,1]", "[1]"},
        {R"({,"a": 1})", R"({"a": 1})"},
        {R"({"a": 1, "a": 2, "b": 3, "a": 4})", R"({"a": 1,"b": 3})"},
        {"{'key': 'value'}", R"({"key": "value"})"},
        {"{\r\n\t\"a\"\r:\r1\r\n}", R"({"a": 1})"},
        {"{} trailing letters", "{}"},
        {"[nullx]", "[null]"},
        {"[TRUE Null]", "[]"},  // words are case-sensitive; the letters are skipped
        {R"(["a\qb"])", "[]"},  // an invalid escape: the quotes and letters are skipped
        {R"(["abc])", "[]"},    // no closing quote
        {"1", "1"},
        {"true", "true"},
        {R"("x")", R"("x")"},
        {"[+]", "[0]"},
        {"[.]", "[0]"},
        {"[e5]", "[0]"},
        {"[1e]", "[1]"},
        {"[12.5, 1e5, -.5, 3.]", "[12.5,100000,-0.5,3]"},
        {"[9223372036854775807, -9223372036854775808]", "[9223372036854775807,-9223372036854775808]"},
        {"[99999999999999999999, -99999999999999999999]", "[9223372036854775807,-9223372036854775808]"},
        {"[1e999]", "[null]"},  // infinity has no JSON spelling
    };
    // The expected texts show the rules: keys come out sorted, the first of duplicate keys is
    // kept, stray commas and unknown letters are skipped, and numbers past the int64 range are
    // clamped to its ends.
    for (const auto& [text, expected] : cases) EXPECT_EQ(reparsed(text), expected) << text;
}

TEST(JSONParser, NumbersKeepTheirKind) {
    JSONValue value = parseJSONString("[1, 1.0, +]");
    ASSERT_EQ(value.arrayValue.size(), 3u);
    EXPECT_EQ(value.arrayValue[0].type, JSONValueType::Integer);
    EXPECT_EQ(value.arrayValue[1].type, JSONValueType::Float);
    // A '+' with no digits still comes out as a float, not an integer.
    EXPECT_EQ(value.arrayValue[2].type, JSONValueType::Float);
}

TEST(JSONParser, RefusesWhatIsNotOneValue) {
    for (const char* text : {"", "   ", "[1,]", "[1,,2]", "[,]", R"({"a": 1,})", "{}{}", "[1.2.3]", "[truefalse]",
                             R"({"a" 1})", "{1: 2}", "[", "}"}) {
        ::testing::internal::CaptureStderr();
        JSONValue value = parseJSONString(text);
        std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(value.isNull()) << text;
        // Each of these fails with the same one message, and the result is null.
        EXPECT_EQ(messages, "error: syntax error\n") << text;
    }
}

// Long runs of strings and punctuation, and lists of one shape followed by one of another, whose
// members go where the earlier ones went.
TEST(JSONParser, LongListsAndChangingShapes) {
    std::string strings = "[";
    std::string expected = "[";
    for (int i = 0; i < 100; ++i) {
        std::string item = "\"s" + std::to_string(i) + "\"";
        strings += (i ? " ,\n" : "") + item;
        expected += (i ? "," : "") + item;
    }
    strings += " ]";
    expected += "]";
    // A hundred string items with blanks and newlines around the commas, written back with no
    // white space.
    EXPECT_EQ(reparsed(strings), expected);

    std::string wide = "{";
    std::string wideExpected = "{";
    for (char key = 'a'; key <= 'z'; ++key) {
        wide += std::string(key == 'a' ? "" : ",") + "'" + key + "':'" + key + "'";
        wideExpected += std::string(key == 'a' ? "" : ",") + "\"" + key + "\": \"" + key + "\"";
    }
    wide += "}";
    wideExpected += "}";
    // Objects of 26 members, one of a single member between them and an empty one at the end: each
    // must come out whole, with no members carried over from the one before.
    EXPECT_EQ(reparsed("[" + wide + ",{\"z\": 1}," + wide + ",{}]"),
              "[" + wideExpected + ",{\"z\": 1}," + wideExpected + ",{}]");
    EXPECT_EQ(reparsed("[{\"z\": 1}," + wide + "]"), "[{\"z\": 1}," + wideExpected + "]");
}

TEST(JSONParser, NestingLimitIsMemoryExhausted) {
    // 9,000 nested arrays still parse, while 12,000 fail; 3,000 nested objects parse, while 3,400
    // fail, so the limit is lower for objects.
    EXPECT_EQ(parseJSONString(nested(9000, "[", "]").c_str()).type, JSONValueType::Array);
    EXPECT_EQ(parseJSONString(nested(3000, "{\"k\":", "}", "1").c_str()).type, JSONValueType::Object);
    for (const std::string& text : {nested(12000, "[", "]"), nested(3400, "{\"k\":", "}", "1")}) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(parseJSONString(text.c_str()).isNull());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error: memory exhausted\n");
    }
}

TEST(JSONParser, StringsDecodeToUtf8Bytes) {
    const std::pair<const char*, std::string> cases[] = {
        {R"(["\u00e9"])", "\xC3\xA9"},
        {R"(["\u20AC"])", "\xE2\x82\xAC"},
        {R"(["\ud83d\ude00"])", "\xF0\x9F\x98\x80"},
        {R"(["\ud83d"])", "\xED\xA0\xBD"},  // a lone half stays a three-byte sequence
        {R"(["\ud83d\u0041"])",
         "\xED\xA0\xBD"
         "A"},
        {R"(["\"\\\/\b\f\n\r\t"])", "\"\\/\b\f\n\r\t"},
        {R"(["a\u0000b"])", "a"},  // a decoded zero byte ends the string
        {"[\"raw\nline \xC3\xA9\"]", "raw\nline \xC3\xA9"},
        {R"(['b\n'])", "b\\n"},  // single-quoted strings have no escapes
    };
    for (const auto& [text, bytes] : cases) {
        JSONValue value = parseJSONString(text);
        ASSERT_EQ(value.arrayValue.size(), 1u) << text;
        EXPECT_EQ(value.arrayValue[0].stringValue, bytes) << text;
    }
}

TEST(JSONParser, UnescapeJSONString) {
    const std::pair<const char*, const char*> cases[] = {
        {"no escapes", "no escapes"},     {R"(a\qb)", "ab"}, {R"(a\u12zz)", "a12zz"}, {"end\\", "end"},
        {R"(\u0041\u00DF)", "A\xC3\x9F"},
    };
    // Bad escapes drop the backslash and keep what follows, and a trailing backslash is dropped.
    for (const auto& [text, expected] : cases) EXPECT_EQ(unescapeJSONString(text), expected) << text;
}

TEST(JSONParser, FailedParseLeavesEarlierResultAlone) {
    JSONValue first = parseJSONString(R"({"kept": [1, 2]})");
    ::testing::internal::CaptureStderr();
    JSONValue second = parseJSONString(R"({"broken": [1, 2,]})");
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(second.isNull());
    // The parser still works after a failure and gives the same result for the same text.
    EXPECT_EQ(reparsed(R"({"kept": [1, 2]})"), R"({"kept": [1,2]})");
    // The value from before the failed parse still holds both items.
    EXPECT_EQ(first.objectValue["kept"].arrayValue.size(), 2u);
}

// Where a text stops parsing is the start of the token the parser could not take, or the end of the
// text when it ran out; the message is the one written to stderr.
TEST(JSONParser, AFailureSaysWhereTheParserStopped) {
    const struct {
        std::string text;
        std::size_t offset;
        const char* message;
    } cases[] = {
        {"", 0, "syntax error"},
        {"}", 0, "syntax error"},
        {R"({"a" 1})", 5, "syntax error"},
        {"  [1,]", 5, "syntax error"},
        {"[1,,2]", 3, "syntax error"},
        {"{}{}", 2, "syntax error"},
        {R"({"a": )", 6, "syntax error"},
        {R"({"a": [1, 2)", 11, "syntax error"},
        {"[\"tail", 6, "syntax error"},                       // a quote that opens no string is skipped
        {nested(12000, "[", "]"), 9998, "memory exhausted"},  // the stack holds 9998 open lists
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string text = c.text;
        // Two zero bytes go past the end of the text, while the length passed leaves them out.
        text.append(2, '\0');
        std::optional<JSONParseFailure> failure;
        ::testing::internal::CaptureStderr();
        const JSONValue value = parseJSONInPlace(text.data(), c.text.size(), &failure);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("error: ") + c.message + "\n");
        EXPECT_TRUE(value.isNull());
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->offset, c.offset);
        EXPECT_EQ(failure->message, c.message);
    }
    // A text that parses, null among them, leaves no failure, also after one that failed.
    for (std::string text : {std::string("null"), std::string(R"({"a": [1, 2]})")}) {
        text.append(2, '\0');
        // The failure is set beforehand, so the check shows that a successful parse clears it.
        std::optional<JSONParseFailure> failure = JSONParseFailure{3, "syntax error"};
        parseJSONInPlace(text.data(), text.size() - 2, &failure);
        EXPECT_FALSE(failure.has_value()) << text;
    }
}

TEST(JSONParser, InPlaceParseStopsAtTheFirstZeroByte) {
    // Sixteen bytes: the first object, a zero byte at offset 8, then the second object without its
    // closing brace. Parsing ends at the zero byte, so the cut brace does not matter.
    std::string text("{\"a\": 1}\0{\"b\": 2}", 16);
    text.append(2, '\0');
    JSONValue value = parseJSONInPlace(text.data(), 16);
    std::string out;
    appendJSON(out, value);
    EXPECT_EQ(out, R"({"a": 1})");
}
