// Every linear symbology drawn at 300 dpi through the exported interface in each of the four
// orientations, turned back and read by zxing-cpp and zbar: the decoded text must be the data, with
// the check characters that the symbology shows.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "barcodes/tests/oracle/Decoders.h"
#include "barcodes/tests/oracle/SymbolImage.h"
#include "platform/text/Conversions.h"

using namespace barcodes::testing;

namespace {

// One input and what each decoder must read back from it, with the check characters the symbology
// shows. zbar may be left empty to skip its reading, and moduleWidth defaults to 3, which the
// longest cases lower to 2 as their sixth value.
struct DecodeCase {
    const char16_t* data;
    int checkDigitMode;
    int ratio;
    std::string zxing;                // what zxing-cpp must read
    std::optional<std::string> zbar;  // what zbar must read; nothing where it reads the symbol differently
    int moduleWidth = 3;
};

// Concatenates n copies of s, giving an empty string when n is zero or less; Repeat("ab", 27)
// gives the 54 characters used for Full ASCII.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Each case is drawn and read in orientations 0 to 3, so one case makes four drawings. A drawing
// error stops the whole helper, because ASSERT_EQ returns from this void function, and the cases
// after it are not tried.
void ExpectDecodes(int symbology, Family family, const std::vector<DecodeCase>& cases) {
    for (const DecodeCase& k : cases) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            // SCOPED_TRACE attaches this label to every failure reported in the rest of the loop
            // body, so a failing expectation names the symbology, data, check mode, ratio and
            // orientation that produced it.
            SCOPED_TRACE("symbology " + std::to_string(symbology) + " data \"" + platform::text::toUtf8(k.data) +
                         "\" check " + std::to_string(k.checkDigitMode) + " ratio " + std::to_string(k.ratio) +
                         " orientation " + std::to_string(orientation));
            SymbolOptions o;
            o.symbology = symbology;
            o.orientation = orientation;
            o.checkDigitMode = k.checkDigitMode;
            o.ratio = k.ratio;
            o.moduleWidth = k.moduleWidth;
            const DrawnSymbol drawn = DrawSymbol(o, k.data);
            // A failed draw leaves no image worth reading, so both decoders are skipped from here
            // on.
            ASSERT_EQ(drawn.error, 0);
            // The expected text is wrapped in an optional, so a symbol zxing-cpp cannot read at
            // all, returned as no value, fails here rather than matching an empty string.
            EXPECT_EQ(DecodeWithZxing(drawn.image, family), std::optional<std::string>(k.zxing));
            // zbar is only checked where the case gives it a string; std::nullopt marks data it
            // reads differently from zxing-cpp.
            if (k.zbar) {
                EXPECT_EQ(DecodeWithZbar(drawn.image, family), k.zbar);
            }
        }
    }
}

// 100 digits, "0123456789" ten times, shared as the long input by several symbologies.
const std::string kDigits100 = Repeat("0123456789", 10);

}  // namespace

