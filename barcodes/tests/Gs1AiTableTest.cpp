// The AI table written from GS1's syntax dictionary, held against AIs written out by hand from the GS1
// General Specifications: a fault of the generator (a range, an optional component, a check, the FNC1
// flag) shows here.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "barcodes/BarcodeError.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/core/Gs1AiTable.h"
#include "barcodes/core/Gs1Checks.h"
#include "barcodes/core/Gs1ElementStrings.h"
#include "barcodes/tests/Gs1Testing.h"
#include "barcodes/tests/MatrixTesting.h"
#include "platform/gdi/CairoDeviceContext.h"

using barcodes::Gs1Ai, barcodes::Gs1Check, barcodes::kGs1Ais, barcodes::kGs1AiCount;

namespace {

// An AI as a line: "* N14 csum gcppos2 | ex=255,37": "*" of predefined length, each component as
// [type][min..max] with its checks, optional ones in brackets.
std::string Describe(const Gs1Ai& a) {
    static const char* const kNames[] = {"",
                                         "csum",
                                         "csumalpha",
                                         "gcppos1",
                                         "gcppos2",
                                         "yymmd0",
                                         "yymmdd",
                                         "yyyymmdd",
                                         "hh",
                                         "mi",
                                         "ss",
                                         "hhmi",
                                         "zero",
                                         "nonzero",
                                         "nozeroprefix",
                                         "pieceoftotal",
                                         "posinseqslash",
                                         "iso3166",
                                         "iso3166999",
                                         "iso3166alpha2",
                                         "iso4217",
                                         "iso5218",
                                         "yesno",
                                         "winding",
                                         "hyphen",
                                         "latitude",
                                         "longitude",
                                         "mediatype",
                                         "importeridx",
                                         "packagetype",
                                         "pcenc",
                                         "iban",
                                         "hasnondigit",
                                         "couponcode",
                                         "couponposoffer"};
    std::string s = a.predefined ? "*" : "";
    for (std::size_t k = 0; k < a.count; ++k) {
        const auto& p = a.parts[k];
        s += " ";
        if (p.optional) s += "[";
        s += p.type;
        s += p.min == p.max ? std::to_string(p.max)
                            : (p.min == 1 ? "" : std::to_string(p.min)) + ".." + std::to_string(p.max);
        if (p.optional) s += "]";
        for (const Gs1Check c : p.checks)
            if (c != Gs1Check::kNone) s += std::string(",") + kNames[static_cast<int>(c)];
    }
    if (*a.excluded != 0) s += std::string(" | ex=") + a.excluded;
    return s;
}

const Gs1Ai* Find(const std::string& ai) {
    for (std::size_t i = 0; i < kGs1AiCount; ++i) {
        const Gs1Ai& a = kGs1Ais[i];
        const std::string first = a.first;
        if (first.size() == ai.size() && first.substr(0, first.size() - 1) == ai.substr(0, ai.size() - 1) &&
            ai.back() >= first.back() && ai.back() <= a.last)
            return &a;
    }
    return nullptr;
}

}  // namespace

