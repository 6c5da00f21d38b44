/*
 * Unit tests of BarString's resizing, digit normalising, substrings, growth, appending and
 * copying, and of the free helper CopyDigitsPadded, each comparing the result with a literal.
 */
#include <gtest/gtest.h>

#include "barcodes/core/BarString.h"

using barcodes::BarString;

TEST(BarString, ResizeAndPadLeftZerosPadOrCut) {
    BarString s(u"123");
    s.Resize(6, u'0');
    EXPECT_EQ(s, u"123000");
    BarString t(u"123");
    t.PadLeftZeros(6);
    EXPECT_EQ(t, u"000123");
    // Both calls cut a string longer than the target from the right, so seven digits become their
    // first six whichever side padding would have gone.
    BarString u(u"1234567"), v(u"1234567");
    u.Resize(6, u'0');
    v.PadLeftZeros(6);
    EXPECT_EQ(u, u"123456");
    EXPECT_EQ(v, u"123456");
}

TEST(BarString, NormalizeDigitsFindsTheMainAndAddOnDigits) {
    struct Case {
        const char16_t* input;
        int n, m;
        const char16_t* expected;
    };
    // NormalizeDigits(n, m) keeps n main digits and m add-on digits; in the EAN-13 row the 18
    // digits are 12 data digits, check digit 3 and add-on 12345, and the check digit is dropped.
    const Case cases[] = {
        {u"12345678901", 11, 0, u"12345678901"},               // UPC-A data as it is
        {u"123456789012", 11, 0, u"12345678901"},              // with its check digit
        {u"0123456789012", 11, 0, u"12345678901"},             // inside a GTIN-13
        {u"00123456789012", 11, 0, u"12345678901"},            // inside a GTIN-14
        {u"123", 11, 0, u"12300000000"},                       // padded on the right
        {u"123456789012312345", 12, 5, u"12345678901212345"},  // EAN-13 + check + add-on
        {u"1234567890", 7, 0, u"4567890"},                     // any other length: the last digits
        {u"", 7, 0, u"0000000"},
    };
    for (const Case& c : cases) {
        BarString s(c.input);
        s.NormalizeDigits(c.n, c.m);
        EXPECT_EQ(s, c.expected) << "input " << s.Length();
    }
}

TEST(BarString, SubstringsClipToTheString) {
    const BarString s(u"abcdefg");
    EXPECT_EQ(s.Substring(5, 10), u"fg");
    EXPECT_EQ(s.Substring(9, 2), u"");
    EXPECT_EQ(s.Substring(1, 3), u"bcd");
    BarString self(u"abcdefg");
    // The string copies a substring of itself, with source and destination the same object; the
    // result must still be cde.
    self.CopySubstring(self, 2, 3);
    EXPECT_EQ(self, u"cde");
}

TEST(BarString, AtGrowsWithZerosAndKeepsTheLength) {
    BarString s;
    EXPECT_EQ(s.Capacity(), 1u);
    *s.At(20) = 0;
    // At(20) grows the buffer to index + 1 = 21 units filled with zeros, and the length stays 0
    // because unit 0 is still zero.
    EXPECT_EQ(s.Capacity(), 21u);
    EXPECT_EQ(s.Length(), 0u);
    *s.At(0) = u'x';
    // Unit 1 is still zero after writing unit 0, so the string reads as the single character x.
    EXPECT_EQ(s, u"x");
}

TEST(BarString, AppendConcatAndCopiesAreIndependent) {
    BarString s(u"ab");
    s.AppendChar(u'c');
    s.Append(u"de");
    const BarString joined = s.Concat(u"f");
    BarString copy = s;
    copy.AppendChar(u'z');
    EXPECT_EQ(s, u"abcde");
    EXPECT_EQ(joined, u"abcdef");
    EXPECT_EQ(copy, u"abcdez");
    s = s;
    EXPECT_EQ(s, u"abcde");
}

TEST(BarString, CopyDigitsPaddedSkipsNonDigits) {
    char16_t out[8] = {};
    // Width 6 less the source's four units gives two zeros; the dash is skipped, leaving 00123.
    barcodes::CopyDigitsPadded(out, u"12-3", 6);
    EXPECT_EQ(std::u16string(out), u"00123");  // two zeros for the four units, then the three digits
    char16_t full[4] = {};
    // With more digits than the width, only the first three are copied, so just those three units
    // are compared.
    barcodes::CopyDigitsPadded(full, u"987654", 3);
    EXPECT_EQ(std::u16string(full, 3), u"987");
}
