#include "barcodes/databar/DataBarExpanded.h"

#include <algorithm>
#include <string>

#include "barcodes/databar/DataBarWidths.h"
#include "barcodes/databar/Gs1GeneralPurpose.h"

namespace barcodes {

namespace {

constexpr int kMaxCharacters = 22;
constexpr int kCharacterBits = 12;

bool IsDigits(std::u16string_view t, std::size_t from, std::size_t count) {
    if (from + count > t.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (t[i] < u'0' || t[i] > u'9') return false;
    return true;
}

int Number(std::u16string_view t, std::size_t from, std::size_t count) {
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i) v = v * 10 + (t[i] - u'0');
    return v;
}

// The 12 digits after the indicator digit of a GTIN at `from`, in four 10-bit groups of three.
void AppendGtinGroups(std::u16string_view t, std::size_t from, BitStream& bits) {
    for (int g = 0; g < 4; ++g) bits.Append(static_cast<std::uint32_t>(Number(t, from + 3 * g, 3)), 10);
}

// The compressed encodation methods (7.2.5.4): which one the data allows, and its fixed-length fields.
// Returns the rest of the data that goes to the general-purpose field, and whether a variable-length
// field follows the method bits (set later, once the symbol's length is known).
struct Method {
    std::u16string_view rest;
    bool variableLength = false;
    int variableLengthAt = 0;
};

bool StartsWithGtin(std::u16string_view t) {
    return t.size() >= 16 && t[0] == u'0' && t[1] == u'1' && IsDigits(t, 2, 14);
}

bool AiAt(std::u16string_view t, std::size_t at, std::u16string_view ai) {
    return t.substr(at, ai.size()) == ai;
}

// The date field of the compressed methods holds months 01..12 and days 00..31 (YY * 384 + (MM - 1) * 32
// + DD); any other date goes to the general-purpose field, or it would read back as another date.
bool IsCompressibleDate(std::u16string_view t, std::size_t at) {
    const int month = Number(t, at + 2, 2), day = Number(t, at + 4, 2);
    return month >= 1 && month <= 12 && day <= 31;
}

Method EncodeMethod(std::u16string_view t, BitStream& bits) {
    Method m;
    const bool gtin9 = StartsWithGtin(t) && t[2] == u'9';
    // (01) and (3103), (3202) or (3203): weights in 15 bits, nothing else.
    if (gtin9 && t.size() == 26 && IsDigits(t, 16, 10)) {
        const int weight = Number(t, 20, 6);
        if (AiAt(t, 16, u"3103") && weight <= 32767) {
            bits.Append(0x4, 4);  // 0100
            AppendGtinGroups(t, 3, bits);
            bits.Append(static_cast<std::uint32_t>(weight), 15);
            return m;
        }
        if ((AiAt(t, 16, u"3202") && weight <= 9999) || (AiAt(t, 16, u"3203") && weight <= 22767)) {
            bits.Append(0x5, 4);  // 0101
            AppendGtinGroups(t, 3, bits);
            bits.Append(static_cast<std::uint32_t>(AiAt(t, 16, u"3203") ? weight + 10000 : weight), 15);
            return m;
        }
    }
    // (01), (310x) or (320x) with a weight below 100000, and a date (11), (13), (15) or (17) or none.
    if (gtin9 && (t.size() == 26 || t.size() == 34) && IsDigits(t, 16, t.size() - 16) &&
        (AiAt(t, 16, u"310") || AiAt(t, 16, u"320")) && t[20] == u'0') {
        const bool kilograms = AiAt(t, 16, u"310");
        int dateCode = -1;
        if (t.size() == 34) {
            const char16_t d = t[27];
            if (t[26] == u'1' && (d == u'1' || d == u'3' || d == u'5' || d == u'7') && IsCompressibleDate(t, 28))
                dateCode = (d - u'1') / 2;
        }
        if (t.size() == 26 || dateCode >= 0) {
            const int code = (dateCode < 0 ? 0 : dateCode) * 2 + (kilograms ? 0 : 1);
            bits.Append(static_cast<std::uint32_t>(0x38 + code), 7);  // 0111 and the AI pair
            AppendGtinGroups(t, 3, bits);
            bits.Append(static_cast<std::uint32_t>((t[19] - u'0') * 100000 + Number(t, 21, 5)), 20);
            if (dateCode < 0) {
                bits.Append(38400, 16);  // no date
            } else {
                bits.Append(
                    static_cast<std::uint32_t>(Number(t, 28, 2) * 384 + (Number(t, 30, 2) - 1) * 32 + Number(t, 32, 2)),
                    16);
            }
            return m;
        }
    }
    // (01) and (392x) or (393x): the price goes to the general-purpose field.
    if (gtin9 && t.size() > 20 && (AiAt(t, 16, u"392") || AiAt(t, 16, u"393")) && t[19] >= u'0' && t[19] <= u'3') {
        const bool currency = AiAt(t, 16, u"393");
        if (!currency || IsDigits(t, 20, 3)) {
            bits.Append(currency ? 0xD : 0xC, 5);  // 01101, 01100
            m.variableLength = true;
            m.variableLengthAt = bits.Size();
            bits.Append(0, 2);
            AppendGtinGroups(t, 3, bits);
            bits.Append(static_cast<std::uint32_t>(t[19] - u'0'), 2);
            if (currency) bits.Append(static_cast<std::uint32_t>(Number(t, 20, 3)), 10);
            m.rest = t.substr(currency ? 23 : 20);
            return m;
        }
    }
    if (StartsWithGtin(t)) {
        bits.Append(1, 1);
        m.variableLength = true;
        m.variableLengthAt = bits.Size();
        bits.Append(0, 2);
        bits.Append(static_cast<std::uint32_t>(t[2] - u'0'), 4);
        AppendGtinGroups(t, 3, bits);
        m.rest = t.substr(16);
        return m;
    }
    bits.Append(0, 2);  // 00: general-purpose data only
    m.variableLength = true;
    m.variableLengthAt = bits.Size();
    bits.Append(0, 2);
    m.rest = t;
    return m;
}

// Data characters (7.2.6, table 14), the even elements varying fastest.
constexpr DataBarCharacterGroup kGroups[] = {
    {0, 12, 5, 7, 2, 4},      {348, 10, 7, 5, 4, 20},   {1388, 8, 9, 4, 5, 52},
    {2948, 6, 11, 3, 6, 104}, {3988, 4, 13, 1, 8, 204},
};
constexpr DataBarCharacterSet kCharacterSet{4, true, false};

void CharacterWidths(int value, int* widths) {
    DataBarCharacterWidths(value, kGroups, kCharacterSet, widths);
}

// The finder patterns A to F (table 15), in their first form; the second form is the reverse.
constexpr std::uint8_t kFinders[6][5] = {
    {1, 8, 4, 1, 1}, {3, 6, 4, 1, 1}, {3, 4, 6, 1, 1}, {3, 2, 8, 1, 1}, {2, 6, 5, 1, 1}, {2, 2, 9, 1, 1},
};

// The finder sequences (table 16) by number of pairs; 2 k + form for finder k (A = 0) in form 1 or 2.
constexpr int kSequences[11][11] = {
    {0},
    {0, 1},
    {0, 3, 2},
    {0, 5, 2, 7},
    {0, 9, 2, 7, 4},
    {0, 9, 2, 7, 6, 11},
    {0, 9, 2, 7, 8, 11, 10},
    {0, 1, 2, 3, 4, 5, 6, 7},
    {0, 1, 2, 3, 4, 5, 6, 9, 8},
    {0, 1, 2, 3, 4, 5, 6, 9, 10, 11},
    {0, 1, 2, 3, 4, 7, 6, 9, 8, 11, 10},
};

int PairsOf(int characters) {
    return (characters + 1) / 2;
}

// The checksum weight row of data character i (1 and up): the rows go with the finders, two to a finder
// (the characters left and right of it), in the order A1, A2, B1, ..., the check character left of A1
// taking none.
int WeightRow(int i, int pairs) {
    const int finder = kSequences[pairs - 1][i / 2];
    return 2 * finder - 1 + i % 2;
}

}  // namespace

bool DataBarExpandedCharacters(std::u16string_view data, bool linked, int rowCharacters, std::vector<int>& characters,
                               bool withCheck) {
    for (char16_t c : data)
        if (!IsGs1Encodable(c)) return false;
    BitStream bits;
    bits.Append(linked ? 1 : 0, 1);
    const Method method = EncodeMethod(data, bits);
    const Gs1Encodation gp = Gs1GeneralPurposeEncode(method.rest, bits);
    if (!gp.ok) return false;
    // Symbol characters needed with the data: at least 3 data characters; a stacked last row never holds
    // one character alone.
    auto dataCharactersFor = [&](int size) {
        int n = (size + kCharacterBits - 1) / kCharacterBits;
        if (n < 3) n = 3;
        if (rowCharacters > 0 && (n + 1) % rowCharacters == 1) ++n;
        return n;
    };
    int size = bits.Size();
    if (gp.lastDigit >= 0) {
        const int room = dataCharactersFor(size) * kCharacterBits - size;
        const bool fourBits = room >= 4 && room <= 6;
        Gs1AppendLastDigit(bits, gp.lastDigit, fourBits);
    }
    const int dataCharacters = dataCharactersFor(bits.Size());
    if (dataCharacters + 1 > kMaxCharacters) return false;
    const int total = dataCharacters + 1;
    if (method.variableLength) {
        bits.SetBit(method.variableLengthAt, total % 2 == 1);
        bits.SetBit(method.variableLengthAt + 1, total > 14);
    }
    Gs1PadToCapacity(bits, gp.lastDigit >= 0 ? Gs1Mode::kNumeric : gp.mode, dataCharacters * kCharacterBits);

    characters.assign(static_cast<std::size_t>(total), 0);
    if (!withCheck) return true;
    const int pairs = PairsOf(total);
    int checksum = 0;
    for (int i = 1; i < total; ++i) {
        const int value = static_cast<int>(bits.Value((i - 1) * kCharacterBits, kCharacterBits));
        characters[static_cast<std::size_t>(i)] = value;
        int widths[8];
        CharacterWidths(value, widths);
        const int row = WeightRow(i, pairs);
        for (int e = 0; e < 8; ++e) checksum += widths[e] * PowerOf3(8 * row + e, 211);
    }
    characters[0] = 211 * (total - 4) + checksum % 211;
    return true;
}

void DataBarExpandedRows(const std::vector<int>& characters, int rowCharacters, std::vector<DataBarRow>& rows) {
    rows.clear();
    const int total = static_cast<int>(characters.size());
    const int* sequence = kSequences[PairsOf(total) - 1];
    if (rowCharacters <= 0 || rowCharacters > total) rowCharacters = total;
    for (int r = 0; r * rowCharacters < total; ++r) {
        const int first = r * rowCharacters;
        const int last = std::min(total, first + rowCharacters);
        DataBarRow row;
        std::vector<std::uint8_t>& w = row.widths;
        w.push_back(1);  // left guard: space, bar
        w.push_back(1);
        for (int i = first; i < last; ++i) {
            int widths[8];
            CharacterWidths(characters[static_cast<std::size_t>(i)], widths);
            if (i % 2 == 0) {
                // the pair's left character, then its finder; the right character reads backwards
                for (int e = 0; e < 8; ++e) w.push_back(static_cast<std::uint8_t>(widths[e]));
                const int f = sequence[i / 2];
                const std::uint8_t* finder = kFinders[f / 2];
                for (int e = 0; e < 5; ++e) w.push_back(finder[f % 2 == 0 ? e : 4 - e]);
            } else {
                for (int e = 7; e >= 0; --e) w.push_back(static_cast<std::uint8_t>(widths[e]));
            }
        }
        w.push_back(1);  // right guard: bar, space
        w.push_back(1);
        const DataBarExpandedRowForm form = DataBarExpandedRowFormOf(r, total, rowCharacters);
        if (form.reversed) std::reverse(w.begin(), w.end());
        row.firstIsBar = form.firstIsBar;
        rows.push_back(std::move(row));
    }
}

DataBarExpandedRowForm DataBarExpandedRowFormOf(int r, int characters, int rowCharacters) {
    DataBarExpandedRowForm form;
    if (r % 2 == 0 || rowCharacters <= 0) return form;
    // Every second row starts with a bar, and with an even number of pairs to a row reads right to left;
    // but ISO/IEC 24724 has such a row read left to right from a space, one module right of the rows
    // above, when it is the last and holds an odd number of pairs.
    const bool evenPairs = PairsOf(rowCharacters) % 2 == 0;
    const int rest = characters - r * rowCharacters;
    if (evenPairs && rest < rowCharacters && PairsOf(rest) % 2 == 1) {
        form.offset = 1;
        return form;
    }
    form.firstIsBar = true;
    form.reversed = evenPairs;
    return form;
}

void DataBarExpandedFinders(const DataBarRow& row, bool reversed, std::vector<FinderSpan>& finders) {
    finders.clear();
    const int n = static_cast<int>(row.widths.size());
    std::vector<int> starts(static_cast<std::size_t>(n) + 1, 0);
    for (int e = 0; e < n; ++e)
        starts[static_cast<std::size_t>(e) + 1] =
            starts[static_cast<std::size_t>(e)] + row.widths[static_cast<std::size_t>(e)];
    // In reading order: the guard's 2 elements, then per pair a character (8), the finder (5), a character.
    for (int e = 2 + 8; e + 5 <= n - 2; e += 21) {
        const int first = reversed ? n - 5 - e : e;
        finders.push_back({starts[static_cast<std::size_t>(first)],
                           starts[static_cast<std::size_t>(first) + 5] - starts[static_cast<std::size_t>(first)]});
    }
}

}  // namespace barcodes
