// The PDF417 machinery against libzint: the cluster patterns, check codewords, row indicators and
// row address patterns show in symbols of random bytes (byte compaction leaves no choice of modes)
// in many sizes; the compaction modes on texts where both encoders choose alike.

#include <gtest/gtest.h>
#include <zint.h>

#include <random>
#include <string>
#include <vector>

#include "barcodes/pdf417/Pdf417Codewords.h"
#include "barcodes/pdf417/Pdf417Layout.h"
#include "barcodes/pdf417/Pdf417Patterns.h"

namespace barcodes {
namespace {

using Modules = std::vector<std::string>;

Modules ZintModules(int symbology, const std::string& data, int security, int columns, int rows = 0) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->option_1 = security;
    z->option_2 = columns;
    z->option_3 = rows;
    z->warn_level = WARN_FAIL_ALL;
    Modules out;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) == 0)
        for (int r = 0; r < z->rows; ++r) {
            std::string row;
            for (int c = 0; c < z->width; ++c) row += ((z->encoded_data[r][c >> 3] >> (c & 7)) & 1) ? '1' : '0';
            out.push_back(row);
        }
    ZBarcode_Delete(z);
    return out;
}

Modules Rows(const Pdf417Modules& m) {
    Modules out;
    for (int r = 0; r < m.rows; ++r) {
        std::string row;
        for (int c = 0; c < m.width; ++c) row += m.Dark(r, c) ? '1' : '0';
        out.push_back(row);
    }
    return out;
}

std::vector<int> Codewords(const std::string& text, bool micro) {
    std::vector<int> cw;
    AppendDataCodewords(text, micro, cw);
    return cw;
}

std::string RandomBytes(std::mt19937& random, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(128 + random() % 128);
    return s;
}

TEST(Pdf417Machinery, RandomBytesInEverySecurityLevelMatchLibzint) {
    std::mt19937 random(417);
    for (int level = 0; level <= 8; ++level) {
        for (int truncated = 0; truncated < 2; ++truncated) {
            const int columns = 1 + static_cast<int>(random() % 30);
            const int count = 1 + static_cast<int>(random() % (level < 7 ? 300 : 150));
            const std::string data = RandomBytes(random, count);
            SCOPED_TRACE("level " + std::to_string(level) + " columns " + std::to_string(columns) + " bytes " +
                         std::to_string(count));
            const Modules expected = ZintModules(truncated ? BARCODE_PDF417COMP : BARCODE_PDF417, data, level, columns);
            Pdf417Modules ours;
            if (expected.empty()) {
                EXPECT_FALSE(LayOutPdf417(Codewords(data, false), level, columns, 0, 3, truncated != 0, ours));
                continue;
            }
            ASSERT_TRUE(LayOutPdf417(Codewords(data, false), level, columns, 0, 3, truncated != 0, ours));
            EXPECT_EQ(Rows(ours), expected);
        }
    }
}

TEST(Pdf417Machinery, EveryMicroPdf417SizeMatchesLibzint) {
    std::mt19937 random(24728);
    for (const MicroPdf417Size& size : kMicroPdf417Sizes) {
        // The most bytes the size holds: five codewords for six bytes, and one for each left over.
        const int capacity = size.columns * size.rows - size.checkCodewords - 1;
        const int bytes = capacity / 5 * 6 + capacity % 5;
        const std::string data = RandomBytes(random, std::max(1, bytes));
        SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
        const Modules expected = ZintModules(BARCODE_MICROPDF417, data, -1, size.columns);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(static_cast<int>(expected.size()), size.rows);
        Pdf417Modules ours;
        ASSERT_TRUE(LayOutMicroPdf417(Codewords(data, true), size.columns, size.rows, ours));
        EXPECT_EQ(Rows(ours), expected);
    }
}

TEST(Pdf417Machinery, CompactionModesMatchLibzintOnPlainTexts) {
    const std::string texts[] = {
        "PDF417 Test 123",
        "needs, 44",
        "A<B",
        "a1B A1 1B",
        "aBc aBCd",
        "A;;B ab;;c a;b",
        "ab\tc\nd\re",
        "A,,b a#b A##b a**b A  B a B A;b a;B",
        "ABCDE1234567890123ABCDE",
        "abcde1234567890123",
        "1234567890123abc",
        "12345678",  // digit runs shorter than 13 that numeric compaction holds in fewer codewords
        "abc12345678def",
        "A 1234567 B",
        "ABC 123456789012, 1234567",
        "abc 123456 def",
        "0123456789012345678901234567890123456789012345678901234567890123456789",
        "abcde\xE9"
        "abcde",
        "abcde\xE9\xE9"
        "abcde",
        "Latin-1 \xE9\xE8",
        "\xE9\xE9\xE9\xE9\xE9\xE9",
        "\xE9\xE9\xE9\xE9\xE9\xE9\xE9",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Pdf417Modules ours;
        ASSERT_TRUE(LayOutPdf417(Codewords(text, false), 2, 4, 0, 3, false, ours));
        EXPECT_EQ(Rows(ours), ZintModules(BARCODE_PDF417, text, 2, 4));
        ASSERT_TRUE(LayOutMicroPdf417(Codewords(text, true), 4, 44, ours));
        EXPECT_EQ(Rows(ours), ZintModules(BARCODE_MICROPDF417, text, -1, 4));
    }
}

}  // namespace
}  // namespace barcodes
