#include "framework/json/JSONWriter.h"

#include <limits>
#include <sstream>

#include <gtest/gtest.h>

namespace {

std::string textOf(const JSONValue& value) {
    std::string text;
    appendJSON(text, value);
    return text;
}

}  // namespace

TEST(JSONWriter, TextOfEachKind) {
    JSONObject message;
    message["N"] = -3;
    message["GUID"] = "12";
    message["Component"] = "abc";
    JSONObject nested;
    nested["list"] = JSONValue(JSONArray{JSONValue(), true, false, JSONValue(JSONObject())});
    nested["empty"] = JSONValue(JSONArray{});

    const std::pair<JSONValue, const char*> cases[] = {
        {JSONValue(message), R"({"Component": "abc","GUID": "12","N": -3})"},
        {JSONValue(nested), R"({"empty": [],"list": [null,true,false,{}]})"},
        {JSONValue(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {JSONValue(0.1), "0.1"},
        {JSONValue(1234567.0), "1.23457e+06"},
        {JSONValue(-2.5), "-2.5"},
        {JSONValue(std::numeric_limits<double>::infinity()), "null"},
        {JSONValue(std::numeric_limits<double>::quiet_NaN()), "null"},
        {JSONValue(""), R"("")"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(textOf(value), text);
}

TEST(JSONWriter, StreamFormsWriteTheSameText) {
    JSONObject object;
    object["k"] = JSONValue(JSONArray{1, "two"});
    std::ostringstream out;
    writeJSONObject(out, object);
    writeJSONArray(out, object["k"].arrayValue);
    writeJSON(out, JSONValue(7));
    EXPECT_EQ(out.str(), R"({"k": [1,"two"]}[1,"two"]7)");
}

TEST(JSONWriter, EscapesStringsAndKeysOnce) {
    JSONObject object;
    object["say \"hi\""] = "C:\\dir\tname\n\x01";
    EXPECT_EQ(textOf(JSONValue(object)), R"({"say \"hi\"": "C:\\dir\tname\n\u0001"})");
}

TEST(JSONWriter, EscapeJsonString) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text 123", "plain text 123"},
        {"a/b \x7F \xC3\xA9", "a/b \x7F \xC3\xA9"},
        {"\t", "\\t"},
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\x01", "\\u0001"},
        {"\x1F", "\\u001f"},
        {std::string("\0", 1), "\\u0000"},
        {"\b\f\r\n\x0B", "\\b\\f\\r\\n\\u000b"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(escapeJsonString(text), escaped);
}

// A byte that is not part of well-formed UTF-8 would make the whole frame unreadable to a strict peer:
// it goes out as the text \xhh, and every well-formed sequence around it as it is.
TEST(JSONWriter, BytesThatAreNotUtf8AreWrittenAsText) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\xff\xfez", R"(a\\xff\\xfez)"},
        {"\xED\xA0\x80", R"(\\xed\\xa0\\x80)"},    // a lone high surrogate, as unescaped
        {"\xED\xB0\x80", R"(\\xed\\xb0\\x80)"},    // a lone low one
        {"\xED\xA0\xBDz", R"(\\xed\\xa0\\xbdz)"},  // a high one before a non-surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // a pair's 4-byte form
        {"caf\xC3", R"(caf\\xc3)"},                // cut short at the end
        {"\xC3(\xC3\xA9", "\\\\xc3(\xC3\xA9"},     // cut short before a character
        {"\xC0\xAF \x80 \xF5\x80\x80\x80", R"(\\xc0\\xaf \\x80 \\xf5\\x80\\x80\\x80)"},  // overlong, stray, too large
        {"\xFF\"\x01", R"(\\xff\"\u0001)"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(escapeJsonString(text), escaped) << escaped;

    JSONObject object;
    object["key \xFF"] = "value \xFE";
    EXPECT_EQ(textOf(JSONValue(object)), R"({"key \\xff": "value \\xfe"})");
}
