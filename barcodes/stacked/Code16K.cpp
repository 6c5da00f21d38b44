// Code 16K (EN 12323): 2 to 16 rows of five symbol characters with the values of the Code 128 code sets,
// the row count and start mode in the first character and two mod-107 check characters at the end.

#include <algorithm>
#include <array>

#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/Code128Table.h"
#include "barcodes/linear/LinearEncoders.h"
#include "barcodes/stacked/StackedRows.h"

namespace barcodes {

namespace {

constexpr int kCharactersPerRow = 5;
constexpr int kMaxRows = 16;
constexpr int kPad = 103;
constexpr int kShiftOne = kCode128Shift;
constexpr int kShiftTwo = 104;  // set A and B: the next two characters in the other one
// Set A and B: the next two or three digit pairs in set C. Set C: the next one, two or three characters
// in set B (104, 105, 106).
constexpr int kShiftPairsTwo = 105;
constexpr int kShiftPairsThree = 106;

// Start modes of the first character: the starting set, or set C after one or two characters in B.
constexpr int kModeA = 0, kModeB = 1, kModeC = 2, kModeCAfterOneB = 5, kModeCAfterTwoB = 6;

enum class Set { A, B, C };

// Explicit values given as data units U+0085 to U+008A, by set; -1 where the set has none.
int ExplicitValue(char16_t c, Set set) {
    switch (set) {
        case Set::A:
            return c == 0x85 ? kPad : c == 0x87 ? 104 : c == 0x88 ? 105 : c == 0x8A ? 106 : -1;
        case Set::B:
            return c == 0x85 ? kPad : c == 0x86 ? 104 : c == 0x88 ? 105 : c == 0x8A ? 106 : -1;
        case Set::C:
            return c == kShift  ? 104
                   : c == kFnc1 ? kCode128Fnc1
                   : c == 0x85  ? kPad
                   : c == 0x87  ? 105
                   : c == 0x89  ? 106
                                : -1;
    }
    return -1;
}

// The value of one character in set A or B, or -1.
int ValueIn(Set set, char16_t c) {
    const int v = ExplicitValue(c, set);
    if (v >= 0) return v;
    return set == Set::A ? Code128ValueInA(c) : Code128ValueInB(c);
}

class Encoder {
public:
    Encoder(std::u16string_view text, std::vector<int>& out) : t_(text), out_(out) {}

    bool Run(Code16KStart start) {
        std::size_t i = 0;
        int mode;
        if (start == Code16KStart::Automatic) {
            if (!ChooseStart(mode, i)) return false;
        } else {
            set_ = start == Code16KStart::A ? Set::A : start == Code16KStart::B ? Set::B : Set::C;
            mode = start == Code16KStart::A ? kModeA : start == Code16KStart::B ? kModeB : kModeC;
            // Digit pairs only: an odd count starts with its first character in set B.
            if (set_ == Set::C && t_.size() % 2 == 1) {
                if (!PutIn(Set::B, 0)) return false;
                mode = kModeCAfterOneB;
                i = 1;
            }
            forced_ = true;
        }
        mode_ = mode;
        // Every step writes a value; a character takes at most a set change, a shift and itself.
        const std::size_t maxSteps = 3 * t_.size() + 3;
        for (std::size_t steps = 0; i < t_.size(); ++steps)
            if (steps > maxSteps || !Step(i)) return false;
        return true;
    }
    int mode() const { return mode_; }

private:
    // Control characters ask for set A, "`" to DEL for set B; B when nothing asks.
    Set FirstNeeded(std::size_t i) const {
        for (; i < t_.size(); ++i) {
            if (OnlyInCode128A(t_[i])) return Set::A;
            if (OnlyInCode128B(t_[i])) return Set::B;
        }
        return Set::B;
    }
    bool CarriedByB(std::size_t i, std::size_t n) const {
        for (std::size_t k = i; k < i + n; ++k)
            if (ValueIn(Set::B, t_[k]) < 0) return false;
        return true;
    }
    bool PutIn(Set set, std::size_t i) {
        const int v = ValueIn(set, t_[i]);
        if (v < 0) return false;
        out_.push_back(v);
        return true;
    }
    void PutPairs(std::size_t i, std::size_t pairs) {
        for (std::size_t k = 0; k < pairs; ++k)
            out_.push_back((t_[i + 2 * k] - u'0') * 10 + (t_[i + 2 * k + 1] - u'0'));
    }

    // Leading digit runs may start in set C with the first one or two characters shifted to set B.
    bool ChooseStart(int& mode, std::size_t& i) {
        const std::size_t d0 = RunLength(t_, IsDigit, 0);
        const bool oneFirst = !t_.empty() && d0 == 0, twoFirst = t_.size() > 1 && d0 == 0 && !IsDigit(t_[1]);
        const std::size_t d1 = oneFirst ? RunLength(t_, IsDigit, 1) : 0, d2 = twoFirst ? RunLength(t_, IsDigit, 2) : 0;
        std::size_t shifted = 0;
        if ((d0 >= 5 && d0 % 2 == 1) || (d1 >= 5 && d1 % 2 == 0))
            shifted = 1;
        else if ((d1 >= 5 && d1 % 2 == 1) || (d2 >= 5 && d2 % 2 == 0))
            shifted = 2;
        // A character that set B cannot carry (a control character) cannot be shifted to it.
        if (shifted != 0 && CarriedByB(0, shifted)) {
            mode = shifted == 1 ? kModeCAfterOneB : kModeCAfterTwoB;
            for (std::size_t k = 0; k < shifted; ++k) PutIn(Set::B, k);
            set_ = Set::C;
            i = shifted;
            return true;
        }
        if (d0 >= 8)
            set_ = Set::C;
        else
            set_ = FirstNeeded(0);
        mode = set_ == Set::A ? kModeA : set_ == Set::B ? kModeB : kModeC;
        return true;
    }

