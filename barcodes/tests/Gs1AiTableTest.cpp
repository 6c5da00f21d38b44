// The AI table written from GS1's syntax dictionary, held against AIs written out by hand from the GS1
// General Specifications: a fault of the generator (a range, an optional component, a check, the FNC1
// flag) shows here.

#include <gtest/gtest.h>

#include <string>

#include "barcodes/core/Gs1AiTable.h"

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
