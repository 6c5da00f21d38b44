// The QR Code encoder below the interface: the segmentation's choices, the version each amount of data
// takes (against the standard's published capacities), the limits, the mask against libzint's symbols
// and against the four penalty rules counted module by module, the ECIs that name the character sets
// of Latin-1 and kanji, and model 1 symbols read back by a reader of our own that walks them as
// zxing-cpp's model 1 reader does, corrects nothing and checks every error-correction syndrome.

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "barcodes/qr/QrEncoder.h"
#include "barcodes/qr/QrSegments.h"
#include "barcodes/qr/QrText.h"

using namespace barcodes;

namespace {

struct Cut {
    QrMode mode;
    int length;
};

// `kanji` marks with "k" the bytes of kanji characters (as QrTextBytes marks them).
std::vector<Cut> Segments(const std::string& text, const std::string& kanji = "",
                          QrCountGroup group = QrCountGroup::Small) {
    std::string marks;
    for (char c : kanji) marks += c == 'k' ? kQrKanjiByte : '\0';
    std::vector<QrSegment> segments;
    QrSegmentText(text, group, segments, marks);
    std::vector<Cut> cuts;
    int next = 0;
    for (const QrSegment& s : segments) {
        EXPECT_EQ(s.start, next);  // the segments cover the text in order
        next += s.length;
        cuts.push_back({s.mode, s.length});
    }
    EXPECT_EQ(next, static_cast<int>(text.size()));
    return cuts;
}

bool operator==(const Cut& a, const Cut& b) {
    return a.mode == b.mode && a.length == b.length;
}

void PrintTo(const Cut& c, std::ostream* os) {
    *os << "{" << static_cast<int>(c.mode) << ", " << c.length << "}";
}

constexpr QrMode N = QrMode::Numeric, A = QrMode::Alphanumeric, B = QrMode::Byte, K = QrMode::Kanji;

}  // namespace

TEST(QrSegmentation, CostsAndMergesFollowTheModes) {
    EXPECT_EQ(QrSegmentCost(N, 10, QrCountGroup::Small), 4 + 10 + 34);
    EXPECT_EQ(QrSegmentCost(N, 9, QrCountGroup::Small), 44);
    EXPECT_EQ(QrSegmentCost(A, 1, QrCountGroup::Small), 19);
    EXPECT_EQ(QrSegmentCost(A, 10, QrCountGroup::Small), 68);
    EXPECT_EQ(QrSegmentCost(B, 3, QrCountGroup::Medium), 4 + 16 + 24);
    EXPECT_EQ(QrSegmentCost(K, 4, QrCountGroup::Large), 4 + 12 + 26);
    EXPECT_EQ(QrMergedMode(N, A), A);
    EXPECT_EQ(QrMergedMode(A, B), B);
    EXPECT_EQ(QrMergedMode(K, K), K);
    EXPECT_EQ(QrMergedMode(K, N), B);
}

TEST(QrSegmentation, EachRunGetsTheModeThatCostsLeast) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Cut> cuts;
        std::string kanji = "";
    };
    const Case cases[] = {
        {"ten digits: one numeric segment", "0123456789", {{N, 10}}},
        {"nine digits and a letter stay apart (44 + 19 < 68)", "123456789A", {{N, 9}, {A, 1}}},
        {"a digit and a letter merge (24 < 18 + 19)", "1A", {{A, 2}}},
        {"letters around a few digits stay alphanumeric", "AB12CD", {{A, 6}}},
        {"a long number inside text is numeric", "Order 12345678901234567890 sent", {{B, 6}, {N, 20}, {B, 5}}},
        {"capitals after lower case, the space with them", "hello WORLD AND MORE CAPITALS", {{B, 5}, {A, 24}}},
        {"kanji pairs", "\x93\xfa\x96\x7b", {{K, 4}}, "kkkk"},
        {"kanji among bytes stay kanji, the bytes around them bytes",
         "a\x93\xfa"
         "b",
         {{B, 1}, {K, 2}, {B, 1}},
         ".kk."},
        {"kanji between digits",
         "1234\x93\xfa"
         "5678",
         {{N, 4}, {K, 2}, {N, 4}},
         "....kk...."},
        // ISO 8859-1 characters whose bytes fall in the Shift JIS ranges: "\u00e9e", "\u00e0\u00e9"
        {"Latin-1 text is never kanji",
         "\xe9"
         "e",
         {{B, 2}}},
        {"Latin-1 text is never kanji, two letters above 0x7F", "\xe0\xe9", {{B, 2}}},
        {"a lone byte in a lead range is a byte", "\x93", {{B, 1}}},
        {"0xEB bytes without kanji are bytes", "\xeb\xbf\xeb\xc0", {{B, 4}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Segments(k.text, k.kanji), k.cuts);
    }
}

