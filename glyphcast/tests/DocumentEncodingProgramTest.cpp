// A document saved in another encoding than UTF-8 prints as the same document in UTF-8 does.

#include "ProgramFixture.h"
#include "platform/text/Conversions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace glyphcast {
namespace {

using namespace program_test;

// A label whose fourth line holds a text of the given value, after the declaration given.
std::string LabelWithText(const std::string& declaration, const std::string& value) {
    return declaration + "<doc>\n<defaults><default-label font-name=\"DejaVu Sans\"/></defaults>\n<labels>\n" +
           "<label><text position-x=\"0.1\" position-y=\"0.1\"><text-sizing><autosize width=\"3.5\" height=\"0.6\"/>"
           "</text-sizing><datasource><static-text value=\"" +
           value + "\"/></datasource></text></label>\n</labels>\n</doc>\n";
}

std::string Declaring(const std::string& encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n";
}

// The UTF-16 bytes of a UTF-8 text, after their byte-order mark.
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : platform::text::toUtf16(utf8)) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(GlyphcastProgramTest, ADocumentInAnyEncodingPrintsAsItsUtf8Form) {
    const std::string euro =
        "Preis 5 \xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9E"
        "neu\xE2\x80\x9C";  // Preis 5 € – „neu“
    const std::string greek = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC";  // Ελληνικά
    const std::string cyrillic = "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0";
    const std::string kana = "\xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB";  // ラベル
    const struct {
        const char* name;
        std::string utf8;      // the value, in UTF-8
        std::string document;  // the same label as saved in the encoding
    } cases[] = {
        {"UTF-16 little-endian", euro, Utf16(LabelWithText(Declaring("UTF-16"), euro), false)},
        {"UTF-16 big-endian, no declaration", kana, Utf16(LabelWithText("", kana), true)},
        {"windows-1252", euro, LabelWithText(Declaring("windows-1252"), "Preis 5 \x80 \x96 \x84neu\x93")},
        {"ISO-8859-7", greek, LabelWithText(Declaring("ISO-8859-7"), "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC")},
        {"KOI8-R", cyrillic, LabelWithText(Declaring("KOI8-R"), "\xEB\xC9\xD2\xC9\xCC\xCC\xC9\xC3\xC1")},
        {"Shift_JIS", kana, LabelWithText(Declaring("Shift_JIS"), "\x83\x89\x83\x78\x83\x8B")},
        {"EUC-JP, CR LF line ends", kana,
         LabelWithText("<?xml version='1.0' encoding='EUC-JP'?>\r\n", "\xA5\xE9\xA5\xD9\xA5\xEB")},
        // As before: UTF-8, declared or with its mark.
        {"UTF-8 declared", euro, LabelWithText(Declaring("utf-8"), euro)},
        {"UTF-8 with its mark", euro, "\xEF\xBB\xBF" + LabelWithText("", euro)},
    };
    std::map<std::string, std::string> utf8Jobs;  // the job of each value's UTF-8 document
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!utf8Jobs.count(c.utf8)) {
            fs::remove_all(out());
            ASSERT_EQ(run({write("utf8.xml", LabelWithText("", c.utf8)).string()}).exitCode, 0);
            ASSERT_EQ(jobs().size(), 1u);
            utf8Jobs[c.utf8] = FileBytes(jobs()[0]);
        }
        const std::string& expected = utf8Jobs[c.utf8];
        fs::remove_all(out());
        const ProgramRun r = run({write("saved.xml", c.document).string()});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.errors, "");
        const auto saved = jobs();
        EXPECT_TRUE(saved.size() == 1 && FileBytes(saved[0]) == expected) << "not the UTF-8 document's job";
    }
}

}  // namespace
}  // namespace glyphcast
