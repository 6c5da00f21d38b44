/*
 * Checks GS1 element strings, given plain with FNC1 separators or in brackets, keeps the first
 * fault it finds, turns that fault into text, and rebuilds bracketed text in plain form.
 * MessageReader reads one or two parts into a fixed array of Elements and checks each value's
 * components as it adds it. Only once every part has been read without fault does CheckMessage
 * compare pairs of elements and look for a serialised key beside a signature. Element values point
 * into the caller's text or the reader's arena, so both must outlive the reader's results.
 */
#include "barcodes/core/Gs1ElementStrings.h"

#include <algorithm>
#include <cstring>

#include "barcodes/BarcodeError.h"
#include "barcodes/core/Gs1Checks.h"
#include "barcodes/core/TextUnits.h"

namespace barcodes {

namespace {

// GS1's character sets (GS1 General Specifications 7.11): 82 (X, Gs1Checks.h's), 39 (Y) and base64url
// (Z), whose "=" pads only at the end.
constexpr AlphabetIndex kSet39(u"#-/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
// "=" is left out of this set: OutsideSet skips only a trailing run of it, so an "=" anywhere else
// is outside the set.
constexpr AlphabetIndex kSet64(u"-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");

// The place of the first character outside the component's set, npos where there is none.
std::size_t OutsideSet(char type, std::u16string_view v) {
    // Type 'N' takes digits only; 'X' and 'Y' take their sets, and any other type takes base64url.
    if (type == 'N') {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!IsDigit(v[i])) return i;
        return std::u16string_view::npos;
    }
    const AlphabetIndex& set = type == 'X' ? kGs1Set82 : type == 'Y' ? kSet39 : kSet64;
    // For "ab==" the two pads are skipped and only "ab" is tested; for "a=b" the "=" is tested and
    // fails at 1.
    std::size_t padding = v.size();
    if (type == 'Z')
        while (padding > 0 && v[padding - 1] == u'=') --padding;
    for (std::size_t i = 0; i < padding; ++i)
        if (set(v[i]) < 0) return i;
    return std::u16string_view::npos;
}

// The AI of the table at the start of t, null where none is.
const Gs1Ai* FindAi(std::u16string_view t) {
    // The first two digits index the table's 100 prefix spans; "01..." reads span 1.
    if (t.size() < 2 || !IsDigit(t[0]) || !IsDigit(t[1])) return nullptr;
    const Gs1AiSpan span = kGs1AiByPrefix[(t[0] - u'0') * 10 + (t[1] - u'0')];
    for (std::size_t k = span.start; k < span.start + span.count; ++k) {
        const Gs1Ai& a = kGs1Ais[k];
        const std::size_t n = a.length;
        // All but the last digit of the entry's first AI must match; the last digit may then run
        // up to a.last, so an entry "3100" with last '5' takes "3103" but not "3106".
        if (t.size() < n || !std::equal(a.first, a.first + n - 1, t.begin())) continue;
        if (t[n - 1] >= a.first[n - 1] && t[n - 1] <= a.last) return &a;
    }
    return nullptr;
}

// Takes at most four digits and always null-terminates, so out needs five chars.
void CopyAi(char out[5], std::u16string_view digits) {
    const std::size_t n = std::min<std::size_t>(digits.size(), 4);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(digits[i]);
    out[n] = 0;
}

// Counts every component at its maximum, optional ones included.
std::size_t LongestLength(const Gs1Ai& a) {
    std::size_t n = 0;
    for (std::size_t k = 0; k < a.count; ++k) n += a.parts[k].max;
    return n;
}

// Counts only required components, each at its minimum.
std::size_t ShortestLength(const Gs1Ai& a) {
    std::size_t n = 0;
    for (std::size_t k = 0; k < a.count; ++k)
        if (!a.parts[k].optional) n += a.parts[k].min;
    return n;
}

// An AI of the ex= list: "310n" stands for 3100-3109.
bool ListedIn(const char* list, const char* ai, std::size_t n) {
    for (const char* p = list; *p != 0;) {
        std::size_t length = 0;
        while (p[length] != 0 && p[length] != ',') ++length;
        bool same = length == n;
        for (std::size_t i = 0; same && i < n; ++i) same = p[i] == ai[i] || p[i] == 'n';
        if (same) return true;
        // Steps past the comma, or stops on the terminator.
        p += p[length] == ',' ? length + 1 : length;
    }
    return false;
}

// Plain members without initializers: a reader's array of them costs nothing until it is filled.
struct Element {
    const Gs1Ai* entry;
    char ai[5];
    // The count leads the digits, so "01" gives 2, 20, 201 and cannot match a four-digit AI with
    // the same number.
    std::uint32_t key;       // the AI's digits and their count, to compare AIs at once
    std::size_t position;    // of the AI in the data as given
    std::size_t valueStart;  // of the value in the data as given
    // Points into the text given to Read or into the reader's arena.
    const char16_t* valueData;
    std::size_t valueSize;
    std::u16string_view value() const { return {valueData, valueSize}; }
};

// The elements of a message, read part by part, and its first fault.
class MessageReader {
public:
    // fnc1 is the character that ends a value whose length is not predefined.
    explicit MessageReader(char16_t fnc1) : fnc1_(fnc1) {}