TEST(QrVersions, DataUpToThePublishedCapacityFitsTheVersion) {
    // ISO/IEC 18004 table 7: characters of each mode that version 1 and version 40 hold at each level.
    struct Case {
        char mode;
        int version;
        QrLevel level;
        int capacity;
    };
    const Case cases[] = {
        {'N', 1, QrLevel::L, 41},   {'N', 1, QrLevel::M, 34},   {'N', 1, QrLevel::Q, 27},   {'N', 1, QrLevel::H, 17},
        {'A', 1, QrLevel::L, 25},   {'A', 1, QrLevel::M, 20},   {'A', 1, QrLevel::Q, 16},   {'A', 1, QrLevel::H, 10},
        {'B', 1, QrLevel::L, 17},   {'B', 1, QrLevel::M, 14},   {'B', 1, QrLevel::Q, 11},   {'B', 1, QrLevel::H, 7},
        {'N', 10, QrLevel::M, 513}, {'A', 10, QrLevel::M, 311}, {'B', 10, QrLevel::H, 119},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(1, k.mode) + " version " + std::to_string(k.version) + " level " +
                     std::to_string(static_cast<int>(k.level)));
        const char unit = k.mode == 'N' ? '7' : k.mode == 'A' ? 'K' : 'k';
        for (int length : {k.capacity, k.capacity + 1}) {
            std::vector<QrSegment> segments;
            const std::string text(static_cast<std::size_t>(length), unit);
            QrSegmentText(text, QrCountGroupOf(k.version), segments);
            const int version = QrChooseVersion(segments, 2, k.level);
            EXPECT_EQ(version, length == k.capacity ? k.version : k.version + 1) << length;
        }
    }
}

TEST(QrVersions, TheCharacterSetDesignatorCountsInTheCapacity) {
    // Latin-1 above 0x7F costs the 12 bits of ECI 000003 besides its bytes (ISO/IEC 18004 table 7
    // byte capacities at level L: version 1 17, version 9 230).
    struct Case {
        char16_t unit;
        int length, version;
    };
    const Case cases[] = {
        {u'e', 17, 1},  {u'\u00e9', 16, 1},  {u'\u00e9', 17, 2},
        {u'e', 230, 9}, {u'\u00e9', 229, 9}, {u'\u00e9', 230, 10},  // past version 9 the count is 16 bits
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.unit) + " times " + std::to_string(k.length));
        ASSERT_GT(QrEncode(u"L," + std::u16string(static_cast<std::size_t>(k.length), k.unit), 2, false), 0);
        EXPECT_EQ(QrLastVersion(), k.version);
    }
}

TEST(QrEncode, RefusesWhatNoSymbolHolds) {
    struct Case {
        const char* what;
        std::string text;
        int model;
        int expected;  // 1: a symbol
    };
    std::string manySegments;
    // Nine digits and a letter cost less apart than together, whatever the count indicators.
    while (manySegments.size() < 1010) manySegments += "123456789a";
    const Case cases[] = {
        {"model 3", "M,1", 3, kQrBadModel},
        {"model 0", "M,1", 0, kQrBadModel},
        {"no options", "1234", 2, kQrTooLong},
        {"1023 characters", "L," + std::string(1021, 'a'), 2, 1},
        {"1024 characters", "L," + std::string(1022, 'a'), 2, kQrTooLong},
        {"more than model 1 holds", "H," + std::string(300, 'a'), 1, kQrTooLong},
        {"more than 200 segments", "L," + manySegments, 2, kQrTooManySegments},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int result = QrEncode(k.text, k.model);
        EXPECT_EQ(k.expected == 1 ? result > 0 : result == k.expected, true) << result;
    }
}

