/*
 * Decides whether a component value passes each content check the AI table can name, and gives the
 * phrase reported when it fails. Gs1CheckPasses switches on the check and hands the value to a
 * helper: mod-10 and mod-1021 checks, calendar and clock fields, binary search in ascending number
 * tables, search in space-separated code lists, IBAN mod 97, and a sequential reader for the
 * coupon formats. Gs1CheckFault is worded to follow the component it is reported on. Nothing is
 * kept between calls.
 */
#include "barcodes/core/Gs1Checks.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "barcodes/core/CheckDigits.h"
#include "barcodes/core/TextUnits.h"

namespace barcodes {

namespace {

// ISO 3166-1 numeric country codes, ascending.
constexpr std::uint16_t kCountries[] = {
    4,   8,   10,  12,  16,  20,  24,  28,  31,  32,  36,  40,  44,  48,  50,  51,  52,  56,  60,  64,  68,  70,  72,
    74,  76,  84,  86,  90,  92,  96,  100, 104, 108, 112, 116, 120, 124, 132, 136, 140, 144, 148, 152, 156, 158, 162,
    166, 170, 174, 175, 178, 180, 184, 188, 191, 192, 196, 203, 204, 208, 212, 214, 218, 222, 226, 231, 232, 233, 234,
    238, 239, 242, 246, 248, 250, 254, 258, 260, 262, 266, 268, 270, 275, 276, 288, 292, 296, 300, 304, 308, 312, 316,
    320, 324, 328, 332, 334, 336, 340, 344, 348, 352, 356, 360, 364, 368, 372, 376, 380, 384, 388, 392, 398, 400, 404,
    408, 410, 414, 417, 418, 422, 426, 428, 430, 434, 438, 440, 442, 446, 450, 454, 458, 462, 466, 470, 474, 478, 480,
    484, 492, 496, 498, 499, 500, 504, 508, 512, 516, 520, 524, 528, 531, 533, 534, 535, 540, 548, 554, 558, 562, 566,
    570, 574, 578, 580, 581, 583, 584, 585, 586, 591, 598, 600, 604, 608, 612, 616, 620, 624, 626, 630, 634, 638, 642,
    643, 646, 652, 654, 659, 660, 662, 663, 666, 670, 674, 678, 682, 686, 688, 690, 694, 702, 703, 704, 705, 706, 710,
    716, 724, 728, 729, 732, 740, 744, 748, 752, 756, 760, 762, 764, 768, 772, 776, 780, 784, 788, 792, 795, 796, 798,
    800, 804, 807, 818, 826, 831, 832, 833, 834, 840, 850, 854, 858, 860, 862, 876, 882, 887, 894,
};

// ISO 3166-1 alpha-2 country codes, ascending, a space after each.
constexpr std::string_view kCountriesAlpha2 =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI "
    "BJ BL BM BN BO BQ BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN "
    "CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK "
    "FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM "
    "HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH KI KM KN "
    "KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK "
    "ML MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP "
    "NR NU NZ OM PA PE PF PG PH PK PL PM PN PR PS PT PW PY QA RE RO RS RU RW "
    "SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ TC TD TF "
    "TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI "
    "VN VU WF WS YE YT ZA ZM ZW ";

// ISO 4217 numeric currency codes, ascending; those withdrawn lately kept, so that stock printed with
// them is still read.
constexpr std::uint16_t kCurrencies[] = {
    8,   12,  32,  36,  44,  48,  50,  51,  52,  60,  64,  68,  72,  84,  90,  96,  104, 108, 116, 124, 132, 136, 144,
    152, 156, 170, 174, 188, 191, 192, 203, 208, 214, 222, 230, 232, 238, 242, 262, 270, 292, 320, 324, 328, 332, 340,
    344, 348, 352, 356, 360, 364, 368, 376, 388, 392, 398, 400, 404, 408, 410, 414, 417, 418, 422, 426, 430, 434, 446,
    454, 458, 462, 480, 484, 496, 498, 504, 512, 516, 524, 532, 533, 548, 554, 558, 566, 578, 586, 590, 598, 600, 604,
    608, 634, 643, 646, 654, 682, 690, 694, 702, 704, 706, 710, 728, 748, 752, 756, 760, 764, 776, 780, 784, 788, 800,
    807, 818, 826, 834, 840, 858, 860, 882, 886, 901, 924, 925, 926, 927, 928, 929, 930, 931, 932, 933, 934, 936, 938,
    940, 941, 943, 944, 946, 947, 948, 949, 950, 951, 952, 953, 955, 956, 957, 958, 959, 960, 961, 962, 963, 964, 965,
    967, 968, 969, 970, 971, 972, 973, 975, 976, 977, 978, 979, 980, 981, 984, 985, 986, 990, 994, 997, 999,
};

// UN/ECE Recommendation 21 package type codes, ascending, a space after each.
constexpr std::string_view kPackageTypes =
    "1A 1B 1D 1F 1G 1W 2C 3A 3H 43 44 4A 4B 4C 4D 4F 4G 4H 5H 5L 5M 6H 6P 7A "
    "7B 8A 8B 8C AA AB AC AD AE AF AG AH AI AJ AL AM AP AT AV B4 BB BC BD BE "
    "BF BG BH BI BJ BK BL BM BN BO BP BQ BR BS BT BU BV BW BX BY BZ CA CB CC "
    "CD CE CF CG CH CI CJ CK CL CM CN CO CP CQ CR CS CT CU CV CW CX CY CZ DA "
    "DB DC DG DH DI DJ DK DL DM DN DP DR DS DT DU DV DW DX DY EC ED EE EF EG "
    "EH EI EN FB FC FD FE FI FL FO FP FR FT FW FX GB GI GL GR GU GY GZ HA HB "
    "HC HG HN HR IA IB IC ID IE IF IG IH IK IL IN IZ JB JC JG JR JT JY KG KI "
    "LE LG LT LU LV LZ MA MB MC ME MR MS MT MW MX NA NE NF NG NS NT NU NV OA "
    "OB OC OD OE OF OK OT OU P2 PA PB PC PD PE PF PG PH PI PJ PK PL PN PO PP "
    "PR PT PU PV PX PY PZ QA QB QC QD QF QG QH QJ QK QL QM QN QP QQ QR QS RD "
    "RG RJ RK RL RO RT RZ SA SB SC SD SE SH SI SK SL SM SO SP SS ST SU SV SW "
    "SX SY SZ T1 TB TC TD TE TG TI TK TL TN TO TR TS TT TU TV TW TY TZ UC UN "
    "VA VG VI VK VL VN VO VP VQ VR VS VY WA WB WC WD WF WG WH WJ WK WL WM WN "
    "WP WQ WR WS WT WU WV WW WX WY WZ XA XB XC XD XF XG XH XJ XK YA YB YC YD "
    "YF YG YH YJ YK YL YM YN YP YQ YR YS YT YV YW YX YY YZ ZA ZB ZC ZD ZF ZG "
    "ZH ZJ ZK ZL ZM ZN ZP ZQ ZR ZS ZT ZU ZV ZW ZX ZY ZZ ";

// The 32 characters that a check character pair is written in (GS1 General Specifications 7.9.5).
constexpr std::string_view kSet32 = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
// The weights of a check character pair: the character just before the pair weighs 2 and each
// earlier one the next prime, so at most 24 characters can come before the pair.
constexpr std::array<int, 24> kPrimes = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,
                                         41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89};

// The number the digits spell; the caller has seen that they are digits.
long long NumberOf(std::u16string_view digits) {
    // The digits are folded left to right with no sign or separator: "07" gives 7.
    long long n = 0;
    for (char16_t c : digits) n = n * 10 + (c - u'0');
    return n;
}

bool InNumbers(const std::uint16_t* first, const std::uint16_t* last, std::u16string_view digits) {
    // The binary search holds only because each table is kept ascending; a value with a non-digit
    // fails before any number is read.
    return AllDigits(digits) && std::binary_search(first, last, static_cast<std::uint16_t>(NumberOf(digits)));
}

// A code of the space-separated list.
bool InCodes(std::string_view list, std::u16string_view code) {
    // Only codes of one to three units fit the word below, which has room for three units and the
    // space.
    if (code.empty() || code.size() > 3) return false;
    char word[5] = {};
    for (std::size_t i = 0; i < code.size(); ++i) {
        // '0'..'Z' takes digits and capital letters (and the few signs between them); lower case
        // fails, so "be" is no package type.
        if (code[i] < u'0' || code[i] > u'Z') return false;
        word[i] = static_cast<char>(code[i]);
    }
    // The trailing space, and the test below for a space or the start before a match, make the
    // code match a whole entry only: "B" never matches inside "AB " or "BE ".
    word[code.size()] = ' ';
    const std::string_view w(word, code.size() + 1);
    // Every occurrence is tried, since an earlier one may lie inside another entry.
    for (std::size_t at = list.find(w); at != std::string_view::npos; at = list.find(w, at + 1))
        if (at == 0 || list[at - 1] == ' ') return true;
    return false;
}

bool IsCountry(std::u16string_view digits) {
    return InNumbers(std::begin(kCountries), std::end(kCountries), digits);
}

bool IsLeapYear(long long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Month and day of a year; a day of 0 where `dayZero` allows it (the day not given).
bool IsDate(long long year, long long month, long long day, bool dayZero) {
    // February is given 29 days so that the 29th alone is settled by the leap-year test, while the
    // 30th and 31st fail on the table.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return false;
    // A day of 00 stands for a day not given and passes only where the caller allows it (kYymmd0).
    if (day == 0) return dayZero;
    if (month == 2 && day == 29) return IsLeapYear(year);
    return day <= kDays[month - 1];
}

// YYMMDD: two-digit years lie within a century in which every fourth year is a leap year.
bool IsShortDate(std::u16string_view d, bool dayZero) {
    // Every YY becomes 20YY; from 2000 to 2099 the leap years are exactly the multiples of four,
    // so 240229 passes and 230229 fails.
    return IsDate(2000 + NumberOf(d.substr(0, 2)), NumberOf(d.substr(2, 2)), NumberOf(d.substr(4, 2)), dayZero);
}

bool InRange(std::u16string_view digits, long long low, long long high) {
    // The bounds are inclusive: "23" passes 0..23, "24" fails.
    if (!AllDigits(digits)) return false;
    const long long n = NumberOf(digits);
    return n >= low && n <= high;
}

bool IsHex(char16_t c) {
    return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool IsPercentEncoded(std::u16string_view v) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] == u'%' && (i + 2 >= v.size() || !IsHex(v[i + 1]) || !IsHex(v[i + 2]))) return false;
    return true;
}

