#include "barcodes/composite/CcEncoder.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "barcodes/core/ReedSolomon.h"
#include "barcodes/pdf417/Pdf417Codewords.h"
#include "barcodes/pdf417/Pdf417Patterns.h"

namespace barcodes {

namespace {

constexpr int kCcLatch = 920;  // the first codeword of CC-B and CC-C data

// ISO/IEC 24723 CC-A sizes, smallest first for each column count: rows, data and check codewords, the
// top row's cluster and row address patterns (3 columns have no left pattern).
struct CcASize {
    int columns, rows, dataCodewords, checkCodewords, cluster, leftRap, centreRap, rightRap;
};
constexpr CcASize kCcASizes[] = {
    {2, 5, 6, 4, 2, 26, -1, 6},   {2, 6, 8, 4, 0, 40, -1, 20},  {2, 7, 9, 5, 1, 19, -1, 51},
    {2, 8, 11, 5, 1, 47, -1, 27}, {2, 9, 12, 6, 1, 1, -1, 33},  {2, 10, 14, 6, 0, 30, -1, 10},
    {2, 12, 17, 7, 1, 7, -1, 39}, {3, 4, 8, 4, 1, -1, 35, 10},  {3, 5, 10, 5, 0, -1, 25, 0},
    {3, 6, 12, 6, 1, -1, 29, 4},  {3, 7, 14, 7, 2, -1, 39, 14}, {3, 8, 17, 7, 2, -1, 45, 20},
    {4, 3, 8, 4, 0, 27, 12, 39},  {4, 4, 11, 5, 0, 30, 15, 42}, {4, 5, 14, 6, 0, 33, 18, 45},
    {4, 6, 17, 7, 0, 21, 6, 33},  {4, 7, 20, 8, 1, 16, 1, 28},
};

// Base 928: 69 bits make 7 codewords; a last group of fewer bits takes the codewords that hold it.
constexpr int kBase928Bits[8] = {0, 9, 19, 29, 39, 49, 59, 69};

int CcABits(int dataCodewords) {
    return 69 * (dataCodewords / 7) + kBase928Bits[dataCodewords % 7];
}

void AppendBase928(const BitStream& bits, std::vector<int>& out) {
    for (int start = 0; start < bits.Size(); start += 69) {
        const int count = std::min(69, bits.Size() - start);
        unsigned __int128 value = 0;
        for (int i = start; i < start + count; ++i) value = value << 1 | (bits.Bit(i) ? 1u : 0u);
        int codewords = 1;
        while (kBase928Bits[codewords] < count) ++codewords;
        int group[7];
        for (int k = codewords - 1; k >= 0; --k) {
            group[k] = static_cast<int>(value % 928);
            value /= 928;
        }
        out.insert(out.end(), group, group + codewords);
    }
}

void Bytes(const BitStream& bits, std::vector<std::uint8_t>& bytes) {
    bytes.resize(static_cast<std::size_t>(bits.Size() / 8));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned byte = 0;
        for (int b = 0; b < 8; ++b) byte = byte << 1 | (bits.Bit(static_cast<int>(i) * 8 + b) ? 1u : 0u);
        bytes[i] = static_cast<std::uint8_t>(byte);
    }
}

// The record's buffers, emptied for a new component.
CcWork& Work(CompositeRows& out) {
    CcWork& work = out.work;
    work.bits.Clear();
    work.codewords.clear();
    return work;
}

// Rows as the encoders return them: 0 leaves no rows; out keeps its room from one component to the next.
int Finished(int rows, CompositeRows& out) {
    if (rows == 0) {
        out.rows.clear();
        out.rowWidth = 0;
    }
    return rows;
}

// Bytes that byte compaction writes in `codewords` codewords after its latch: 6 in 5, the rest 1 each.
int BytesIn(int codewords) {
    return codewords / 5 * 6 + codewords % 5;
}

bool IsDigits(std::u16string_view t, std::size_t from, std::size_t count) {
    if (t.size() < from + count) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (t[i] < u'0' || t[i] > u'9') return false;
    return true;
}
int Number(std::u16string_view t, std::size_t from, std::size_t count) {
    int n = 0;
    for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (t[i] - u'0');
    return n;
}

// CC-A sizes of the column count, then CC-B (the MicroPDF417 sizes of that count).
int EncodeCcAB(std::u16string_view text, int columns, CompositeRows& out) {
    out.ccC = false;
    if (text.size() >= kCcAbMaxText) return 0;
    CcWork& work = Work(out);
    BitStream& bits = work.bits;
    std::vector<int>& codewords = work.codewords;
    const Gs1Encodation end = CcEncodation(text, bits);
    if (!end.ok) return 0;
    for (const CcASize& size : kCcASizes) {
        if (size.columns != columns) continue;
        const int capacity = CcABits(size.dataCodewords);
        if (bits.Size() + CcLastDigitBits(bits, end, capacity) > capacity) continue;
        CcFinishBits(bits, end, capacity);
        AppendBase928(bits, codewords);
        CcReedSolomon(work.checks, codewords, size.checkCodewords);
        LayOutRapRows(codewords,
                      {columns, size.rows, size.cluster, size.leftRap, size.centreRap, size.rightRap,
                       columns == 2   ? -1
                       : columns == 3 ? 1
                                      : 2},
                      out);
        return size.rows;
    }
    for (const MicroPdf417Size& size : kMicroPdf417Sizes) {
        if (size.columns != columns) continue;
        // 920, the byte latch, then the bytes.
        const int capacity = 8 * BytesIn(size.columns * size.rows - size.checkCodewords - 2);
        if (bits.Size() + CcLastDigitBits(bits, end, capacity) > capacity) continue;
        CcFinishBits(bits, end, capacity);
        Bytes(bits, work.bytes);
        codewords.push_back(kCcLatch);
        AppendByteCompaction(work.bytes.data(), work.bytes.size(), codewords);
        CcReedSolomon(work.checks, codewords, size.checkCodewords);
        LayOutRapRows(codewords, MicroRapLayout(size), out);
        return size.rows;
    }
    return 0;
}

bool IsUpper(char16_t c) {
    return c >= u'A' && c <= u'Z';
}

// The AI 90 method: AI 90 data of up to three digits (no leading zero) and a capital letter, the rest
// of its field, and an AI 21 or AI 8004 that follows it, in a compressed field; the rest of the text
// in the general field. Nothing is written when the text does not start so.
bool Ai90Encodation(std::u16string_view t, BitStream& bits, Gs1Encodation& result) {
    if (t.size() < 3 || t[0] != u'9' || t[1] != u'0') return false;
    const std::size_t fieldEnd = std::min(t.find(kGs1Fnc1, 2), t.size());
    std::size_t digits = 0;
    while (2 + digits < fieldEnd && digits < 4 && IsDigits(t, 2 + digits, 1)) ++digits;
    if (digits > 3 || (digits > 0 && t[2] == u'0') || 2 + digits >= fieldEnd || !IsUpper(t[2 + digits])) return false;
    const int number = digits == 0 ? 0 : Number(t, 2, digits);
    const char16_t letter = t[2 + digits];
    const std::u16string_view rest = t.substr(3 + digits, fieldEnd - 3 - digits);
    std::u16string_view after = fieldEnd < t.size() ? t.substr(fieldEnd + 1) : std::u16string_view();
    const bool follows = fieldEnd < t.size();

    // How the rest of the field is written: capitals in 5 bits each, digits from numeric mode, the
    // others from alphanumeric mode.
    const bool capitals = !rest.empty() && std::all_of(rest.begin(), rest.end(), IsUpper);
    const bool numeric = IsDigits(rest, 0, rest.size());
    bits.Append(0x3, 2);
    if (capitals)
        bits.Append(0x3, 2);
    else if (numeric)
        bits.Append(0x2, 2);
    else
        bits.Append(0, 1);
    // An AI 21 or AI 8004 straight after the field is implied.
    if (follows && after.size() >= 2 && after[0] == u'2' && after[1] == u'1') {
        bits.Append(0x2, 2);
        after = after.substr(2);
    } else if (follows && after.size() >= 4 && after.substr(0, 4) == u"8004") {
        bits.Append(0x3, 2);
        after = after.substr(4);
    } else {
        bits.Append(0, 1);
    }
    constexpr std::u16string_view kShortLetters = u"BDHIJKLNPQRSTVWZ";
    if (const std::size_t index = kShortLetters.find(letter); index != std::u16string_view::npos && number <= 30) {
        bits.Append(static_cast<std::uint32_t>(number), 5);
        bits.Append(static_cast<std::uint32_t>(index), 4);
    } else {
        bits.Append(0x1F, 5);
        bits.Append(static_cast<std::uint32_t>(number), 10);
        bits.Append(static_cast<std::uint32_t>(letter - u'A'), 5);
    }
    std::u16string general;
    if (capitals) {
        for (char16_t c : rest) bits.Append(static_cast<std::uint32_t>(c - u'A'), 5);
        bits.Append(0x1F, 5);  // the end of the field
        general.assign(after);
    } else {
        general.assign(rest);
        if (follows) {
            general += kGs1Fnc1;
            general.append(after);
        }
    }
    result = Gs1GeneralPurposeEncode(general, numeric || capitals ? Gs1Mode::kNumeric : Gs1Mode::kAlphanumeric, bits);
    return true;
}

}  // namespace