namespace {

// Whether data mask `mask` inverts the module of row i, column j (ISO/IEC 18004 table 10).
bool MaskInverts(int mask, int i, int j) {
    switch (mask) {
        case 0:
            return (i + j) % 2 == 0;
        case 1:
            return i % 2 == 0;
        case 2:
            return j % 3 == 0;
        case 3:
            return (i + j) % 3 == 0;
        case 4:
            return (i / 2 + j / 3) % 2 == 0;
        case 5:
            return (i * j) % 2 + (i * j) % 3 == 0;
        case 6:
            return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        default:
            return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// The 15 bits of the format information of a level (0 L, 1 M, 2 Q, 3 H) and mask: the level's two bits
// and the mask, a BCH (15, 5) remainder by x^10 + x^8 + x^5 + x^4 + x^2 + x + 1, and each model's pattern.
unsigned FormatCode(int level, int mask, int model) {
    static constexpr unsigned kLevelBits[4] = {1, 0, 3, 2};
    const unsigned data = kLevelBits[level] << 3 | static_cast<unsigned>(mask);
    unsigned code = data << 10;
    for (int i = 14; i >= 10; --i)
        if (code & (1u << i)) code ^= 0x537u << (i - 10);
    return (data << 10 | code) ^ (model == 1 ? 0x2825u : 0x5412u);
}

// A reader of model 1 symbols, written from the standard's layout as zxing-cpp's reader walks it.
class Model1Reader {
public:
    explicit Model1Reader(const QrMatrix& m) : m_(m), n_(m.size) {}

    // The bytes of the data, or an explanation of what did not read.
    std::string Read() {
        if (!ReadFormat()) return "no format information";
        ReadCodewords();
        if (static_cast<int>(codewords_.size()) != kCapacity[Version()]) return "walk of the wrong length";
        codewords_[0] &= 0x0F;  // the corner
        if (!CheckBlocks()) return "error-correction syndromes not zero";
        return DecodeStream();
    }
    int mask = -1;
    int level = -1;  // 0 L, 1 M, 2 Q, 3 H

private:
    int Version() const { return (n_ - 17) / 4; }
    bool Dark(int x, int y) const { return m_.Dark(y, x); }

    bool ReadFormat() {
        unsigned bits = 0;
        auto add = [&](int x, int y) { bits = bits << 1 | (Dark(x, y) ? 1u : 0u); };
        for (int x = 0; x < 6; ++x) add(x, 8);
        add(7, 8);
        add(8, 8);
        add(8, 7);
        for (int y = 5; y >= 0; --y) add(8, y);
        for (int l = 0; l < 4; ++l)
            for (int m = 0; m < 8; ++m)
                if (FormatCode(l, m, 1) == bits) {
                    level = l;
                    mask = m;
                    return true;
                }
        return false;
    }

    bool Masked(int x, int y) const { return MaskInverts(mask, y, x); }

    void Codeword(int x, int y, bool upright) {
        unsigned byte = 0;
        for (int b = 0; b < 8; ++b) {
            const int xx = upright ? x - b % 2 : x - b % 4, yy = upright ? y - b / 2 : y - b / 4;
            byte = byte << 1 | ((Dark(xx, yy) != Masked(xx, yy)) ? 1u : 0u);
        }
        codewords_.push_back(static_cast<std::uint8_t>(byte));
    }

    void ReadCodewords() {
        const int columns = n_ / 4 + 1 + 2;
        for (int j = 0; j < columns; ++j) {
            if (j <= 1) {
                const int rows = (n_ - 8) / 4;
                for (int i = 0; i < rows; ++i) {
                    if (j == 0 && i % 2 == 0 && i > 0 && i < rows - 1) continue;  // extension pattern
                    Codeword(n_ - 1 - j * 2, n_ - 1 - i * 4, true);
                }
            } else if (columns - j <= 4) {
                const int rows = (n_ - 16) / 4;
                for (int i = 0; i < rows; ++i)
                    Codeword((columns - j - 1) * 2 + 1 + (columns - j == 4 ? 1 : 0), n_ - 1 - 8 - i * 4, true);
            } else {
                const int rows = n_ / 2;
                for (int i = 0; i < rows; ++i) {
                    if (j == 2 && i >= rows - 4) continue;
                    if (i == 0 && j % 2 == 1 && j + 1 != columns - 4) continue;  // extension pattern
                    Codeword(n_ - 1 - 4 - (j - 2) * 4, n_ - 1 - i * 2 - (i >= rows - 3 ? 1 : 0), false);
                }
            }
        }
    }

    // Every block's codewords form a Reed-Solomon code word: all syndromes are zero.
    bool CheckBlocks() {
        const auto& b = kBlocks[Version()][level];
        const int ec = b[0], blocks = b[1], dataPerBlock = b[2];
        std::vector<std::vector<std::uint8_t>> word(static_cast<std::size_t>(blocks));
        std::size_t k = 0;
        for (int i = 0; i < dataPerBlock; ++i)
            for (auto& w : word) w.push_back(codewords_[k++]);
        for (int i = 0; i < ec; ++i)
            for (auto& w : word) w.push_back(codewords_[k++]);
        data_.clear();
        for (const auto& w : word) {
            for (int root = 0; root < ec; ++root) {
                unsigned s = 0;
                for (std::uint8_t c : w) s = Multiply(s, Power(root)) ^ c;
                if (s != 0) return false;
            }
            data_.insert(data_.end(), w.begin(), w.begin() + dataPerBlock);
        }
        return true;
    }

    static unsigned Multiply(unsigned a, unsigned b) {
        unsigned r = 0;
        for (; b != 0; b >>= 1, a = (a << 1) ^ ((a & 0x80) ? 0x11D : 0)) {
            if (b & 1) r ^= a;
            a &= 0xFF;
        }
        return r & 0xFF;
    }
    static unsigned Power(int e) {
        unsigned r = 1;
        for (int i = 0; i < e; ++i) r = Multiply(r, 2);
        return r;
    }

    unsigned Bits(int count) {
        unsigned v = 0;
        for (int i = 0; i < count; ++i, ++bit_)
            v = v << 1 | ((bit_ / 8 < data_.size() && ((data_[bit_ / 8] >> (7 - bit_ % 8)) & 1)) ? 1u : 0u);
        return v;
    }

    std::string DecodeStream() {
        static const std::string kAlnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
        const int group = Version() <= 9 ? 0 : 1;
        std::string out;
        bit_ = 0;
        if (Bits(4) != 0) return "no leading zero bits";
        while (bit_ + 4 <= data_.size() * 8) {
            const unsigned mode = Bits(4);
            if (mode == 0) break;
            if (mode == 1) {
                for (unsigned count = Bits(group ? 12 : 10); count > 0;) {
                    const unsigned digits = std::min(count, 3u);
                    const unsigned v = Bits(digits == 3 ? 10 : digits == 2 ? 7 : 4);
                    const std::string s = std::to_string(v);
                    out += std::string(digits - s.size(), '0') + s;
                    count -= digits;
                }
            } else if (mode == 2) {
                for (unsigned count = Bits(group ? 11 : 9); count > 0;) {
                    if (count >= 2) {
                        const unsigned v = Bits(11);
                        out += kAlnum[v / 45];
                        out += kAlnum[v % 45];
                        count -= 2;
                    } else {
                        out += kAlnum[Bits(6)];
                        count = 0;
                    }
                }
            } else if (mode == 4) {
                for (unsigned count = Bits(group ? 16 : 8); count > 0; --count) out += static_cast<char>(Bits(8));
            } else if (mode == 8) {
                for (unsigned count = Bits(group ? 10 : 8); count > 0; --count) {
                    unsigned v = Bits(13);
                    v = (v / 0xC0) << 8 | (v % 0xC0);
                    v += v < 0x1F00 ? 0x8140 : 0xC140;
                    out += static_cast<char>(v >> 8);
                    out += static_cast<char>(v & 0xFF);
                }
            } else {
                return "unknown mode " + std::to_string(mode);
            }
        }
        return out;
    }

    // The codewords of each version and the blocks of each level L, M, Q, H: error-correction codewords
    // per block, blocks, data codewords per block (ISO/IEC 18004:2000 annex M).
    static constexpr int kCapacity[15] = {0, 26, 46, 72, 100, 134, 170, 212, 256, 306, 358, 416, 476, 542, 610};
    static constexpr int kBlocks[15][4][3] = {
        {},
        {{7, 1, 19}, {10, 1, 16}, {13, 1, 13}, {17, 1, 9}},
        {{10, 1, 36}, {16, 1, 30}, {22, 1, 24}, {30, 1, 16}},
        {{15, 1, 57}, {28, 1, 44}, {36, 1, 36}, {48, 1, 24}},
        {{20, 1, 80}, {40, 1, 60}, {50, 1, 50}, {66, 1, 34}},
        {{26, 1, 108}, {52, 1, 82}, {66, 1, 68}, {44, 2, 23}},
        {{34, 1, 136}, {32, 2, 53}, {42, 2, 43}, {56, 2, 29}},
        {{42, 1, 170}, {40, 2, 66}, {52, 2, 54}, {46, 3, 24}},
        {{24, 2, 104}, {48, 2, 80}, {64, 2, 64}, {56, 3, 29}},
        {{30, 2, 123}, {60, 2, 93}, {50, 3, 52}, {68, 3, 34}},
        {{34, 2, 145}, {68, 2, 111}, {58, 3, 61}, {58, 4, 31}},
        {{40, 2, 168}, {40, 4, 64}, {52, 4, 52}, {54, 5, 29}},
        {{46, 2, 192}, {46, 4, 73}, {58, 4, 61}, {62, 5, 33}},
        {{36, 3, 144}, {52, 4, 83}, {66, 4, 69}, {58, 6, 32}},
        {{40, 3, 163}, {60, 4, 92}, {60, 5, 62}, {66, 6, 35}},
    };

    const QrMatrix& m_;
    int n_;
    std::vector<std::uint8_t> codewords_, data_;
    std::size_t bit_ = 0;
};

}  // namespace

TEST(QrModel1, EveryVersionAndLevelReadsBack) {
    const char kLevels[] = "LMQH";
    for (int level = 0; level < 4; ++level) {
        for (int version = 1; version <= 14; ++version) {
            // Bytes that fill the version: four start bits, the mode and the count indicator before them.
            const int capacity = QrBlockStructure(1, version, static_cast<QrLevel>(level)).DataCodewords();
            std::string data;
            for (int i = 0; static_cast<int>(data.size()) < capacity - (version <= 9 ? 2 : 3); ++i)
                data += static_cast<char>('a' + i % 26);
            SCOPED_TRACE(std::string("level ") + kLevels[level] + " version " + std::to_string(version));
            const int modules = QrEncode(std::string(1, kLevels[level]) + "," + data, 1);
            ASSERT_EQ(modules, QrModuleCount(version));
            Model1Reader reader(QrSymbolMatrix());
            EXPECT_EQ(reader.Read(), data);
            EXPECT_EQ(reader.level, level);
            EXPECT_EQ(reader.mask, QrLastMask());
        }
    }
}

TEST(QrModel1, KanjiNumericAndAlphanumericSegmentsReadBack) {
    // The reader gives the stream's bytes: the kanji U+65E5 U+672C as their Shift JIS pairs.
    ASSERT_GT(QrEncode(u"Q,QR MODEL 1 0123456789 \u65e5\u672c text", 1), 0);
    Model1Reader reader(QrSymbolMatrix());
    EXPECT_EQ(reader.Read(), "QR MODEL 1 0123456789 \x93\xfa\x96\x7b text");
}

namespace {

// libzint's model 2 symbol of the data at the level and version (with the ECI), one string of "1" (dark) and "0" a row.
std::vector<std::string> ZintQrRows(const std::string& data, int level, int version, int eci = 0) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = BARCODE_QRCODE;
    z->input_mode = DATA_MODE;
    z->eci = eci;
    z->option_1 = level + 1;  // 1 L, 2 M, 3 Q, 4 H
    z->option_2 = version;
    std::vector<std::string> rows;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) < 5)
        for (int r = 0; r < z->rows; ++r) {
            std::string row;
            for (int c = 0; c < z->width; ++c) row += (z->encoded_data[r][c >> 3] >> (c & 7)) & 1 ? '1' : '0';
            rows.push_back(row);
        }
    ZBarcode_Delete(z);
    return rows;
}

