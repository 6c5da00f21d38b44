// Code 128 (ISO/IEC 15417) in code sets A, B, C or chosen automatically, and its GS1 forms.

#include <array>
#include <cstdint>
#include <string_view>

#include "barcodes/BarcodeError.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/core/CheckDigits.h"
#include "barcodes/core/Gs1ElementStrings.h"
#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/Code128Table.h"
#include "barcodes/linear/LinearEncoders.h"

namespace barcodes {

namespace {

using Set = Code128Set;  // Automatic stands for "none chosen yet" while choosing, "none needed" ahead

// The text with, for each position, how many digits run from there and which set the first remaining
// character that needs one asks for: the code set choice looks ahead at every position.
class Lookahead {
public:
    explicit Lookahead(std::u16string_view t) : text_(t) {
        digits_[t.size()] = 0;
        needed_[t.size()] = Set::Automatic;
        for (std::size_t i = t.size(); i-- > 0;) {
            digits_[i] = IsDigit(t[i]) ? digits_[i + 1] + 1 : 0;
            needed_[i] = OnlyInCode128A(t[i]) ? Set::A : OnlyInCode128B(t[i]) ? Set::B : needed_[i + 1];
        }
    }
    static constexpr std::size_t kMaxText = 400;
    std::size_t size() const { return text_.size(); }
    char16_t operator[](std::size_t i) const { return text_[i]; }
    std::size_t Digits(std::size_t i) const { return digits_[i]; }

    // Control characters need A, lower-case letters and the marks from ` to DEL need B; Automatic when
    // none from i on does.
    Set Needed(std::size_t i) const { return needed_[i]; }
    // The same, B when none does.
    Set FirstNeeded(std::size_t i) const { return needed_[i] == Set::Automatic ? Set::B : needed_[i]; }

    bool StartsWithFnc1AndTwoDigits() const {
        std::size_t i = 0;
        while (i < text_.size() && text_[i] == kFnc1) ++i;
        return i > 0 && Digits(i) >= 2;
    }

private:
    std::u16string_view text_;
    std::uint16_t digits_[kMaxText + 1];
    Set needed_[kMaxText + 1];
};

// ISO/IEC 15417 Annex E, rule 1 (and FNC1 with two digits, as GS1-128 begins).
Set StartSet(const Lookahead& t) {
    if ((t.size() == 2 && t.Digits(0) == 2) || t.Digits(0) >= 4 || t.StartsWithFnc1AndTwoDigits()) return Set::C;
    return t.FirstNeeded(0);
}

// Rules 4a and 5a: the character at i, which set A or B lacks, is shifted when the next character that
// only one of the sets has is one of the current set again.
bool ShiftFor(const Lookahead& t, std::size_t i, Set current) {
    return t.Needed(i + 1) == current;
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

int ValueIn(Set set, const Lookahead& t, std::size_t& i) {
    if (set != Set::C) return set == Set::A ? Code128ValueInA(t[i++]) : Code128ValueInB(t[i++]);
    if (t[i] == kFnc1) {
        i += 1;
        return kCode128Fnc1;
    }
    if (t.Digits(i) < 2) return -1;
    i += 2;
    return (t[i - 2] - u'0') * 10 + (t[i - 1] - u'0');
}

// Every character in the one set.
bool EncodeInSet(const Lookahead& t, Set set, Values& values) {
    if (!values.Push(StartValue(set))) return false;
    for (std::size_t i = 0; i < t.size();) {
        const int v = ValueIn(set, t, i);
        if (v < 0 || !values.Push(v)) return false;
    }
    return true;
}

// The sets as ISO/IEC 15417 Annex E chooses them, for the shortest symbol.
bool EncodeAutomatic(const Lookahead& t, Values& values, Set& current) {
    current = StartSet(t);
    if (!values.Push(StartValue(current))) return false;
    for (std::size_t i = 0; i < t.size();) {
        Set wanted = current;
        if (current == Set::C) {
            // Rules 2 and 6: out of C for anything but FNC1 and digit pairs.
            if (t[i] != kFnc1 && t.Digits(i) < 2) wanted = t.FirstNeeded(i);
        } else if (t.Digits(i) >= 4 && t.Digits(i) % 2 == 0) {
            wanted = Set::C;  // rule 3: an odd run's first digit stays, and C follows it
        } else if ((current == Set::A && OnlyInCode128B(t[i])) || (current == Set::B && OnlyInCode128A(t[i]))) {
            const Set other = current == Set::A ? Set::B : Set::A;
            if (ShiftFor(t, i, current)) {
                const int v = ValueIn(other, t, i);
                if (v < 0 || !values.Push(kCode128Shift) || !values.Push(v)) return false;
                continue;
            }
            wanted = other;
        }
        if (wanted != current && !values.Push(SwitchValue(wanted))) return false;
        current = wanted;
        const int v = ValueIn(current, t, i);
        if (v < 0 || !values.Push(v)) return false;
    }
    return true;
}

bool EncodeValues(std::u16string_view text, Set forced, Values& values, Set& last) {
    if (text.size() > Lookahead::kMaxText) return false;
    const Lookahead t(text);
    if (forced == Set::Automatic) return EncodeAutomatic(t, values, last);
    last = forced;
    return EncodeInSet(t, forced, values);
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
        // A GTIN-14 carries its check digit whatever the setting: without it AI 01 is a digit short.
        if (check == kCheckDigitAlternate || mode == Code128Mode::Gtin14) {
            const int digit = UpcEanCheckDigit(text);
            if (digit < 0) return false;  // a mod-10 check digit needs digits
            c.checkCharacter = static_cast<char16_t>(u'0' + digit);
            text += c.checkCharacter;
        }
        if (mode == Code128Mode::Gtin14) text.insert(0, u"01");
        // A symbol a GS1 parser rejects is refused with the fault's own code.
        if (const int error = VerifyGs1ElementStrings(text, kFnc1); error != kNoError) {
            c.error = error;
            return false;
        }
        if (Gs1NeedsPlainForm(text, kFnc1)) {
            std::u16string plain;
            Gs1PlainForm(text, kFnc1, plain);
            text = std::move(plain);
        }
        if (text.find_first_not_of(kFnc1) == std::u16string::npos) return false;  // no element string
        text.insert(0, 1, kFnc1);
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
