#pragma once
// GS1 element strings (an AI of GS1's syntax dictionary followed by its data, one after another, FNC1
// after data of variable length that another element string follows) verified as GS1's syntax engine
// verifies them before a GS1 symbol carries them: each component's character set, length and content
// checks, and the rules one message can break on its own (AIs that exclude each other, one AI twice with
// two values, a digital signature without a serialised key). Requisites (req=) are the label's: its
// element strings may lie in several symbols, so one symbol does not judge them.
//
// Data is in the plain form (FNC1 written as `fnc1`) or in GS1's bracketed syntax, "(01)...(10)...",
// which begins with "(" (no AI does) and writes a "(" of the data as "\(".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "barcodes/core/Gs1AiTable.h"

namespace barcodes {

enum class Gs1Rule : std::uint8_t {
    kNone,
    kNoAi,         // no AI of the table begins the data there
    kBracket,      // a bracketed form that is not GS1's bracketed syntax
    kTooShort,     // fewer characters than the AI takes
    kTooLong,      // more characters than the AI takes
    kCharacter,    // a character outside its component's set
    kCheck,        // the component fails its check (`check`)
    kExcluded,     // an AI that excludes an AI given before it (`other`)
    kTwice,        // an AI given before with another value (`other` is the same AI)
    kNoSignedKey,  // AI 8030 without a key it can sign
    kTooMuch,      // more element strings, or more escaped text, than any message holds
    kEmpty,        // no element string at all
};

// The first fault of a message, where it lies in the data as given.
struct Gs1Fault {
    int code = 0;  // a BarcodeError, kNoError when the message is sound
    Gs1Rule rule = Gs1Rule::kNone;
    Gs1Check check = Gs1Check::kNone;
    char type = 0;             // the component's type ('N', 'X', 'Y', 'Z')
    char ai[5] = {};           // the AI at fault, "" where there is none
    char other[5] = {};        // the AI it clashes with
    std::size_t position = 0;  // where the element string begins
    std::size_t at = 0;        // the character at fault, or where the component begins
    std::size_t otherPosition = 0;
    std::size_t given = 0;  // characters given, for lengths
    std::size_t takesMin = 0, takesMax = 0;
    std::u16string_view value;  // the component (or the rest of the data) at fault
};

// Verifies a message in one or two parts (a composite's linear part and its component; `second` is
// `secondOffset` units into the data as given). The rules over the message hold over both parts.
Gs1Fault VerifyGs1Message(std::u16string_view first, char16_t fnc1, std::u16string_view second = {},
                          std::size_t secondOffset = 0, bool hasSecond = false);

// The code of VerifyGs1Message for one part: kNoError or the first fault's.
int VerifyGs1ElementStrings(std::u16string_view text, char16_t fnc1);

// The plain form of sound data, as a symbol encodes it: the bracketed form written plain with FNC1
// where one is needed, and an FNC1 after the last element string dropped.
void Gs1PlainForm(std::u16string_view text, char16_t fnc1, std::u16string& plain);
// Whether the data needs Gs1PlainForm (so that plain data is taken as it is, without a copy).
bool Gs1NeedsPlainForm(std::u16string_view text, char16_t fnc1);

// What to change, in a line: "AI 01 at 0: 15 digits, it takes 14".
std::string Gs1FaultText(const Gs1Fault& fault);

// Whether the code is one of the element-string faults.
bool IsGs1ElementError(int code);

}  // namespace barcodes