std::vector<std::string> OurRows() {
    const QrMatrix& m = QrSymbolMatrix();
    std::vector<std::string> rows;
    for (int r = 0; r < m.size; ++r) {
        std::string row;
        for (int c = 0; c < m.size; ++c) row += m.Dark(r, c) ? '1' : '0';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

// Readers take bytes above 0x7F without an ECI for Shift JIS where they can: a model 2 stream with
// such a byte opens with an ECI (000003 ISO 8859-1, or 000020 Shift JIS when kanji come first), and
// other streams stay as they were. Model 1 has no ECI.
TEST(QrEci, OnlyLatin1AboveAsciiNamesItsCharacterSet) {
    struct Case {
        const char* what;
        std::u16string text;
        int model;
        unsigned designator;  // 0: no ECI
    };
    const Case cases[] = {
        {"Latin-1", u"M,\u00e9e", 2, 3},
        {"Latin-1, kanji and digits", u"M,Caf\u00e9 \u65e5\u672c 12345678", 2, 3},
        {"Latin-1 after digits", u"M,12345678901234567890\u00e0", 2, 3},
        {"kanji, then Latin-1", u"M,\u65e5\u672c Caf\u00e9", 2, 20},
        {"ASCII", u"M,https://example.com/label/7", 2, 0},
        {"kanji only", u"M,\u65e5\u672c\u8a9e", 2, 0},
        {"ASCII and kanji", u"M,label \u65e5\u672c", 2, 0},
        {"model 1", u"M,Caf\u00e9", 1, 0},
    };
    const auto work = std::make_unique<QrWork>();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_GT(QrEncode(*work, k.text, k.model), 0);
        // Past model 1's four-bit field: the mode indicator (0111 for ECI) and a one-byte designator.
        const int skip = k.model == 1 ? 4 : 0;
        const unsigned head = (work->data[0] << 16 | work->data[1] << 8 | work->data[2]) >> (12 - skip) & 0xFFF;
        EXPECT_EQ(head >> 8 == 0x7 ? head & 0xFF : 0, k.designator) << std::hex << head;
    }
}

TEST(QrEci, Latin1SymbolsEqualLibzintsWithEci3) {
    for (const char* text : {"\xe9\xe0\xe9\xe0\xe9\xe0\xe9\xe0",
                             "Gr\xfc\xdf"
                             "e",
                             "\xf1"
                             "and\xfa \xbd"}) {
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(std::string(text) + " level " + std::to_string(level));
            ASSERT_GT(QrEncode(std::string(1, "LMQH"[level]) + "," + text, 2), 0);
            EXPECT_EQ(OurRows(), ZintQrRows(text, level, QrLastVersion(), 3));
        }
    }
}