    bool Read(std::u16string_view text, std::size_t offset) {
        if (!text.empty() && text.front() == u'(') return ReadBracketed(text, offset);
        return ReadPlain(text, offset);
    }
    // Each element is compared with every earlier one, stopping at the first fault, so the later
    // of a pair is the one blamed.
    void CheckMessage() {
        for (std::size_t b = 0; b < count_ && !fault_.code; ++b)
            for (std::size_t a = 0; a < b && !fault_.code; ++a) CheckPair(elements_[a], elements_[b]);
        if (!fault_.code && signed_) CheckSignature();
    }
    const Gs1Fault& fault() const { return fault_; }
    std::size_t count() const { return count_; }
    const Element& element(std::size_t i) const { return elements_[i]; }

private:
    // The element array is fixed; one more element fails as kTooMuch.
    static constexpr std::size_t kMostElements = 512;  // more than the longest GS1 symbol holds
    // The arena is shared by every Read, so two parts together get this room.
    static constexpr std::size_t kArena = 2048;        // bracketed values with "\(" written plain

    // previous and separated tell whether the last value was cut at its predefined longest length
    // rather than ended by FNC1 or the text's end.
    bool ReadPlain(std::u16string_view t, std::size_t offset) {
        std::size_t i = !t.empty() && t.front() == fnc1_ ? 1 : 0;
        const Element* previous = nullptr;
        bool separated = true;
        while (i < t.size()) {
            if (t[i] == fnc1_) {
                // Any other FNC1 here follows another FNC1 or the text's leading one, where an AI
                // was due.
                if (i + 1 == t.size()) break;  // after the last element string: dropped
                return Fail(Gs1Rule::kNoAi, kGs1UnknownAi, offset + i, t.substr(i, 1));
            }
            const std::u16string_view rest = t.substr(i);
            const Gs1Ai* entry = FindAi(rest);
            if (entry == nullptr) {
                // Data after an AI of predefined length: the AI was given too long.
                if (previous != nullptr && !separated) return TooLongAfter(*previous, t, offset);
                // A character that no GS1 data carries is named as such.
                if (!IsDigit(t[i]) && kGs1Set82(t[i]) < 0) {
                    // Names the 82-character set in the message.
                    fault_.type = 'X';
                    return Fail(Gs1Rule::kCharacter, kGs1BadCharacter, offset + i, t.substr(i, 1));
                }
                // Reports up to the next FNC1, or the whole rest when none follows.
                return Fail(Gs1Rule::kNoAi, kGs1UnknownAi, offset + i, rest.substr(0, rest.find(fnc1_)));
            }
            const std::size_t start = i + entry->length;
            const std::size_t end = std::min(t.find(fnc1_, start), t.size());
            std::size_t stop = end;
            // A predefined-length value ends at its longest length, so the next AI may follow with
            // no FNC1: an AI with 14-digit value, then "10ABC", reads "10" next.
            if (entry->predefined) stop = std::min(end, start + LongestLength(*entry));
            if (!Add(*entry, rest, offset + i, offset + start, t.substr(start, stop - start))) return false;
            previous = &elements_[count_ - 1];
            separated = stop == end;
            // Skips the FNC1 that ended the value, so it is not taken as the next AI.
            i = stop < t.size() && t[stop] == fnc1_ ? stop + 1 : stop;
        }
        return true;
    }

