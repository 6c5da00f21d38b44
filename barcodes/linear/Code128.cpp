// Code 128 (ISO/IEC 15417) in code sets A, B, C or chosen automatically, and its GS1 forms.

#include <array>
#include <cstdint>
#include <string_view>

#include "barcodes/core/CheckDigits.h"
#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/Code128Table.h"
#include "barcodes/linear/LinearEncoders.h"

namespace barcodes {

namespace {

using Set = Code128Set;  // Automatic stands for "none chosen yet" while choosing

// The text with, for each position, how many digits run from there: the code set choice looks ahead
// at digit runs at every position.
class Lookahead {
public:
    explicit Lookahead(std::u16string_view t) : text_(t) {
        digits_[t.size()] = 0;
        needed_[t.size()] = Set::B;
        for (std::size_t i = t.size(); i-- > 0;) {
            digits_[i] = IsDigit(t[i]) ? digits_[i + 1] + 1 : 0;
            needed_[i] = t[i] < 0x20 ? Set::A : (t[i] >= 0x60 && t[i] <= 0x7F) ? Set::B : needed_[i + 1];
        }
    }
    static constexpr std::size_t kMaxText = 400;
    std::size_t size() const { return text_.size(); }
    char16_t operator[](std::size_t i) const { return text_[i]; }
    bool DigitsAt(std::size_t i, std::size_t n) const { return digits_[i] >= n; }
    bool DigitsToEnd(std::size_t i) const { return digits_[i] == text_.size() - i; }

    // The set that the first remaining character needing one asks for: control characters need A,
    // lower-case letters and the marks from ` to DEL need B; B when none does.
    Set FirstNeeded(std::size_t i) const { return needed_[i]; }

