#pragma once

// Attribute deciders: each one is bound to one field of an element, turns the attribute's text into
// that field's value, checks it, and remembers whether the attribute has been taken.

#include "glyphcast/document/XmlTypes.h"
#include "glyphcast/document/ZdmBarcodeTypes.h"
#include "glyphcast/document/ZdmTypes.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace glyphcast {

// The bound of the non-negative floating-point attributes.
inline constexpr double kZdmMaxDouble = std::numeric_limits<double>::max();

class ZdmValue {
public:
    virtual ~ZdmValue() = default;

    // Parses an attribute's text (entity references already decoded) into the bound field. A failure
    // leaves the field and the set flag as they were.
    virtual bool Parse(std::string_view text) = 0;
    // True while no attribute has been parsed successfully.
    virtual bool IsUnset() const = 0;
    virtual bool IsRequired() const = 0;
    // Why Parse refuses the text: what the attribute accepts instead.
    virtual std::string Refusal(std::string_view text) const = 0;
};

// Policies: Parse(target, text, low, high) -> bool. Bounds apply only when low and high differ and are
// inclusive; keyword and string policies take bounds but ignore them. Refusal(text, low, high) says
// why Parse refuses a text.

struct FunctionDeciderValue {
    // Leading white space is skipped, nothing may follow the number.
    static bool Parse(double& target, std::string_view text, double low, double high);
    // Decimal digits with an optional "+"; a "-" (also after white space) is refused, never wrapped.
    static bool Parse(std::uint16_t& target, std::string_view text, std::uint16_t low, std::uint16_t high);
    static bool Parse(std::uint32_t& target, std::string_view text, std::uint32_t low, std::uint32_t high);
    static bool Parse(std::int8_t& target, std::string_view text, std::int8_t low, std::int8_t high);
    static std::string Refusal(std::string_view text, double low, double high);
    static std::string Refusal(std::string_view text, std::uint16_t low, std::uint16_t high);
    static std::string Refusal(std::string_view text, std::uint32_t low, std::uint32_t high);
    static std::string Refusal(std::string_view text, std::int8_t low, std::int8_t high);
};

struct FunctionDeciderBool {
    // Exactly "true" or "false".
    static bool Parse(bool& target, std::string_view text, bool low, bool high);
    static std::string Refusal(std::string_view, bool, bool) { return "must be \"true\" or \"false\""; }
};

struct FunctionDeciderString {
    // The 8-bit kind keeps the bytes; the wide kind decodes them (WidenText). Always succeeds.
    static bool Parse(std::string& target, std::string_view text, const std::string& low, const std::string& high);
    static bool Parse(std::wstring& target, std::string_view text, const std::wstring& low, const std::wstring& high);
    template <class S>
    static std::string Refusal(std::string_view, const S&, const S&) {
        return {};  // every text is a string
    }
};

template <class E>
struct FunctionDeciderKeyword {
    static bool Parse(E& target, std::string_view text, E /*low*/, E /*high*/) {
        for (const auto& entry : ZdmKeywordTable<E>::entries) {
            if (entry.keyword == text) {
                target = entry.value;
                return true;
            }
        }
        return false;
    }
    static std::string Refusal(std::string_view, E, E) {
        std::string accepted = "must be one of ";
        for (const auto& entry : ZdmKeywordTable<E>::entries) {
            if (accepted.back() == '"') accepted += ", ";
            accepted += "\"" + std::string(entry.keyword) + "\"";
        }
        return accepted;
    }
};

using FunctionDeciderArrowType = FunctionDeciderKeyword<ZdmArrowType>;
using FunctionDeciderBarcodes = FunctionDeciderKeyword<ZdmBarcodes>;
using FunctionDeciderBarcodeRatio = FunctionDeciderKeyword<ZdmBarcodeRatio>;
using FunctionDeciderHumanReadable = FunctionDeciderKeyword<ZdmHumanReadableLocation>;
using FunctionDeciderUnits = FunctionDeciderKeyword<ZdmUnits>;
using FunctionDeciderOrientation = FunctionDeciderKeyword<ZdmOrientation>;
using FunctionDeciderTearOrCut = FunctionDeciderKeyword<ZdmTearCut>;
using FunctionDeciderFillType = FunctionDeciderKeyword<ZdmFillType>;
using FunctionDeciderAlignmentType = FunctionDeciderKeyword<ZdmAlignment>;

template <class Policy, class T>
class FunctionDecider final : public ZdmValue {
public:
    // The target is not owned: the element owns both the field and the decider.
    FunctionDecider(T* target, T low, T high, bool required)
        : target_(target), low_(std::move(low)), high_(std::move(high)), required_(required) {}

    bool Parse(std::string_view text) override {
        if (!Policy::Parse(*target_, text, low_, high_)) return false;
        set_ = true;
        return true;
    }
    bool IsUnset() const override { return !set_; }
    bool IsRequired() const override { return required_; }
    std::string Refusal(std::string_view text) const override { return Policy::Refusal(text, low_, high_); }

private:
    T* target_;
    T low_;
    T high_;
    bool required_;
    bool set_ = false;
};

// The text of an attribute as the XML parser decoded it; an attribute without a value is "".
std::string_view AttributeText(const XmlAttribute& attribute);

// Text values are UTF-8 (the parser reads every document as UTF-8); a byte that does not start a valid
// UTF-8 sequence, which only a text from elsewhere holds, is taken as Latin-1.
std::wstring WidenText(std::string_view text);

// The target becomes the attribute's decoded value; always true.
bool WidenAttributeValue(std::wstring& target, const XmlAttribute& attribute);

// Reads attribute `name` (exact, case-sensitive) of `node` into target; false and target unchanged when
// the node lacks it.
bool ReadChildValue(std::string& target, const XmlNode& node, std::string_view name);
bool ReadChildValue(std::wstring& target, const XmlNode& node, std::string_view name);
// The value of the first "static-text" inside a "datasource" node; refused when either is missing.
bool ReadStaticText(std::string& target, const XmlNode& datasource);

}  // namespace glyphcast