    // Each element is "(digits)value", the value running to the next "(" that no backslash
    // precedes.
    bool ReadBracketed(std::u16string_view t, std::size_t offset) {
        std::size_t i = 0;
        while (i < t.size()) {
            const std::size_t close = t.find(u')', i);
            // Without a ")" the digits stay empty and fail the test below.
            const std::u16string_view digits =
                close == std::u16string_view::npos ? std::u16string_view{} : t.substr(i + 1, close - i - 1);
            // The fault quotes at most six characters from the bad "(".
            if (t[i] != u'(' || digits.size() < 2 || digits.size() > 4 || !AllDigits(digits))
                return Fail(Gs1Rule::kBracket, kGs1UnknownAi, offset + i,
                            t.substr(i, std::min<std::size_t>(6, t.size() - i)));
            const Gs1Ai* entry = FindAi(digits);
            // FindAi matches a prefix, so "(011)" finds a two-digit AI "01"; the length test
            // rejects it.
            if (entry == nullptr || entry->length != digits.size()) {
                CopyAi(fault_.ai, digits);
                return Fail(Gs1Rule::kNoAi, kGs1UnknownAi, offset + i, digits);
            }
            const std::size_t start = close + 1;
            std::size_t end = start;
            bool escaped = false;
            while (end < t.size() && t[end] != u'(') {
                // An escaped "(" is stepped over whole, so it never ends the value.
                if (t[end] == u'\\' && end + 1 < t.size() && t[end + 1] == u'(') escaped = true, ++end;
                ++end;
            }
            std::u16string_view value = t.substr(start, end - start);
            // The raw size bounds the unescaped one, which drops a backslash per escape.
            if (escaped && value.size() > kArena - used_)
                return Fail(Gs1Rule::kTooMuch, kDataTooLong, offset + i, value);
            if (escaped) value = Unescaped(value);
            if (!Add(*entry, digits, offset + i, offset + start, value)) return false;
            // i rests on the next "(" or the end.
            i = end;
        }
        return true;
    }

    // The caller has seen that the value fits in the room left.
    std::u16string_view Unescaped(std::u16string_view raw) {
        // Drops a backslash only before "("; other backslashes stay in the value.
        const std::size_t from = used_;
        for (std::size_t k = 0; k < raw.size(); ++k) {
            if (raw[k] == u'\\' && k + 1 < raw.size() && raw[k + 1] == u'(') ++k;
            arena_[used_++] = raw[k];
        }
        return {arena_ + from, used_ - from};
    }

    // Each value is checked as it is added, so component faults surface before any pair or
    // signature fault.
    bool Add(const Gs1Ai& entry, std::u16string_view aiText, std::size_t position, std::size_t valueStart,
             std::u16string_view value) {
        if (count_ == kMostElements) return Fail(Gs1Rule::kTooMuch, kDataTooLong, position, value);
        Element& e = elements_[count_++];
        e.entry = &entry;
        // In plain text aiText is the rest of the message, so only the AI's own digits are copied.
        CopyAi(e.ai, aiText.substr(0, entry.length));
        e.key = entry.length;
        for (std::size_t i = 0; i < entry.length; ++i) e.key = e.key * 10 + static_cast<std::uint32_t>(e.ai[i] - '0');
        // Any 8030 marks the message for the signature check in CheckMessage.
        signed_ = signed_ || std::strcmp(e.ai, "8030") == 0;
        e.position = position;
        e.valueStart = valueStart;
        e.valueData = value.data();
        e.valueSize = value.size();
        return CheckComponents(e);
    }