// ISO/IEC 18004 7.8.3 scores every mask by the four penalty rules and takes the lowest. libzint does so
// too: with the same segments (one mode throughout) every symbol must equal libzint's module for
// module, mask included.
TEST(QrMask, EveryMaskIsWeighedAsLibzintWeighsThem) {
    const char kLevels[] = "LMQH";
    const std::string digits = "12345678901234567890123456789012345678901234567890";
    std::vector<std::string> texts;
    for (std::size_t n = 1; n <= 40; ++n) texts.push_back(digits.substr(0, n));  // numeric, 160 symbols
    for (const char* text : {"HELLO WORLD", "QR CODE 2026/12/17", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"})
        texts.emplace_back(text);                                                                      // alphanumeric
    for (const char* text : {"label printer", "https://example.com/a?b=c"}) texts.emplace_back(text);  // bytes
    for (const std::string& text : texts) {
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(text + " level " + kLevels[level]);
            ASSERT_GT(QrEncode(std::string(1, kLevels[level]) + "," + text, 2), 0);
            EXPECT_EQ(OurRows(), ZintQrRows(text, level, QrLastVersion()));
        }
    }
}

TEST(QrMask, FortyOneDigitsAtLevelLTakeTheLowestPenalty) {
    // 41 digits at level L: mask 4 scores 986, mask 2 (the earlier choice) 1045.
    ASSERT_GT(QrEncode("L,12345678901234567890123456789012345678901", 2), 0);
    EXPECT_EQ(QrLastMask(), 4);
}

namespace {

using Grid = std::vector<std::vector<int>>;  // [row][column], 1 dark

// The four penalty rules of ISO/IEC 18004 7.8.3, module by module; the light zone around the symbol
// counts as light.
struct ReferencePenalty {
    explicit ReferencePenalty(const Grid& g) : g_(g), n_(static_cast<int>(g.size())) {}

    int Total() const { return Runs() + Blocks() + FinderLike() + Balance(); }

    // Rule 1: five or more modules of one colour in a row or column score 3, and 1 for each one more.
    int Runs() const {
        int penalty = 0;
        for (int line = 0; line < n_; ++line)
            for (bool alongRow : {true, false}) {
                int run = 1;
                for (int k = 1; k <= n_; ++k) {
                    if (k < n_ && At(line, k, alongRow) == At(line, k - 1, alongRow)) {
                        ++run;
                        continue;
                    }
                    if (run >= 5) penalty += 3 + (run - 5);
                    run = 1;
                }
            }
        return penalty;
    }

    // Rule 2: 3 for each 2 x 2 block of one colour, blocks overlapping.
    int Blocks() const {
        int penalty = 0;
        for (int r = 0; r + 1 < n_; ++r)
            for (int c = 0; c + 1 < n_; ++c) {
                const int v = g_[r][c];
                if (g_[r][c + 1] == v && g_[r + 1][c] == v && g_[r + 1][c + 1] == v) penalty += 3;
            }
        return penalty;
    }

    // Rule 3: 40 for each dark, light, dark, dark, dark, light, dark in a row or column with four light
    // modules before it or after it.
    int FinderLike() const {
        static constexpr int kPattern[7] = {1, 0, 1, 1, 1, 0, 1};
        int penalty = 0;
        for (int line = 0; line < n_; ++line)
            for (bool alongRow : {true, false})
                for (int start = 0; start + 7 <= n_; ++start) {
                    int k = 0;
                    while (k < 7 && Module(line, start + k, alongRow) == kPattern[k]) ++k;
                    if (k < 7) continue;
                    bool lightBefore = true, lightAfter = true;
                    for (k = 1; k <= 4; ++k) {
                        lightBefore = lightBefore && Module(line, start - k, alongRow) == 0;
                        lightAfter = lightAfter && Module(line, start + 6 + k, alongRow) == 0;
                    }
                    if (lightBefore || lightAfter) penalty += 40;
                }
        return penalty;
    }

    // Rule 4: 10 for each whole 5 % by which the share of dark modules differs from 50 %.
    int Balance() const {
        int dark = 0;
        for (const auto& row : g_)
            for (int v : row) dark += v;
        const int total = n_ * n_;
        return 10 * (std::abs(100 * dark - 50 * total) / (5 * total));
    }

private:
    int At(int line, int k, bool alongRow) const { return alongRow ? g_[line][k] : g_[k][line]; }
    // Past the symbol's edges light.
    int Module(int line, int k, bool alongRow) const { return k < 0 || k >= n_ ? 0 : At(line, k, alongRow); }

    const Grid& g_;
    int n_;
};

// The symbol the work holds with its mask taken off and `mask` put on, with that mask's format
// information (ISO/IEC 18004 figure 25: bit 0 at the top of column 8 and at the right end of row 8).
Grid Remasked(const QrWork& work, int mask) {
    const QrMatrix& m = work.matrix;
    const int n = m.size;
    Grid g(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n)));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const bool data = !work.function.Dark(r, c);
            const bool unmasked = m.Dark(r, c) != (data && MaskInverts(work.mask, r, c));
            g[r][c] = unmasked != (data && MaskInverts(mask, r, c));
        }
    const unsigned code = FormatCode(static_cast<int>(work.level), mask, work.model);
    for (int i = 0; i < 15; ++i) {
        const int bit = (code >> i) & 1;
        // Beside the upper left finder: up column 8 past the timing row, then left along row 8.
        const int up = i < 6 ? i : i < 8 ? i + 1 : 8;
        const int left = i < 8 ? 8 : i == 8 ? 7 : 14 - i;
        g[up][left] = bit;
        // Along row 8 under the upper right finder, then down column 8 beside the lower left one.
        if (i < 8)
            g[8][n - 1 - i] = bit;
        else
            g[n - 15 + i][8] = bit;
    }
    return g;
}

