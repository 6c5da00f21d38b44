/*
 * Defines the enumerations of attribute values, each stored in a uint8_t with fixed numbers, and
 * one keyword table per enumeration that pairs document keywords with enumerators. The general
 * ZdmKeywordTable template is declared but never defined. Using it with an enumeration that has no
 * specialisation therefore fails to compile. ZdmTextSizingMode and ZdmBarcodes have no table here.
 */
#pragma once

// The enumerated attribute values of the label description language and their keywords. Keywords are
// matched exactly and case-sensitively; the enumerator values are the ones the renderer passes on.

#include <cstdint>
#include <string_view>

namespace glyphcast {

enum class ZdmUnits : std::uint8_t { Inches = 0, Millimetres = 1, Dots = 2 };

enum class ZdmOrientation : std::uint8_t { Portrait = 0, Landscape = 1 };

// None is 2, so a zero-initialised value means AfterJob; ZdmPrinter sets None explicitly as its
// default.
enum class ZdmTearCut : std::uint8_t { AfterJob = 0, BetweenLabels = 1, None = 2 };

// Unlike ZdmTearCut, here None is 0.
enum class ZdmFillType : std::uint8_t { None = 0, Solid = 1 };

enum class ZdmAlignment : std::uint8_t { Left = 0, Center = 1, Right = 2 };

enum class ZdmArrowType : std::uint8_t {
    Right = 0,
    Down = 1,
    Left = 2,
    Up = 3,
    RotationalClockwise = 4,
    RotationalCounterClockwise = 5,
    RotationalBothDirections = 6,
};

enum class ZdmBarcodeRatio : std::uint8_t { TwoToOne = 0, TwoAndHalfToOne = 1, ThreeToOne = 2 };

enum class ZdmHumanReadableLocation : std::uint8_t { Bottom = 0, Top = 1 };

// Not an attribute: which child of "text-sizing" was given.
enum class ZdmTextSizingMode : std::uint8_t { Autosize = 0, Freeform = 1, Manual = 2 };

// The document's barcode types; their keywords and what each type becomes are its row in ZdmBarcodeTypes.h.
enum class ZdmBarcodes : std::uint8_t {
    Code39 = 0,
    Code49 = 1,
    Code93 = 2,
    Code16K = 3,
    Code128 = 4,
    Codabar = 5,
    Ean8 = 6,
    Ean13 = 7,
    Ean128 = 8,
    UpcExt2 = 9,
    UpcExt5 = 10,
    Fim = 11,
    Hibc = 12,
    Interleaved2Of5 = 13,
    MsiPlessey = 14,
    UpcA = 15,
    UpcE = 16,
    Postnet = 17,
    Aztec = 18,
    DataMatrix = 19,
    Pdf417 = 20,
    MicroPdf417 = 21,
    UpsMaxicode = 22,
    QrCode = 23,
};

// One keyword and the enumerator it stands for; the keyword is a view of a string literal.
template <class E>
struct ZdmKeyword {
    std::string_view keyword;
    E value;
};

// ZdmKeywordTable<E>::entries lists every keyword of E; specialised once per enumeration.
template <class E>
struct ZdmKeywordTable;

template <>
struct ZdmKeywordTable<ZdmUnits> {
    // Static constexpr data members are implicitly inline, so these tables need no definition
    // elsewhere; "mm" is the keyword for Millimetres.
    static constexpr ZdmKeyword<ZdmUnits> entries[] = {
        {"inches", ZdmUnits::Inches}, {"mm", ZdmUnits::Millimetres}, {"dots", ZdmUnits::Dots}};
};

template <>
struct ZdmKeywordTable<ZdmOrientation> {
    static constexpr ZdmKeyword<ZdmOrientation> entries[] = {{"portrait", ZdmOrientation::Portrait},
                                                             {"landscape", ZdmOrientation::Landscape}};
};

template <>
struct ZdmKeywordTable<ZdmTearCut> {
    // "none" also appears in the ZdmFillType table; each enumeration has its own table, so the
    // shared keyword does not clash.
    static constexpr ZdmKeyword<ZdmTearCut> entries[] = {
        {"after-job", ZdmTearCut::AfterJob}, {"between-labels", ZdmTearCut::BetweenLabels}, {"none", ZdmTearCut::None}};
};

template <>
struct ZdmKeywordTable<ZdmFillType> {
    static constexpr ZdmKeyword<ZdmFillType> entries[] = {{"none", ZdmFillType::None}, {"solid", ZdmFillType::Solid}};
};

template <>
struct ZdmKeywordTable<ZdmAlignment> {
    static constexpr ZdmKeyword<ZdmAlignment> entries[] = {
        {"left", ZdmAlignment::Left}, {"center", ZdmAlignment::Center}, {"right", ZdmAlignment::Right}};
};

template <>
struct ZdmKeywordTable<ZdmArrowType> {
    // Seven keywords, one per enumerator, listed in enumerator order.
    static constexpr ZdmKeyword<ZdmArrowType> entries[] = {
        {"right-arrow", ZdmArrowType::Right},
        {"down-arrow", ZdmArrowType::Down},
        {"left-arrow", ZdmArrowType::Left},
        {"up-arrow", ZdmArrowType::Up},
        {"rotational-arrow-clockwise", ZdmArrowType::RotationalClockwise},
        {"rotational-arrow-counter-clockwise", ZdmArrowType::RotationalCounterClockwise},
        {"rotational-arrow-both-directions", ZdmArrowType::RotationalBothDirections}};
};

template <>
struct ZdmKeywordTable<ZdmBarcodeRatio> {
    // These keywords contain ':' and '.' and are matched exactly, so "2.50:1" or "3 : 1" match
    // nothing.
    static constexpr ZdmKeyword<ZdmBarcodeRatio> entries[] = {{"2:1", ZdmBarcodeRatio::TwoToOne},
                                                              {"2.5:1", ZdmBarcodeRatio::TwoAndHalfToOne},
                                                              {"3:1", ZdmBarcodeRatio::ThreeToOne}};
};

template <>
struct ZdmKeywordTable<ZdmHumanReadableLocation> {
    static constexpr ZdmKeyword<ZdmHumanReadableLocation> entries[] = {{"bottom", ZdmHumanReadableLocation::Bottom},
                                                                       {"top", ZdmHumanReadableLocation::Top}};
};

}  // namespace glyphcast
