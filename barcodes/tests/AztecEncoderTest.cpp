// The Aztec encoder core against the figures of ISO/IEC 24778 and the properties that make a symbol
// readable: plans and their bit counts, the symbol size at the layer boundaries, bit stuffing, and
// Reed-Solomon codewords that are multiples of the generator.

#include <gtest/gtest.h>

#include <string>

#include "barcodes/aztec/AztecEncoder.h"
#include "barcodes/core/ReedSolomon.h"

using namespace barcodes;

namespace {

struct Planned {
    bool ok = false;
    std::string plan;
    int bits = 0;
};

Planned Plan(const std::string& text, int limit = kAztecPlanLimitBits) {
    AztecRequest request{reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size()), false};
    AztecWork work;
    Planned p;
    p.ok = AztecPlanModes(request, work, limit);
    p.plan = work.plan;
    p.bits = work.dataBits;
    return p;
}

// The value of the codeword polynomial at alpha^i: zero for every root of the generator.
int Syndrome(const GaloisField& gf, const std::vector<int>& codewords, int i) {
    int value = 0;
    for (int c : codewords) value = gf.Multiply(value, gf.Power(i)) ^ c;
    return value;
}

}  // namespace

TEST(AztecPlanner, PlansAndTheirBitCounts) {
    struct Case {
        std::string text;
        std::string plan;
        int bits;
    } cases[] = {
        {"ABC", "3", 15},
        {"aBc", "L1u1", 25},  // latch to Lower, an upper shift carries the B
        {"abc", "L3", 20},
        {"1234", "D4", 21},     // Digit codes are 4 bits
        {"A. B", "1p1", 20},    // ". " is one Punct code, carried by a shift
        {"@\r\n@", "M4", 25},   // Mixed writes CR LF as two codes
        {"abCD", "L2DU2", 34},  // Lower to Upper through Digit: 9 bits, not 10
        {"!!!!", "MP4", 30},
        {"@", "M1", 10},
        {"\x80", "B1", 18},  // binary shift, 5-bit length, the byte
        {std::string(31, '\x80'), "B31", 10 + 31 * 8},
        {std::string(32, '\x80'), "B32", 10 + 32 * 8 + 11},  // the long length form, once
        {"A\x80"
         "B",
         "1B1U1", 28},  // the run returns to the mode it came from, at no cost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Planned p = Plan(c.text);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.plan, c.plan);
        EXPECT_EQ(p.bits, c.bits);
    }
}

TEST(AztecPlanner, TiesGoToTheEarlierMode) {
    // A space costs 5 bits in Upper, Lower and Mixed and 4 in Digit; after "a" Lower keeps it, and a
    // lone space stays in Upper rather than latching anywhere.
    EXPECT_EQ(Plan(" ").plan, "1");
    EXPECT_EQ(Plan("a ").plan, "L2");
    // Two Punct shifts from Upper cost what the latch to Punct and two codes cost: Upper is first.
    const Planned marks = Plan("!!");
    EXPECT_EQ(marks.plan, "pp");
    EXPECT_EQ(marks.bits, 20);
}

TEST(AztecPlanner, RefusesPlansAtTheLimit) {
    EXPECT_FALSE(Plan(std::string(5000, '1'), 20000).ok);  // 20,005 bits
    EXPECT_TRUE(Plan(std::string(4998, '1'), 20000).ok);
    // Alternating case needs a shift per pair: the plan text outgrows its 2044 characters first.
    std::string alternating;
    for (int i = 0; i < 1100; ++i) alternating += "aB";
    EXPECT_FALSE(Plan(alternating).ok);
}

TEST(AztecSymbolSize, LayerBoundaries) {
    struct Case {
        int bits;
        bool readerInit;
        bool ok;
        bool compact;
        int layers;
        int size;
        int codewordBits;
    } cases[] = {
        {1, false, true, true, 1, 15, 6},      {450, false, true, true, 4, 27, 8},
        {451, false, true, false, 4, 31, 8},   {61, true, true, true, 1, 15, 6},
        {62, true, true, false, 1, 19, 6},     {15358, false, true, false, 32, 151, 12},
        {15359, false, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        AztecGeometry g;
        ASSERT_EQ(AztecSymbolSize(c.bits, c.readerInit, g), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(g.compact, c.compact);
        EXPECT_EQ(g.layers, c.layers);
        EXPECT_EQ(g.size, c.size);
        EXPECT_EQ(g.codewordBits, c.codewordBits);
    }
    // A reader-initialisation symbol has at most 22 layers: 22 hold 10208 bits, 23 are needed above that.
    AztecGeometry g;
    EXPECT_TRUE(AztecSymbolSize(7842, true, g));
    EXPECT_EQ(g.layers, 22);
    EXPECT_FALSE(AztecSymbolSize(7843, true, g));
    EXPECT_TRUE(AztecSymbolSize(7843, false, g));
}

TEST(AztecBitStream, CodewordsAreStuffedAndPadded) {
    AztecWork work;
    work.geometry = AztecLayout(true, 1);  // 6-bit codewords
    AztecAppendBits(work, 5, 0);           // five 0 bits: a 1 completes the codeword
    AztecAppendBits(work, 5, 31);          // five 1 bits: a 0 completes it
    AztecAppendBits(work, 6, 0b101010);
    ASSERT_EQ(work.codewords.size(), 3u);
    EXPECT_EQ(work.codewords[0], 0b000001);
    EXPECT_EQ(work.codewords[1], 0b111110);
    EXPECT_EQ(work.codewords[2], 0b101010);

    // The last codeword is filled with 1 bits, and stuffing still applies to them.
    const std::string text = "A";  // Upper "A" is 00010
    AztecRequest request{reinterpret_cast<const std::uint8_t*>(text.data()), 1, false};
    AztecWork one;
    ASSERT_TRUE(AztecPlanModes(request, one));
    one.geometry = AztecLayout(true, 1);
    ASSERT_TRUE(AztecWriteBits(request, one));
    ASSERT_EQ(one.dataCodewords, 1);
    EXPECT_EQ(one.codewords[0], 0b000101);
}

TEST(ReedSolomon, CodewordsVanishAtEveryRootOfTheGenerator) {
    struct Field {
        const GaloisField& gf;
        int checks;
    } fields[] = {{GaloisField::Gf16(), 6},
                  {GaloisField::Gf64(), 20},
                  {GaloisField::Gf256(), 30},
                  {GaloisField::Gf1024(), 40},
                  {GaloisField::Gf4096(), 60}};
    for (const Field& f : fields) {
        SCOPED_TRACE(f.gf.Size());
        std::vector<int> codewords;
        for (int i = 0; i < 50; ++i) codewords.push_back((i * 37 + 11) % f.gf.Size());
        const int data = static_cast<int>(codewords.size());
        codewords.resize(codewords.size() + f.checks);
        ReedSolomonWork work;
        ReedSolomonCheck(work, f.gf, codewords.data(), data, codewords.data() + data, f.checks);
        for (int i = 1; i <= f.checks; ++i) EXPECT_EQ(Syndrome(f.gf, codewords, i), 0) << "root " << i;
    }
}
