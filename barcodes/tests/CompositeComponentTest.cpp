// The composite components against libzint: the rows of CC-A, CC-B and CC-C above UPC-E (2 columns),
// EAN-8 (3), GS1-128 (4, and CC-C), with the same size choices, on element strings that take each
// encodation method and mode, the last single digit in both its forms, and the sizes' boundaries.

#include <gtest/gtest.h>
#include <zint.h>

#include <cstring>
#include <string>
#include <vector>

#include "barcodes/composite/CcEncoder.h"
#include "barcodes/composite/CompositeComponent.h"

namespace barcodes {
namespace {

using Modules = std::vector<std::string>;

// libzint's component rows (the rows above the linear symbol's separator), each cut to `width` modules
// from its first bar; the rest of each row must be light.
Modules ZintComponent(int symbology, const char* primary, const std::string& composite, int option1, int width) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->input_mode = GS1_MODE;
    z->option_1 = option1;
    std::strcpy(z->primary, primary);
    Modules out;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(composite.data()),
                        static_cast<int>(composite.size())) < ZINT_ERROR) {
        int start = -1;
        for (int c = 0; c < z->width && start < 0; ++c)
            if ((z->encoded_data[0][c >> 3] >> (c & 7)) & 1) start = c;
        if (width <= 0)  // to the first row's last bar
            for (int c = 0; c < z->width; ++c)
                if ((z->encoded_data[0][c >> 3] >> (c & 7)) & 1) width = c + 1 - start;
        const int componentHeight = static_cast<int>(z->row_height[0] + 0.5f);
        for (int r = 0; r < z->rows && static_cast<int>(z->row_height[r] + 0.5f) == componentHeight; ++r) {
            std::string row;
            for (int c = 0; c < z->width; ++c) row += ((z->encoded_data[r][c >> 3] >> (c & 7)) & 1) ? '1' : '0';
            if (row[static_cast<std::size_t>(start)] != '1') break;  // the separator rows of EAN/UPC
            if (row.find('1', static_cast<std::size_t>(start + width)) != std::string::npos)
                return {"ink past the row"};
            out.push_back(row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(width)));
        }
    }
    ZBarcode_Delete(z);
    return out;
}

Modules Expand(const CompositeRows& rows) {
    Modules out;
    for (const auto& row : rows.rows) {
        std::string s;
        bool bar = true;
        for (std::uint8_t w : row) {
            s.append(w, bar ? '1' : '0');
            bar = !bar;
        }
        out.push_back(s);
    }
    return out;
}

// "[10]ABC[21]X" as this library writes it: "10ABC#21X", "#" after each variable-length field.
std::u16string ElementString(const std::string& bracketed) {
    static const char* const kFixed[] = {"00", "01", "02", "03", "04", "11", "12", "13", "14", "15", "16",
                                         "17", "18", "19", "20", "31", "32", "33", "34", "35", "36", "41"};
    std::u16string out;
    bool variable = false;
    for (std::size_t i = 0; i < bracketed.size(); ++i) {
        if (bracketed[i] == '[') {
            if (variable) out += u'#';
            const std::string ai = bracketed.substr(i + 1, bracketed.find(']', i) - i - 1);
            variable = true;
            for (const char* f : kFixed)
                if (ai.compare(0, 2, f) == 0) variable = false;
            out.append(ai.begin(), ai.end());
            i = bracketed.find(']', i);
        } else {
            out += static_cast<char16_t>(bracketed[i]);
        }
    }
    return out;
}

std::string Digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + (i * 7 + 3) % 10);
    return s;
}

// A long element string in the fields of AIs 91, 92, ... of at most 90 characters each.
std::string Fields(const std::string& data) {
    std::string s;
    for (std::size_t i = 0, ai = 91; i < data.size(); i += 90, ++ai)
        s += "[" + std::to_string(ai > 99 ? 91 : ai) + "]" + data.substr(i, 90);
    return s;
}

struct Linear {
    const char* name;
    int symbology;
    const char* primary;
    int (*encode)(std::u16string_view, CompositeRows&);
};
const Linear kLinears[] = {
    {"UPC-E", BARCODE_UPCE_CC, "0123456", CcEncode2Col},
    {"EAN-8", BARCODE_EANX_CC, "1234567", CcEncode3Col},
    {"GS1-128", BARCODE_GS1_128_CC, "[01]03312345678903", CcEncode4Col},
};