Grid Modules(const QrMatrix& m) {
    Grid g(static_cast<std::size_t>(m.size), std::vector<int>(static_cast<std::size_t>(m.size)));
    for (int r = 0; r < m.size; ++r)
        for (int c = 0; c < m.size; ++c) g[r][c] = m.Dark(r, c);
    return g;
}

// Data of `length` characters of one kind, the same for the same seed.
std::u16string Payload(char kind, int length, unsigned seed) {
    static constexpr char16_t kKanji[] = u"\u65e5\u672c\u8a9e\u6f22\u5b57\u6587\u66f8\u5370\u5237\u756a\u53f7";
    static const std::string kLabel = "Label 0123 cable W-17 ";
    std::u16string text;
    for (int i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned r = seed >> 16;
        switch (kind) {
            case 'b':  // any ISO 8859-1 character: byte mode
                text += static_cast<char16_t>(r & 0xFF);
                break;
            case 'd':  // digits: numeric mode
                text += static_cast<char16_t>(u'0' + r % 10);
                break;
            case 'k':
                text += kKanji[r % (std::size(kKanji) - 1)];
                break;
            case 't':  // label text
                text += static_cast<char16_t>(kLabel[static_cast<std::size_t>(i) % kLabel.size()]);
                break;
            default:  // one character throughout: long runs
                text += u'\0';
                break;
        }
    }
    return text;
}

}  // namespace

