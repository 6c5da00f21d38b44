// MaxiCode structured carrier messages (ISO/IEC 16023): modes 2 and 3 with standard error correction.

#include "barcodes/maxicode/MaxiCodeEncoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "barcodes/aztec/AztecSymbology.h"
#include "barcodes/core/ReedSolomon.h"
#include "barcodes/maxicode/MaxiCode.h"

namespace barcodes {

namespace {

// The enum order matters: HomeSet tries the sets in this order, ShiftTo counts from kSetC, and
// kSets sizes both tables below.
enum CodeSet { kSetA, kSetB, kSetC, kSetD, kSetE, kSets };

// Characters of each code set by value; -1 marks the values that are functions (shifts, latches, NS,
// ECI, pads) or that the set leaves unused. ISO/IEC 16023 table 2.
constexpr int kF = -1;
// Each row is indexed by codeword value (0 to 63), so a character's position in its row is the
// value written for it; a byte can sit in several rows (space, for one, is in every set), and the
// encoder uses whichever the current set allows.
constexpr int kCodeSets[kSets][64] = {
    {'\r', 'A', 'B', 'C', 'D', 'E', 'F',  'G',  'H',  'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q',  'R', 'S', 'T', 'U',
     'V',  'W', 'X', 'Y', 'Z', kF,  0x1C, 0x1D, 0x1E, kF,  ' ', kF,  '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+',
     ',',  '-', '.', '/', '0', '1', '2',  '3',  '4',  '5', '6', '7', '8', '9', ':', kF,  kF,  kF,   kF,  kF},
    {'`', 'a', 'b', 'c', 'd', 'e', 'f',  'g',  'h',  'i', 'j', 'k', 'l', 'm', 'n',  'o', 'p', 'q', 'r', 's', 't', 'u',
     'v', 'w', 'x', 'y', 'z', kF,  0x1C, 0x1D, 0x1E, kF,  '{', kF,  '}', '~', 0x7F, ';', '<', '=', '>', '?', '[', '\\',
     ']', '^', '_', ' ', ',', '.', '/',  ':',  '@',  '!', '|', kF,  kF,  kF,  kF,   kF,  kF,  kF,  kF,  kF},
    {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
     0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, kF,   0x1C, 0x1D, 0x1E, kF,
     0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xAA, 0xAC, 0xB1, 0xB2, 0xB3, 0xB5, 0xB9, 0xBA, 0xBC, 0xBD, 0xBE,
     0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, kF,   ' ',  kF,   kF,   kF,   kF},
    {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
     0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, kF,   0x1C, 0x1D, 0x1E, kF,
     0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xA1, 0xA8, 0xAB, 0xAF, 0xB0, 0xB4, 0xB7, 0xB8, 0xBB, 0xBF, 0x8A,
     0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, kF,   ' ',  kF,   kF,   kF,   kF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
     0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, kF,   kF,   kF,   0x1B, kF,
     0x1C, 0x1D, 0x1E, 0x1F, 0x9F, 0xA0, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA9, 0xAD, 0xAE, 0xB6,
     0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, kF,   ' ',  kF,   kF,   kF,   kF},
};

// Several function values share a number and differ only by the set they are sent in: 59 is SHIFT
// B in set A but SHIFT A in set B, and 63 latches to B from A, C, D and E but to A from B; the
// encoder picks by its current set.
constexpr int kNumericShift = 31;  // NS: nine digits in the next five codewords
constexpr int kShiftB = 59;        // in set A
constexpr int kShiftA = 59;        // in set B
constexpr int kTwoShiftA = 56;
constexpr int kThreeShiftA = 57;
constexpr int kLatchB = 63;  // in sets A, C, D, E
constexpr int kLatchA = 63;  // in set B
constexpr int kLatchAFromLocked = 58;
// Value 33 is a function in set A, so the padding after the secondary message never reads as a
// character.
constexpr int kPad = 33;
// SHIFT C, D, E in every set (60, 61, 62); twice in a row locks the set in.
int ShiftTo(int set) {
    // Maps kSetC, kSetD and kSetE to 60, 61 and 62.
    return 60 + set - kSetC;
}

// Reverse of kCodeSets: for each set and each of the 256 byte values, the codeword value of that
// byte in that set, or -1 when the set lacks it.
struct SetTable {
    int value[kSets][256];
    SetTable() {
        // Filling with -1 first is what lets ValueIn and HomeSet read "not in this set" as a
        // negative value.
        for (auto& set : value) std::fill(std::begin(set), std::end(set), -1);
        // The `< 0` test keeps the lowest value should one byte appear more than once in a row;
        // the kF entries are skipped so that functions never map back from a byte.
        for (int s = 0; s < kSets; ++s)
            for (int v = 0; v < 64; ++v)
                if (kCodeSets[s][v] >= 0 && value[s][kCodeSets[s][v]] < 0) value[s][kCodeSets[s][v]] = v;
    }
};

// A function-local static, built on the first call and shared afterwards; the language makes that
// first construction happen once even with concurrent callers.
const SetTable& Sets() {
    static const SetTable table;
    return table;
}

// The codeword value of byte c in the given set, or -1.
int ValueIn(int set, unsigned char c) {
    return Sets().value[set][c];
}

// The set a character is taken from when the current set lacks it: A before B before C, D, E.
int HomeSet(unsigned char c) {
    // Returns the first set in enum order that holds c, so a byte in both A and B counts as A.
    for (int s = kSetA; s < kSets; ++s)
        if (ValueIn(s, c) >= 0) return s;
    // -1 for a byte that no set holds; the text encoder rejects the message on it.
    return -1;
}

// ASCII digits only, with no locale involved.
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The module of each grid cell: a codeword bit (codeword x 6 + bit from the most significant), or
// L a fixed light module, D a fixed dark one, N no module (finder area), E past the end of an odd row.
// ISO/IEC 16023 figure 5.
constexpr int L = -1, D = -2, N = -3, E = -4;
// 33 rows of 30 cells; the entries are bit numbers 0 to 863, that is 144 codewords of 6 bits. Bits
// 0 to 119, the 20 codewords of the primary message and its checks, sit around the finder area in
// the middle rows.
constexpr short kModuleBits[kMaxiRows * kMaxiColumns] = {
    121, 120, 127, 126, 133, 132, 139, 138, 145, 144, 151, 150, 157, 156, 163,
    162, 169, 168, 175, 174, 181, 180, 187, 186, 193, 192, 199, 198, D,   D,  // row 0
    123, 122, 129, 128, 135, 134, 141, 140, 147, 146, 153, 152, 159, 158, 165,
    164, 171, 170, 177, 176, 183, 182, 189, 188, 195, 194, 201, 200, 816, E,  // row 1
    125, 124, 131, 130, 137, 136, 143, 142, 149, 148, 155, 154, 161, 160, 167,
    166, 173, 172, 179, 178, 185, 184, 191, 190, 197, 196, 203, 202, 818, 817,  // row 2
    283, 282, 277, 276, 271, 270, 265, 264, 259, 258, 253, 252, 247, 246, 241,
    240, 235, 234, 229, 228, 223, 222, 217, 216, 211, 210, 205, 204, 819, E,  // row 3
    285, 284, 279, 278, 273, 272, 267, 266, 261, 260, 255, 254, 249, 248, 243,
    242, 237, 236, 231, 230, 225, 224, 219, 218, 213, 212, 207, 206, 821, 820,  // row 4
    287, 286, 281, 280, 275, 274, 269, 268, 263, 262, 257, 256, 251, 250, 245,
    244, 239, 238, 233, 232, 227, 226, 221, 220, 215, 214, 209, 208, 822, E,  // row 5
    289, 288, 295, 294, 301, 300, 307, 306, 313, 312, 319, 318, 325, 324, 331,
    330, 337, 336, 343, 342, 349, 348, 355, 354, 361, 360, 367, 366, 824, 823,  // row 6
    291, 290, 297, 296, 303, 302, 309, 308, 315, 314, 321, 320, 327, 326, 333,
    332, 339, 338, 345, 344, 351, 350, 357, 356, 363, 362, 369, 368, 825, E,  // row 7
    293, 292, 299, 298, 305, 304, 311, 310, 317, 316, 323, 322, 329, 328, 335,
    334, 341, 340, 347, 346, 353, 352, 359, 358, 365, 364, 371, 370, 827, 826,  // row 8
    409, 408, 403, 402, 397, 396, 391, 390, 79,  78,  D,   D,   13,  12,  37,
    36,  2,   L,   44,  43,  109, 108, 385, 384, 379, 378, 373, 372, 828, E,  // row 9
    411, 410, 405, 404, 399, 398, 393, 392, 81,  80,  40,  D,   15,  14,  39,
    38,  3,   L,   L,   45,  111, 110, 387, 386, 381, 380, 375, 374, 830, 829,  // row 10
    413, 412, 407, 406, 401, 400, 395, 394, 83,  82,  41,  N,   N,   N,   N,
    N,   5,   4,   47,  46,  113, 112, 389, 388, 383, 382, 377, 376, 831, E,  // row 11
    415, 414, 421, 420, 427, 426, 103, 102, 55,  54,  16,  N,   N,   N,   N,
    N,   N,   N,   20,  19,  85,  84,  433, 432, 439, 438, 445, 444, 833, 832,  // row 12
    417, 416, 423, 422, 429, 428, 105, 104, 57,  56,  N,   N,   N,   N,   N,
    N,   N,   N,   22,  21,  87,  86,  435, 434, 441, 440, 447, 446, 834, E,  // row 13
    419, 418, 425, 424, 431, 430, 107, 106, 59,  58,  N,   N,   N,   N,   N,
    N,   N,   N,   N,   23,  89,  88,  437, 436, 443, 442, 449, 448, 836, 835,  // row 14
    481, 480, 475, 474, 469, 468, 48,  D,   30,  N,   N,   N,   N,   N,   N,
    N,   N,   N,   N,   0,   53,  52,  463, 462, 457, 456, 451, 450, 837, E,  // row 15
    483, 482, 477, 476, 471, 470, 49,  L,   D,   N,   N,   N,   N,   N,   N,
    N,   N,   N,   N,   N,   D,   L,   465, 464, 459, 458, 453, 452, 839, 838,  // row 16
    485, 484, 479, 478, 473, 472, 51,  50,  31,  N,   N,   N,   N,   N,   N,
    N,   N,   N,   N,   1,   D,   42,  467, 466, 461, 460, 455, 454, 840, E,  // row 17
    487, 486, 493, 492, 499, 498, 97,  96,  61,  60,  N,   N,   N,   N,   N,
    N,   N,   N,   N,   26,  91,  90,  505, 504, 511, 510, 517, 516, 842, 841,  // row 18
    489, 488, 495, 494, 501, 500, 99,  98,  63,  62,  N,   N,   N,   N,   N,
    N,   N,   N,   28,  27,  93,  92,  507, 506, 513, 512, 519, 518, 843, E,  // row 19
    491, 490, 497, 496, 503, 502, 101, 100, 65,  64,  17,  N,   N,   N,   N,
    N,   N,   N,   18,  29,  95,  94,  509, 508, 515, 514, 521, 520, 845, 844,  // row 20
    559, 558, 553, 552, 547, 546, 541, 540, 73,  72,  32,  N,   N,   N,   N,
    N,   N,   10,  67,  66,  115, 114, 535, 534, 529, 528, 523, 522, 846, E,  // row 21
    561, 560, 555, 554, 549, 548, 543, 542, 75,  74,  D,   L,   7,   6,   35,
    34,  11,  D,   69,  68,  117, 116, 537, 536, 531, 530, 525, 524, 848, 847,  // row 22
    563, 562, 557, 556, 551, 550, 545, 544, 77,  76,  D,   33,  9,   8,   25,
    24,  L,   D,   71,  70,  119, 118, 539, 538, 533, 532, 527, 526, 849, E,  // row 23
    565, 564, 571, 570, 577, 576, 583, 582, 589, 588, 595, 594, 601, 600, 607,
    606, 613, 612, 619, 618, 625, 624, 631, 630, 637, 636, 643, 642, 851, 850,  // row 24
    567, 566, 573, 572, 579, 578, 585, 584, 591, 590, 597, 596, 603, 602, 609,
    608, 615, 614, 621, 620, 627, 626, 633, 632, 639, 638, 645, 644, 852, E,  // row 25
    569, 568, 575, 574, 581, 580, 587, 586, 593, 592, 599, 598, 605, 604, 611,
    610, 617, 616, 623, 622, 629, 628, 635, 634, 641, 640, 647, 646, 854, 853,  // row 26
    727, 726, 721, 720, 715, 714, 709, 708, 703, 702, 697, 696, 691, 690, 685,
    684, 679, 678, 673, 672, 667, 666, 661, 660, 655, 654, 649, 648, 855, E,  // row 27
    729, 728, 723, 722, 717, 716, 711, 710, 705, 704, 699, 698, 693, 692, 687,
    686, 681, 680, 675, 674, 669, 668, 663, 662, 657, 656, 651, 650, 857, 856,  // row 28
    731, 730, 725, 724, 719, 718, 713, 712, 707, 706, 701, 700, 695, 694, 689,
    688, 683, 682, 677, 676, 671, 670, 665, 664, 659, 658, 653, 652, 858, E,  // row 29
    733, 732, 739, 738, 745, 744, 751, 750, 757, 756, 763, 762, 769, 768, 775,
    774, 781, 780, 787, 786, 793, 792, 799, 798, 805, 804, 811, 810, 860, 859,  // row 30
    735, 734, 741, 740, 747, 746, 753, 752, 759, 758, 765, 764, 771, 770, 777,
    776, 783, 782, 789, 788, 795, 794, 801, 800, 807, 806, 813, 812, 861, E,  // row 31
    737, 736, 743, 742, 749, 748, 755, 754, 761, 760, 767, 766, 773, 772, 779,
    778, 785, 784, 791, 790, 797, 796, 803, 802, 809, 808, 815, 814, 863, 862,  // row 32
};

// Reads at most count digits from position from, stopping early at a non-digit or the end of s,
// and reports how many it read. Example: "12A" from 0 with count 3 gives 12 with 2 digits read; no
// digits at all gives 0.
int DigitsValue(const std::string& s, std::size_t from, std::size_t count, int* digitsRead = nullptr) {
    long value = 0;
    int n = 0;
    for (std::size_t i = from; i < from + count && i < s.size() && IsDigit(s[i]); ++i, ++n)
        value = value * 10 + (s[i] - '0');
    if (digitsRead != nullptr) *digitsRead = n;
    return static_cast<int>(value);
}

}  // namespace

// The mode is chosen by where the spaces fall: spaces at 6 and 10 mean mode 3, checked first;
// spaces at 5, 10 and 14 mean mode 2; anything else is Invalid before any field is read.
MaxiResult MaxiCodeParseMessage(const std::string& t, MaxiMessage& m) {
    auto spaceAt = [&](std::size_t i) { return i < t.size() && t[i] == ' '; };
    std::size_t countryAt, classAt, secondaryAt;
    if (spaceAt(6) && spaceAt(10)) {
        m.mode = 3;
        // The spaces found above guarantee these six characters exist. Example for the check
        // below: 'A' (65) gives 65 % 64 = 1, its set A value, and passes; 'a' (97) gives 33 but
        // set A lacks it, so the message is Invalid.
        m.postalText = t.substr(0, 6);
        // The primary message packs each postal character as its byte modulo 64, which is its code set A
        // value only for the characters of that set (CR excepted).
        for (const char p : m.postalText)
            if (ValueIn(kSetA, static_cast<unsigned char>(p)) != static_cast<unsigned char>(p) % 64)
                return MaxiResult::Invalid;
        countryAt = 7, classAt = 11, secondaryAt = 15;
    } else if (spaceAt(5) && spaceAt(10) && spaceAt(14)) {
        m.mode = 2;
        // The two postal groups are joined without their space; the space found at 14 guarantees
        // all nine positions exist.
        const std::string postal = t.substr(0, 5) + t.substr(6, 4);
        // The length field says how many digits the code has, so that a five-digit code reads as itself.
        m.postalNumber = DigitsValue(postal, 0, 9, &m.postalLength);
        // Example: "12345 ABCD" reads 12345 with a length of 5, since reading stops at the first
        // non-digit.
        countryAt = 11, classAt = 15, secondaryAt = 19;
    } else {
        return MaxiResult::Invalid;
    }
    int countryDigits = 0;
    m.country = DigitsValue(t, countryAt, 3, &countryDigits);
    // The country must be exactly three digits; a shorter run such as "84 " is Invalid.
    if (countryDigits != 3) return MaxiResult::Invalid;
    const bool domestic = m.country == 840 || m.country == 630;
    // Mode 2 is allowed only with the two domestic country codes, and mode 3 only without them;
    // either mismatch is Invalid.
    if ((m.mode == 2) != domestic) return MaxiResult::Invalid;
    // The service class digits are not counted: non-digits cut it short, so "1X3" reads as 1.
    m.serviceClass = DigitsValue(t, classAt, 3);
    // Everything after the fixed fields is the secondary message, which is empty when the text
    // ends there.
    m.secondary = secondaryAt < t.size() ? t.substr(secondaryAt) : std::string();
    // This bounds the character count only; MaxiCodeEncodeText separately bounds the codewords the
    // text becomes.
    return m.secondary.size() > kMaxiSecondaryCharacters ? MaxiResult::TooLong : MaxiResult::Ok;
}

// One greedy pass from left to right, with set as the only state. Each pass of the loop either
// consumes characters or, when it leaves a locked set, only emits a latch and goes round again, so
// the next pass encodes the character in the new set.
MaxiResult MaxiCodeEncodeText(const std::string& t, std::vector<int>& out) {
    out.clear();
    // Set A is the starting set, and the shifts below return to the current set by themselves.
    int set = kSetA;  // A or B latched, or C, D, E locked in
    const std::size_t n = t.size();
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    auto runOf = [&](std::size_t i, auto belongs) {
        std::size_t j = i;
        while (j < n && belongs(at(j))) ++j;
        return j - i;
    };
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = at(i);
        // A run of nine or more digits is taken by NS whatever the current set, ahead of the set
        // lookup. The nine digits fit in 30 bits (999999999 < 2^30), sent as five 6-bit groups
        // from the top; for 123456789 the first group is 123456789 >> 24 = 7.
        if (IsDigit(c) && runOf(i, IsDigit) >= 9) {
            const int number = DigitsValue(t, i, 9);
            out.push_back(kNumericShift);
            for (int shift = 24; shift >= 0; shift -= 6) out.push_back((number >> shift) & 63);
            i += 9;
            continue;
        }
        // A character the current set holds costs one codeword and keeps the set.
        if (ValueIn(set, c) >= 0) {
            out.push_back(ValueIn(set, c));
            ++i;
            continue;
        }
        const int home = HomeSet(c);
        if (home < 0) return MaxiResult::Invalid;
        // Only bytes whose home is C, D or E get here. run is at least 1 because c itself
        // qualifies, so the loop always advances. Four or more such characters: two shifts lock
        // the set and four are sent, and the rest of the run is then encoded directly at 378.
        // Fewer: each character gets its own shift, two codewords apiece, so a run of 3 costs 6.
        if (home >= kSetC) {
            const std::size_t run =
                runOf(i, [&](unsigned char x) { return HomeSet(x) == home && ValueIn(set, x) < 0; });
            if (run >= 4) {
                out.push_back(ShiftTo(home));
                out.push_back(ShiftTo(home));
                for (int k = 0; k < 4; ++k) out.push_back(ValueIn(home, at(i++)));
                set = home;
            } else {
                for (std::size_t k = 0; k < run; ++k) {
                    out.push_back(ShiftTo(home));
                    out.push_back(ValueIn(home, at(i++)));
                }
            }
            continue;
        }
        // home is A or B here because C to E were handled above; the latch consumes nothing, and
        // the same character is looked up again in the new set.
        if (set >= kSetC) {  // leaving a locked set
            out.push_back(home == kSetA ? kLatchAFromLocked : kLatchB);
            set = home;
            continue;
        }
        // In set A the character is in B alone. If the next one is too, a latch carries both and
        // leaves B current; otherwise a single shift sends one character and set A stays.
        if (set == kSetA) {  // a character only in B
            if (i + 1 < n && ValueIn(kSetB, at(i + 1)) >= 0 && ValueIn(kSetA, at(i + 1)) < 0) {
                out.push_back(kLatchB);
                out.push_back(ValueIn(kSetB, at(i++)));
                out.push_back(ValueIn(kSetB, at(i++)));
                set = kSetB;
            } else {
                out.push_back(kShiftB);
                out.push_back(ValueIn(kSetB, at(i++)));
            }
            continue;
        }
        // In set B, a run of characters of A that B lacks.
        const std::size_t run =
            runOf(i, [](unsigned char x) { return ValueIn(kSetA, x) >= 0 && ValueIn(kSetB, x) < 0; });
        // In set B, c is in A but not B, so the run is at least 1. 1 to 3 characters use SHIFT A,
        // 2 SHIFT A or 3 SHIFT A and stay in B; 4 or more latch to A and send four, and a run of 6
        // then sends its last two directly in set A.
        const std::size_t take = run >= 4 ? 4 : run;
        out.push_back(run == 1 ? kShiftA : run == 2 ? kTwoShiftA : run == 3 ? kThreeShiftA : kLatchA);
        for (std::size_t k = 0; k < take; ++k) out.push_back(ValueIn(kSetA, at(i++)));
        if (run >= 4) set = kSetA;
    }
    // The codeword count is checked only once the whole text is encoded, against the secondary
    // capacity.
    return out.size() > static_cast<std::size_t>(kMaxiSecondaryCodewords) ? MaxiResult::TooLong : MaxiResult::Ok;
}