Gs1Encodation CcEncodation(std::u16string_view t, BitStream& bits) {
    // AI 11 or 17 with its date, and AI 10, go in a compressed field.
    const bool date = t.size() >= 8 && t[0] == u'1' && (t[1] == u'1' || t[1] == u'7') && IsDigits(t, 2, 6) &&
                      Number(t, 4, 2) >= 1 && Number(t, 4, 2) <= 12 && Number(t, 6, 2) <= 31;
    if (date) {
        bits.Append(0x2, 2);
        bits.Append(static_cast<std::uint32_t>(Number(t, 2, 2) * 384 + (Number(t, 4, 2) - 1) * 32 + Number(t, 6, 2)),
                    16);
        bits.Append(t[1] == u'7' ? 1 : 0, 1);
        const std::u16string_view rest = t.substr(8);
        if (rest.size() >= 2 && rest[0] == u'1' && rest[1] == u'0')
            return Gs1GeneralPurposeEncode(rest.substr(2), bits);
        // Without AI 10 the general field starts with FNC1, also when nothing follows the date: a reader
        // takes a general field that does not start so as the lot number.
        std::u16string general(1, kGs1Fnc1);
        general.append(rest);
        return Gs1GeneralPurposeEncode(general, bits);
    }
    if (Gs1Encodation ai90; Ai90Encodation(t, bits, ai90)) return ai90;
    if (t.size() >= 2 && t[0] == u'1' && t[1] == u'0') {
        bits.Append(0xB, 4);  // the compressed method without a date
        return Gs1GeneralPurposeEncode(t.substr(2), bits);
    }
    bits.Append(0, 1);
    return Gs1GeneralPurposeEncode(t, bits);
}

