#pragma once
// The GS1 Application Identifiers, as GS1's syntax dictionary lists them: each AI's components with
// their character set, length and checks, and the AIs it may not be paired with. Gs1AiTable.cpp is
// written by scripts/gs1-ai-table from the dictionary.

#include <cstddef>
#include <cstdint>

namespace barcodes {

// The content checks the dictionary names on a component (Gs1Checks.cpp holds each).
enum class Gs1Check : std::uint8_t {
    kNone,
    kCsum,
    kCsumAlpha,
    kGcpPos1,
    kGcpPos2,
    kYymmd0,
    kYymmdd,
    kYyyymmdd,
    kHh,
    kMi,
    kSs,
    kHhmi,
    kZero,
    kNonZero,
    kNoZeroPrefix,
    kPieceOfTotal,
    kPosInSeqSlash,
    kIso3166,
    kIso3166999,
    kIso3166Alpha2,
    kIso4217,
    kIso5218,
    kYesNo,
    kWinding,
    kHyphen,
    kLatitude,
    kLongitude,
    kMediaType,
    kImporterIdx,
    kPackageType,
    kPcEnc,
    kIban,
    kHasNonDigit,
    kCouponCode,
    kCouponPosOffer,
};

// One component of an AI's data: 'N' digits, 'X' the 82-character set, 'Y' the 39-character set, 'Z'
// base64url; min..max characters (equal when fixed); an optional one may be left out with all after it.
struct Gs1Component {
    char type;
    std::uint8_t min, max;
    bool optional;
    Gs1Check checks[3];
};

// An AI, or a range of AIs that differ in their last digit (first..last).
struct Gs1Ai {
    char first[5];
    char last;            // the last digit of the range's last AI
    std::uint8_t length;  // digits of the AI
    bool predefined;      // of predefined length: no FNC1 needed after it
    std::uint8_t count;   // components
    Gs1Component parts[5];
    const char* excluded;  // ex=: AIs or patterns ("n" any digit) it may not be paired with
};

struct Gs1AiSpan {
    std::uint16_t start, count;
};

extern const Gs1Ai kGs1Ais[];
extern const std::size_t kGs1AiCount;
// The AIs that begin with each two digits.
extern const Gs1AiSpan kGs1AiByPrefix[100];
// AI 8030's requisites: the keys, one of whose groups ("+" joins) a digital signature needs beside it.
extern const char kGs1SignatureKeys[];

}  // namespace barcodes
