// Code 49 (AIM USS Code 49): 2 to 8 rows of seven characters of a 49-value set and a row check, digits
// packed in groups in numeric mode, and the symbol check words in the last row.

#include <array>

#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/Code39Alphabet.h"
#include "barcodes/stacked/Code49Patterns.h"
#include "barcodes/stacked/StackedRows.h"

namespace barcodes {

namespace {

constexpr int kShift1 = 43, kShift2 = 44, kNumericShift = 48;
constexpr int kPad = kNumericShift;
constexpr int kCharactersPerRow = 7;
constexpr int kValuesPerRow = 8;
constexpr int kMaxRows = 8;
constexpr int kModeAlphanumeric = 0, kModeNumeric = 2, kModeFourThree = 6;

// Values 0 to 42 are the characters of Code 39.
constexpr AlphabetIndex kAlphanumericValue(kCode39Alphabet);

// The other ASCII characters as a shift and a value (the standard's ASCII table): S1 for the control
// characters and ! " # & ' ( ) * , :, S2 for the rest.
struct Shifted {
    int shift, value;
};
Shifted ShiftedValue(char16_t c) {
    if (c >= 1 && c <= 26) return {kShift1, 9 + c};        // S1 A..Z
    if (c >= 27 && c <= 31) return {kShift1, c - 26};      // S1 1..5
    if (c >= u'a' && c <= u'z') return {kShift2, c - 87};  // S2 A..Z
    if (c >= u';' && c <= u'@') return {kShift2, c - 58};  // S2 1..6
    constexpr std::u16string_view s1 = u"'!\"#&", s1Marks = u"()*,:", s2 = u"^[\\]", s2Marks = u"_`\x7F{|}~";
    if (const auto k = s1.find(c); k != std::u16string_view::npos)
        return {kShift1, k == 0 ? 0 : 5 + static_cast<int>(k)};
    if (const auto k = s1Marks.find(c); k != std::u16string_view::npos)
        return {kShift1, std::array{36, 37, 39, 40, 41}[k]};
    if (const auto k = s2.find(c); k != std::u16string_view::npos)
        return {kShift2, k == 0 ? 0 : 6 + static_cast<int>(k)};
    if (const auto k = s2Marks.find(c); k != std::u16string_view::npos)
        return {kShift2, std::array{36, 37, 38, 39, 40, 41, 42}[k]};
    return {-1, -1};
}

class Characters {
public:
    // Writes into out, whose storage the caller keeps from call to call.
    Characters(std::u16string_view t, std::vector<int>& out) : t_(t), out_(out) { out_.clear(); }

    bool Run() {
        std::size_t i = 0;
        const std::size_t n = RunLength(t_, IsDigit, 0);
        mode_ = n == 7 ? kModeFourThree : (n == 5 || n == 6 || n >= 8) ? kModeNumeric : kModeAlphanumeric;
        numeric_ = mode_ != kModeAlphanumeric;
        while (i < t_.size()) {
            if (numeric_) {
                if (IsDigit(t_[i])) {
                    i = Group(i);
                } else {
                    out_.push_back(kNumericShift);
                    numeric_ = false;
                }
                continue;
            }
            const std::size_t d = RunLength(t_, IsDigit, i);
            if (d >= 5) {  // 5, 6, 7 or more digits go to numeric mode
                out_.push_back(kNumericShift);
                numeric_ = true;
                continue;
            }
            if (!PutCharacter(t_[i])) return false;
            ++i;
        }
        return true;
    }
    int mode() const { return mode_; }

private:
    int Number(std::size_t i, std::size_t n) const {
        int v = 0;
        for (std::size_t k = 0; k < n; ++k) v = v * 10 + (t_[i + k] - u'0');
        return v;
    }
    // Groups in base 48: the 49th value is the numeric shift, which ends numeric mode.
    void Put48(int v, int count) {
        for (int k = count - 1; k >= 0; --k) {
            int p = 1;
            for (int j = 0; j < k; ++j) p *= 48;
            out_.push_back(v / p % 48);
        }
    }
    // Five or four digits in three characters (four-digit groups offset by 100000), three in two, a
    // single digit as itself.
    std::size_t Group(std::size_t i) {
        const std::size_t n = RunLength(t_, IsDigit, i);
        if (n == 5 || n == 6 || n >= 8) {
            Put48(Number(i, 5), 3);
            return i + 5;
        }
        if (n == 7 || n == 4) {
            Put48(100000 + Number(i, 4), 3);
            return i + 4;
        }
        if (n == 3) {
            Put48(Number(i, 3), 2);
            return i + 3;
        }
        out_.push_back(t_[i] - u'0');  // n is 1: runs of 2 do not arise
        return i + 1;
    }
    bool PutCharacter(char16_t c) {
        if (const int value = kAlphanumericValue(c); value >= 0) {
            out_.push_back(value);
            return true;
        }
        if (c >= 0x80 && c <= 0x85) {  // S1, S2, F1, F2, F3 and NS given as such
            out_.push_back(kShift1 + (c - 0x80));
            return true;
        }
        const Shifted s = ShiftedValue(c);
        if (s.shift < 0) return false;
        out_.push_back(s.shift);
        out_.push_back(s.value);
        return true;
    }