    // Each component takes its length from the front of the value; optional ones may be left out once
    // the value is used up.
    bool CheckComponents(const Element& e) {
        const std::u16string_view v = e.value();
        if (v.size() > LongestLength(*e.entry)) return WrongLength(e, Gs1Rule::kTooLong);
        std::size_t pos = 0;
        for (std::size_t k = 0; k < e.entry->count; ++k) {
            const Gs1Component& part = e.entry->parts[k];
            const std::size_t remaining = v.size() - pos;
            if (remaining == 0 && part.optional) break;
            // Each component takes as much as it can, up to its maximum.
            const std::size_t length = std::min<std::size_t>(remaining, part.max);
            if (length < part.min) return WrongLength(e, Gs1Rule::kTooShort);
            const std::u16string_view component = v.substr(pos, length);
            // bad counts within the component; pos + bad places it in the value.
            if (const std::size_t bad = OutsideSet(part.type, component); bad != std::u16string_view::npos) {
                fault_.type = part.type;
                return FailAt(e, Gs1Rule::kCharacter, kGs1BadCharacter, pos + bad, component.substr(bad, 1));
            }
            // A component's checks run in order and the first that fails is reported; kNone
            // entries are skipped.
            for (const Gs1Check check : part.checks)
                if (check != Gs1Check::kNone && !Gs1CheckPasses(check, component)) {
                    fault_.check = check;
                    const bool digit = check == Gs1Check::kCsum || check == Gs1Check::kCsumAlpha;
                    return FailAt(e, Gs1Rule::kCheck, digit ? kGs1BadCheckDigit : kGs1BadContent, pos, component);
                }
            pos += length;
        }
        if (pos < v.size()) return WrongLength(e, Gs1Rule::kTooLong);
        return true;
    }

    // The first component's type decides whether LengthText speaks of digits or characters.
    bool WrongLength(const Element& e, Gs1Rule rule) {
        fault_.given = e.valueSize;
        fault_.takesMin = ShortestLength(*e.entry);
        fault_.takesMax = LongestLength(*e.entry);
        fault_.type = e.entry->parts[0].type;
        return FailAt(e, rule, kGs1BadLength, 0, e.value());
    }

    // The characters of an AI of predefined length up to the next FNC1, when no AI follows it.
    bool TooLongAfter(const Element& e, std::u16string_view t, std::size_t offset) {
        // Turns the value's place in the whole message back into a place in t.
        const std::size_t start = e.valueStart - offset;
        const std::size_t end = std::min(t.find(fnc1_, start), t.size());
        Element longer = e;
        const std::u16string_view longerValue = t.substr(start, end - start);
        longer.valueData = longerValue.data();
        longer.valueSize = longerValue.size();
        // Removes the cut value added last, so the fault reports its full length: a 14-digit AI
        // given 16 digits before an FNC1 is reported with 16.
        --count_;
        return WrongLength(longer, Gs1Rule::kTooLong);
    }

    void CheckPair(const Element& a, const Element& b) {
        // The same AI twice passes only with equal values; exclusions are then tested in both
        // directions.
        if (a.key == b.key) {
            if (a.value() != b.value()) FailPair(b, a, Gs1Rule::kTwice);
            return;
        }
        if (ListedIn(a.entry->excluded, b.ai, b.entry->length) || ListedIn(b.entry->excluded, a.ai, a.entry->length))
            FailPair(b, a, Gs1Rule::kExcluded);
    }

    bool Has(std::string_view ai) const {
        for (std::size_t i = 0; i < count_; ++i)
            if (ai == elements_[i].ai) return true;
        return false;
    }