TEST(Gs1AiTable, AgreesWithTheGeneralSpecifications) {
    const std::pair<const char*, const char*> cases[] = {
        {"00", "* N18,csum,gcppos2"},
        {"01", "* N14,csum,gcppos2 | ex=255,37"},
        {"02", "* N14,csum,gcppos2 | ex=01,03"},
        {"10", " X..20"},
        {"11", "* N6,yymmd0"},
        {"17", "* N6,yymmd0"},
        {"20", "* N2"},
        {"21", " X..20 | ex=235"},
        {"235", " X..28"},
        {"253", " N13,csum,gcppos1 [X..17]"},
        {"255", " N13,csum,gcppos1 [N..12] | ex=01,02,415,8006,8020,8026"},
        {"30", " N..8"},
        {"3100", "* N6 | ex=310n"},
        {"3105", "* N6 | ex=310n"},
        {"3375", "* N6 | ex=337n"},
        {"3909", " N..15 | ex=390n,391n,394n,8111"},
        {"3912", " N3,iso4217 N..15 | ex=391n"},
        {"3943", " N4 | ex=394n,8111"},
        {"410", "* N13,csum,gcppos1"},
        {"417", "* N13,csum,gcppos1"},
        {"421", " N3,iso3166 X..9 | ex=4307"},
        {"423", " N3,iso3166 [N3],iso3166 [N3],iso3166 [N3],iso3166 [N3],iso3166 | ex=426"},
        {"4307", " X2,iso3166alpha2"},
        {"4309", " N10,latitude N10,longitude"},
        {"4321", " N1,yesno"},
        {"4324", " N6,yymmd0 N4,hhmi"},
        {"4330", " N6 [X1],hyphen | ex=4331"},
        {"7003", " N6,yymmdd N4,hhmi"},
        {"7007", " N6,yymmdd [N6],yymmdd"},
        {"7030", " N3,iso3166999 X..27"},
        {"7040", " N1 X1 X1 X1,importeridx"},
        {"7041", " X..4,packagetype"},
        {"7250", " N8,yyyymmdd | ex=7251"},
        {"7252", " N1,iso5218"},
        {"7258", " X3,posinseqslash"},
        {"8001", " N4,nonzero N5,nonzero N3,nonzero N1,winding N1"},
        {"8003", " N1,zero N13,csum,gcppos1 [X..16]"},
        {"8006", " N14,csum,gcppos2 N4,pieceoftotal | ex=01,03,37"},
        {"8007", " X..34,iban"},
        {"8008", " N6,yymmdd N2,hh [N2],mi [N2],ss"},
        {"8010", " Y..30,gcppos1"},
        {"8011", " N..12,nozeroprefix"},
        {"8013", " X..25,csumalpha,gcppos1"},
        {"8014", " X..25,csumalpha,gcppos1,hasnondigit"},
        {"8030", " Z..90"},
        {"8043", " N18 [N..2]"},
        {"8110", " X..70,couponcode"},
        {"8112", " X..70,couponposoffer"},
        {"90", " X..30"},
        {"91", " X..90"},
        {"99", " X..90"},
    };
    for (const auto& [ai, expected] : cases) {
        SCOPED_TRACE(ai);
        const Gs1Ai* a = Find(ai);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(Describe(*a), expected);
    }
}

TEST(Gs1AiTable, HoldsNoAiThatGs1Lacks) {
    // Withdrawn or never allocated: 04, 14, 18, 23 (and 2 of 3 digits), 3106, 3376, 418, 4334, 7012, 8100.
    for (const char* ai : {"04", "14", "18", "19", "23", "3106", "3376", "418", "4334", "7012", "8100"}) {
        SCOPED_TRACE(ai);
        EXPECT_EQ(Find(ai), nullptr);
    }
}

TEST(Gs1AiTable, ListsEveryAiOfTheDictionary) {
    // Entries as the dictionary writes them (a range is one entry).
    EXPECT_EQ(kGs1AiCount, 224u);
}

