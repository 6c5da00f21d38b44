#include "barcodes/pdf417/Pdf417Codewords.h"

#include <algorithm>
#include <array>
#include <string>

namespace barcodes {

namespace {

constexpr std::size_t kNumericRun = 13;  // digits that numeric compaction always takes
constexpr std::size_t kTextRun = 5;      // text characters that pay for leaving byte compaction

// Text compaction: the four sub-modes and the value of each character in them (-1: not there).
enum Sub { kUpper, kLower, kMixed, kPunct };
constexpr int kLatchLower = 27, kLatchMixed = 28, kShiftPunct = 29;       // upper and lower
constexpr int kShiftUpper = 27;                                           // lower
constexpr int kLatchPunct = 25, kMixedLatchLower = 27, kLatchUpper = 28;  // mixed
constexpr int kPunctLatchUpper = 29;
constexpr int kSpace = 26;

constexpr std::array<std::array<signed char, 128>, 4> MakeTextValues() {
    std::array<std::array<signed char, 128>, 4> v{};
    for (auto& sub : v) sub.fill(-1);
    for (int i = 0; i < 26; ++i) {
        v[kUpper]['A' + i] = static_cast<signed char>(i);
        v[kLower]['a' + i] = static_cast<signed char>(i);
    }
    v[kUpper][' '] = v[kLower][' '] = v[kMixed][' '] = kSpace;
    const char mixed[] = "0123456789&\r\t,:#-.$/+%*=^";
    for (int i = 0; i < 25; ++i) v[kMixed][static_cast<unsigned char>(mixed[i])] = static_cast<signed char>(i);
    const char punct[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";
    for (int i = 0; i < 29; ++i) v[kPunct][static_cast<unsigned char>(punct[i])] = static_cast<signed char>(i);
    return v;
}
constexpr auto kTextValues = MakeTextValues();

int TextValue(int sub, unsigned char ch) {
    return ch < 128 ? kTextValues[sub][ch] : -1;
}
bool IsText(unsigned char ch) {
    return ch < 128 && (TextValue(kUpper, ch) >= 0 || TextValue(kLower, ch) >= 0 || TextValue(kMixed, ch) >= 0 ||
                        TextValue(kPunct, ch) >= 0);
}
bool IsDigit(unsigned char ch) {
    return ch >= '0' && ch <= '9';
}

// Text compaction of a run of text characters, from the sub-mode `sub` (kept across byte shifts).
void AppendText(std::string_view text, int& sub, std::vector<int>& out) {
    std::vector<int> values;
    values.reserve(text.size() * 2);
    auto in = [&](int s, std::size_t i) {
        return i < text.size() && TextValue(s, static_cast<unsigned char>(text[i])) >= 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (TextValue(sub, ch) >= 0) {
            values.push_back(TextValue(sub, ch));
            continue;
        }
        if (sub == kPunct) {  // every way out of punctuation leads through upper case
            values.push_back(kPunctLatchUpper);
            sub = kUpper;
            if (TextValue(sub, ch) >= 0) {
                values.push_back(TextValue(sub, ch));
                continue;
            }
        }
        const bool upper = TextValue(kUpper, ch) >= 0, lower = TextValue(kLower, ch) >= 0;
        const bool mixed = TextValue(kMixed, ch) >= 0, punct = TextValue(kPunct, ch) >= 0;
        if (upper) {
            if (sub == kLower && !in(kUpper, i + 1)) {
                values.push_back(kShiftUpper);
            } else if (sub == kLower) {
                values.insert(values.end(), {kLatchMixed, kLatchUpper});
                sub = kUpper;
            } else {
                values.push_back(kLatchUpper);
                sub = kUpper;
            }
        } else if (lower) {
            values.push_back(sub == kMixed ? kMixedLatchLower : kLatchLower);
            sub = kLower;
        } else if (mixed && sub != kMixed && (!punct || in(kMixed, i + 1))) {
            // A latch pays for itself unless a lone punctuation mark can be shifted to.
            values.push_back(kLatchMixed);
            sub = kMixed;
        } else if (punct && in(kPunct, i + 1) && !in(kMixed, i + 1)) {
            if (sub != kMixed) values.push_back(kLatchMixed);
            values.push_back(kLatchPunct);
            sub = kPunct;
        } else {
            values.push_back(kShiftPunct);
            values.push_back(TextValue(kPunct, ch));
            continue;
        }
        values.push_back(TextValue(sub, ch) >= 0 ? TextValue(sub, ch) : TextValue(kUpper, ch));
    }
    if (values.size() % 2 != 0) values.push_back(kShiftPunct);  // the padding value
    for (std::size_t i = 0; i < values.size(); i += 2) out.push_back(values[i] * 30 + values[i + 1]);
}

// Numeric compaction: groups of at most 44 digits, each "1" and its digits in base 900.
void AppendNumeric(std::string_view digits, std::vector<int>& out) {
    for (std::size_t start = 0; start < digits.size(); start += 44) {
        std::string number = "1";
        number.append(digits.substr(start, 44));
        std::vector<int> group;
        while (!(number.size() == 1 && number[0] == '0')) {
            std::string quotient;
            int remainder = 0;
            for (char d : number) {
                remainder = remainder * 10 + (d - '0');
                if (!quotient.empty() || remainder / 900 != 0) quotient += static_cast<char>('0' + remainder / 900);
                remainder %= 900;
            }
            group.push_back(remainder);
            number = quotient.empty() ? "0" : quotient;
        }
        out.insert(out.end(), group.rbegin(), group.rend());
    }
}

std::size_t DigitRun(std::string_view text, std::size_t i) {
    std::size_t n = 0;
    while (i + n < text.size() && IsDigit(static_cast<unsigned char>(text[i + n]))) ++n;
    return n;
}

// Codewords that numeric compaction gives `digits` digits: a leading "1" and the digits in base 900, 44
// digits to a group.
std::size_t NumericCodewords(std::size_t digits) {
    return digits / 44 * 15 + (digits % 44 == 0 ? 0 : digits % 44 / 3 + 1);
}

// Whether the digit run [i, i + digits) goes to numeric compaction: when that takes fewer codewords
// than text compaction would, counted in half codewords (text values). In text, the digits take a
// value each, a latch to the mixed sub-mode and, before letters, one back; text compaction itself
// needs a latch unless it is in force (`inText`). Numeric compaction takes its latch, its codewords
// and, before more text, the latch back to text.
bool TakesNumeric(std::string_view text, std::size_t i, std::size_t digits, bool inText) {
    if (digits >= kNumericRun) return true;
    if (digits == 0) return false;
    const std::size_t after = i + digits;
    const bool textAfter = after < text.size() && IsText(static_cast<unsigned char>(text[after]));
    const bool letterAfter = textAfter && TextValue(kMixed, static_cast<unsigned char>(text[after])) < 0;
    const std::size_t numeric = 2 * (1 + NumericCodewords(digits) + (textAfter ? 1 : 0));
    const std::size_t inTextValues = digits + 1 + (letterAfter ? 1 : 0) + (inText ? 0 : 2);
    return numeric < inTextValues;
}

// The end of the text run from i: text characters up to a digit run that numeric compaction takes;
// `inText` tells whether text compaction is in force at i.
std::size_t TextRunEnd(std::string_view text, std::size_t i, bool inText) {
    for (const std::size_t start = i; i < text.size() && IsText(static_cast<unsigned char>(text[i]));) {
        const std::size_t digits = DigitRun(text, i);
        if (TakesNumeric(text, i, digits, inText || i > start)) break;
        i += std::max<std::size_t>(digits, 1);
    }
    return i;
}

// Whether the text run [i, end) goes to text compaction: when it is long enough to pay for the latches,
// or when no bytes follow it.
bool TakesText(std::string_view text, std::size_t i, std::size_t end) {
    return end > i && (end - i >= kTextRun || end == text.size() || IsText(static_cast<unsigned char>(text[end])));
}

}  // namespace

void AppendByteCompaction(const std::uint8_t* bytes, std::size_t count, std::vector<int>& out) {
    out.push_back(count % 6 == 0 ? kByteLatchSix : kByteLatch);
    std::size_t i = 0;
    for (; i + 6 <= count; i += 6) {
        std::uint64_t value = 0;
        for (int k = 0; k < 6; ++k) value = value << 8 | bytes[i + k];
        int group[5];
        for (int k = 4; k >= 0; --k) {
            group[k] = static_cast<int>(value % 900);
            value /= 900;
        }
        out.insert(out.end(), group, group + 5);
    }
    for (; i < count; ++i) out.push_back(bytes[i]);
}

void AppendDataCodewords(std::string_view text, bool micro, std::vector<int>& out) {
    // Runs of digits go to numeric compaction when that is shorter (13 digits or more always); runs of
    // text characters to text compaction when they are 5 long or no bytes follow them; everything else
    // to bytes, a lone byte after text by a shift.
    enum Mode { kNone, kText, kNumeric, kByte } mode = kNone;
    int sub = kUpper;
    std::size_t i = 0;
    auto latch = [&](Mode m, int codeword) {
        if (mode != m && !(mode == kNone && m == kText && !micro)) out.push_back(codeword);
        mode = m;
    };
    while (i < text.size()) {
        const bool inText = mode == kText || (mode == kNone && !micro);
        if (const std::size_t digits = DigitRun(text, i); TakesNumeric(text, i, digits, inText)) {
            latch(kNumeric, kNumericLatch);
            AppendNumeric(text.substr(i, digits), out);
            i += digits;
            continue;
        }
        if (const std::size_t textEnd = TextRunEnd(text, i, inText); TakesText(text, i, textEnd)) {
            if (mode != kText) sub = kUpper;
            latch(kText, kTextLatch);
            AppendText(text.substr(i, textEnd - i), sub, out);
            i = textEnd;
            continue;
        }
        // Bytes up to the next run that text or numeric compaction takes.
        std::size_t end = i;
        while (end < text.size()) {
            if (!IsText(static_cast<unsigned char>(text[end]))) {
                ++end;
                continue;
            }
            const std::size_t e = TextRunEnd(text, end, false);
            if (e == end || TakesText(text, end, e)) break;
            end = e;
        }
        if (end - i == 1 && mode == kText) {
            out.push_back(kByteShift);
            out.push_back(static_cast<unsigned char>(text[i]));
        } else {
            mode = kByte;
            AppendByteCompaction(reinterpret_cast<const std::uint8_t*>(text.data() + i), end - i, out);
        }
        i = end;
    }
}

}  // namespace barcodes