// Fills the ten primary codewords, 6 bits each, with the low 4 bits of the first holding the mode
// (2 or 3), then appends the secondary message padded to kMaxiSecondaryCodewords.
MaxiResult MaxiCodeBuildCodewords(const MaxiMessage& m, std::vector<int>& cw) {
    cw.assign(10, 0);
    const int country = m.country, service = m.serviceClass;
    if (m.mode == 2) {
        const long pc = m.postalNumber;
        const int length = m.postalLength;
        // The 30-bit postal number is spread low bits first: bits 0 and 1 go to the top of cw[0],
        // then 6 bits per codeword, and bits 26 to 29 go to cw[5]. Example: postal number 5
        // (binary 101) gives cw[0] = (1 << 4) | 2 = 18 and cw[1] = 1.
        cw[0] = static_cast<int>(((pc & 3) << 4) | 2);
        cw[1] = static_cast<int>((pc >> 2) & 63);
        cw[2] = static_cast<int>((pc >> 8) & 63);
        cw[3] = static_cast<int>((pc >> 14) & 63);
        cw[4] = static_cast<int>((pc >> 20) & 63);
        // The 6-bit length is split: its low 2 bits go to the top of cw[5] and its high 4 bits to
        // cw[6].
        cw[5] = static_cast<int>(((length & 3) << 4) | ((pc >> 26) & 15));
        cw[6] = ((country & 3) << 4) | ((length >> 2) & 15);
    } else {
        int p[6];
        // Each postal character becomes its byte modulo 64; the parse has already required that to
        // equal its set A value.
        for (int i = 0; i < 6; ++i) p[i] = static_cast<unsigned char>(m.postalText[i]) % 64;
        cw[0] = ((p[5] & 3) << 4) | 3;
        // The 36 bits are packed with the last character lowest: each codeword takes the top 4
        // bits of one character and the low 2 bits of the one before it.
        for (int i = 1; i <= 5; ++i) cw[i] = ((p[5 - i] & 3) << 4) | (p[6 - i] >> 2);
        cw[6] = ((country & 3) << 4) | (p[0] >> 2);
    }
    // The 10-bit country straddles cw[6] (low 2 bits), cw[7] (bits 2 to 7) and cw[8] (bits 8 and
    // 9); 840, for example, gives 0, 18 and 3. The 10-bit service class fills the top of cw[8] and
    // all of cw[9].
    cw[7] = (country >> 2) & 63;
    cw[8] = ((service & 15) << 2) | ((country >> 8) & 3);
    cw[9] = (service >> 4) & 63;

    std::vector<int> secondary;
    const MaxiResult result = MaxiCodeEncodeText(m.secondary, secondary);
    if (result != MaxiResult::Ok) return result;
    // When there is room, a latch codeword precedes the padding; a secondary message that exactly
    // fills its space gets none.
    if (secondary.size() < static_cast<std::size_t>(kMaxiSecondaryCodewords)) secondary.push_back(kLatchB);
    secondary.resize(kMaxiSecondaryCodewords, kPad);
    cw.insert(cw.end(), secondary.begin(), secondary.end());
    return MaxiResult::Ok;
}

