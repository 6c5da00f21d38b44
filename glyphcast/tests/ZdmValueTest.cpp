// Attribute text -> value: the number, boolean, keyword and string policies, and the deciders.

#include "glyphcast/document/XmlDocumentContainer.h"
#include "glyphcast/document/ZdmAttributeTable.h"
#include "glyphcast/document/ZdmValue.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace glyphcast {
namespace {

template <class T>
struct NumberCase {
    const char* text;
    T low;
    T high;
    std::optional<T> expected;  // nullopt: refused
};

template <class T>
void ExpectNumberCases(const std::vector<NumberCase<T>>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        T target{42};
        const bool ok = FunctionDeciderValue::Parse(target, c.text, c.low, c.high);
        ASSERT_EQ(ok, c.expected.has_value());
        EXPECT_EQ(target, c.expected.value_or(T{42}));  // a refusal leaves the target alone
    }
}

constexpr double kMax = kZdmMaxDouble;

TEST(FunctionDeciderValueTest, Doubles) {
    ExpectNumberCases<double>({
        {"12", 0, 0, 12.0},
        {" 12", 0, 0, 12.0},  // leading white space is skipped
        {"\t\n12.5", 0, 0, 12.5},
        {"12 ", 0, 0, std::nullopt},  // trailing white space is not
        {"1e2", 0, 0, 100.0},
        {"-2.5E-1", 0, 0, -0.25},
        {"+3", 0, 0, 3.0},
        {".5", 0, 0, 0.5},
        {"5.", 0, 0, 5.0},
        {"", 0, 0, std::nullopt},
        {".", 0, 0, std::nullopt},
        {"1e", 0, 0, std::nullopt},
        {"1e+", 0, 0, std::nullopt},
        {"12mm", 0, 0, std::nullopt},
        {"1,5", 0, 0, std::nullopt},
        {"inf", 0, 0, std::nullopt},
        {"nan", 0, 0, std::nullopt},
        {"0x10", 0, 0, std::nullopt},
        {"+-1", 0, 0, std::nullopt},
        {"1e400", 0, 0, std::nullopt},  // overflows
        {"1e-400", 0, 0, 0.0},          // underflows to the nearest value
        {"-1", 0, kMax, std::nullopt},  // the non-negative bound
        {"0", 0, kMax, 0.0},
        {"1.7976931348623157e308", 0, kMax, kMax},
        {"-1", 0, 0, -1.0},  // equal bounds: no bound
    });
}

TEST(FunctionDeciderValueTest, UnsignedSixteenBit) {
    ExpectNumberCases<std::uint16_t>({
        {"+5", 0, 0, 5},
        {"007", 0, 0, 7},
        {"65535", 0, 0, 65535},
        {"65536", 0, 0, std::nullopt},
        {"99999999999999999999999", 0, 0, std::nullopt},
        {"1.5", 0, 0, std::nullopt},
        {"-0", 0, 0, std::nullopt},
        {" -1", 0, 0, std::nullopt},  // a "-" after white space is seen, not wrapped
        {"+", 0, 0, std::nullopt},
        {"+ 5", 0, 0, std::nullopt},
        {"", 0, 0, std::nullopt},
        // rotation 0 to 359, line thickness 1 to 100
        {"359", 0, 359, 359},
        {"360", 0, 359, std::nullopt},
        {"0", 1, 100, std::nullopt},
        {"1", 1, 100, 1},
        {"100", 1, 100, 100},
        {"101", 1, 100, std::nullopt},
    });
}

TEST(FunctionDeciderValueTest, UnsignedThirtyTwoBit) {
    ExpectNumberCases<std::uint32_t>({
        {"4294967295", 0, 0, 4294967295u},
        {"4294967296", 0, 0, std::nullopt},
        {"-1", 0, 0, std::nullopt},
        {" 3", 0, 0, 3},
    });
}

TEST(FunctionDeciderValueTest, SignedEightBit) {
    ExpectNumberCases<std::int8_t>({
        {"-10", -10, 10, -10},
        {"10", -10, 10, 10},
        {"+4", -10, 10, 4},
        {"-0", -10, 10, 0},
        {"11", -10, 10, std::nullopt},
        {"-11", -10, 10, std::nullopt},
        {"5.0", -10, 10, std::nullopt},
        {"127", 0, 0, 127},
        {"128", 0, 0, std::nullopt},
        {"-128", 0, 0, -128},
        {"-129", 0, 0, std::nullopt},
        {"--1", 0, 0, std::nullopt},
    });
}

