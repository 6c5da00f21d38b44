// EAN-13, EAN-8, UPC-A, UPC-E and the add-ons (ISO/IEC 15420): symbol characters of seven modules from
// the number sets A (odd parity), B (even parity) and C, chosen by the parity patterns of the standard.

#include "barcodes/upcean/UpcEanEncoders.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "barcodes/core/CheckDigits.h"
#include "barcodes/core/TextUnits.h"

namespace barcodes {

namespace {

// Number set A, most significant module first (ISO/IEC 15420, table 1); set C is its complement and
// set B set C read backwards.
constexpr unsigned kSetA[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};

constexpr unsigned Reverse7(unsigned x) {
    unsigned r = 0;
    for (int i = 0; i < 7; ++i) r |= ((x >> i) & 1u) << (6 - i);
    return r;
}

enum NumberSet { kA, kB, kC };

constexpr std::array<std::array<ModuleBits, 10>, 3> MakeCharacters() {
    std::array<std::array<ModuleBits, 10>, 3> table{};
    for (int d = 0; d < 10; ++d) {
        const unsigned c = ~kSetA[d] & 0x7Fu;
        table[kA][d] = ModuleBuffer::MsbFirstBits(kSetA[d], 7);
        table[kB][d] = ModuleBuffer::MsbFirstBits(Reverse7(c), 7);
        table[kC][d] = ModuleBuffer::MsbFirstBits(c, 7);
    }
    return table;
}
constexpr auto kCharacters = MakeCharacters();

// Parities of the six left-half characters of EAN-13 by the leading digit, first character in the
// most significant bit; a set bit takes set B.
constexpr unsigned kEan13Parity[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};
// Parities of the six UPC-E characters by the check digit, number system 0 (system 1 is the complement).
constexpr unsigned kUpcEParity[10] = {0x38, 0x34, 0x32, 0x31, 0x2C, 0x26, 0x23, 0x2A, 0x29, 0x25};
// Parities of the five add-on characters by the add-on checksum.
constexpr unsigned kAddOn5Parity[10] = {0x18, 0x14, 0x12, 0x11, 0x0C, 0x06, 0x03, 0x0A, 0x09, 0x05};

constexpr ModuleBits kNormalGuard = ModuleBuffer::MsbFirstBits(0b101, 3);
constexpr ModuleBits kCentreGuard = ModuleBuffer::MsbFirstBits(0b01010, 5);
constexpr ModuleBits kUpcEEndGuard = ModuleBuffer::MsbFirstBits(0b010101, 6);
constexpr ModuleBits kAddOnStart = ModuleBuffer::MsbFirstBits(0b1011, 4);
constexpr ModuleBits kAddOnSeparator = ModuleBuffer::MsbFirstBits(0b01, 2);
constexpr int kAddOnGap = 9;

bool IsDigits(std::u16string_view digits, std::size_t count) {
    return digits.size() == count && AllDigits(digits);
}

ModuleBits Character(NumberSet set, char16_t digit) {
    return kCharacters[set][digit - u'0'];
}

// The modules of lead and then of the digits' characters, each from set B where its bit of parity
// (first character most significant) is set and from set A elsewhere. A half symbol and its guards are
// appended at once.
ModuleBits WithParity(ModuleBits lead, std::u16string_view digits, unsigned parity) {
    for (std::size_t i = 0; i < digits.size(); ++i)
        lead = lead.Then(Character((parity >> (digits.size() - 1 - i)) & 1u ? kB : kA, digits[i]));
    return lead;
}

ModuleBits InSet(ModuleBits lead, std::u16string_view digits, NumberSet set) {
    for (char16_t d : digits) lead = lead.Then(Character(set, d));
    return lead;
}

// Digits with their check digit, kept on the stack: measuring allocates nothing.
class Checked {
public:
    // Stores the check digit of the digits (at most 13 of them) in the context.
    Checked(BarcodeContext& c, std::u16string_view digits, bool leadingZero = false) {
        if (leadingZero) units_[length_++] = u'0';
        length_ += digits.copy(units_ + length_, kMaxDigits - 1 - length_);
        c.checkCharacter = static_cast<char16_t>(u'0' + UpcEanCheckDigit(digits));
        units_[length_++] = c.checkCharacter;
    }
    std::u16string_view view() const { return {units_, length_}; }

private:
    static constexpr std::size_t kMaxDigits = 14;
    char16_t units_[kMaxDigits];
    std::size_t length_ = 0;
};

// The 95-module symbol of 13 digits: the first sets the parities of the next six.
void PutEan13(BarcodeContext& c, std::u16string_view full) {
    c.modules.Clear();
    c.modules.AppendBits(WithParity(kNormalGuard, full.substr(1, 6), kEan13Parity[full[0] - u'0']));
    c.modules.AppendBits(InSet(kCentreGuard, full.substr(7, 6), kC).Then(kNormalGuard));
}

void PutUpcE(BarcodeContext& c, char16_t numberSystem, std::u16string_view upcE, char16_t check) {
    unsigned parity = kUpcEParity[check - u'0'];
    if (numberSystem == u'1') parity = ~parity & 0x3Fu;
    c.modules.Clear();
    c.modules.AppendBits(WithParity(kNormalGuard, upcE, parity).Then(kUpcEEndGuard));
}

// The gap after the main symbol and the add-on's start pattern.
constexpr ModuleBits kAddOnLead = ModuleBits{0, kAddOnGap}.Then(kAddOnStart);

// The six UPC-E digits of an 11-digit UPC-A number into e; false when it has no UPC-E form.
bool SuppressZerosInto(std::u16string_view upcA, char16_t (&e)[6]) {
    if (!IsDigits(upcA, 11)) return false;
    const std::u16string_view m = upcA.substr(1, 5), p = upcA.substr(6, 5);
    auto put = [&](std::initializer_list<char16_t> digits) {
        std::copy(digits.begin(), digits.end(), e);
        return true;
    };
    if (m[4] != u'0') {
        if (p.substr(0, 4) == u"0000" && p[4] >= u'5') return put({m[0], m[1], m[2], m[3], m[4], p[4]});
    } else if (m[3] != u'0') {
        if (p.substr(0, 4) == u"0000") return put({m[0], m[1], m[2], m[3], p[4], u'4'});
    } else if (m[2] >= u'3') {
        if (p.substr(0, 3) == u"000") return put({m[0], m[1], m[2], p[3], p[4], u'3'});
    } else if (p.substr(0, 2) == u"00") {
        return put({m[0], m[1], p[2], p[3], p[4], m[2]});
    }
    return false;
}

}  // namespace

int AddOn5Checksum(std::u16string_view digits) {
    if (!IsDigits(digits, 5)) return -1;
    auto d = [&](int i) { return digits[i] - u'0'; };
    return (3 * (d(0) + d(2) + d(4)) + 9 * (d(1) + d(3))) % 10;
}

bool EncodeUpcA(BarcodeContext& c, std::u16string_view digits) {
    if (!IsDigits(digits, 11)) return false;
    // UPC-A is the EAN-13 symbol whose leading digit is 0: all six left characters from set A.
    PutEan13(c, Checked(c, digits, true).view());
    return !c.modules.Overflowed();
}

bool EncodeEan13(BarcodeContext& c, std::u16string_view digits) {
    if (!IsDigits(digits, 12)) return false;
    PutEan13(c, Checked(c, digits).view());
    return !c.modules.Overflowed();
}

bool EncodeEan8(BarcodeContext& c, std::u16string_view digits) {
    if (!IsDigits(digits, 7)) return false;
    const Checked checked(c, digits);
    const std::u16string_view full = checked.view();
    c.modules.Clear();
    c.modules.AppendBits(InSet(kNormalGuard, full.substr(0, 4), kA));
    c.modules.AppendBits(InSet(kCentreGuard, full.substr(4, 4), kC).Then(kNormalGuard));
    return !c.modules.Overflowed();
}

void ExpandUpcEInto(char16_t numberSystem, std::u16string_view e, char16_t* out) {
    const char16_t z = u'0';
    out[0] = numberSystem;
    switch (e[5]) {
        case u'0':
        case u'1':
        case u'2':
            for (char16_t d : {e[0], e[1], e[5], z, z, z, z, e[2], e[3], e[4]}) *++out = d;
            break;
        case u'3':
            for (char16_t d : {e[0], e[1], e[2], z, z, z, z, z, e[3], e[4]}) *++out = d;
            break;
        case u'4':
            for (char16_t d : {e[0], e[1], e[2], e[3], z, z, z, z, z, e[4]}) *++out = d;
            break;
        default:
            for (char16_t d : {e[0], e[1], e[2], e[3], e[4], z, z, z, z, e[5]}) *++out = d;
            break;
    }
}

std::u16string ExpandUpcE(char16_t numberSystem, std::u16string_view e) {
    std::u16string a(11, u'0');
    ExpandUpcEInto(numberSystem, e, a.data());
    return a;
}

bool EncodeUpcE(BarcodeContext& c, char16_t numberSystem, std::u16string_view digits) {
    if ((numberSystem != u'0' && numberSystem != u'1') || !IsDigits(digits, 6)) return false;
    char16_t upcA[11];
    ExpandUpcEInto(numberSystem, digits, upcA);
    PutUpcE(c, numberSystem, digits, Checked(c, {upcA, 11}).view().back());
    return !c.modules.Overflowed();
}

bool EncodeUpcEFromUpcA(BarcodeContext& c, std::u16string_view digits, char16_t (&upcE)[6]) {
    if (digits.size() != 11 || (digits[0] != u'0' && digits[0] != u'1') || !SuppressZerosInto(digits, upcE))
        return false;
    PutUpcE(c, digits[0], {upcE, 6}, Checked(c, digits).view().back());
    return !c.modules.Overflowed();
}

bool EncodeAddOn2(BarcodeContext& c, std::u16string_view digits) {
    if (!IsDigits(digits, 2)) return false;
    const int value = (digits[0] - u'0') * 10 + (digits[1] - u'0');
    c.modules.AppendBits(kAddOnLead.Then(Character(value & 2 ? kB : kA, digits[0]))
                             .Then(kAddOnSeparator)
                             .Then(Character(value & 1 ? kB : kA, digits[1])));
    return !c.modules.Overflowed();
}

bool EncodeAddOn5(BarcodeContext& c, std::u16string_view digits) {
    const int checksum = AddOn5Checksum(digits);
    if (checksum < 0) return false;
    c.secondCheckCharacter = static_cast<char16_t>(u'0' + checksum);
    ModuleBits addOn = kAddOnLead;  // 56 modules in all, one append
    for (std::size_t i = 0; i < 5; ++i) {
        if (i > 0) addOn = addOn.Then(kAddOnSeparator);
        addOn = addOn.Then(Character((kAddOn5Parity[checksum] >> (4 - i)) & 1u ? kB : kA, digits[i]));
    }
    c.modules.AppendBits(addOn);
    return !c.modules.Overflowed();
}

}  // namespace barcodes
