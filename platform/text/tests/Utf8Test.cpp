#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Conversions.h"

namespace {

using platform::text::isUtf8;
using platform::text::readUtf8;

struct Case {
    const char* what;
    std::string text;
    bool wellFormed;
    std::u32string readAs;  // code points as the decoder reads them, bad bytes as their own values
};

// The boundaries of the Unicode standard's table of well-formed byte sequences.
const std::vector<Case>& cases() {
    static const std::vector<Case> table{
        {"empty", "", true, U""},
        {"ASCII", "Az~\x7F", true, U"Az~\x7F"},
        {"shortest two-byte", "\xC2\x80", true, U"\u0080"},
        {"three-byte", "\xE2\x82\xAC", true, U"\u20AC"},
        {"last before surrogates", "\xED\x9F\xBF", true, U"\uD7FF"},
        {"first after surrogates", "\xEE\x80\x80", true, U"\uE000"},
        {"four-byte", "\xF0\x9F\x98\x80", true, U"\U0001F600"},
        {"largest code point", "\xF4\x8F\xBF\xBF", true, U"\U0010FFFF"},
        {"stray continuation", "a\x80z", false, U"a\x80z"},
        {"cut short", "\xC3", false, U"\xC3"},
        {"cut short after its lead", "\xE2\x82", false, U"\xE2\x82"},
        {"overlong two-byte", "\xC0\xAF", false, U"\xC0\xAF"},
        {"overlong three-byte", "\xE0\x80\xAF", false, U"\xE0\x80\xAF"},
        {"overlong four-byte", "\xF0\x80\x80\xAF", false, U"\xF0\x80\x80\xAF"},
        {"encoded surrogate", "\xED\xA0\x80", false, U"\xED\xA0\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, U"\xF4\x90\x80\x80"},
        {"no lead of any length", "\xF8\x88\x80\x80\x80", false, U"\xF8\x88\x80\x80\x80"},
        {"bad continuation resynchronises", "\xC3(x", false, U"\xC3(x"},
    };
    return table;
}

TEST(Utf8, ReadsWellFormedSequencesAndEveryOtherByteOnItsOwn) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isUtf8(c.text), c.wellFormed);
        std::u32string read;
        bool allWellFormed = true;
        for (std::size_t i = 0; i < c.text.size();) {
            const auto r = readUtf8(std::string_view(c.text).substr(i));
            read += r.codePoint;
            allWellFormed = allWellFormed && r.wellFormed;
            i += r.length;
        }
        EXPECT_EQ(read, c.readAs);
        EXPECT_EQ(allWellFormed, c.wellFormed);
    }
}

TEST(Utf8, EncodingAndDecodingRoundTrip) {
    for (char32_t c : {U'\0', U'A', U'\u00E9', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string bytes;
        platform::text::appendUtf8(bytes, c);
        const auto r = readUtf8(bytes);
        EXPECT_TRUE(r.wellFormed);
        EXPECT_EQ(r.length, bytes.size());
        EXPECT_EQ(r.codePoint, c);
    }
}

TEST(Utf8, BeginningNeverEndsInsideACharacter) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC";  // a, e-acute, euro sign
    const std::vector<std::size_t> expected{0, 1, 1, 3, 3, 3, 6, 6};
    for (std::size_t bytes = 0; bytes < expected.size(); ++bytes)
        EXPECT_EQ(platform::text::utf8Beginning(text, bytes).size(), expected[bytes]) << bytes;
}

// A message about a bad sequence quotes the bytes up to the one that broke it, and names where the
// first one begins.
TEST(Utf8, ABadSequenceIsExaminedUpToTheByteThatBreaksIt) {
    const struct {
        std::string text;
        std::size_t first;     // where the first bad sequence begins
        std::size_t examined;  // the bytes of it to quote
    } table[] = {
        {"ab\xC3(x", 2, 2},          // a lead and the byte that is no continuation
        {"\xE2\x82(", 0, 3},         // broken at its third byte
        {"\xE2\x82", 0, 2},          // cut short by the end
        {"\xED\xA0\x80", 0, 2},      // a surrogate shows at its second byte
        {"\xF0\x9F\x98", 0, 3},      // four-byte sequence cut short
        {"a\x80", 1, 1},             // a stray continuation byte
        {"caf\xC3\xA9 \xFF", 6, 1},  // no lead of any length
        // Past runs of ASCII longer than a machine word, and a character that straddles one.
        {"abcdefgh12345678\xC3(", 16, 2},
        {"abcdefg\xC3\xA9hijklmnopq\xE2\x82", 19, 2},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        ASSERT_EQ(platform::text::firstNotUtf8(row.text), row.first);
        const auto r = readUtf8(std::string_view(row.text).substr(row.first));
        EXPECT_FALSE(r.wellFormed);
        EXPECT_EQ(r.length, 1u);
        EXPECT_EQ(r.examined, row.examined);
    }
    EXPECT_EQ(platform::text::firstNotUtf8("caf\xC3\xA9"), 5u);
}

// A printer path with an overlong "/" or an encoded surrogate must not turn into another name: bad
// input is one replacement character a byte in the file system's conversion as in the device
// context's.
TEST(Utf8, TheFileSystemAndTheDeviceContextReplaceTheSameBadBytes) {
    const struct {
        std::string text;
        std::wstring wide;
    } table[] = {
        {"a\xC0\xAF"
         "b",
         L"a\uFFFD\uFFFDb"},
        {"\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xC3(", L"\uFFFD("},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", L"caf\u00E9 \U0001F600"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(platform::text::toWide(row.text), row.wide);
        std::u16string utf16;
        for (wchar_t c : row.wide) {
            if (c < 0x10000) {
                utf16 += static_cast<char16_t>(c);
            } else {
                utf16 += static_cast<char16_t>(0xD800 | ((c - 0x10000) >> 10));
                utf16 += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
            }
        }
        EXPECT_EQ(platform::text::toUtf16(row.text), utf16);
    }
}

}  // namespace