// Every AI of the table in a GS1-128 symbol: its shortest and longest sound values are drawn and read back
// by zxing-cpp as given; one character too many or too few, a wrong check digit or check character pair,
// a character outside a component's set and a value that fails a component's check are each refused
// with their code.
namespace {

using barcodes::Gs1Component;
using namespace barcodes::testing;

constexpr int kGs1128 = 14;
constexpr char16_t kFnc1 = 0x81;

bool Has(const Gs1Component& p, Gs1Check check) {
    for (const Gs1Check c : p.checks)
        if (c == check) return true;
    return false;
}

// The characters a component of the type is filled with: no "(" or ")", which the reader's brackets
// would hide.
std::string Filler(char type) {
    switch (type) {
        case 'N':
            return "1234567890";
        case 'X':
            return "Ab1!%&*+,-./:;<=>?_\"'z9";
        case 'Y':
            return "AZ09#-/";
        default:
            return "Az09-_";
    }
}

std::string Fill(char type, std::size_t n) {
    const std::string f = Filler(type);
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += f[i % f.size()];
    return s;
}

std::u16string Wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// A North American coupon code: company prefix 0123456, offer code, save value, purchase requirement.
const std::string kCouponCode =
    "1"
    "0123456"
    "123456"
    "1"
    "5"
    "1"
    "1"
    "0"
    "123";
const std::string kCouponOffer =
    "0"
    "0"
    "123456"
    "123456"
    "0"
    "123456";

// The sound value that a check fixes, "" where the check leaves the content to the type.
std::string Sample(Gs1Check check) {
    switch (check) {
        case Gs1Check::kYymmd0:
        case Gs1Check::kYymmdd:
            return "250131";
        case Gs1Check::kYyyymmdd:
            return "20240229";
        case Gs1Check::kHh:
            return "23";
        case Gs1Check::kMi:
        case Gs1Check::kSs:
            return "59";
        case Gs1Check::kHhmi:
            return "2359";
        case Gs1Check::kZero:
            return "0";
        case Gs1Check::kPieceOfTotal:
            return "0202";
        case Gs1Check::kPosInSeqSlash:
            return "2/2";
        case Gs1Check::kIso3166:
            return "250";
        case Gs1Check::kIso3166999:
            return "999";
        case Gs1Check::kIso3166Alpha2:
            return "FR";
        case Gs1Check::kIso4217:
            return "978";
        case Gs1Check::kIso5218:
            return "9";
        case Gs1Check::kYesNo:
            return "1";
        case Gs1Check::kWinding:
            return "9";
        case Gs1Check::kHyphen:
            return "-";
        case Gs1Check::kLatitude:
            return "1800000000";
        case Gs1Check::kLongitude:
            return "3600000000";
        case Gs1Check::kMediaType:
            return "10";
        case Gs1Check::kImporterIdx:
            return "_";
        case Gs1Check::kPackageType:
            return "BX";
        case Gs1Check::kIban:
            return "GB82WEST12345698765432";
        case Gs1Check::kCouponCode:
            return kCouponCode;
        case Gs1Check::kCouponPosOffer:
            return kCouponOffer;
        default:
            return "";
    }
}

std::string WithPair(std::string s);

// Digits only, their check character pair digits too: what AI 8014 must not be.
std::string AllDigitsWithPair() {
    for (int n = 1000000; n < 2000000; ++n) {
        const std::string s = WithPair(std::to_string(n) + "??");
        if (s.find_first_not_of("0123456789") == std::string::npos) return s;
    }
    return "";
}

// A value that fails the check and keeps the component's type and length n; "" where none is made.
std::string Failing(Gs1Check check, std::size_t n) {
    switch (check) {
        case Gs1Check::kYymmd0:
            return "251301";
        case Gs1Check::kYymmdd:
            return "250100";
        case Gs1Check::kYyyymmdd:
            return "20250229";
        case Gs1Check::kHh:
            return "24";
        case Gs1Check::kMi:
        case Gs1Check::kSs:
            return "60";
        case Gs1Check::kHhmi:
            return "2360";
        case Gs1Check::kZero:
            return "1";
        case Gs1Check::kNonZero:
            return std::string(n, '0');
        case Gs1Check::kNoZeroPrefix:
            return n > 1 ? "0" + std::string(n - 1, '1') : "";
        case Gs1Check::kPieceOfTotal:
            return "0302";
        case Gs1Check::kPosInSeqSlash:
            return "3/2";
        case Gs1Check::kIso3166:
        case Gs1Check::kIso3166999:
        case Gs1Check::kIso4217:
            return "000";
        case Gs1Check::kIso3166Alpha2:
            return "ZZ";
        case Gs1Check::kIso5218:
            return "3";
        case Gs1Check::kYesNo:
        case Gs1Check::kWinding:
            return "2";
        case Gs1Check::kHyphen:
            return "+";
        case Gs1Check::kLatitude:
            return "1800000001";
        case Gs1Check::kLongitude:
            return "3600000001";
        case Gs1Check::kMediaType:
            return "11";
        case Gs1Check::kImporterIdx:
            return "!";
        case Gs1Check::kPackageType:
            return "QZ";
        case Gs1Check::kPcEnc:
            return n >= 3 ? "%zz" + Fill('X', n - 3) : "";
        case Gs1Check::kIban:
            return "GB00WEST12345698765432";
        case Gs1Check::kCouponCode:
            return "12";
        case Gs1Check::kCouponPosOffer:
            return "9";
        case Gs1Check::kGcpPos1:
            return n >= 4 ? "ABCD" + Fill('N', n - 4) : "";
        case Gs1Check::kHasNonDigit:
            return AllDigitsWithPair();
        default:
            return "";
    }
}

// The check character pair of the value in its last two places.
std::string WithPair(std::string s) {
    char pair[2];
    barcodes::Gs1CheckCharactersOf(Wide(s), pair);
    s[s.size() - 2] = pair[0];
    s[s.size() - 1] = pair[1];
    return s;
}

// A sound component of about n characters (a check may fix its content and length).
std::string Sound(const Gs1Component& p, std::size_t n) {
    for (const Gs1Check c : p.checks)
        if (const std::string s = Sample(c); !s.empty()) return s;
    std::string s = Fill(p.type, n);
    if (Has(p, Gs1Check::kPcEnc)) std::replace(s.begin(), s.end(), '%', 'B');  // a "%" begins an escape
    if (Has(p, Gs1Check::kNonZero) || Has(p, Gs1Check::kNoZeroPrefix)) s = std::string(n, '1');
    const bool prefix = Has(p, Gs1Check::kGcpPos1) || Has(p, Gs1Check::kGcpPos2);
    if (Has(p, Gs1Check::kCsumAlpha))  // four digits of a company prefix, a letter, the check character pair
        return WithPair("1234A" + Fill(p.type, n > 7 ? n - 7 : 0) + "??");
    if (prefix && p.type != 'N') {
        s = "1234" + Fill(p.type, n > 4 ? n - 4 : 0);
        if (s.size() < n) s.resize(n, '1');
        s.resize(std::max<std::size_t>(n, 4));
    }
    if (Has(p, Gs1Check::kCsum)) s.back() = barcodes::Gs1CheckDigitOf(Wide(s));
    return s;
}

struct Value {
    std::vector<std::string> parts;
    std::string Joined() const {
        std::string s;
        for (const std::string& p : parts) s += p;
        return s;
    }
};

// The components at their shortest (optional ones left out) or longest.
Value SoundValue(const Gs1Ai& a, bool longest) {
    Value v;
    for (std::size_t k = 0; k < a.count; ++k) {
        const Gs1Component& p = a.parts[k];
        if (!longest && p.optional) break;
        v.parts.push_back(Sound(p, longest ? p.max : p.min));
    }
    return v;
}

// A digital signature needs a key it signs beside it.
std::string Prefix(const std::string& ai) {
    return ai == "8030" ? "00106141411234567897" : "";
}

// What GS1-128 makes of the data; longer data than a linear symbol takes (only a digital signature at its
// longest, with its key) is held against the element strings alone.
constexpr std::size_t kLongestLinear = 100;
long Measured(const std::string& data) {
    if (data.size() > kLongestLinear) return barcodes::VerifyGs1ElementStrings(Wide(data), kFnc1);
    YBarcodeInterface api;
    SymbolOptions o;
    o.symbology = kGs1128;
    const long handle = barcodes::CreateBarCode(api, o);
    gdi::CairoDeviceContext scratch(1, 1, 300, 300);
    const long size = static_cast<long>(api.GetBarCodeSize(&scratch, handle, Wide(data).c_str(), nullptr));
    api.DeleteBarCode(handle);
    return size < 0 ? size : 0;
}

}  // namespace