    std::u16string_view t_;
    std::vector<int>& out_;
    int mode_ = kModeAlphanumeric;
    bool numeric_ = false;
};

// Weights of the symbol check words over the words of the symbol in order (the standard's tables);
// the row count and mode indicator counts 20, 16 and 38 times in X, Y and Z.
constexpr int kWeightsX[32] = {1,  9,  31, 26, 2,  12, 17, 23, 37, 18, 22, 6,  27, 44, 15, 43,
                               39, 11, 13, 5,  41, 33, 36, 8,  4,  32, 3,  19, 40, 25, 29, 10};
constexpr int kWeightsY[32] = {9,  31, 26, 2,  12, 17, 23, 37, 18, 22, 6,  27, 44, 15, 43, 39,
                               11, 13, 5,  41, 33, 36, 8,  4,  32, 3,  19, 40, 25, 29, 10, 24};
constexpr int kWeightsZ[32] = {31, 26, 2,  12, 17, 23, 37, 18, 22, 6,  27, 44, 15, 43, 39, 11,
                               13, 5,  41, 33, 36, 8,  4,  32, 3,  19, 40, 25, 29, 10, 24, 30};
constexpr int kCountWeightX = 20, kCountWeightY = 16, kCountWeightZ = 38;

int CheckWord(const int (&weights)[32], int countWeight, int count, const std::vector<int>& words) {
    long sum = static_cast<long>(countWeight) * count;
    for (std::size_t k = 0; k < words.size(); ++k) sum += static_cast<long>(weights[k]) * words[k];
    return static_cast<int>(sum % 2401);
}

void PutRowCheck(std::vector<int>& values) {
    int sum = 0;
    for (int k = 0; k < kCharactersPerRow; ++k) sum += values[values.size() - kCharactersPerRow + k];
    values.push_back(sum % 49);
}

// Which rows' words take the odd-parity patterns (the others even), first word most significant; the
// last row is all even.
constexpr unsigned kOddWords[7] = {0b1001, 0b0101, 0b1100, 0b0011, 0b1010, 0b0110, 0b1111};

}  // namespace

bool EncodeCode49(std::u16string_view data, StackedWork& work) {
    std::vector<int>&chars = work.characters, &lastData = work.lastData, &words = work.words, &values = work.values;
    Characters characters(data, chars);
    if (!characters.Run()) return false;
    // The last data row becomes the check row when it is row 2 to 6 and leaves room for the check
    // words; else the check row is a row of its own.
    std::size_t rows = (chars.size() + kCharactersPerRow - 1) / kCharactersPerRow;
    const std::size_t inLast = chars.size() - (rows == 0 ? 0 : (rows - 1) * kCharactersPerRow);
    const bool shareLast = rows >= 2 && rows <= 6 && inLast <= 2;
    const std::size_t dataRows = shareLast ? rows - 1 : std::max<std::size_t>(rows, 1);
    const std::size_t total = dataRows + 1;
    if (total > kMaxRows) return false;
    lastData.assign(chars.begin() + static_cast<std::ptrdiff_t>(std::min(chars.size(), dataRows * kCharactersPerRow)),
                    chars.end());
    chars.resize(dataRows * kCharactersPerRow, kPad);

    values.clear();
    for (std::size_t r = 0; r < dataRows; ++r) {
        values.insert(values.end(), chars.begin() + static_cast<std::ptrdiff_t>(r * kCharactersPerRow),
                      chars.begin() + static_cast<std::ptrdiff_t>((r + 1) * kCharactersPerRow));
        PutRowCheck(values);
    }
    words.clear();
    for (std::size_t k = 0; k < values.size(); k += 2) words.push_back(values[k] * 49 + values[k + 1]);
    const int count = 7 * (static_cast<int>(total) - 2) + characters.mode();
    // The last row: two data characters, or the Z check word in a symbol of 7 or 8 rows; then Y and X.
    int first;
    if (total >= 7) {
        first = CheckWord(kWeightsZ, kCountWeightZ, count, words);
    } else {
        const int a = lastData.size() > 0 ? lastData[0] : kPad, b = lastData.size() > 1 ? lastData[1] : kPad;
        first = a * 49 + b;
    }
    words.push_back(first);
    const int y = CheckWord(kWeightsY, kCountWeightY, count, words);
    words.push_back(y);
    const int x = CheckWord(kWeightsX, kCountWeightX, count, words);
    for (const int w : {first, y, x}) {
        values.push_back(w / 49);
        values.push_back(w % 49);
    }
    values.push_back(count);
    PutRowCheck(values);
    return true;
}

void PutCode49Row(ModuleBuffer& m, const std::vector<int>& values, int row) {
    const int rows = static_cast<int>(values.size()) / kValuesPerRow;
    const unsigned odd = row == rows - 1 ? 0 : kOddWords[row];
    m.AppendRun(false, kStackedQuietModules);
    m.AppendBits(ModuleBuffer::MsbFirstBits(0b10, 2));  // start: a bar and a space
    for (int k = 0; k < 4; ++k) {
        const std::size_t at = static_cast<std::size_t>(row * kValuesPerRow + 2 * k);
        const int word = values[at] * 49 + values[at + 1];
        const auto& table = (odd >> (3 - k)) & 1u ? kCode49OddParity : kCode49EvenParity;
        m.AppendModules(table[static_cast<std::size_t>(word)], 16);
    }
    m.AppendRun(true, 4);  // stop
    m.AppendRun(false, 1);
}

}  // namespace barcodes
