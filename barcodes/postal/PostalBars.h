#pragma once
// The bar states of the postal symbols, one letter a bar: "F" a full bar and "H" a half bar (POSTNET,
// PLANET); "F" full, "A" ascender, "D" descender and "T" tracker (RM4SCC, Intelligent Mail).

#include <string>
#include <string_view>

namespace barcodes {

constexpr char16_t kFullBar = u'F';
constexpr char16_t kHalfBar = u'H';
constexpr char16_t kAscender = u'A';
constexpr char16_t kDescender = u'D';
constexpr char16_t kTracker = u'T';

struct PostalBars {
    std::u16string states;
    char16_t check = 0;
};

// Digits only; PLANET's bars are POSTNET's the other way up.
bool MakePostnetBars(std::u16string_view digits, bool planet, PostalBars& out);
// Digits and letters, either case.
bool MakeRm4sccBars(std::u16string_view text, PostalBars& out);
// Up to 31 digits: 20 of the tracking code, then a routing code of up to 11 (USPS-B-3200).
bool MakeIntelligentMailBars(std::u16string_view digits, PostalBars& out);

}  // namespace barcodes