TEST(CompositeComponent, CcAAndCcBRowsMatchLibzint) {
    std::vector<std::string> texts = {
        "[10]ABC",           // compressed, no date
        "[17]010101[10]AB",  // compressed with a date and a lot
        "[11]991231[10]1",   // a date, a lot of one digit
        "[17]010101[21]X",   // a date without a lot
        "[11]990102",        // a date alone: FNC1 after it, as after a date without a lot
        "[17]010200",
        "[21]X",  // general
        "[21]ABCDEFGHIJKLMNOPQRST[22]UVWXYZ",
        "[21]abc def!\"%&'()*+,-[22]./:;<=>?_",
        "[21]A1B2C3D4E5F6G7",
        "[21]ABC123456789DEF",
        "[10]ABC[21]X12",
        "[90]A",
        "[90]B",
        "[90]Z",
        "[90]1A",
        "[90]123A",
        "[90]30B",
        "[90]31B",
        "[90]999Z",  // AI 90
        "[90]AB",
        "[90]ABCDEFGH",
        "[90]A1",
        "[90]A12345",
        "[90]Aabc",
        "[90]A-B",
        "[90]AB12345",
        "[90]A[21]X",
        "[90]A[8004]X",
        "[90]B[21]X",
        "[90]AB[21]X",
        "[90]AB[10]X",
        "[90]A[10]X",
        "[90]0A",
        "[90]1234A",
        "[90]12",  // not the AI 90 method
        "[91]1",   // one digit left at the end
        "[91]123",
        "[91]12345",
    };
    // Digits from a few to the most that CC-B holds, across every size.
    for (int n = 1; n < 300; n += 7) texts.push_back(Fields(Digits(n)));
    for (int n = 1; n < 200; n += 11) texts.push_back(Fields(std::string(static_cast<std::size_t>(n), 'Q')));
    for (const Linear& l : kLinears) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(l.name) + " " + text);
            CompositeRows ours;
            const int rows = l.encode(ElementString(text), ours);
            const Modules expected = ZintComponent(l.symbology, l.primary, text, -1, ours.rowWidth);
            if (rows == 0) {
                // libzint falls back on CC-C above GS1-128 only; nothing above EAN/UPC.
                EXPECT_TRUE(expected.empty() || l.symbology == BARCODE_GS1_128_CC) << expected.size();
                continue;
            }
            EXPECT_FALSE(ours.ccC);
            EXPECT_EQ(static_cast<int>(ours.rows.size()), rows);
            EXPECT_EQ(Expand(ours), expected);
        }
    }
}

TEST(CompositeComponent, CcCRowsMatchLibzint) {
    std::vector<std::string> texts = {"[10]ABC", "[11]990102", Fields(std::string(300, 'Z')), Fields(Digits(700)),
                                      "[21]abc" + Fields(Digits(1500))};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        // libzint's data columns come from its GS1-128 symbol; the row width gives them back.
        const Modules probe = ZintComponent(BARCODE_GS1_128_CC, "[01]03312345678903", text, 3, 0);
        ASSERT_FALSE(probe.empty());
        const int columns = (static_cast<int>(probe[0].size()) - 69) / 17;
        CompositeRows ours;
        const int rows = CcEncodeCcC(ElementString(text), columns, ours);
        ASSERT_GT(rows, 0);
        EXPECT_TRUE(ours.ccC);
        EXPECT_EQ(ours.rowWidth, 17 * columns + 69);
        EXPECT_EQ(Expand(ours), probe);
    }
}

TEST(CompositeComponent, TextLimitsAndCharactersOutsideTheSet) {
    CompositeRows out;
    // 337 characters: the most CC-B holds, in 4 columns of 44 rows; 338 go to CC-C only.
    const std::u16string longest = u"91" + std::u16string(335, u'1');
    EXPECT_EQ(CcEncode4Col(longest, out), 44);
    EXPECT_EQ(CcEncode4Col(longest + u"1", out), 0);
    EXPECT_GT(CcEncodeCcC(longest + u"1", 5, out), 0);
    EXPECT_EQ(CcEncode3Col(longest, out), 0);  // 3 columns hold fewer
    // 2360 digits fill the 928 codewords of 32 rows of 29 columns; 2361 characters are refused whatever.
    EXPECT_EQ(CcEncodeCcC(u"91" + std::u16string(2358, u'1'), 29, out), 32);
    EXPECT_EQ(CcEncodeCcC(u"91" + std::u16string(2359, u'1'), 29, out), 0);
    EXPECT_EQ(CcEncodeCcC(u"91" + std::u16string(2359, u'A'), 29, out), 0);
    EXPECT_EQ(CcEncode4Col(u"", out), 3);  // an empty composite text still makes the smallest CC-A
    EXPECT_EQ(CcEncode4Col(u"21A\u00E9", out), 0);
    EXPECT_EQ(CcEncode2Col(u"21A~", out), 0);
    EXPECT_EQ(CcEncodeCcC(u"21A$", 5, out), 0);
    EXPECT_TRUE(out.rows.empty());
    EXPECT_EQ(CcEncodeCcC(u"21A", 0, out), 0);
    EXPECT_EQ(CcEncodeCcC(u"21A", 31, out), 0);
}

}  // namespace
}  // namespace barcodes