// ISO 13616: two letters of a country, two check digits, up to 30 letters and digits; mod 97 of the
// number it spells with the first four moved to the end is 1.
bool IsIban(std::u16string_view v) {
    // Five units at least: the two letters, the two check digits and some account.
    if (v.size() < 5) return false;
    if (!InCodes(kCountriesAlpha2, v.substr(0, 2)) || !IsDigit(v[2]) || !IsDigit(v[3])) return false;
    int remainder = 0;
    for (std::size_t k = 0; k < v.size(); ++k) {
        // Reading from index 4 and wrapping round moves the first four units to the end without a
        // copy.
        const char16_t c = v[(k + 4) % v.size()];
        // Each digit adds one decimal place and each capital letter two (A is 10, Z 35); reducing
        // by 97 at every step keeps the remainder below 97, so the int stays small. Lower-case
        // letters and signs fail the value.
        if (IsDigit(c))
            remainder = (remainder * 10 + (c - u'0')) % 97;
        else if (c >= u'A' && c <= u'Z')
            remainder = (remainder * 100 + (c - u'A' + 10)) % 97;
        else
            return false;
    }
    return remainder == 1;
}

// The GS1 company prefix that the value begins with (at `from`): at least four digits.
bool HasCompanyPrefix(std::u16string_view v, std::size_t from) {
    // Only that four digits begin there is checked; the prefix's own length is not known here.
    constexpr std::size_t kShortestPrefix = 4;
    return v.size() >= from + kShortestPrefix && AllDigits(v.substr(from, kShortestPrefix));
}