// Lays out 144 codewords over GF(64): 0 to 9 primary data, 10 to 19 its checks, 20 to 103 the
// secondary data, 104 to 143 its checks. data must hold at least 94 codewords, since positions 10
// to 93 are read as the 84 secondary ones.
std::vector<int> MaxiCodeErrorCorrection(const std::vector<int>& data, ReedSolomonWork& checks) {
    const GaloisField& gf = GaloisField::Gf64();
    std::vector<int> out(144, 0);
    std::copy(data.begin(), data.begin() + 10, out.begin());
    ReedSolomonCheck(checks, gf, out.data(), 10, out.data() + 10, 10);
    std::copy(data.begin() + 10, data.begin() + 94, out.begin() + 20);
    // Two interleaved blocks: the even and the odd positions of the secondary message.
    for (int parity = 0; parity < 2; ++parity) {
        int block[42], check[20];
        // k from 0 to 41 walks positions 20 to 103, even ones for parity 0 and odd ones for 1, so
        // each block holds 42 of the 84 secondary codewords.
        for (int k = 0; k < 42; ++k) block[k] = out[20 + 2 * k + parity];
        ReedSolomonCheck(checks, gf, block, 42, check, 20);
        // The checks interleave the same way: 20 per block fill positions 104 to 143.
        for (int k = 0; k < 20; ++k) out[104 + 2 * k + parity] = check[k];
    }
    return out;
}

