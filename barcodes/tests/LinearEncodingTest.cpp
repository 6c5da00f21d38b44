// What the linear encoders write, checked at the level of symbol values and work text, where a decoder
// would not tell two valid encodings apart.

#include <gtest/gtest.h>

#include <vector>

#include "barcodes/core/CheckDigits.h"
#include "barcodes/core/Dispatch.h"
#include "barcodes/linear/Code128Table.h"
#include "barcodes/linear/LinearEncoders.h"

using namespace barcodes;

namespace {

BarcodeSettings Settings(int symbology, int checkDigitMode = 0) {
    BarcodeSettings s{};
    s.symbology = symbology;
    s.moduleWidth = 2;
    s.barHeight = 50;
    s.checkDigitMode = checkDigitMode;
    return s;
}

// The Code 128 symbol values in the module buffer, read with the character table.
std::vector<int> Code128Values(const ModuleBuffer& m, int first = 0) {
    std::vector<int> values;
    for (int n = first; n + 11 <= m.Count();) {
        int value = -1;
        for (int v = 0; v <= kCode128Stop && value < 0; ++v) {
            const Code128Pattern p = Code128Character(v);
            if (n + p.count > m.Count()) continue;
            bool same = true;
            for (int k = 0; k < p.count && same; ++k)
                same = m.Module(n + k) == (((p.modules >> (p.count - 1 - k)) & 1) != 0);
            if (same) value = v;
        }
        if (value < 0) break;
        values.push_back(value);
        n += Code128Character(value).count;
    }
    return values;
}

}  // namespace

TEST(LinearEncoding, Code128ChoosesItsCodeSetsAsSpecified) {
    struct Case {
        int symbology;
        const char16_t* data;
        int check;
        std::vector<int> values;  // start and data, without the check character and stop
    };
    const Case cases[] = {
        {8, u"12345", 0, {105, 12, 34, 100, 21}},      // C, then B for the odd digit
        {8, u"A12345", 0, {104, 33, 17, 99, 23, 45}},  // B until an even run of digits remains
        {8, u"ab12", 0, {104, 65, 66, 17, 18}},        // two trailing digits stay in B
        {8,
         u"\x01"
         u"ab",
         0,
         {103, 65, 100, 65, 66}},  // a control character first starts in A
        {8, u"12", 0, {105, 12}},  // two characters start as if in C
        {8, u"123", 0, {104, 17, 18, 19}},
        {8,
         u"\x81"
         u"12",
         0,
         {105, 102, 12}},  // FNC1 and two digits start in C
        {8,
         u"AB\x84"
         u"a",
         0,
         {104, 33, 34, 100, 65}},                        // FNC4 in B
        {19, u"AB\x01\x84", 0, {103, 33, 34, 65, 101}},  // FNC4 in A
        {20, u"ab", 0, {104, 65, 66}},
        {21, u"123", 0, {105, 1, 23}},  // forced C pads to pairs
        {21,
         u"1\x81"
         u"23",
         0,
         {105, 1, 102, 23}},                              // each piece between FNC1s
        {14, u"12250131", 0, {105, 102, 12, 25, 1, 31}},  // GS1: Start C, FNC1
        {14, u"1225011", 2, {105, 102, 12, 25, 1, 10}},   // with its mod-10 digit 0
        {60, u"1234567890123", 2, {105, 102, 1, 12, 34, 56, 78, 90, 12, 31}},
        {60, u"1234567890123", 0, {105, 102, 1, 12, 34, 56, 78, 90, 12, 31}},  // a GTIN always has its check
        // ISO/IEC 15417 Annex E: a set is left only for a character it lacks, SHIFT for a lone one.
        {8,
         u"\x01"
         u"ABC",
         0,
         {103, 65, 33, 34, 35}},  // 1c: upper case stays in A
        {8,
         u"abc\x01"
         u"def",
         0,
         {104, 65, 66, 67, 98, 65, 68, 69, 70}},  // 4a: SHIFT to A
        {8,
         u"\x01"
         u"a\x02",
         0,
         {103, 65, 98, 65, 66}},                         // 5a: SHIFT to B
        {8, u"abc\x01", 0, {104, 65, 66, 67, 101, 65}},  // 4b: no lower case follows
        {8,
         u"\x01"
         u"abc",
         0,
         {103, 65, 100, 65, 66, 67}},                                           // 5b: Code B
        {8, u"AB1234567", 0, {104, 33, 34, 17, 99, 23, 45, 67}},                // 3b: C after an odd run's first
        {8, u"ABC1234def", 0, {104, 33, 34, 35, 99, 12, 34, 100, 68, 69, 70}},  // 3a: C for an even run
        {8,
         u"1234\x01"
         u"ab",
         0,
         {105, 12, 34, 101, 65, 100, 65, 66}},                                     // 6: from C by 1c
        {14, u"10AB1234567", 0, {105, 102, 10, 100, 33, 34, 17, 99, 23, 45, 67}},  // GS1-128 alike, 3b
    };
    for (const Case& k : cases) {
        BarcodeContext c;
        EncodeSymbol(c, Settings(k.symbology, k.check), k.data, nullptr);
        ASSERT_EQ(c.error, 0) << k.symbology;
        std::vector<int> values = Code128Values(c.modules);
        ASSERT_GE(values.size(), 2u);
        EXPECT_EQ(values.back(), kCode128Stop);
        values.resize(values.size() - 2);  // every symbol carries its check character before the stop
        EXPECT_EQ(values, k.values) << "symbology " << k.symbology;
    }
}