// Reads the North American coupon fields one after another: a field that is missing or out of its
// range fails the whole reading.
class CouponReader {
public:
    // The reader starts at the first unit; once a read fails, ok_ stays false, every later read
    // fails at once without moving, and callers test ok() only at the end.
    explicit CouponReader(std::u16string_view v) : v_(v) {}
    bool ok() const { return ok_; }
    bool done() const { return at_ == v_.size(); }
    // One digit within low..high (or `also`).
    int Digit(int low, int high, int also = -1) {
        // A failed read returns -1, so that a caller using it as a length or an indicator fails as
        // well.
        if (!ok_ || at_ >= v_.size() || !IsDigit(v_[at_])) return Fail();
        const int d = v_[at_++] - u'0';
        // also lets one value outside low..high through, as 9 for a purchase requirement code.
        if ((d < low || d > high) && d != also) return Fail();
        return d;
    }
    // n digits.
    std::u16string_view Digits(int n) {
        // n below 0 comes from a length indicator that failed to read.
        if (!ok_ || n < 0 || at_ + static_cast<std::size_t>(n) > v_.size() ||
            !AllDigits(v_.substr(at_, static_cast<std::size_t>(n)))) {
            Fail();
            return {};
        }
        const std::u16string_view d = v_.substr(at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return d;
    }
    // A length indicator within low..high, then the digits it counts with `base` added.
    void Counted(int low, int high, int base) { Digits(Digit(low, high) + base); }
    void Date() {
        // YYMMDD with a real day: a day of 00 fails here.
        const std::u16string_view d = Digits(6);
        if (ok_ && !IsShortDate(d, false)) Fail();
    }
    int Fail() {
        ok_ = false;
        return -1;
    }

private:
    std::u16string_view v_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// A purchase requirement: its length and digits, its code, the family code.
void PurchaseRequirement(CouponReader& r) {
    // The length indicator 1..5 counts the digits after it with nothing added: "3" reads three
    // digits.
    r.Counted(1, 5, 0);
    // The requirement code is 0..4 or 9.
    r.Digit(0, 4, 9);
    r.Digits(3);
}

// A further purchase's company prefix: 6 + n digits, or 9 for the primary one.
void PurchaseCompanyPrefix(CouponReader& r) {
    // Indicator 9 reads nothing more; 0..6 read 6 to 12 digits, as "2" reads eight.
    const int n = r.Digit(0, 6, 9);
    if (n != 9) r.Digits(n + 6);
}

// AI 8110: the primary fields, then the optional ones, each once and in order of their indicators
// (1, 2, 3, 4, 5, 6, 9).
bool IsCouponCode(std::u16string_view v) {
    CouponReader r(v);
    // The indicator 0..6 adds 6 to the count: "3" reads a nine-digit prefix.
    r.Counted(0, 6, 6);  // the company prefix
    r.Digits(6);         // the offer code
    r.Counted(1, 5, 0);  // the save value
    PurchaseRequirement(r);
    int last = 0;
    // The loop ends when all units are read or a read fails, so a field cut short fails the whole
    // value.
    while (r.ok() && !r.done()) {
        const int indicator = r.Digit(1, 9);
        // A failed indicator read gives -1, which this test catches; strictly rising indicators
        // allow each field at most once, and 7 and 8 name no field.
        if (indicator <= last || indicator == 7 || indicator == 8) return false;
        last = indicator;
        switch (indicator) {
            case 1:
                r.Digit(0, 3);
                PurchaseRequirement(r);
                PurchaseCompanyPrefix(r);
                break;
            case 2:
                PurchaseRequirement(r);
                PurchaseCompanyPrefix(r);
                break;
            case 3:  // the expiry date
            case 4:  // the start date
                r.Date();
                break;
            case 5:
                r.Counted(0, 9, 6);  // the serial number
                break;
            case 6:
                r.Counted(1, 7, 6);  // the retailer's company prefix or GLN
                break;
            // Only 9 reaches here: 0 fails in Digit(1, 9), and 7 and 8 returned above.
            default:
                r.Digit(0, 6);  // save value code
                r.Digit(0, 2);  // the item it applies to
                r.Digit(0, 9);  // store coupon flag
                r.Digit(0, 1);  // do not multiply
                break;
        }
    }
    return r.ok();
}

// AI 8112: format, funder's company prefix, offer code, serial number.
bool IsCouponPosOffer(std::u16string_view v) {
    CouponReader r(v);
    // This format has no optional fields, so the value must end exactly after the serial number.
    r.Digit(0, 1);
    r.Counted(0, 6, 6);
    r.Digits(6);
    r.Counted(0, 9, 6);
    return r.ok() && r.done();
}

bool IsPieceOfTotal(std::u16string_view v) {
    const std::size_t half = v.size() / 2;
    // An even number of digits, split into equal halves: "0103" is piece 1 of 3; "0302" fails, and
    // so does an empty value (a piece of 0).
    if (!AllDigits(v) || v.size() % 2 != 0) return false;
    const long long piece = NumberOf(v.substr(0, half)), total = NumberOf(v.substr(half));
    return piece >= 1 && total >= 1 && piece <= total;
}

bool IsPositionInSequence(std::u16string_view v) {
    const std::size_t slash = v.find(u'/');
    // A slash first, last or missing fails; a second slash leaves a non-digit in the count, which
    // fails below.
    if (slash == 0 || slash == std::u16string_view::npos || slash + 1 == v.size()) return false;
    const std::u16string_view position = v.substr(0, slash), count = v.substr(slash + 1);
    // Neither number may begin with 0, so "03/10" fails while "3/10" passes; "5/3" fails on the
    // comparison.
    if (!AllDigits(position) || !AllDigits(count) || position[0] == u'0' || count[0] == u'0') return false;
    return NumberOf(position) <= NumberOf(count);
}

}  // namespace

char Gs1CheckDigitOf(std::u16string_view digits) {
    // The caller passes the whole value with its check digit last; only the units before it are
    // weighed. For 036000291452 this gives '2', equal to the last unit.
    return static_cast<char>('0' + UpcEanCheckDigit(digits.substr(0, digits.size() - 1)));
}

void Gs1CheckCharactersOf(std::u16string_view value, char pair[2]) {
    // '?' marks that no pair was made: fewer than two units, more than 24 before the pair, or a
    // unit outside the 82-character set.
    pair[0] = pair[1] = '?';
    if (value.size() < 2 || value.size() - 2 > kPrimes.size()) return;
    const std::size_t n = value.size() - 2;
    int sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int v = kGs1Set82(value[i]);
        if (v < 0) return;
        // The first character takes the largest prime used and the last before the pair takes 2.
        sum += kPrimes[n - 1 - i] * v;
    }
    // Below 1021 the sum fits in ten bits: the high five pick the first character and the low five
    // the second. A sum of 1000 gives index 31, 'Z', and index 8, 'A'.
    sum %= 1021;
    pair[0] = kSet32[static_cast<std::size_t>(sum >> 5)];
    pair[1] = kSet32[static_cast<std::size_t>(sum & 31)];
}

