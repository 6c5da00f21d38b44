#pragma once
// The library's growable UTF-16 string: data, human-readable text and element patterns. The length is
// the number of units before the first zero; the capacity counts the room for the terminator.

#include <cstddef>
#include <memory>
#include <string_view>

namespace barcodes {

class BarString {
public:
    BarString();
    explicit BarString(const char16_t* text);
    BarString(const BarString& other);
    BarString(BarString&& other) noexcept;
    BarString& operator=(const BarString& other);
    BarString& operator=(BarString&& other) noexcept;
    ~BarString() = default;

    void Assign(const char16_t* text);
    void Assign(std::u16string_view text);
    BarString Concat(const char16_t* text) const;
    void AppendChar(char16_t unit);
    void Append(const char16_t* text);
    void Append(std::u16string_view text);
    // The unit at index, growing the buffer with zeros to index + 1 units when needed.
    char16_t* At(std::size_t index);
    BarString Substring(std::size_t start, std::size_t count) const;
    void CopySubstring(BarString& target, std::size_t start, std::size_t count) const;
    std::size_t Length() const;
    std::size_t Capacity() const { return capacity_; }
    char16_t* Reserve(std::size_t capacity);
    // Cut to n units, or pad on the right with fill up to n units.
    void Resize(std::size_t n, char16_t fill);
    // Cut to n units, or put "0" units in front up to n units.
    void PadLeftZeros(std::size_t n);
    // A GTIN-style digit string brought to n main digits followed by m add-on digits. False when a unit
    // it took away was no digit: a symbol of the rest would not carry all the data given.
    bool NormalizeDigits(std::size_t n, std::size_t m);

    const char16_t* c_str() const { return buffer_; }
    std::u16string_view view() const { return std::u16string_view(buffer_, Length()); }
    bool operator==(std::u16string_view other) const { return view() == other; }

private:
    void Grow(std::size_t capacity);
    void AssignUnits(const char16_t* units, std::size_t n);
    // The units before n are written: from n on, whatever an earlier text left becomes zero.
    void EndAt(std::size_t n);
    bool IsInline() const { return buffer_ == inline_; }

    // Short strings, the usual data and text, live inline; the capacity is the string's own, whatever
    // room the storage has.
    static constexpr std::size_t kInline = 48;
    // All zero but what a text wrote, while it is the buffer: growing inline writes nothing.
    char16_t inline_[kInline] = {};
    std::unique_ptr<char16_t[]> heap_;
    char16_t* buffer_ = inline_;
    std::size_t capacity_ = 1;
    // Every unit from dirty_ up to the capacity is zero, so that replacing a text clears only what the
    // old one may have written.
    std::size_t dirty_ = 0;
    // The length as last computed; unknown after At and Reserve hand out the buffer for writing.
    mutable std::size_t length_ = 0;
    mutable bool lengthKnown_ = true;
};

// The number of units before the terminator.
std::size_t CountChars(const char16_t* text);

// Writes n - length(source) "0" units when the source is shorter than n, then the decimal digits of the
// source until n units are written. No terminator; the target is cleared by the caller.
void CopyDigitsPadded(char16_t* target, const char16_t* source, std::size_t n);

}  // namespace barcodes