    // A digital signature signs a serialised key carried with it: one of AI 8030's requisites.
    void CheckSignature() {
        const Element* signature = nullptr;
        for (std::size_t i = 0; i < count_ && signature == nullptr; ++i)
            if (std::strcmp(elements_[i].ai, "8030") == 0) signature = &elements_[i];
        if (signature == nullptr) return;
        const std::string_view keys = kGs1SignatureKeys;
        for (std::size_t p = 0; p < keys.size();) {
            const std::size_t end = std::min(keys.find(',', p), keys.size());
            const std::string_view group = keys.substr(p, end - p);
            bool all = true;
            for (std::size_t q = 0; q < group.size() && all;) {
                const std::size_t plus = std::min(group.find('+', q), group.size());
                all = Has(group.substr(q, plus - q));
                q = plus + 1;
            }
            if (all) return;
            p = end + 1;
        }
        // The fault lands on the first 8030 given.
        FailAt(*signature, Gs1Rule::kNoSignedKey, kGs1BadCombination, 0, signature->value());
    }

    void FailPair(const Element& later, const Element& earlier, Gs1Rule rule) {
        // The earlier AI is named as other, with its position, beside the later one.
        std::memcpy(fault_.other, earlier.ai, sizeof fault_.other);
        fault_.otherPosition = earlier.position;
        FailAt(later, rule, kGs1BadCombination, 0, later.value());
    }

    // at is the fault's place in the whole message: the value's start plus inValue.
    bool FailAt(const Element& e, Gs1Rule rule, int code, std::size_t inValue, std::u16string_view value) {
        std::memcpy(fault_.ai, e.ai, sizeof fault_.ai);
        fault_.position = e.position;
        return Fail(rule, code, e.valueStart + inValue, value);
    }

    // Returns false so callers can end with it; where no AI was recorded, position falls back to
    // at.
    bool Fail(Gs1Rule rule, int code, std::size_t at, std::u16string_view value) {
        fault_.rule = rule;
        fault_.code = code;
        fault_.at = at;
        if (fault_.ai[0] == 0) fault_.position = at;
        fault_.value = value;
        return false;
    }

