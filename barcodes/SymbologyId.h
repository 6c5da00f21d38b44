#pragma once
// The symbology numbers of the settings record.

namespace barcodes {

enum SymbologyId : int {
    kUpcA = 1,
    kUpcEFromUpcA = 2,
    kEan13 = 3,
    kEan8 = 4,
    kCode39 = 5,
    kCode39FullAscii = 6,
    kInterleaved2of5 = 7,
    kCode128 = 8,
    kCodabar = 9,
    kPostnet = 10,
    kMsiPlessey = 11,
    kCode93 = 12,
    kCode93FullAscii = 13,
    kGs1128 = 14,
    kHibc = 15,
    kPdf417 = 16,
    kUpcE0 = 17,
    kUpcE1 = 18,
    kCode128A = 19,
    kCode128B = 20,
    kCode128C = 21,
    kCode49 = 22,
    kCode16K0 = 23,
    kCode16K1 = 24,
    kCode16K2 = 25,
    kCode16K3 = 26,
    kMaxiCode = 27,
    kDataMatrix = 28,
    kRm4scc = 29,
    kAztec = 30,
    kAztecMesa = 31,
    kGs1DataBar = 43,
    kMicroPdf417 = 44,
    kTlc39 = 53,
    kQrCode = 54,
    kEan8Marks = 55,
    kEan8Gtin = 57,
    kUpcAGtin = 58,
    kEan13Gtin = 59,
    kGtin14 = 60,
    kPlanet = 61,
    kItf14 = 62,
    kUpcACoupon = 63,
    kEan13Coupon = 64,
    kGs1128Alias = 65,
    kGs1DataBarAlias = 66,
    kUpcACouponAlias = 81,
    kEan13CouponAlias = 82,
    kDataMatrixAlias = 83,
    kIntelligentMail = 84,
    kEan13Isbn = 85,
    kCode128Structured = 86,
};

// Whether the number names a symbology at all (others give kUnknownSymbology). SymbologyTable.h says
// what each one is made of.
bool IsListedSymbology(int id);

// The id that behaves the same in every operation: 65 as 14, 66 as 43, 81 as 63, 82 as 64, 83 as 28.
// Inline: every step of a call asks it.
constexpr int CanonicalSymbology(int id) {
    switch (id) {
        case kGs1128Alias:
            return kGs1128;
        case kGs1DataBarAlias:
            return kGs1DataBar;
        case kUpcACouponAlias:
            return kUpcACoupon;
        case kEan13CouponAlias:
            return kEan13Coupon;
        case kDataMatrixAlias:
            return kDataMatrix;
        default:
            return id;
    }
}

// The symbology's name for lists and messages; null for an id that is not listed.
const char* SymbologyName(int id);

}  // namespace barcodes