int CcLastDigitBits(const BitStream& bits, const Gs1Encodation& end, int capacityBits) {
    if (end.lastDigit < 0) return 0;
    const int room = capacityBits - bits.Size();
    return room >= 4 && room <= 6 ? 4 : 7;
}

bool CcFinishBits(BitStream& bits, const Gs1Encodation& end, int capacityBits) {
    const int digitBits = CcLastDigitBits(bits, end, capacityBits);
    if (bits.Size() + digitBits > capacityBits) return false;
    if (end.lastDigit >= 0) Gs1AppendLastDigit(bits, end.lastDigit, digitBits == 4);
    Gs1PadToCapacity(bits, end.mode, capacityBits);
    return true;
}

void CcReedSolomon(ReedSolomonWork& checks, std::vector<int>& codewords, int checkCount) {
    const std::size_t data = codewords.size();
    codewords.resize(data + static_cast<std::size_t>(checkCount));
    ReedSolomonCheck(checks, PrimeField::Gf929(), codewords.data(), static_cast<int>(data), codewords.data() + data,
                     checkCount);
}

namespace {

int EncodeCcC(std::u16string_view text, int dataColumns, CompositeRows& out) {
    out.ccC = true;
    if (text.size() >= kCcCMaxText || dataColumns < 1 || dataColumns > kPdf417MaxColumns) return 0;
    CcWork& work = Work(out);
    BitStream& bits = work.bits;
    std::vector<int>& codewords = work.codewords;
    const Gs1Encodation end = CcEncodation(text, bits);
    if (!end.ok) return 0;
    // The security level and the rows come from the bytes the data needs; then the bits are padded to
    // fill the rows, as CC-B's are.
    const int needed = (bits.Size() + CcLastDigitBits(bits, end, (bits.Size() + 7) / 8 * 8) + 7) / 8;
    const int byteCodewords = needed / 6 * 5 + needed % 6;
    const int level = RecommendedSecurityLevel(byteCodewords);
    const int checks = 2 << level;
    const long long total = 3LL + byteCodewords + checks;  // the length descriptor, 920, the byte latch
    const int rows = static_cast<int>(std::max<long long>(3, (total + dataColumns - 1) / dataColumns));
    if (rows > kPdf417MaxRows || static_cast<long long>(rows) * dataColumns > kPdf417MaxCodewords) return 0;
    const int dataSlots = rows * dataColumns - checks;
    if (!CcFinishBits(bits, end, 8 * BytesIn(dataSlots - 3))) return 0;
    Bytes(bits, work.bytes);
    codewords.push_back(dataSlots);
    codewords.push_back(kCcLatch);
    AppendByteCompaction(work.bytes.data(), work.bytes.size(), codewords);
    AppendPaddingAndCheck(work.checks, codewords, dataSlots, rows * dataColumns);
    LayOutPdf417Rows(codewords, dataColumns, rows, level, false, out);
    return rows;
}

}  // namespace

int CcEncode2Col(std::u16string_view text, CompositeRows& out) {
    return Finished(EncodeCcAB(text, 2, out), out);
}
int CcEncode3Col(std::u16string_view text, CompositeRows& out) {
    return Finished(EncodeCcAB(text, 3, out), out);
}
int CcEncode4Col(std::u16string_view text, CompositeRows& out) {
    return Finished(EncodeCcAB(text, 4, out), out);
}
int CcEncodeCcC(std::u16string_view text, int dataColumns, CompositeRows& out) {
    return Finished(EncodeCcC(text, dataColumns, out), out);
}

}  // namespace barcodes