// For callers that keep no work area, one is made for each call.
std::vector<int> MaxiCodeErrorCorrection(const std::vector<int>& data) {
    ReedSolomonWork checks;
    return MaxiCodeErrorCorrection(data, checks);
}

namespace {

// Each module's codeword and bit, or its fixed value (codeword -1), worked out at compile time.
struct ModuleCells {
    // Per grid cell: the codeword index (-1 for a fixed cell), the right shift that brings its bit
    // down to bit 0, and the value written when the cell is fixed.
    short word[kMaxiGridBytes] = {};
    std::uint8_t shift[kMaxiGridBytes] = {};
    std::uint8_t fixed[kMaxiGridBytes] = {};
    constexpr ModuleCells() {
        for (int i = 0; i < kMaxiGridBytes; ++i) {
            const int bit = kModuleBits[i];
            word[i] = static_cast<short>(bit >= 0 ? bit / 6 : -1);
            // Bits are numbered from the most significant one. Example: the first cell's bit 121
            // is codeword 20 (121 / 6) with shift 5 - 121 % 6 = 4.
            shift[i] = static_cast<std::uint8_t>(bit >= 0 ? 5 - bit % 6 : 0);
            // L and E cells are both written as light; only D and N differ.
            fixed[i] = bit == D ? kMaxiDark : bit == N ? kMaxiFinder : kMaxiLight;
        }
    }
};
// Being constexpr, the table is computed at compile time and costs nothing at run time.
constexpr ModuleCells kCells;

}  // namespace

