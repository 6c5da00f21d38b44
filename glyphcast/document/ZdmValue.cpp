/*
 * Turns attribute text into typed values and explains refusals. Whole numbers pass
 * ParseWholeNumber, which takes an optional sign, digits only and a 64-bit range check, before
 * they are narrowed and checked against the attribute's bounds. Doubles must first match a
 * hand-written grammar and are then converted by std::from_chars. Each Parse overload has a
 * Refusal overload that re-reads the same text to say why it failed. Equal low and high bounds
 * mean no bounds. The rest copies strings, widens UTF-8 to wchar_t, and finds attributes and the
 * static-text value.
 */
#include "glyphcast/document/ZdmValue.h"

#include "glyphcast/document/XmlDocumentContainer.h"
#include "platform/text/Utf8.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <type_traits>
#include <cmath>
#include <cstdlib>

namespace glyphcast {
namespace {

// The six characters the C locale counts as spaces, tested without any locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only leading space is skipped; the parsers require the rest to be the whole number, so " 5" is
// read but "5 " is refused.
std::string_view SkipLeadingSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return text.substr(i);
}

// Equal bounds turn the check off, so a range of exactly one value cannot be expressed.
template <class T>
bool WithinBounds(T value, T low, T high) {
    return low == high || (value >= low && value <= high);
}

// [+|-] digits, the whole text; a leading "-" is refused unless `allowMinus`.
bool ParseWholeNumber(std::string_view text, bool allowMinus, std::int64_t min, std::uint64_t max, std::int64_t& out) {
    text = SkipLeadingSpace(text);
    bool negative = false;
    // With allowMinus false, even "-0" is refused, although its value is zero.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        if (negative && !allowMinus) return false;
        text.remove_prefix(1);
    }
    // A digit must follow the sign, so "+-5", "+ 5" and "" fail.
    if (text.empty() || !IsDigit(text.front())) return false;
    std::uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    // Into an unsigned 64-bit value: more than 20 digits' worth reports an error, and next != end
    // refuses trailing text such as "12px".
    auto [next, error] = std::from_chars(text.data(), end, magnitude);
    if (error != std::errc{} || next != end) return false;
    if (negative) {
        // For int8_t, min is -128 and -min is 128, so "-128" gives -128 while "-129" fails.
        if (magnitude > static_cast<std::uint64_t>(-min)) return false;
        out = -static_cast<std::int64_t>(magnitude);
    } else {
        // For uint16_t, max is 65535, so "70000" fails here instead of wrapping when it is
        // narrowed.
        if (magnitude > max) return false;
        out = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

template <class T>
bool ParseUnsigned(T& target, std::string_view text, T low, T high) {
    std::int64_t value = 0;
    if (!ParseWholeNumber(text, false, 0, std::numeric_limits<T>::max(), value)) return false;
    // The cast cannot lose bits, because value was already limited to T's maximum.
    const T narrowed = static_cast<T>(value);
    if (!WithinBounds(narrowed, low, high)) return false;
    target = narrowed;
    return true;
}

std::size_t CountDigits(const char*& p, const char* end) {
    const char* start = p;
    while (p != end && IsDigit(*p)) ++p;
    return static_cast<std::size_t>(p - start);
}

// The grammar of formatted double extraction: [+|-] (digits [. digits] | . digits) [e [+|-] digits].
// Names such as "inf" or "nan" and hexadecimal forms are not numbers here.
bool ParseDoubleText(std::string_view text, double& out) {
    text = SkipLeadingSpace(text);
    const char* p = text.data();
    const char* end = p + text.size();
    const char* number = p;
    if (p != end && (*p == '+' || *p == '-')) {
        // number skips a '+' so that from_chars sees "5.0" for "+5.0"; a '-' stays in place.
        if (*p == '+') number = p + 1;  // from_chars takes a "-" but not a "+"
        ++p;
    }
    std::size_t digits = CountDigits(p, end);
    if (p != end && *p == '.') {
        ++p;
        digits += CountDigits(p, end);
    }
    // The mantissa needs at least one digit: "5." and ".5" pass, while "." and "-." fail.
    if (digits == 0) return false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        // An exponent needs digits, so "1e" and "1e+" fail.
        if (CountDigits(p, end) == 0) return false;
    }
    if (p != end) return false;

    // Runs only on text that matched the grammar; "1e400" and "1e-400" both report
    // result_out_of_range.
    auto [next, error] = std::from_chars(number, end, out);
    // strtod separates the two cases: "1e400" gives infinity and fails, while "1e-400" gives a
    // value at or near zero and passes.
    if (error == std::errc::result_out_of_range) {
        // Overflow fails; an underflow is the nearest representable value, as strtod gives it.
        const std::string copy(number, end);
        const double value = std::strtod(copy.c_str(), nullptr);
        if (std::isinf(value)) return false;
        out = value;
        return true;
    }
    return error == std::errc{} && next == end;
}

}  // namespace

