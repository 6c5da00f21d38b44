/*
 * BarString keeps UTF-16 text inline up to kInline units and on the heap beyond, following one
 * rule: every unit at or past dirty_ is zero. Growing copies only the dirty units into zeroed
 * memory, and EndAt clears units when text shrinks. Given that rule, the length is the first zero
 * before dirty_, cached in length_. Writers that keep the length set it; At and Reserve hand out
 * raw pointers, so they mark it unknown. CountChars and CopyDigitsPadded are free helpers for
 * zero-ended units.
 */
#include "barcodes/core/BarString.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "barcodes/core/CheckDigits.h"
#include "barcodes/core/TextUnits.h"

namespace barcodes {

BarString::BarString() = default;

BarString::BarString(const char16_t* text) : BarString() {
    Assign(text);
}

BarString::BarString(const BarString& other) : BarString() {
    // Copies only the dirty units; the rest of the grown buffer is already zero.
    Grow(other.capacity_);
    std::copy_n(other.buffer_, other.dirty_, buffer_);
    dirty_ = other.dirty_;
    length_ = other.length_;
    lengthKnown_ = other.lengthKnown_;
}

BarString::BarString(BarString&& other) noexcept : BarString() {
    *this = std::move(other);
}

BarString& BarString::operator=(const BarString& other) {
    if (this != &other) Assign(other.view());
    return *this;
}

BarString& BarString::operator=(BarString&& other) noexcept {
    if (this == &other) return *this;
    // Inline text cannot be stolen, so its units are copied; heap text changes owner, and `other`
    // falls back to its inline buffer.
    if (other.IsInline()) {
        heap_.reset();
        buffer_ = inline_;
        std::copy_n(other.inline_, kInline, inline_);
    } else {
        heap_ = std::move(other.heap_);
        buffer_ = heap_.get();
        other.buffer_ = other.inline_;
    }
    capacity_ = other.capacity_;
    dirty_ = other.dirty_;
    length_ = other.length_;
    lengthKnown_ = other.lengthKnown_;
    // Leaves `other` empty with a zeroed inline buffer, so the zero-past-dirty rule holds for it
    // too.
    std::fill_n(other.inline_, kInline, u'\0');
    other.capacity_ = 1;
    other.dirty_ = 0;
    other.length_ = 0;
    other.lengthKnown_ = true;
    return *this;
}

void BarString::Grow(std::size_t capacity) {
    if (capacity <= capacity_) return;
    // An inline buffer only raises its capacity, since its units past dirty_ are already zero.
    if (IsInline() && capacity <= kInline) {  // the inline units beyond the capacity are zero
        capacity_ = capacity;
        return;
    }
    // The trailing () zero-initialises the new units, which keeps them zero past dirty_.
    std::unique_ptr<char16_t[]> grown(new char16_t[capacity]());
    std::copy_n(buffer_, dirty_, grown.get());
    heap_ = std::move(grown);
    buffer_ = heap_.get();
    capacity_ = capacity;
}

void BarString::EndAt(std::size_t n) {
    for (std::size_t i = n; i < dirty_; ++i) buffer_[i] = u'\0';
    dirty_ = n;
}

std::size_t BarString::Length() const {
    if (!lengthKnown_) {
        // With units past dirty_ all zero, a text holding no zero before dirty_ is exactly dirty_
        // units long.
        length_ = static_cast<std::size_t>(std::find(buffer_, buffer_ + dirty_, u'\0') - buffer_);
        lengthKnown_ = true;
    }
    return length_;
}

void BarString::Assign(const char16_t* text) {
    AssignUnits(text, CountChars(text));
}

namespace {

// Where the first zero unit lies, or n: four units a step, since nearly every text has none.
std::size_t FindZero(const char16_t* units, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t w;
        std::memcpy(&w, units + i, sizeof w);
        // Subtracting 1 from each 16-bit lane borrows into that lane's top bit only when the lane
        // was zero. For example, a 0x0041 lane gives 0x0040 & 0xFFBE & 0x8000 = 0, while a 0x0000
        // lane gives 0x8000. The scalar loop then finds the exact unit.
        if (((w - 0x0001000100010001ull) & ~w & 0x8000800080008000ull) != 0) break;  // a zero lane
    }
    // Also covers the last 0 to 3 units that do not fill a 64-bit step.
    for (; i < n; ++i)
        if (units[i] == u'\0') return i;
    return n;
}

}  // namespace

void BarString::Assign(std::u16string_view text) {
    AssignUnits(text.data(), FindZero(text.data(), text.size()));
}

void BarString::AssignUnits(const char16_t* units, std::size_t n) {
    Grow(n + 1);
    std::copy_n(units, n, buffer_);  // a text of this string's own lies at its start: nothing is lost
    EndAt(n);
    length_ = n;
    lengthKnown_ = true;
}

BarString BarString::Concat(const char16_t* text) const {
    BarString joined(*this);
    joined.Append(text);
    return joined;
}

