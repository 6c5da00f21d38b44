// The GS1 general-purpose encodation: the bit values of each mode, the latches and the final digit.

#include <gtest/gtest.h>

#include <string>

#include "barcodes/databar/Gs1GeneralPurpose.h"

namespace barcodes {
namespace {

std::string Bits(const BitStream& b) {
    std::string s;
    for (int i = 0; i < b.Size(); ++i) s += b.Bit(i) ? '1' : '0';
    return s;
}

struct GpCase {
    const char16_t* text;
    const char* bits;
    Gs1Mode mode;
    int lastDigit;
};

TEST(Gs1GeneralPurpose, ModesLatchesAndValues) {
    const GpCase cases[] = {
        // digit pairs 11 d1 + d2 + 8, FNC1 as 10
        {u"1234",
         "0010101"
         "0101101",
         Gs1Mode::kNumeric, -1},
        {u"1#", "0011101", Gs1Mode::kNumeric, -1},
        {u"123", "0010101", Gs1Mode::kNumeric, 3},
        // a letter latches to alphanumeric (0000): A-Z from 32 in 6 bits
        {u"10ABC",
         "0010011"
         "0000"
         "100000"
         "100001"
         "100010",
         Gs1Mode::kAlphanumeric, -1},
        // a single digit before a letter goes into alphanumeric mode as 5 bits (digit + 5)
        {u"1A",
         "0000"
         "00110"
         "100000",
         Gs1Mode::kAlphanumeric, -1},
        // FNC1 in alphanumeric mode (01111) returns to numeric
        {u"A#12",
         "0000"
         "100000"
         "01111"
         "0010101",
         Gs1Mode::kNumeric, -1},
        // the alphanumeric marks *,-./ are 58..62
        {u"*/",
         "0000"
         "111010"
         "111110",
         Gs1Mode::kAlphanumeric, -1},
        // lower case needs ISO/IEC 646 (00100 from alphanumeric), letters in 7 bits, marks in 8
        {u"ab",
         "0000"
         "00100"
         "1011010"
         "1011011",
         Gs1Mode::kIso646, -1},
        {u"a!",
         "0000"
         "00100"
         "1011010"
         "11101000",
         Gs1Mode::kIso646, -1},
        {u"a ",
         "0000"
         "00100"
         "1011010"
         "11111100",
         Gs1Mode::kIso646, -1},
        // six digits after letters go back to numeric (000)
        {u"A123456",
         "0000"
         "100000"
         "000"
         "0010101"
         "0101101"
         "1000101",
         Gs1Mode::kNumeric, -1},
        // four digits that end the data do as well
        {u"A1234",
         "0000"
         "100000"
         "000"
         "0010101"
         "0101101",
         Gs1Mode::kNumeric, -1},
    };
    for (const GpCase& c : cases) {
        BitStream bits;
        const Gs1Encodation e = Gs1GeneralPurposeEncode(c.text, bits);
        SCOPED_TRACE(std::string(c.bits));
        EXPECT_TRUE(e.ok);
        EXPECT_EQ(Bits(bits), c.bits);
        EXPECT_EQ(e.mode, c.mode);
        EXPECT_EQ(e.lastDigit, c.lastDigit);
    }
}

TEST(Gs1GeneralPurpose, RefusesCharactersOutsideTheSet) {
    for (const char16_t* text : {u"12~", u"A\u00e9", u"@", u"ab$"}) {
        BitStream bits;
        EXPECT_FALSE(Gs1GeneralPurposeEncode(text, bits).ok);
    }
}

TEST(Gs1GeneralPurpose, LastDigitAndPadding) {
    BitStream shortForm, longForm;
    Gs1AppendLastDigit(shortForm, 7, true);
    Gs1AppendLastDigit(longForm, 7, false);
    EXPECT_EQ(Bits(shortForm), "1000");    // 7 + 1
    EXPECT_EQ(Bits(longForm), "1011111");  // 11 x 7 + 10 + 8 = 95

    BitStream numeric;
    Gs1PadToCapacity(numeric, Gs1Mode::kNumeric, 12);
    EXPECT_EQ(Bits(numeric),
              "0000"
              "00100"
              "001");
    BitStream alpha;
    Gs1PadToCapacity(alpha, Gs1Mode::kAlphanumeric, 7);
    EXPECT_EQ(Bits(alpha),
              "00100"
              "00");
}

}  // namespace
}  // namespace barcodes