// target is written only on success; a failed parse leaves it untouched.
bool FunctionDeciderValue::Parse(double& target, std::string_view text, double low, double high) {
    double value = 0.0;
    if (!ParseDoubleText(text, value) || !WithinBounds(value, low, high)) return false;
    target = value;
    return true;
}

bool FunctionDeciderValue::Parse(std::uint16_t& target, std::string_view text, std::uint16_t low, std::uint16_t high) {
    return ParseUnsigned(target, text, low, high);
}

bool FunctionDeciderValue::Parse(std::uint32_t& target, std::string_view text, std::uint32_t low, std::uint32_t high) {
    return ParseUnsigned(target, text, low, high);
}

// Accepts a minus sign and the full -128 to 127 range first, so a heat of "-11" parses but then
// fails the bounds -10 to 10.
bool FunctionDeciderValue::Parse(std::int8_t& target, std::string_view text, std::int8_t low, std::int8_t high) {
    std::int64_t value = 0;
    if (!ParseWholeNumber(text, true, std::numeric_limits<std::int8_t>::min(), std::numeric_limits<std::int8_t>::max(),
                          value)) {
        return false;
    }
    const auto narrowed = static_cast<std::int8_t>(value);
    if (!WithinBounds(narrowed, low, high)) return false;
    target = narrowed;
    return true;
}