void BarString::AppendChar(char16_t unit) {
    const std::size_t length = Length();
    Grow(length + 2);
    buffer_[length] = unit;
    buffer_[length + 1] = u'\0';
    // Appending u'\0' leaves the length unchanged but still counts the written unit as dirty.
    dirty_ = std::max(dirty_, length + 1);
    length_ = unit == u'\0' ? length : length + 1;
}

void BarString::Append(const char16_t* text) {
    if (text != nullptr) Append(std::u16string_view(text, CountChars(text)));
}

void BarString::Append(std::u16string_view text) {
    // Stops at an embedded zero, because anything after it would not be part of the text.
    text = text.substr(0, std::min(text.size(), text.find(u'\0')));
    const std::size_t length = Length();
    Grow(length + text.size() + 1);
    std::copy(text.begin(), text.end(), buffer_ + length);
    buffer_[length + text.size()] = u'\0';
    dirty_ = std::max(dirty_, length + text.size());
    length_ = length + text.size();
}

char16_t* BarString::At(std::size_t index) {
    Grow(index + 1);
    dirty_ = std::max(dirty_, index + 1);
    lengthKnown_ = false;
    return buffer_ + index;
}

BarString BarString::Substring(std::size_t start, std::size_t count) const {
    BarString cut;
    CopySubstring(cut, start, count);
    return cut;
}

void BarString::CopySubstring(BarString& target, std::size_t start, std::size_t count) const {
    const std::u16string_view all = view();
    start = std::min(start, all.size());
    const std::u16string_view piece = all.substr(start, std::min(count, all.size() - start));
    // Assigning a string's own piece into itself could overwrite the piece while copying, so it
    // goes through a copy first.
    if (&target == this) {
        const std::u16string copy(piece);
        target.Assign(copy);
    } else {
        target.Assign(piece);
    }
}

char16_t* BarString::Reserve(std::size_t capacity) {
    Grow(capacity);
    // Every unit up to capacity_ then counts as dirty, so EndAt and Length scan the whole buffer.
    dirty_ = capacity_;  // the caller may write anywhere
    lengthKnown_ = false;
    return buffer_;
}

void BarString::Resize(std::size_t n, char16_t fill) {
    const std::size_t length = Length();
    Grow(n + 1);
    if (n > length) std::fill(buffer_ + length, buffer_ + n, fill);
    EndAt(n);
    // A zero fill adds no text, so the length only shrinks.
    length_ = fill == u'\0' ? std::min(n, length) : n;
    lengthKnown_ = true;
}

void BarString::PadLeftZeros(std::size_t n) {
    const std::size_t length = Length();
    if (length >= n) {
        // A text that is already long enough keeps its first n units.
        Resize(n, u'0');
        return;
    }
    Grow(n + 1);
    const std::size_t pad = n - length;
    // Moves the text right before padding; for example "123" with n = 5 becomes "00123". Copying
    // backwards keeps the overlapping units intact.
    std::copy_backward(buffer_, buffer_ + length, buffer_ + n);
    std::fill(buffer_, buffer_ + pad, u'0');
    buffer_[n] = u'\0';
    dirty_ = std::max(dirty_, n);
    length_ = n;
    lengthKnown_ = true;
}

bool BarString::NormalizeDigits(std::size_t n, std::size_t m) {
    const std::size_t t = n + m;
    // A short text is padded with '0' on the right and then has exactly t units.
    if (Length() < t) Resize(t, u'0');
    const std::size_t length = Length();
    if (length == t) return true;
    // The main digits end at the check digit and the add-on digits follow it; both move towards the
    // front, in place. Without a check digit, the last t units: a unit that is no digit in the check
    // digit's place is kept, for the encoder to refuse. Only units in front of the main digits go.
    const std::size_t check = GivenCheckDigitPlace(view(), n, m, true);
    // For example, with n = 12, m = 2, length 15 and no check digit, main = 1 and addOn = 13.
    // Units 1 to 12 move to 0 to 11, and units 13 to 14 move to 12 to 13.
    const std::size_t main = check == std::u16string_view::npos ? length - t : check - n;
    const std::size_t addOn = check == std::u16string_view::npos ? main + n : check + 1;
    // Reports whether the units dropped in front of the main digits were all digits.
    const bool onlyDigitsDropped = AllDigits(view().substr(0, main));
    if (main != 0) std::copy_n(buffer_ + main, n, buffer_);
    std::copy_n(buffer_ + addOn, m, buffer_ + n);
    Resize(t, u'\0');
    return onlyDigitsDropped;
}

std::size_t CountChars(const char16_t* text) {
    if (text == nullptr) return 0;
    std::size_t n = 0;
    while (text[n] != u'\0') ++n;
    return n;
}

void CopyDigitsPadded(char16_t* target, const char16_t* source, std::size_t n) {
    const std::size_t length = CountChars(source);
    std::size_t written = 0;
    // Left zeros are written only when the source is shorter than n; units that are not digits are
    // then skipped, so fewer than n units may be written and no terminator is added.
    if (length < n)
        for (; written < n - length; ++written) target[written] = u'0';
    for (std::size_t i = 0; i < length && written < n; ++i)
        if (source[i] >= u'0' && source[i] <= u'9') target[written++] = source[i];
}

}  // namespace barcodes