bool Gs1CheckPasses(Gs1Check check, std::u16string_view v) {
    switch (check) {
        // kNone passes every value.
        case Gs1Check::kNone:
            return true;
        case Gs1Check::kCsum:
            // Digits throughout, the last one the check digit of those before; an empty value
            // fails before any digit is computed.
            return AllDigits(v) && !v.empty() && Gs1CheckDigitOf(v) == v.back();
        case Gs1Check::kCsumAlpha: {
            char pair[2];
            Gs1CheckCharactersOf(v, pair);
            // The pair is compared with the last two units; a value shorter than two fails on the
            // size test.
            return v.size() >= 2 && pair[0] == v[v.size() - 2] && pair[1] == v.back();
        }
        case Gs1Check::kGcpPos1:
            return HasCompanyPrefix(v, 0);
        case Gs1Check::kGcpPos2:
            return HasCompanyPrefix(v, 1);
        case Gs1Check::kYymmd0:
            return v.size() == 6 && AllDigits(v) && IsShortDate(v, true);
        case Gs1Check::kYymmdd:
            return v.size() == 6 && AllDigits(v) && IsShortDate(v, false);
        case Gs1Check::kYyyymmdd:
            return v.size() == 8 && AllDigits(v) &&
                   IsDate(NumberOf(v.substr(0, 4)), NumberOf(v.substr(4, 2)), NumberOf(v.substr(6, 2)), false);
        case Gs1Check::kHh:
            return v.size() == 2 && InRange(v, 0, 23);
        case Gs1Check::kMi:
        case Gs1Check::kSs:
            return v.size() == 2 && InRange(v, 0, 59);
        case Gs1Check::kHhmi:
            return v.size() == 4 && InRange(v.substr(0, 2), 0, 23) && InRange(v.substr(2), 0, 59);
        case Gs1Check::kZero:
            return v == u"0";
        case Gs1Check::kNonZero:
            // At least one digit other than 0: "000" fails, "010" passes.
            return AllDigits(v) && v.find_first_not_of(u'0') != std::u16string_view::npos;
        case Gs1Check::kNoZeroPrefix:
            // A lone "0" passes; a longer value may not start with 0.
            return v.size() == 1 || v[0] != u'0';
        case Gs1Check::kPieceOfTotal:
            return IsPieceOfTotal(v);
        case Gs1Check::kPosInSeqSlash:
            return IsPositionInSequence(v);
        case Gs1Check::kIso3166:
            return IsCountry(v);
        case Gs1Check::kIso3166999:
            return v == u"999" || IsCountry(v);
        case Gs1Check::kIso3166Alpha2:
            return v.size() == 2 && InCodes(kCountriesAlpha2, v);
        case Gs1Check::kIso4217:
            return InNumbers(std::begin(kCurrencies), std::end(kCurrencies), v);
        case Gs1Check::kIso5218:
            return v == u"0" || v == u"1" || v == u"2" || v == u"9";
        case Gs1Check::kYesNo:
            return v == u"0" || v == u"1";
        case Gs1Check::kWinding:
            return v == u"0" || v == u"1" || v == u"9";
        case Gs1Check::kHyphen:
            return v == u"-";
        case Gs1Check::kLatitude:
            // Inclusive ranges on the whole digit string: "1800000000" passes as a latitude,
            // "1800000001" fails.
            return InRange(v, 0, 1800000000);
        case Gs1Check::kLongitude:
            return InRange(v, 0, 3600000000);
        case Gs1Check::kMediaType:
            // InRange reads the number, so "01" and "1" both count as 1.
            return InRange(v, 1, 10) || InRange(v, 80, 99);
        case Gs1Check::kImporterIdx:
            // One unit: a digit, a letter of either case (folded by UpperAscii), - or _.
            return v.size() == 1 && (IsDigit(v[0]) || (UpperAscii(v[0]) >= u'A' && UpperAscii(v[0]) <= u'Z') ||
                                     v[0] == u'-' || v[0] == u'_');
        case Gs1Check::kPackageType:
            return InCodes(kPackageTypes, v);
        case Gs1Check::kPcEnc:
            return IsPercentEncoded(v);
        case Gs1Check::kIban:
            return IsIban(v);
        case Gs1Check::kHasNonDigit:
            // Passes when any unit is not a digit.
            return !AllDigits(v);
        case Gs1Check::kCouponCode:
            return IsCouponCode(v);
        case Gs1Check::kCouponPosOffer:
            return IsCouponPosOffer(v);
    }
    // Reached only for a value outside the enumeration, which fails.
    return false;
}

