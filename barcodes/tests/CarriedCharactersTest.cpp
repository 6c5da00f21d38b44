// Every character carried as given or refused: text with a character that a symbology's encodation
// cannot carry is refused with -9 (as Data Matrix, PDF417 and QR Code refuse it), never put into the
// symbol as its low byte or left out. Each symbology gets Latin-1 text, a character beyond Latin-1,
// U+0100 (whose low byte is 0), a surrogate pair and U+FFFD (what text that was not UTF-8 becomes on
// its way to UTF-16); a symbol that is made is read back where an independent reader reads it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "barcodes/aztec/Aztec.h"
#include "barcodes/aztec/AztecMesa.h"
#include "barcodes/maxicode/MaxiCode.h"
#include "barcodes/tests/AztecOracle.h"
#include "barcodes/tests/oracle/Decoders.h"
#include "platform/text/Conversions.h"

using namespace barcodes::testing;

namespace {

enum class Reader { None, Aztec, MaxiCode, Code39FullAscii, Code93 };

struct Row {
    const char* what;
    int symbology;
    std::u16string data;
    long error;        // what drawing reports
    std::string read;  // what the reader reads (Latin-1 bytes), where one reads the symbology
};

std::optional<std::string> ReadBack(const GreyImage& image, Reader reader) {
    auto bytes = [&](MatrixFamily family) -> std::optional<std::string> {
        const auto reading = ReadMatrixSymbol(image, family);
        if (!reading) return std::nullopt;
        return std::string(reading->bytes.begin(), reading->bytes.end());
    };
    switch (reader) {
        case Reader::Aztec:
            return bytes(MatrixFamily::Aztec);
        case Reader::MaxiCode:
            return bytes(MatrixFamily::MaxiCode);
        case Reader::Code39FullAscii:
            return DecodeWithZxing(image, Family::Code39FullAscii);
        case Reader::Code93:
            return DecodeWithZxing(image, Family::Code93);
        case Reader::None:
            break;
    }
    return std::nullopt;
}

Reader ReaderOf(int symbology) {
    switch (symbology) {
        case 30:
            return Reader::Aztec;
        case 27:
            return Reader::MaxiCode;
        case 6:
            return Reader::Code39FullAscii;
        case 13:
            return Reader::Code93;
        default:
            return Reader::None;  // no reader knows Aztec Mesa's layers
    }
}

void ExpectCarriedOrRefused(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ", symbology " + std::to_string(row.symbology));
        SymbolOptions o;
        o.symbology = row.symbology;
        o.variant = row.symbology == 31 ? 8 : 0;  // Aztec Mesa with a Code 128 linear part
        const DrawnSymbol drawn = DrawSymbol(o, row.data);
        EXPECT_EQ(drawn.error, row.error);
        if (drawn.error != 0 || ReaderOf(row.symbology) == Reader::None) continue;
        EXPECT_EQ(ReadBack(drawn.image, ReaderOf(row.symbology)), std::optional<std::string>(row.read));
    }
}

const std::u16string kZhe = u"\u0416";           // Cyrillic Zhe: its low byte 0x16 is a control character
const std::u16string kEuro = u"\u20ac";          // its low byte is the Latin-1 not sign
const std::u16string kAWithMacron = u"\u0100";   // its low byte is 0
const std::u16string kGrinning = u"\U0001F600";  // the surrogate pair D83D DE00
const std::u16string kReplacement = u"\ufffd";   // its low byte is the Latin-1 y acute

}  // namespace

