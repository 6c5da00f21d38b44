#pragma once
// The character encoders of the linear symbologies. Each clears the context's module buffer (Code 128
// in coupon mode appends to it), writes the symbol's modules, stores its check characters in the
// context, transforms `text` (the work text) as the symbology needs, and returns false for data it
// cannot carry, including data whose symbol would not fit the module buffer.

#include <string>

#include "barcodes/core/BarcodeContext.h"

namespace barcodes {

// Code 128 function characters as they stand in the data.
constexpr char16_t kShift = 0x80;
constexpr char16_t kFnc1 = 0x81;
constexpr char16_t kFnc2 = 0x82;
constexpr char16_t kFnc3 = 0x83;
constexpr char16_t kFnc4 = 0x84;

// Code 93's four shift characters ($) (%) (/) (+) as they stand in the data.
constexpr char16_t kCode93Dollar = 0x00A4;
constexpr char16_t kCode93Percent = 0x00A5;
constexpr char16_t kCode93Slash = 0x00AF;
constexpr char16_t kCode93Plus = 0x00AB;

enum class Code128Set { Automatic, A, B, C };
enum class Code128Mode {
    Plain = 0,   // the symbol check value is the stored check character
    Gs1 = 1,     // FNC1 first
    Gtin14 = 2,  // FNC1 and application identifier 01 first
    Coupon = 3,  // the GS1-128 part after a UPC/EAN symbol already in the buffer
};

bool EncodeCode39(BarcodeContext& c, std::u16string& text, int check);
bool EncodeCode39FullAscii(BarcodeContext& c, std::u16string& text, int check);
bool EncodeCode93(BarcodeContext& c, std::u16string& text, int check);
bool EncodeCode93FullAscii(BarcodeContext& c, std::u16string& text, int check);
// A GS1-128 symbol under a composite component carries, after its data, the code set character that
// tells a reader which component to look for above it.
enum class Code128Linkage { None, CcAB, CcC };
bool EncodeCode128(BarcodeContext& c, std::u16string& text, Code128Mode mode, int check, Code128Set set,
                   Code128Linkage linkage = Code128Linkage::None);
bool EncodeCodabar(BarcodeContext& c, std::u16string& text, int check);
bool EncodeMsiPlessey(BarcodeContext& c, std::u16string& text, int check);
bool EncodeInterleaved2of5(BarcodeContext& c, std::u16string& text, int check);

}  // namespace barcodes