    char16_t fnc1_;
    Gs1Fault fault_;
    Element elements_[kMostElements];
    std::size_t count_ = 0;
    bool signed_ = false;  // AI 8030 given
    char16_t arena_[kArena];
    std::size_t used_ = 0;
};

const char* SetName(char type) {
    switch (type) {
        case 'N':
            return "a digit";
        case 'X':
            return "in GS1's 82-character set";
        case 'Y':
            return "in GS1's 39-character set";
        default:
            return "base64url";
    }
}

// Digits are named only for type 'N' values that really are all digits: 5 given of a fixed 6 reads
// "5 digits, it takes 6".
std::string LengthText(const Gs1Fault& f) {
    const bool digits = f.type == 'N' && AllDigits(f.value);
    const char* unit = digits ? (f.given == 1 ? " digit" : " digits") : (f.given == 1 ? " character" : " characters");
    std::string s = f.given == 0 ? "no data" : std::to_string(f.given) + unit;
    s += ", it takes ";
    if (f.takesMin == f.takesMax)
        s += std::to_string(f.takesMax);
    else if (f.rule == Gs1Rule::kTooLong)
        s += "at most " + std::to_string(f.takesMax);
    else
        s += "at least " + std::to_string(f.takesMin);
    return s;
}

// A csum fault quotes the last digit and the one it takes; csumalpha quotes up to the last two
// characters and the pair it takes.
std::string CheckText(const Gs1Fault& f) {
    std::string s;
    if (f.check == Gs1Check::kCsum) {
        s = "check digit ";
        AppendMessageText(s, f.value.substr(f.value.size() - 1));
        return s + ", it takes " + Gs1CheckDigitOf(f.value);
    }
    if (f.check == Gs1Check::kCsumAlpha) {
        char pair[2];
        Gs1CheckCharactersOf(f.value, pair);
        s = "check characters ";
        AppendMessageText(s, f.value.substr(f.value.size() - std::min<std::size_t>(2, f.value.size())));
        return s + ", it takes " + std::string(pair, 2);
    }
    AppendMessageText(s, f.value);
    return s + " " + Gs1CheckFault(f.check);
}

// The rule picks the wording; the AI and position are prefixed by Gs1FaultText.
std::string RuleText(const Gs1Fault& f) {
    std::string s;
    switch (f.rule) {
        case Gs1Rule::kNoAi:
            s = "\"";
            AppendMessageText(s, f.value);
            return s + "\" does not begin with an AI of GS1's syntax dictionary";
        case Gs1Rule::kBracket:
            s = "\"";
            AppendMessageText(s, f.value);
            return s + "\" is not an AI in brackets, as GS1's bracketed syntax writes \"(01)...\"";
        case Gs1Rule::kTooShort:
        case Gs1Rule::kTooLong:
            return LengthText(f);
        case Gs1Rule::kCharacter:
            s = "\"";
            AppendMessageText(s, f.value);
            return s + "\" at " + std::to_string(f.at) + " is not " + SetName(f.type);
        case Gs1Rule::kCheck:
            return CheckText(f);
        case Gs1Rule::kExcluded:
            // other is null-terminated, as copied whole from an Element's ai.
            return std::string("may not be given with AI ") + f.other + " (at " + std::to_string(f.otherPosition) + ")";
        case Gs1Rule::kTwice:
            return "given again with another value (first at " + std::to_string(f.otherPosition) + ")";
        case Gs1Rule::kTooMuch:
            return "more element strings or escaped text than one GS1 message holds";
        case Gs1Rule::kNoSignedKey:
            return std::string("a digital signature needs a serialised key beside it (") + kGs1SignatureKeys + ")";
        default:
            return "";
    }
}

}  // namespace

// The second part is read with its own offset, so its faults carry places in the whole message;
// pair and signature checks run only when both reads succeed.
Gs1Fault VerifyGs1Message(std::u16string_view first, char16_t fnc1, std::u16string_view second,
                          std::size_t secondOffset, bool hasSecond) {
    MessageReader reader(fnc1);
    if (reader.Read(first, 0) && (!hasSecond || reader.Read(second, secondOffset))) reader.CheckMessage();
    return reader.fault();
}

int VerifyGs1ElementStrings(std::u16string_view text, char16_t fnc1) {
    return VerifyGs1Message(text, fnc1).code;
}

// Bracketed text and text ending in FNC1 differ from the plain form Gs1PlainForm gives.
bool Gs1NeedsPlainForm(std::u16string_view text, char16_t fnc1) {
    return !text.empty() && (text.front() == u'(' || text.back() == fnc1);
}

// Plain text only loses a trailing FNC1, unless it is the only character; bracketed text is
// reread, so "(01)...(10)ABC(21)X" becomes "01...10ABC", FNC1, "21X".
void Gs1PlainForm(std::u16string_view text, char16_t fnc1, std::u16string& plain) {
    plain.clear();
    if (text.empty() || text.front() != u'(') {
        plain.assign(text);
        if (!plain.empty() && plain.back() == fnc1 && plain.size() > 1) plain.pop_back();
        return;
    }
    MessageReader reader(fnc1);
    // Its fault is ignored: the elements read before any fault are still written out.
    reader.Read(text, 0);
    for (std::size_t i = 0; i < reader.count(); ++i) {
        const Element& e = reader.element(i);
        // An FNC1 follows each element whose length is not predefined, but never the last.
        if (i > 0 && !reader.element(i - 1).entry->predefined) plain += fnc1;
        for (const char* p = e.ai; *p != 0; ++p) plain += static_cast<char16_t>(*p);
        // The value may live in the reader's arena, so it is copied before the reader goes out of
        // scope.
        plain.append(e.value());
    }
}

// Reads "AI 17 at 12: ..." when an AI is known, "at 12: ..." otherwise.
std::string Gs1FaultText(const Gs1Fault& f) {
    std::string s = f.ai[0] != 0 ? std::string("AI ") + f.ai + " at " : std::string("at ");
    return s + std::to_string(f.position) + ": " + RuleText(f);
}

// kDataTooLong, which Add and ReadBracketed also raise, is not among these codes.
bool IsGs1ElementError(int code) {
    return code == kGs1BadCharacter || code == kGs1BadLength || code == kGs1BadCheckDigit || code == kGs1UnknownAi ||
           code == kGs1BadContent || code == kGs1BadCombination;
}

}  // namespace barcodes