// codewords must hold all 144 (the highest bit, 863, is in codeword 143), and grid must hold
// kMaxiGridBytes cells; every cell is written.
void MaxiCodePlaceModules(const std::vector<int>& codewords, std::uint8_t* grid) {
    const int* words = codewords.data();
    for (int i = 0; i < kMaxiGridBytes; ++i) {
        const int word = kCells.word[i];
        grid[i] = word < 0 ? kCells.fixed[i] : (words[word] >> kCells.shift[i]) & 1 ? kMaxiDark : kMaxiLight;
    }
}

// The steps run in order, and the first result that is not Ok is returned with grid unwritten; the
// checks need the whole 94-codeword message first.
MaxiResult MaxiCodeEncode(const std::string& text, std::uint8_t* grid, ReedSolomonWork& checks) {
    MaxiMessage message;
    MaxiResult result = MaxiCodeParseMessage(text, message);
    if (result != MaxiResult::Ok) return result;
    std::vector<int> data;
    result = MaxiCodeBuildCodewords(message, data);
    if (result != MaxiResult::Ok) return result;
    MaxiCodePlaceModules(MaxiCodeErrorCorrection(data, checks), grid);
    return MaxiResult::Ok;
}

}  // namespace barcodes

// Encodes into a local buffer and copies it out only on success, so a failing call leaves the
// caller's grid as it was.
extern "C" int MaxiCode(const char16_t* text, unsigned char* grid) {
    if (grid == nullptr) return 1;
    try {
        std::uint8_t work[barcodes::kMaxiGridBytes];
        barcodes::ReedSolomonWork checks;  // a caller of the entry keeps none
        std::string bytes;
        // NarrowText fails on a unit above U+00FF, and such text returns 1 before any encoding
        // starts.
        if (!barcodes::NarrowText(text, bytes) ||
            barcodes::MaxiCodeEncode(bytes, work, checks) != barcodes::MaxiResult::Ok)
            return 1;
        std::memcpy(grid, work, sizeof work);
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