namespace {

std::string NumberText(double value) {
    char text[32];
    // %g keeps six significant digits, so kZdmMaxDouble-sized values print as 1.79769e+308.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// What a number outside the attribute's bounds (or its type's range, without bounds) must be.
template <class T>
std::string BoundsText(T low, T high) {
    // Without bounds, the type's own range is reported: "must be 0 to 65535" for uint16_t.
    if (low == high) {
        low = std::numeric_limits<T>::lowest();
        high = std::numeric_limits<T>::max();
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (high == std::numeric_limits<T>::max()) return "must be " + NumberText(low) + " or more";
        return "must be " + NumberText(low) + " to " + NumberText(high);
    } else {
        // Unary + promotes int8_t to int before it is formatted.
        return "must be " + std::to_string(+low) + " to " + std::to_string(+high);
    }
}

template <class T>
std::string WholeNumberRefusal(std::string_view text, T low, T high) {
    std::int64_t value = 0;
    // Wide limits, so any whole number the reader can take reaches BoundsText; e.g. "-5" for an
    // unsigned attribute gives "must be 0 to 65535".
    constexpr std::int64_t kLowest = -(std::int64_t{1} << 62);
    if (!ParseWholeNumber(text, true, kLowest, std::numeric_limits<std::uint64_t>::max(), value)) {
        // Digits too many for any number are still a whole number out of range.
        const std::string_view digits = SkipLeadingSpace(text);
        // A run of digits too long for 64 bits still counts as out of range; digits.size() < 2
        // catches a bare sign, whose empty digit run passes all_of.
        const bool allDigits = !digits.empty() && std::all_of(digits.begin() + (digits[0] == '+' || digits[0] == '-'),
                                                              digits.end(), IsDigit);
        double number = 0.0;
        if (!allDigits || digits.size() < 2)
            return ParseDoubleText(text, number) ? "not a whole number" : "not a number";
    }
    return BoundsText(low, high);
}

}  // namespace

std::string FunctionDeciderValue::Refusal(std::string_view text, double low, double high) {
    double value = 0.0;
    // Once the text is a number, the only possible reason is that it lies outside low to high.
    if (!ParseDoubleText(text, value)) return "not a number";
    return BoundsText(low, high);
}

std::string FunctionDeciderValue::Refusal(std::string_view text, std::uint16_t low, std::uint16_t high) {
    return WholeNumberRefusal(text, low, high);
}

std::string FunctionDeciderValue::Refusal(std::string_view text, std::uint32_t low, std::uint32_t high) {
    return WholeNumberRefusal(text, low, high);
}

std::string FunctionDeciderValue::Refusal(std::string_view text, std::int8_t low, std::int8_t high) {
    return WholeNumberRefusal(text, low, high);
}

// Only the exact, case-sensitive words "true" and "false" count; "True" and "1" are refused, and
// the bounds are ignored.
bool FunctionDeciderBool::Parse(bool& target, std::string_view text, bool, bool) {
    if (text == "true") {
        target = true;
    } else if (text == "false") {
        target = false;
    } else {
        return false;
    }
    return true;
}

// Any text is accepted, including an empty one, and the bounds are ignored.
bool FunctionDeciderString::Parse(std::string& target, std::string_view text, const std::string&, const std::string&) {
    target.assign(text);
    return true;
}

bool FunctionDeciderString::Parse(std::wstring& target, std::string_view text, const std::wstring&,
                                  const std::wstring&) {
    target = WidenText(text);
    return true;
}

std::string_view AttributeText(const XmlAttribute& attribute) {
    return {attribute.value(), attribute.value_size()};
}

// The byte count is an upper bound on code points; each step reads one code point and advances by
// the length readUtf8 reports, so a 3-byte "€" becomes one wchar_t.
std::wstring WidenText(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const platform::text::Utf8Read read = platform::text::readUtf8(text.substr(i));
        wide.push_back(static_cast<wchar_t>(read.codePoint));
        i += read.length;
    }
    return wide;
}

bool WidenAttributeValue(std::wstring& target, const XmlAttribute& attribute) {
    target = WidenText(AttributeText(attribute));
    return true;
}

namespace {

// Linear scan that returns the first attribute with exactly this name.
const XmlAttribute* FindAttribute(const XmlNode& node, std::string_view name) {
    for (const XmlAttribute* a = node.first_attribute(); a; a = a->next_attribute()) {
        if (std::string_view(a->name(), a->name_size()) == name) return a;
    }
    return nullptr;
}

}  // namespace

// False only when the attribute is absent; an empty value still succeeds.
bool ReadChildValue(std::string& target, const XmlNode& node, std::string_view name) {
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (!attribute) return false;
    target.assign(AttributeText(*attribute));
    return true;
}

bool ReadChildValue(std::wstring& target, const XmlNode& node, std::string_view name) {
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (!attribute) return false;
    return WidenAttributeValue(target, *attribute);
}

// Only the first <static-text> is read, and the datasource's other children are not checked here.
bool ReadStaticText(std::string& target, const XmlNode& datasource) {
    const XmlNode* staticText = FirstChildElement(datasource, "static-text");
    if (!staticText) return Refuse(datasource, "missing <static-text>");
    if (!ReadChildValue(target, *staticText, "value")) return Refuse(*staticText, "missing attribute \"value\"");
    return true;
}

}  // namespace glyphcast