TEST(FunctionDeciderBoolTest, OnlyTheLowerCaseWords) {
    const struct {
        const char* text;
        std::optional<bool> expected;
    } cases[] = {{"true", true}, {"false", false}, {"True", {}}, {"1", {}}, {"", {}}, {" true", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool target = true;
        ASSERT_EQ(FunctionDeciderBool::Parse(target, c.text, false, false), c.expected.has_value());
        EXPECT_EQ(target, c.expected.value_or(true));
    }
}

TEST(FunctionDeciderKeywordTest, ExactCaseSensitiveWholeText) {
    ZdmOrientation orientation = ZdmOrientation::Portrait;
    EXPECT_TRUE(FunctionDeciderOrientation::Parse(orientation, "landscape", {}, {}));
    EXPECT_EQ(orientation, ZdmOrientation::Landscape);
    for (const char* refused : {"Landscape", "landscape ", "land", ""}) {
        SCOPED_TRACE(refused);
        orientation = ZdmOrientation::Portrait;
        EXPECT_FALSE(FunctionDeciderOrientation::Parse(orientation, refused, {}, {}));
        EXPECT_EQ(orientation, ZdmOrientation::Portrait);
    }
    ZdmArrowType arrow{};
    EXPECT_TRUE(FunctionDeciderArrowType::Parse(arrow, "rotational-arrow-both-directions", {}, {}));
    EXPECT_EQ(static_cast<int>(arrow), 6);
    ZdmBarcodeRatio ratio{};
    EXPECT_TRUE(FunctionDeciderBarcodeRatio::Parse(ratio, "2.5:1", {}, {}));
    EXPECT_EQ(ratio, ZdmBarcodeRatio::TwoAndHalfToOne);
    EXPECT_EQ(std::size(ZdmKeywordTable<ZdmBarcodes>::entries), 42u);
}

TEST(FunctionDeciderStringTest, EmptyIsAcceptedAndWideTextIsDecoded) {
    std::string bytes = "old";
    EXPECT_TRUE(FunctionDeciderString::Parse(bytes, "", {}, {}));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(FunctionDeciderString::Parse(bytes, "\xC3\xA9", {}, {}));
    EXPECT_EQ(bytes, "\xC3\xA9");  // 8-bit texts keep their bytes
    std::wstring wide;
    EXPECT_TRUE(FunctionDeciderString::Parse(wide, "\xC3\xA9t\xC3\xA9", {}, {}));
    EXPECT_EQ(wide, L"\u00E9t\u00E9");
}

TEST(WidenTextTest, DecodesUtf8AndKeepsOtherBytesAsLatin1) {
    const struct {
        const char* bytes;
        std::wstring expected;
    } cases[] = {
        {"Abc", L"Abc"},
        {"\xC3\xA9", L"\u00E9"},
        {"\xE2\x80\x93", L"\u2013"},
        {"\xF0\x9F\x8F\xB7", std::wstring(1, wchar_t(0x1F3F7))},
        {"\xE9\x41", L"\u00E9\u0041"},                      // Latin-1 text, not UTF-8
        {"\xC3", L"\u00C3"},                                // cut short
        {"\xC0\xAF", L"\u00C0\u00AF"},                      // overlong form of "/"
        {"\xED\xA0\x80", L"\u00ED\u00A0\u0080"},            // a surrogate
        {"\xF4\x90\x80\x80", L"\u00F4\u0090\u0080\u0080"},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(WidenText(c.bytes), c.expected);
    }
}

TEST(FunctionDeciderTest, RemembersOnlyASuccessfulParse) {
    std::uint16_t rotation = 7;
    FunctionDecider<FunctionDeciderValue, std::uint16_t> decider(&rotation, 0, 359, true);
    EXPECT_TRUE(decider.IsUnset());
    EXPECT_TRUE(decider.IsRequired());
    EXPECT_FALSE(decider.Parse("360"));
    EXPECT_TRUE(decider.IsUnset());
    EXPECT_EQ(rotation, 7);
    EXPECT_TRUE(decider.Parse("90"));
    EXPECT_FALSE(decider.IsUnset());
    EXPECT_EQ(rotation, 90);
}

TEST(ReadChildValueTest, ReadsANamedAttributeOrLeavesTheTarget) {
    XmlDocumentContainer xml(R"(<static-text value="caf&#233;" Value="other" empty=""/>)");
    ASSERT_TRUE(xml.Parse());
    const XmlNode& node = *xml.Root();

    std::string bytes = "unchanged";
    EXPECT_FALSE(ReadChildValue(bytes, node, "VALUE"));
    EXPECT_EQ(bytes, "unchanged");
    EXPECT_TRUE(ReadChildValue(bytes, node, "value"));
    EXPECT_EQ(bytes, "caf\xC3\xA9");  // a character reference above 127 arrives as UTF-8
    EXPECT_TRUE(ReadChildValue(bytes, node, "empty"));
    EXPECT_EQ(bytes, "");

    std::wstring wide;
    EXPECT_TRUE(ReadChildValue(wide, node, "value"));
    EXPECT_EQ(wide, L"caf\u00E9");
    EXPECT_FALSE(ReadChildValue(wide, node, "missing"));
}

TEST(ZdmAttributeTableTest, HoldsEveryDeciderRegisteredHoweverMany) {
    // More attributes than any element has today: none may be dropped, the last required one included.
    static const std::array<std::string, 40> names = [] {
        std::array<std::string, 40> n;
        for (std::size_t i = 0; i < n.size(); ++i) n[i] = "a" + std::to_string(i);
        return n;
    }();
    std::string element = "<e";
    for (std::size_t i = 0; i < names.size(); ++i) element += " " + names[i] + "=\"" + std::to_string(i) + "\"";
    element += "/>";
    XmlDocumentContainer xml(element);
    ASSERT_TRUE(xml.Parse());

    std::array<double, 40> values{};
    ZdmAttributeTable table;
    for (std::size_t i = 0; i < names.size(); ++i) table.Add<FunctionDeciderValue>(names[i], &values[i], true);
    EXPECT_TRUE(table.ParseAttributes(*xml.Root()));
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], static_cast<double>(i));

    // Without its last attribute the element is refused.
    XmlDocumentContainer missing(element.substr(0, element.rfind(" a39=")) + "/>");
    ASSERT_TRUE(missing.Parse());
    ZdmAttributeTable again;
    for (std::size_t i = 0; i < names.size(); ++i) again.Add<FunctionDeciderValue>(names[i], &values[i], true);
    EXPECT_FALSE(again.ParseAttributes(*missing.Root()));
}

}  // namespace
}  // namespace glyphcast