    bool StartsWithFnc1AndTwoDigits() const {
        std::size_t i = 0;
        while (i < text_.size() && text_[i] == kFnc1) ++i;
        return i > 0 && DigitsAt(i, 2);
    }

private:
    std::u16string_view text_;
    std::uint16_t digits_[kMaxText + 1];
    Set needed_[kMaxText + 1];
};

Set Propose(const Lookahead& t, std::size_t i, Set current) {
    Set proposal = Set::Automatic;
    if ((current == Set::C && t[i] == kFnc1) || (current == Set::C && t.DigitsAt(i, 2)) || t.DigitsAt(i, 4) ||
        (i == 0 && t.StartsWithFnc1AndTwoDigits()))
        proposal = Set::C;
    if ((current == Set::A || current == Set::B) && t.DigitsToEnd(i)) {
        const std::size_t count = t.size() - i;
        proposal = count > 3 && count % 2 == 0 ? Set::C : current;
    }
    return proposal == Set::Automatic ? t.FirstNeeded(i) : proposal;
}

// A forced code set C takes digits in pairs: each piece between FNC1s of odd length gets a leading 0.
std::u16string PadPiecesForSetC(std::u16string_view t) {
    std::u16string out;
    std::size_t start = 0;
    while (start <= t.size()) {
        const std::size_t end = std::min(t.find(kFnc1, start), t.size());
        if ((end - start) % 2 == 1) out += u'0';
        out.append(t.substr(start, end - start));
        if (end == t.size()) break;
        out += kFnc1;
        start = end + 1;
    }
    return out;
}

class Values {
public:
    bool Push(int v) {
        if (count_ == values_.size()) return false;
        values_[count_++] = static_cast<std::uint8_t>(v);
        return true;
    }
    int Checksum() const {
        long sum = values_[0];
        for (std::size_t k = 1; k < count_; ++k) sum += static_cast<long>(values_[k]) * static_cast<long>(k);
        return static_cast<int>(sum % 103);
    }
    std::size_t Count() const { return count_; }
    int operator[](std::size_t k) const { return values_[k]; }

private:
    // Far more than 100 data characters can need; the module buffer refuses long symbols before this.
    std::array<std::uint8_t, 512> values_;
    std::size_t count_ = 0;
};

int StartValue(Set set) {
    return set == Set::A ? kCode128StartA : set == Set::C ? kCode128StartC : kCode128StartB;
}

int SwitchValue(Set set) {
    return set == Set::A ? kCode128CodeA : set == Set::C ? kCode128CodeC : kCode128CodeB;
}

bool EncodeValues(std::u16string_view text, Set forced, Values& values, Set& last) {
    if (text.size() > Lookahead::kMaxText) return false;
    const Lookahead t(text);
    Set current = t.size() == 2 ? Set::C : Set::Automatic;  // a text of two characters starts as if in C
    bool started = false;
    std::size_t i = 0;
    while (i < t.size()) {
        const Set wanted = forced != Set::Automatic ? forced : Propose(t, i, current);
        if (!started) {
            if (!values.Push(StartValue(wanted))) return false;
            started = true;
        } else if (wanted != current && !values.Push(SwitchValue(wanted))) {
            return false;
        }
        current = wanted;
        int v;
        if (current == Set::C) {
            if (t[i] == kFnc1) {
                v = kCode128Fnc1;
                i += 1;
            } else if (t.DigitsAt(i, 2)) {
                v = (t[i] - u'0') * 10 + (t[i + 1] - u'0');
                i += 2;
            } else {
                return false;
            }
        } else {
            v = current == Set::A ? Code128ValueInA(t[i]) : Code128ValueInB(t[i]);
            if (v < 0) return false;
            i += 1;
        }
        if (!values.Push(v)) return false;
    }
    last = current;
    if (started) return true;
    last = forced == Set::Automatic ? Set::B : forced;
    return values.Push(StartValue(last));
}

// The linkage flag: for CC-A/CC-B the set after the last one in the cycle A, B, C; for CC-C the one before.
int LinkageValue(Set last, Code128Linkage linkage) {
    if (linkage == Code128Linkage::CcAB)
        return last == Set::A ? kCode128CodeB : last == Set::B ? kCode128CodeC : kCode128CodeA;
    return last == Set::A ? kCode128CodeC : last == Set::B ? kCode128CodeA : kCode128CodeB;
}

}  // namespace

bool EncodeCode128(BarcodeContext& c, std::u16string& text, Code128Mode mode, int check, Code128Set set,
                   Code128Linkage linkage) {
    if (mode == Code128Mode::Coupon)
        c.modules.AppendRun(false, 11);
    else
        c.modules.Clear();

    if (mode != Code128Mode::Plain) {
        if (check == 2) {
            const int digit = UpcEanCheckDigit(text);
            if (digit < 0) return false;  // a mod-10 check digit needs digits
            c.checkCharacter = static_cast<char16_t>(u'0' + digit);
            text += c.checkCharacter;
        }
        text.insert(0, mode == Code128Mode::Gtin14 ? std::u16string{kFnc1, u'0', u'1'} : std::u16string{kFnc1});
    } else if (set == Set::C) {
        text = PadPiecesForSetC(text);
    }

    Values values;
    Set last = Set::B;
    if (!EncodeValues(text, set, values, last)) return false;
    if (linkage != Code128Linkage::None && !values.Push(LinkageValue(last, linkage))) return false;
    // Every Code 128 symbol carries its check character; scanners refuse one without it.
    const int checksum = values.Checksum();
    if (!values.Push(checksum) || !values.Push(kCode128Stop)) return false;
    if (mode == Code128Mode::Plain)
        // Shown as the character the value stands for in code set B; values from 95 have none.
        c.checkCharacter = checksum < 95 ? static_cast<char16_t>(checksum + 32) : 0;
    else
        c.secondCheckCharacter = static_cast<char16_t>(checksum);

    for (std::size_t k = 0; k < values.Count(); ++k) c.modules.AppendBits(Code128Modules(values[k]));
    return !c.modules.Overflowed();
}

}  // namespace barcodes