    bool Step(std::size_t& i) {
        if (set_ == Set::C) return StepInC(i);
        const int v = ValueIn(set_, t_[i]);
        if (forced_) {
            if (v < 0) return false;
            out_.push_back(v);
            ++i;
            return true;
        }
        const Set other = set_ == Set::A ? Set::B : Set::A;
        // One or two characters of the other set are shifted to it.
        const std::size_t others = set_ == Set::A ? RunLength(t_, OnlyInCode128B, i) : RunLength(t_, OnlyInCode128A, i);
        if (others == 1 || others == 2) {
            out_.push_back(others == 1 ? kShiftOne : kShiftTwo);
            for (std::size_t k = 0; k < others; ++k) PutIn(other, i + k);
            i += others;
            return true;
        }
        const std::size_t d = RunLength(t_, IsDigit, i);
        if (d == 4 || d == 6) {  // two or three digit pairs in set C, then back
            out_.push_back(d == 4 ? kShiftPairsTwo : kShiftPairsThree);
            PutPairs(i, d / 2);
            i += d;
            return true;
        }
        if (d >= 8) return Change(Set::C);
        // The set changes only for a character it lacks (ISO/IEC 15417 Annex E, as for Code 128).
        if (v < 0) return ValueIn(other, t_[i]) >= 0 && Change(other);
        out_.push_back(v);
        ++i;
        return true;
    }

    bool StepInC(std::size_t& i) {
        if (RunLength(t_, IsDigit, i) >= 2) {
            PutPairs(i, 1);
            i += 2;
            return true;
        }
        const int v = ExplicitValue(t_[i], Set::C);
        if (v >= 0) {  // FNC1 and the explicit values stay in set C
            out_.push_back(v);
            ++i;
            return true;
        }
        if (forced_) return false;
        // One to three characters before a digit run are shifted to set B, so that the run stays in pairs.
        const std::size_t n = RunLength(
            t_, [](char16_t c) { return !IsDigit(c); }, i);
        const bool even = RunLength(t_, IsDigit, i + n) % 2 == 0;
        std::size_t shifted = 0;
        if (n == 1)
            shifted = even ? 1 : 2;
        else if (n == 2)
            shifted = even ? 2 : 3;
        else if (n == 3 && even)
            shifted = 3;
        if (shifted != 0 && CarriedByB(i, shifted)) {
            out_.push_back(shifted == 1 ? kShiftTwo : shifted == 2 ? kShiftPairsTwo : kShiftPairsThree);
            for (std::size_t k = 0; k < shifted; ++k) PutIn(Set::B, i + k);
            i += shifted;
            return true;
        }
        return Change(FirstNeeded(i));
    }

    bool Change(Set to) {
        out_.push_back(to == Set::A ? kCode128CodeA : to == Set::B ? kCode128CodeB : kCode128CodeC);
        set_ = to;
        return true;
    }

    std::u16string_view t_;
    std::vector<int>& out_;
    Set set_ = Set::B;
    bool forced_ = false;
    int mode_ = kModeB;
};

// Start and stop patterns, four elements each (EN 12323, tables 3 and 4): the start with its bar first,
// the stop with its space first.
constexpr unsigned kStartStop[8] = {0x3211, 0x2221, 0x2122, 0x1411, 0x1132, 0x1231, 0x1114, 0x3112};

void PutElements(ModuleBuffer& m, unsigned widths, bool barFirst) {
    for (int k = 3; k >= 0; --k)
        m.AppendRun(((3 - k) % 2 == 0) == barFirst, static_cast<int>((widths >> (4 * k)) & 0xF));
}

// Value 106 is a character of its own here; in Code 128 it is the stop.
constexpr unsigned kValue106 = 0b11010111000;  // 2 1 1 1 3 3

}  // namespace

bool EncodeCode16K(std::u16string_view data, Code16KStart start, StackedWork& work) {
    std::vector<int>&characters = work.characters, &values = work.values;
    characters.clear();
    Encoder encoder(data, characters);
    if (!encoder.Run(start)) return false;
    const int rows = std::max(2, static_cast<int>((characters.size() + 3 + kCharactersPerRow - 1) / kCharactersPerRow));
    if (rows > kMaxRows) return false;
    values.assign(1, 7 * (rows - 2) + encoder.mode());
    values.insert(values.end(), characters.begin(), characters.end());
    values.resize(static_cast<std::size_t>(rows * kCharactersPerRow - 2), kPad);
    // Two mod-107 checks: weights from 2 for the first and from 1 for the second, which counts the first.
    long first = 0, second = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        first += static_cast<long>(k + 2) * values[k];
        second += static_cast<long>(k + 1) * values[k];
    }
    first %= 107;
    second = (second + first * static_cast<long>(values.size() + 1)) % 107;
    values.push_back(static_cast<int>(first));
    values.push_back(static_cast<int>(second));
    return true;
}

void PutCode16KRow(ModuleBuffer& m, const std::vector<int>& values, int row) {
    m.AppendRun(false, kStackedQuietModules);
    PutElements(m, kStartStop[row % 8], true);
    m.AppendRun(true, 1);
    // The characters begin with a space: the Code 128 patterns the other way round.
    for (int k = 0; k < kCharactersPerRow; ++k) {
        const int v = values[static_cast<std::size_t>(row * kCharactersPerRow + k)];
        const unsigned bars = v == 106 ? kValue106 : Code128Character(v).modules;
        m.AppendModules(~bars & 0x7FFu, 11);
    }
    PutElements(m, kStartStop[row < 8 ? row : (row + 4) % 8], false);
    m.AppendRun(false, 1);
}

}  // namespace barcodes
