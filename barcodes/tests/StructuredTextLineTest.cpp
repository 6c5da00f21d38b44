#include <gtest/gtest.h>

#include "barcodes/tests/TextFixture.h"

using namespace barcodes;
using barcodes::testing::TextFixture;

TEST(StructuredTextLine, DonationNumberIsGroupedWithItsFlagsTurnedBeside) {
    TextFixture t;
    BarcodeContext& c = t.Symbol(kCode128Structured, 400, 100, u"A9999991234", 1, 100);
    c.variant = 0;
    t.Draw(1000, 1000, 6);
    const auto texts = t.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"A9999 99 123400");
    EXPECT_EQ(texts[0].font.lfEscapement, 0);
    EXPECT_EQ(texts[1].text, u"00");
    EXPECT_EQ(texts[1].font.lfEscapement, 2700) << "the flags read downwards";
    // The flags start as tall as X in the main font (100) and shrink by 5 % until at most 90 % of it.
    EXPECT_EQ(texts[1].font.lfHeight, 90);
}

TEST(StructuredTextLine, FlagsStandRightOfTheMainStringForEveryPlacement) {
    struct Case {
        int placement;
        gdi::POINT main, flags;
    };
    // Main string: 15 characters of 60 = 900 wide (W), 100 high (F); flags: 2 of 54 = 108 (f), 90 high
    // (h). The line's own point is (1000, 1110) below the bars (the gap is 50, the line a fifth of it
    // lower) and (1000, 1000) above, plus the alignment's share of the 400-wide symbol.
    const Case cases[] = {
        {1, {1000, 1110}, {1000 + 900 + 108, 1110}},      {2, {1200 - 54, 1110}, {1200 - 54 + 108 + 450, 1160}},
        {3, {1400 - 108, 1110}, {1400, 1110 + 100 - 15}}, {4, {1000, 1000}, {1900, 1000 - 90}},
        {5, {1200 - 54, 1000}, {1200 - 54 + 450, 950}},   {6, {1400 - 108, 1000}, {1400 - 108, 1000 + 108 - 90}},
    };
    for (const Case& k : cases) {
        TextFixture t;
        BarcodeContext& c = t.Symbol(kCode128Structured, 400, 100, u"A99999912345678", k.placement, 100);
        t.Draw(1000, 1000, 6);
        const auto texts = t.Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].reference, k.main) << k.placement;
        EXPECT_EQ(texts[1].reference, k.flags) << k.placement;
        EXPECT_EQ(texts[0].align, texts[1].align);
        EXPECT_EQ(c.textGap, 50);
    }
}

TEST(StructuredTextLine, OffsetsTurnWithTheSymbol) {
    TextFixture t;
    t.Symbol(kCode128Structured, 400, 100, u"A99999912345678", 1, 100, 1);
    t.Draw(1000, 1000, 6);
    const auto texts = t.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // Turned a quarter counter-clockwise, "along" is up and "below" is right.
    EXPECT_EQ(texts[0].reference, (gdi::POINT{1110, 1000}));
    EXPECT_EQ(texts[1].reference, (gdi::POINT{1110, 1000 - 1008}));
    EXPECT_EQ(texts[1].font.lfEscapement, 0);
}

TEST(StructuredTextLine, OtherDataStructuresArePaddedOrCutToTheirLength) {
    struct Case {
        int variant;
        const char16_t* text;
        const char16_t* shown;
    };
    const Case cases[] = {
        {1, u"ABCDEFG", u"ABCD"},
        {2, u"12", u"12000000"},
        {25, u"1234567", u"123456"},
        {16, u"1", u"1000000000"},
        {22, u"ABCDEF", u"ABCDE"},
        {12, u"X", u"X00000000000000000"},
        {18, u"", u"000000000000000000000"},
        {19, u"12345678901234", u"12345678901"},
        {24, u"AS IS", u"AS IS"},
        {31, u"AS IS", u"AS IS"},
        {-1, u"AS IS", u"AS IS"},
    };
    for (const Case& k : cases) {
        TextFixture t;
        BarcodeContext& c = t.Symbol(kCode128Structured, 400, 100, k.text, 2, 100);
        c.variant = k.variant;
        t.Draw(1000, 1000, 6);
        const auto texts = t.Texts();
        ASSERT_EQ(texts.size(), 1u) << k.variant;
        EXPECT_EQ(texts[0].text, k.shown) << k.variant;
        EXPECT_EQ(texts[0].reference, (gdi::POINT{1200, 1110})) << "as the plain line";
    }
}