// Each phrase follows the name of the component that failed, so the two read as one sentence;
// kHasNonDigit says "has digits only" because that is what fails it. Checks that share a phrase
// are told apart only by the component named.
const char* Gs1CheckFault(Gs1Check check) {
    switch (check) {
        case Gs1Check::kNone:
            // kNone never fails, so it has no phrase.
            return "";
        case Gs1Check::kCsum:
            return "has a wrong check digit";
        case Gs1Check::kCsumAlpha:
            return "has a wrong check character pair";
        case Gs1Check::kGcpPos1:
        case Gs1Check::kGcpPos2:
            return "does not hold a GS1 company prefix (at least 4 digits) where it belongs";
        case Gs1Check::kYymmd0:
        case Gs1Check::kYymmdd:
            return "is not a date";
        case Gs1Check::kYyyymmdd:
            return "is not a date (YYYYMMDD)";
        case Gs1Check::kHh:
            return "is not an hour (00-23)";
        case Gs1Check::kMi:
            return "is not a minute (00-59)";
        case Gs1Check::kSs:
            return "is not a second (00-59)";
        case Gs1Check::kHhmi:
            return "is not a time (HHMM)";
        case Gs1Check::kZero:
            return "is not 0";
        case Gs1Check::kNonZero:
            return "is zero";
        case Gs1Check::kNoZeroPrefix:
            return "begins with 0";
        case Gs1Check::kPieceOfTotal:
            return "is not a piece of a total (piece 1 to the total)";
        case Gs1Check::kPosInSeqSlash:
            return "is not a position in a sequence (n/total)";
        case Gs1Check::kIso3166:
            return "is not an ISO 3166 country code";
        case Gs1Check::kIso3166999:
            return "is not an ISO 3166 country code or 999";
        case Gs1Check::kIso3166Alpha2:
            return "is not an ISO 3166 two-letter country code";
        case Gs1Check::kIso4217:
            return "is not an ISO 4217 currency code";
        case Gs1Check::kIso5218:
            return "is not a sex code of ISO/IEC 5218 (0, 1, 2 or 9)";
        case Gs1Check::kYesNo:
            return "is not 0 or 1";
        case Gs1Check::kWinding:
            return "is not a winding direction (0, 1 or 9)";
        case Gs1Check::kHyphen:
            return "is not a hyphen";
        case Gs1Check::kLatitude:
            return "is not a latitude (0 to 1800000000)";
        case Gs1Check::kLongitude:
            return "is not a longitude (0 to 3600000000)";
        case Gs1Check::kMediaType:
            return "is not an AIDC media type (01-10, 80-99)";
        case Gs1Check::kImporterIdx:
            return "is not an importer index (a letter, digit, - or _)";
        case Gs1Check::kPackageType:
            return "is not a package type code of UN/ECE Recommendation 21";
        case Gs1Check::kPcEnc:
            return "has a % that two hexadecimal digits do not follow";
        case Gs1Check::kIban:
            return "is not an IBAN";
        case Gs1Check::kHasNonDigit:
            return "has digits only";
        case Gs1Check::kCouponCode:
            return "is not a coupon code of the North American coupon format";
        case Gs1Check::kCouponPosOffer:
            return "is not a coupon offer of the North American coupon format";
    }
    // A value outside the enumeration gets the empty phrase as well.
    return "";
}

}  // namespace barcodes