// Each mask's penalty is the four rules' and the mask the one of lowest penalty, the lower among
// equals, in symbols of every version each level reaches within the 1023 characters of a text (levels
// L and M stop short of version 40), in both models, of bytes, digits, kanji, label text and one
// repeated character.
TEST(QrMask, EveryMaskIsTheStandardsChoice) {
    const auto work = std::make_unique<QrWork>();
    const char kLevels[] = "LMQH";
    for (int model : {2, 1}) {
        const int maxVersion = model == 2 ? kQrMaxVersion : kQrMaxModel1Version;
        for (int level = 0; level < 4; ++level) {
            const std::u16string prefix = {static_cast<char16_t>(kLevels[level]), u','};
            std::vector<int> seen(static_cast<std::size_t>(maxVersion) + 1, 0);
            for (char kind : {'b', 'd', 'k', 't', '0'}) {
                if (kind == 'k' && model == 1) continue;  // model 1's kanji are read back elsewhere
                const unsigned seed = 31u * static_cast<unsigned>(level) + static_cast<unsigned>(kind);
                const int longest = static_cast<int>(kQrMaxText - prefix.size());
                // A longer text of the kind begins with the shorter one, so its version is never lower.
                auto versionOf = [&](int length) {
                    return QrEncode(*work, prefix + Payload(kind, length, seed), model, false) > 0 ? work->version
                                                                                                   : maxVersion + 1;
                };
                auto shortestOf = [&](int version) {  // longest + 1 when no text reaches it
                    int low = 1, high = longest + 1;
                    while (low < high) {
                        const int mid = (low + high) / 2;
                        if (versionOf(mid) >= version)
                            high = mid;
                        else
                            low = mid + 1;
                    }
                    return low;
                };
                for (int version = 1, first = shortestOf(1); version <= maxVersion && first <= longest; ++version) {
                    const int next = shortestOf(version + 1);
                    // The shortest and the longest text of the version.
                    for (int length : {first, next - 1}) {
                        if (length < first) continue;  // no text of this kind has the version
                        SCOPED_TRACE("model " + std::to_string(model) + " level " + kLevels[level] + " kind " + kind +
                                     " length " + std::to_string(length));
                        ASSERT_EQ(QrEncode(*work, prefix + Payload(kind, length, seed), model), QrModuleCount(version));
                        int best = 0, bestPenalty = 0;
                        for (int mask = 0; mask < 8; ++mask) {
                            const int penalty = ReferencePenalty(Remasked(*work, mask)).Total();
                            EXPECT_EQ(work->penalties[mask], penalty) << "mask " << mask;
                            if (mask == 0 || penalty < bestPenalty) {
                                best = mask;
                                bestPenalty = penalty;
                            }
                        }
                        EXPECT_EQ(work->mask, best);
                        EXPECT_EQ(Modules(work->matrix), Remasked(*work, best));
                        seen[static_cast<std::size_t>(version)] = 1;
                    }
                    first = next;
                }
            }
            // Every version up to the largest these texts reach.
            const int reached = static_cast<int>(std::find(seen.begin() + 1, seen.end(), 0) - seen.begin()) - 1;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), reached);
            EXPECT_GE(reached, model == 1 ? maxVersion : level == 0 ? 29 : level == 1 ? 34 : maxVersion);
        }
    }
}
