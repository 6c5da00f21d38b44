#pragma once
// One valid data text for every listed symbology id, with the settings that id needs beyond the
// defaults, for the tests that run over all of them.

#include <string>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/SymbologyId.h"

namespace barcodes::testing {

struct SymbologySample {
    std::u16string data;  // empty: no sample for this id yet
    int variant = 0;
    int microPdfMode = 0;
};

inline SymbologySample SampleFor(int id) {
    switch (CanonicalSymbology(id)) {
        case kUpcA:
        case kUpcAGtin:
            return {u"01234567890"};
        case kUpcEFromUpcA:
            return {u"01234500006"};
        case kEan13:
        case kEan13Gtin:
            return {u"400638133393"};
        case kEan8:
        case kEan8Marks:
        case kEan8Gtin:
            return {u"9638507"};
        case kCode39:
        case kHibc:
            return {u"CODE 39"};
        case kCode39FullAscii:
            return {u"Full ascii!"};
        case kInterleaved2of5:
            return {u"123456"};
        case kCode128:
        case kCode128A:
            return {u"CODE 128"};
        case kCodabar:
            return {u"A123B"};
        case kPostnet:
        case kPlanet:
            return {u"12345678901"};
        case kMsiPlessey:
            return {u"12345"};
        case kCode93:
            return {u"CODE 93"};
        case kCode93FullAscii:
            return {u"lower case 93"};
        case kGs1128:
            return {u"0112345678901231"};
        case kPdf417:
            return {u"PDF417 symbol"};
        case kUpcE0:
        case kUpcE1:
            return {u"123456"};
        case kCode128B:
            return {u"code b"};
        case kCode128C:
            return {u"123456"};
        case kCode49:
            return {u"CODE 49"};
        case 23:
        case 24:
        case 25:
            return {u"CODE 16K"};
        case kCode16K3:
            return {u"123456"};
        case kMaxiCode:
            return {u"12345 6789 840 001 MaxiCode"};  // mode 2 carrier message
        case kDataMatrix:
            return {u"Data Matrix"};
        case kRm4scc:
            return {u"SN34RD1A"};
        case kAztec:
            return {u"Aztec Code"};
        case kAztecMesa:
            return {u"MESA|2D part", 8};  // a Code 128 linear part
        case kGs1DataBar:
            return {u"1234567890123", 'E'};  // Omnidirectional
        case kMicroPdf417:
            return {u"MicroPDF417", 0, 26};
        case kTlc39:
            return {u"123456ABC|DATA", 0, 23};
        case kQrCode:
            return {u"QR Code"};
        case kGtin14:
            return {u"1234567890123"};
        case kItf14:
            return {u"1234567890123"};
        case kUpcACoupon:
            return {u"50961808654"};
        case kEan13Coupon:
            return {u"400638133393"};
        case kIntelligentMail:
            return {u"01234567094987654321"};
        case kEan13Isbn:
            return {u"97803064061552495"};
        case kCode128Structured:
            return {u"A9999991234"};
        default:
            return {};
    }
}

// The settings every id is drawn with in these tests, at 300 dpi: the sample's own, PDF417 at security
// level 2 and aspect 3, MicroPDF417 at aspect 1, QR Code model 2 at level M.
inline BarcodeOptions SampleOptions(int id, const SymbologySample& sample) {
    BarcodeOptions o;
    o.symbology = id;
    o.variant = sample.variant;
    o.fontFace = u"";
    o.pdfSecurity = 2;
    o.pdfAspect = barcodes::kPdfAspectDefault;
    o.microPdfMode = sample.microPdfMode;
    o.microPdfAspect = barcodes::kMicroPdfAspectDefault;
    o.resolutionX = o.resolutionY = 300;
    o.qrModel = barcodes::kQrModel2;
    o.qrLevel = barcodes::kQrLevelM;
    return o;
}

}  // namespace barcodes::testing