TEST(LinearEncoding, Code128CouponPartFollowsTheSymbolAlreadyInTheBuffer) {
    BarcodeContext c;
    c.modules.AppendModules(0b101, 3);
    std::u16string text = u"801234";  // AI 8012, variable length
    ASSERT_TRUE(EncodeCode128(c, text, Code128Mode::Coupon, 0, Code128Set::Automatic));
    EXPECT_EQ(c.modules.ToString().substr(0, 14), "10100000000000");
    const std::vector<int> values = Code128Values(c.modules, 14);
    ASSERT_EQ(values.size(), 7u);
    EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 4), (std::vector<int>{105, 102, 80, 12}));
}

TEST(LinearEncoding, WorkTextAndCheckCharacters) {
    struct Case {
        int symbology;
        const char16_t* data;
        int check;
        std::u16string work;
        char16_t checkCharacter;
    };
    const Case cases[] = {
        {5, u"abc", 0, u"ABC", 0},
        {5, u"abc", 1, u"ABCX", u'X'},  // index (10 + 11 + 12) mod 43 = 33
        {15, u"A123", 1, u"+A123E", u'E'},
        {6, u"a!", 0, u"+A/A", 0},
        {7, u"12345", 1, u"123457", u'7'},
        {7, u"12345", 0, u"012345", 0},
        {62, u"1234567890123", 0, u"12345678901231", u'1'},
        {9, u"123", 0, u"A123A", 0},
        {9, u"A123A", 1, u"A123-A", u'-'},
        {11, u"1234", 0, u"12344", u'4'},
        {11, u"1234", 2, u"123430", u'3'},
        {12, u"TEST93", 0, u"TEST93", u'+'},  // Code 93 always carries C and K
        {13, u"TEST93", 0, u"TEST93", u'+'},
    };
    for (const Case& k : cases) {
        BarcodeContext c;
        EncodeSymbol(c, Settings(k.symbology, k.check), k.data, nullptr);
        ASSERT_EQ(c.error, 0) << k.symbology;
        EXPECT_EQ(c.workText.substr(0, k.work.size()), k.work) << k.symbology;
        EXPECT_EQ(c.checkCharacter, k.checkCharacter) << k.symbology;
    }
}

TEST(LinearEncoding, Code93CheckCharactersFollowTheData) {
    // The published example: "TEST93" has the check characters "+" and "6".
    BarcodeContext c;
    EncodeSymbol(c, Settings(12), u"TEST93", nullptr);
    EXPECT_EQ(c.checkCharacter, u'+');
    EXPECT_EQ(c.secondCheckCharacter, u'6');
    // Full ASCII carries them in every check-digit mode, as readers require them.
    BarcodeContext fullAscii;
    EncodeSymbol(fullAscii, Settings(13, 0), u"TEST93", nullptr);
    EXPECT_EQ(fullAscii.modules.Count(), c.modules.Count());
    EXPECT_EQ(fullAscii.secondCheckCharacter, u'6');
}

TEST(LinearEncoding, UpcEanCheckDigitOfPublishedNumbersOfEitherLength) {
    struct Case {
        const char16_t* digits;
        int check;
    };
    const Case cases[] = {
        {u"03600029145", 2},    // UPC-A 036000291452
        {u"400638133393", 1},   // EAN-13 4006381333931
        {u"9638507", 4},        // EAN-8 96385074
        {u"1234567890123", 1},  // GTIN-14 12345678901231
        {u"12", 3},
        {u"0", 0},
        {u"", 0},
        {u"9638a07", -1},  // a letter where the weight is 1
        {u"963850/", -1},  // and where it is 3
        {u"12:", -1},      // the unit after "9"
    };
    for (const Case& k : cases) EXPECT_EQ(UpcEanCheckDigit(k.digits), k.check) << static_cast<int>(k.check);
}