TEST(Gs1EveryAi, SoundValuesAreDrawnAndReadBackAndFaultsGetTheirCodes) {
    for (std::size_t i = 0; i < kGs1AiCount; ++i) {
        const Gs1Ai& a = kGs1Ais[i];
        const std::string ai = a.first, head = Prefix(ai) + ai;
        SCOPED_TRACE("AI " + ai);
        for (const bool longest : {false, true}) {
            const Value v = SoundValue(a, longest);
            const std::string data = head + v.Joined();
            SCOPED_TRACE(data);
            SymbolOptions o;
            o.symbology = kGs1128;
            o.moduleWidth = 2;
            o.barHeight = 20;
            o.textPlacement = 0;
            EXPECT_EQ(Measured(data), 0);
            if (data.size() <= kLongestLinear) {  // drawn and read back as given
                const DrawnSymbol drawn = DrawSymbol(o, Wide(data));
                EXPECT_EQ(drawn.error, 0);
                const std::optional<std::string> read =
                    drawn.error == 0 ? DecodeWithZxing(drawn.image, Family::Code128) : std::nullopt;
                EXPECT_EQ(read.has_value() ? Gs1Plain(*read) : "(not read)", data);
            }
            // one character more than the longest, one fewer than the shortest
            if (longest) {
                std::size_t longestTotal = 0;
                for (std::size_t k = 0; k < a.count; ++k) longestTotal += a.parts[k].max;
                const std::string more = Fill(a.parts[a.count - 1].type, longestTotal + 1 - v.Joined().size());
                EXPECT_EQ(Measured(data + more), barcodes::kGs1BadLength);
            } else {
                std::size_t shortest = 0;
                for (std::size_t k = 0; k < a.count; ++k) shortest += a.parts[k].optional ? 0 : a.parts[k].min;
                EXPECT_EQ(Measured(head + v.Joined().substr(0, shortest - 1)), barcodes::kGs1BadLength);
            }
            for (std::size_t k = 0; k < v.parts.size(); ++k) {
                const Gs1Component& p = a.parts[k];
                SCOPED_TRACE("component " + std::to_string(k));
                auto with = [&](const std::string& part) {
                    Value w = v;
                    w.parts[k] = part;
                    return head + w.Joined();
                };
                // a character outside the component's set
                std::string outside = v.parts[k];
                outside[0] = p.type == 'N' ? 'A' : p.type == 'X' ? ' ' : p.type == 'Y' ? 'a' : '!';
                EXPECT_EQ(Measured(with(outside)), barcodes::kGs1BadCharacter);
                if (Has(p, Gs1Check::kCsum) || Has(p, Gs1Check::kCsumAlpha)) {
                    std::string wrong = v.parts[k];
                    wrong.back() = wrong.back() == '2' ? '3' : '2';
                    EXPECT_EQ(Measured(with(wrong)), barcodes::kGs1BadCheckDigit);
                }
                for (const Gs1Check c : p.checks) {
                    std::string failing = Failing(c, v.parts[k].size());
                    if (c == Gs1Check::kGcpPos1 && p.type == 'N') continue;  // digits hold a prefix
                    if (Has(p, Gs1Check::kCsumAlpha) && c != Gs1Check::kHasNonDigit && !failing.empty())
                        failing = WithPair(failing + "??");  // the pair right, the check at fault
                    if (failing.empty() || failing.size() < p.min || failing.size() > p.max) continue;
                    SCOPED_TRACE(failing);
                    EXPECT_EQ(Measured(with(failing)), barcodes::kGs1BadContent);
                }
            }
        }
    }
}