TEST(CarriedCharacters, TwoDimensionalSymbolsCarryLatin1AndRefuseTheRest) {
    const std::u16string maxi = u"12345 6789 840 001 ";
    const std::string maxiRead =
        "123456789\x1d"
        "840\x1d"
        "001\x1d";
    ExpectCarriedOrRefused({
        {"Latin-1", 30, u"caf\u00e9 \u00ff\u0080", 0, "caf\xe9 \xff\x80"},
        {"beyond Latin-1", 30, kZhe + u"1", -9, ""},
        {"beyond Latin-1, a low byte in Latin-1", 30, kEuro + u" 5", -9, ""},
        {"U+0100", 30, u"A" + kAWithMacron + u"BC", -9, ""},
        {"a surrogate pair", 30, u"A" + kGrinning, -9, ""},
        {"not UTF-8", 30, u"caf" + kReplacement, -9, ""},

        {"Latin-1 in the 2-D part", 31, u"MESA|caf\u00e9", 0, ""},
        {"beyond Latin-1 in the 2-D part", 31, u"MESA|" + kZhe + u"1", -9, ""},
        {"U+0100 in the 2-D part", 31, u"MESA|A" + kAWithMacron + u"BC", -9, ""},
        {"a surrogate pair in the 2-D part", 31, u"MESA|A" + kGrinning, -9, ""},
        {"not UTF-8 in the 2-D part", 31, u"MESA|caf" + kReplacement, -9, ""},
        {"beyond Latin-1 in the linear part", 31, u"MESA" + kZhe + u"|A", -9, ""},

        {"Latin-1 in the secondary message", 27, maxi + u"caf\u00e9 \u00c0\u00ff", 0, maxiRead + "caf\xe9 \xc0\xff"},
        {"beyond Latin-1 in the secondary message", 27, maxi + kZhe + u"1", -9, ""},
        {"U+0100 in the secondary message", 27, maxi + u"A" + kAWithMacron + u"BC", -9, ""},
        {"a surrogate pair in the secondary message", 27, maxi + u"A" + kGrinning, -9, ""},
        {"not UTF-8 in the secondary message", 27, maxi + u"caf" + kReplacement, -9, ""},
        {"beyond Latin-1 in a mode 3 postal code", 27, u"AB12" + kZhe + u"4 276 001 X", -9, ""},
        {"Latin-1 in a mode 3 postal code, which takes code set A only", 27, u"AB12\u00e94 276 001 X", -9, ""},
        {"lower case in a mode 3 postal code", 27, u"ab1234 276 001 X", -9, ""},
        {"a mode 3 postal code of code set A", 27, u"AB12 4 276 001 X", 0,
         "AB12 4\x1d"
         "276\x1d"
         "001\x1dX"},
    });
}

TEST(CarriedCharacters, TheCEntriesRefuseWhatTheInterfaceRefuses) {
    std::vector<unsigned char> matrix(22801 + 16);
    for (const std::u16string& text : {kZhe, kEuro, kAWithMacron, kGrinning, kReplacement}) {
        SCOPED_TRACE(platform::text::toUtf8(text));
        int rows = -1, columns = -1;
        EXPECT_EQ(Aztec((u"A" + text).c_str(), matrix.data(), 300, 300, &rows, &columns, 0), 1);
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(AztecMesa((u"A" + text).c_str(), u"MESA", matrix.data(), 0, 0, &rows, &columns, 0, 0, 8, 0), 1);
        EXPECT_EQ(AztecMesa(u"A", (u"MESA" + text).c_str(), matrix.data(), 0, 0, &rows, &columns, 0, 0, 8, 0), 1);
        EXPECT_EQ(columns, 0);
        EXPECT_EQ(MaxiCode((u"12345 6789 840 001 A" + text).c_str(), matrix.data()), 1);
    }
}

TEST(CarriedCharacters, FullAsciiCarriesAsciiAndRefusesEveryCharacterAbove127) {
    ExpectCarriedOrRefused({
        {"ASCII", 6, u"cafe\x01~", 0, "cafe\x01~"},
        {"Latin-1", 6, u"caf\u00e9", -9, ""},
        {"Latin-1, the first character above ASCII", 6, u"\u0080", -9, ""},
        {"beyond Latin-1", 6, kZhe + u"1", -9, ""},
        {"U+0100", 6, u"A" + kAWithMacron + u"BC", -9, ""},
        {"a surrogate pair", 6, u"A" + kGrinning, -9, ""},
        {"not UTF-8", 6, u"caf" + kReplacement, -9, ""},

        {"ASCII", 13, u"cafe\x01~", 0, "cafe\x01~"},
        {"Latin-1", 13, u"caf\u00e9", -9, ""},
        {"Latin-1, the first character above ASCII", 13, u"\u0080", -9, ""},
        {"beyond Latin-1", 13, kZhe + u"1", -9, ""},
        {"U+0100", 13, u"A" + kAWithMacron + u"BC", -9, ""},
        {"a surrogate pair", 13, u"A" + kGrinning, -9, ""},
        {"not UTF-8", 13, u"caf" + kReplacement, -9, ""},
    });
}