TEST(LinearDecode, Code39) {
    // 43 characters: 10 digits, 26 letters and 7 marks. The ratio 502 and 301 cases draw all of
    // them with wide elements of different widths.
    const std::string all = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    // Lower case is upper-cased in the bars. Check modes 1 and 2 both append one character that
    // both readers return, such as X after ABC.
    ExpectDecodes(5, Family::Code39,
                  {
                      {u"A", 0, 0, "A", "A"},
                      {u"abc", 0, 30, "ABC", "ABC"},  // upper-cased
                      {u"ABC", 1, 0, "ABCX", "ABCX"},
                      {u"CODE 39", 2, 20, "CODE 39R", "CODE 39R"},
                      {u"HELLO-WORLD. $/+%", 1, 25, "HELLO-WORLD. $/+%E", "HELLO-WORLD. $/+%E"},
                      {u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", 0, 502, all, all},
                      {u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", 0, 301, all, all},
                      {platform::text::toUtf16(kDigits100).c_str(), 0, 0, kDigits100, kDigits100, 2},
                  });
}

TEST(LinearDecode, Code39FullAscii) {
    // Printable marks and the control characters 0x01, 0x1f and 0x7f, which Full ASCII must carry
    // as pairs of Code 39 characters.
    const std::u16string marks = u"aZ09 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\x01\x1f\x7f";
    const std::string fiftyFour = Repeat("ab", 27);
    // zxing-cpp returns the expanded text, while zbar returns the raw pairs: "+A+B" for "ab", and
    // "/L" in place of the comma.
    ExpectDecodes(6, Family::Code39FullAscii,
                  {
                      {u"Hello, World!", 0, 0, "Hello, World!", "H+E+L+L+O/L W+O+R+L+D/A"},
                      {marks.c_str(), 0, 25, platform::text::toUtf8(marks), std::nullopt},
                      {u"ab", 1, 20, "abH", "+A+BH"},
                      {platform::text::toUtf16(fiftyFour).c_str(), 0, 0, fiftyFour, std::nullopt, 2},
                  });
}

// Symbology 15 is read as plain Code 39. Every case expects the added "+" and the check character,
// mode 0 and lower-case input included.
TEST(LinearDecode, HibcIsCode39WithALeadingPlusAndItsCheckCharacter) {
    // The HIBC standard makes the mod-43 check character mandatory: every check-digit mode writes it.
    ExpectDecodes(15, Family::Code39,
                  {
                      {u"A123", 1, 0, "+A123E", "+A123E"},
                      {u"a123", 0, 20, "+A123E", "+A123E"},
                      // the values of "+A123BJC5D6E71" sum to 145; 145 mod 43 = 16, which is G
                      {u"A123BJC5D6E71", 0, 0, "+A123BJC5D6E71G", "+A123BJC5D6E71G"},
                      {u"A123BJC5D6E71", 2, 25, "+A123BJC5D6E71G", "+A123BJC5D6E71G"},
                  });
}

TEST(LinearDecode, Code93) {
    const std::string all = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    // The read text never includes Code 93's two check characters, so only the upper-cased data is
    // expected in every mode.
    ExpectDecodes(12, Family::Code93,
                  {
                      {u"CODE93", 0, 0, "CODE93", "CODE93"},
                      {u"abc", 0, 0, "ABC", "ABC"},
                      {u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", 0, 0, all, all},
                      {platform::text::toUtf16(kDigits100).c_str(), 2, 0, kDigits100, kDigits100, 2},
                  });
}

TEST(LinearDecode, Code93FullAscii) {
    const std::u16string marks = u"aZ09 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\x01\x1f\x7f";
    const std::string lower = Repeat("abcdefghij", 10);
    // Symbology 13 is read with the plain Code 93 family, yet both readers return the lower case
    // and marks unchanged.
    ExpectDecodes(13, Family::Code93,
                  {
                      {u"Hello, World!", 1, 0, "Hello, World!", "Hello, World!"},
                      {u"lower case 93", 0, 0, "lower case 93", "lower case 93"},  // C and K even in mode 0
                      {marks.c_str(), 2, 0, platform::text::toUtf8(marks), platform::text::toUtf8(marks)},
                      {platform::text::toUtf16(lower).c_str(), 1, 0, lower, lower, 2},
                  });
}

TEST(LinearDecode, Code128Automatic) {
    std::u16string printable;
    // All 95 printable characters from space to tilde.
    for (char16_t c = u' '; c <= u'~'; ++c) printable += c;
    const std::string long100 = Repeat("Ab3#4567x9", 10);
    // Decoders return the same text whichever code sets were chosen, so these cases prove only
    // that each set switch and SHIFT reads back correctly.
    ExpectDecodes(
        8, Family::Code128,
        {
            {u"Hello123456", 0, 0, "Hello123456", "Hello123456"},
            {u"12345", 0, 0, "12345", "12345"},
            {u"A12345", 0, 0, "A12345", "A12345"},
            {u"ab12", 0, 0, "ab12", "ab12"},
            {u"12", 0, 0, "12", "12"},
            {u"\x01"
             u"abc\x1f"
             u"D",
             0, 0,
             "\x01"
             "abc\x1f"
             "D",
             "\x01"
             "abc\x1f"
             "D"},
            {u"abc\x01"
             u"def",
             0, 0,
             "abc\x01"
             "def",
             "abc\x01"
             "def"},  // SHIFT to set A
            {u"\x01"
             u"a\x02",
             0, 0,
             "\x01"
             "a\x02",
             "\x01"
             "a\x02"},  // SHIFT to set B
            {printable.c_str(), 0, 0, platform::text::toUtf8(printable), platform::text::toUtf8(printable), 2},
            {platform::text::toUtf16(long100).c_str(), 0, 0, long100, long100, 2},
            {platform::text::toUtf16(kDigits100).c_str(), 0, 0, kDigits100, kDigits100},
        });
}

TEST(LinearDecode, Code128ForcedCodeSets) {
    // Symbologies 19, 20 and 21 each get data their single code set can hold.
    ExpectDecodes(19, Family::Code128, {{u"ABC\x01\x1f 09", 0, 0, "ABC\x01\x1f 09", "ABC\x01\x1f 09"}});
    ExpectDecodes(20, Family::Code128, {{u"abcXYZ{}~ 123", 0, 0, "abcXYZ{}~ 123", "abcXYZ{}~ 123"}});
    // In the odd-length case the reader returns the leading 0 that completes the last digit pair.
    ExpectDecodes(21, Family::Code128,
                  {
                      {u"123456", 0, 0, "123456", "123456"},
                      {u"123", 0, 0, "0123", "0123"},  // a leading 0 completes the last pair
                  });
    ExpectDecodes(86, Family::Code128, {{u"A9999991234", 0, 0, "A9999991234", "A9999991234"}});
}

TEST(LinearDecode, Gs1128AndGtin14) {
    // Symbologies 14 and 65 are held to identical expectations.
    for (int id : {14, 65}) {
        ExpectDecodes(id, Family::Code128,
                      {
                          {u"0112345678901231", 0, 0, "0112345678901231", "0112345678901231"},
                          // the mod-10 digit of the data added: an SSCC's, whose AI 00 weighs nothing
                          {u"0010614141123456789", 2, 0, "00106141411234567897", "00106141411234567897"},
                          {u"0112345678901231", 1, 0, "0112345678901231", "0112345678901231"},
                      });
    }
    // Symbology 60 reads back with "01" in front of a 14-digit number. Thirteen digits gain their
    // check digit in every mode, and a 14-digit input's own check is recomputed from its first 13.
    ExpectDecodes(60, Family::Code128,
                  {
                      {u"1234567890123", 2, 0, "0112345678901231", "0112345678901231"},
                      // a GTIN-14 carries its check digit whatever the setting
                      {u"1234567890123", 0, 0, "0112345678901231", "0112345678901231"},
                      {u"00012345678905", 1, 0, "0100012345678905", "0100012345678905"},  // made again from 13
                  });
}

TEST(LinearDecode, Codabar) {
    // "A", then 96 digits, then "B": 98 characters with the start and stop written out.
    const std::string long98 = "A" + kDigits100.substr(0, 96) + "B";
    // The same data "A123A" shows '-' in mode 1 and '0' in mode 2, placed before the stop
    // character.
    ExpectDecodes(9, Family::Codabar,
                  {
                      {u"123", 0, 0, "A123A", "A123A"},  // start and stop A added
                      {u"A40156B", 0, 20, "A40156B", "A40156B"},
                      {u"C-$:/.+0123456789D", 0, 25, "C-$:/.+0123456789D", "C-$:/.+0123456789D"},
                      {u"A123A", 1, 30, "A123-A", "A123-A"},
                      {u"A123A", 2, 502, "A1230A", "A1230A"},
                      {platform::text::toUtf16(long98).c_str(), 0, 0, long98, long98, 2},
                  });
}

TEST(LinearDecode, Interleaved2of5AndItf14) {
    // Five digits are an odd count. Mode 1 evens it with the check digit (123457), mode 0 with a
    // leading 0 (012345).
    ExpectDecodes(7, Family::Itf,
                  {
                      {u"12345", 1, 0, "123457", "123457"},
                      {u"12345", 0, 20, "012345", "012345"},
                      {u"1234567890", 0, 25, "1234567890", "1234567890"},
                      {u"98765", 2, 502, "987653", "987653"},
                      {platform::text::toUtf16(kDigits100).c_str(), 0, 30, kDigits100, kDigits100, 2},
                  });
    // Symbology 62 always yields 14 digits: 13 digits gain check digit 1, and empty data reads as
    // fourteen zeros.
    ExpectDecodes(62, Family::Itf,
                  {
                      {u"1234567890123", 0, 0, "12345678901231", "12345678901231"},
                      {u"12345678901231", 0, 25, "12345678901231", "12345678901231"},  // its own check dropped
                      {u"", 0, 0, "00000000000000", "00000000000000"},
                  });
}
