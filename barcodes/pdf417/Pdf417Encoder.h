#pragma once
// The PDF417 encoder (ISO/IEC 15438, with its truncated form), MicroPDF417 (ISO/IEC 24728) and the TLC39
// composite of a Code 39 symbol and a MicroPDF417 symbol. It keeps its options and its last symbol in the
// caller's Pdf417Work: set the options, start a job, encode, read the size, render. The Code 39 part of
// TLC39 is the library's own Code 39.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "barcodes/core/ReedSolomon.h"
#include "barcodes/pdf417/Pdf417Layout.h"

namespace barcodes {

// Symbol kinds: PDF417, truncated PDF417, and MicroPDF417 with its size mode in the second byte.
constexpr int kPdf417Kind = 0;
constexpr int kPdf417TruncatedKind = 1;
constexpr int kMicroPdf417Kind = 4;
constexpr int MicroPdf417Kind(int sizeMode) {
    return kMicroPdf417Kind + (sizeMode << 8);
}
constexpr int kMicroPdf417SizeModes = 34;

// Job modes.
constexpr int kPdf417EncodeJob = 1;
constexpr int kPdf417RenderJob = 2;

// The largest module, in dots, that the TLC39 composite is rendered at.
constexpr int kPdf417MaxRenderModule = 40;

struct Pdf417Job {
    int mode = 0;
    std::string_view text;  // 8-bit, as given to Pdf417InitJob
};

struct Pdf417SymbolSize {
    int widthModules = 0;
    int heightModules = 0;
    int rows = 0;
    int columns = 0;
};

// A monochrome bitmap as the device-context calls take it: rows padded to 16 bits, the first pixel in
// the most significant bit, 1 white and 0 dark.
struct Pdf417Bitmap {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> bits;
};

struct Pdf417Options {
    int kind = kPdf417Kind;
    bool autoSize = true;
    int rows = 0;
    int columns = 0;
    int aspect = 3;
    int securityLevel = -1;
    int microOption1 = 0;
    int microOption2 = 0;
    bool alternativeMode = false;
    int resolution = 0;
    int moduleDots = 1;
    int rotation = 0;
    // The Code 39 part of TLC39.
    double linearRatio = 0;
    int linearHeight = 0;
};

// The last TLC39 composite, in dots.
struct Tlc39Composite {
    bool made = false;
    int width = 0, height = 0;  // before the turn
    int microHeight = 0, linearTop = 0, barHeight = 0, narrow = 0, wide = 0, flagX = 0;
    std::vector<char> elements;  // "n" and "w" of the Code 39 symbol, bar first
    std::vector<char> flag;      // the link flag's nine elements
};

// The encoder's options and its last symbol, kept from a measuring call to the drawing after it; a
// handle keeps one in its scratch memory (EncoderScratch.h), so its buffers keep their room from one
// symbol to the next. One call at a time.
struct Pdf417Work {
    Pdf417Options options;
    std::vector<int> codewords;
    Pdf417Plan plan;
    Pdf417Modules symbol;  // laid out from the plan when it is first drawn
    bool laidOut = false;
    bool encoded = false;
    int encodedKind = 0;
    std::string encodedText;
    Pdf417SymbolSize size;
    Tlc39Composite composite;
    ReedSolomonWork checks;
    Pdf417Bitmap bitmap;  // the drawing's, reused: fresh memory costs more than the drawing
};

void Pdf417ResetOptions(Pdf417Work& work);
void Pdf417SetSymbolKind(Pdf417Work& work, int kind);
void Pdf417ClearAutoSize(Pdf417Work& work);
void Pdf417SetAutoSize(Pdf417Work& work);
// Rows 3..90 and columns 1..30 of PDF417; 0 lets the encoder choose that one.
void Pdf417SetRowsColumns(Pdf417Work& work, int rows, int columns);
// "N:1": the width-to-height ratio that automatic PDF417 sizing aims at. False for another text.
bool Pdf417SetAspect(Pdf417Work& work, const char* aspect);
// 0..8, or -1 for the level the encoder chooses by the amount of data.
void Pdf417SetSecurityLevel(Pdf417Work& work, int level);
// The two MicroPDF417 options (index 1 or 2) and the alternative-mode flag: kept with the options; they
// leave the symbol as it is.
void Pdf417SetMicroOption(Pdf417Work& work, int index, int value);
int Pdf417MicroOption(const Pdf417Work& work, int index);
void Pdf417SetAlternativeMode(Pdf417Work& work, bool on);
// How rendering draws: the device resolution, the module in dots (1..40) and the rotation code (0, 256,
// 512, 768 for quarter turns counter-clockwise, as the symbol orientations turn). PDF417 and MicroPDF417
// are rendered one dot a module, to be stretched; the TLC39 composite at the module size.
void Pdf417SetRendering(Pdf417Work& work, int resolution, int moduleDots, int rotation);

// Non-zero when the job was started.
int Pdf417InitJob(Pdf417Job& job, int mode, std::string_view text);
// 1 when the first length bytes of the job's text were encoded with the current options.
int Pdf417Encode(Pdf417Work& work, Pdf417Job& job, int length);
// The last symbol encoded (zeros when there is none).
void Pdf417GetSize(const Pdf417Work& work, Pdf417SymbolSize& info);
// 0 when the job's symbol was rendered (encoded again first if it is not the last one): one dot a
// module, a row of modules three modules high (two for MicroPDF417).
int Pdf417Render(Pdf417Work& work, Pdf417Job& job, Pdf417Bitmap& bitmap);

// The Code 39 part of TLC39: its wide-to-narrow ratio as "R:1" and its bar height in hundredths of the
// module size's inch (see Tlc39EncodeComposite). 1 when accepted.
int Tlc39SetLinearPart(Pdf417Work& work, const char* ratio, int height);
// The composite: the Code 39 symbol of the six ECI digits, with the link flag after its quiet zone, under
// the MicroPDF417 symbol of the job's text, both drawn with the rendering module. 1 on success.
int Tlc39EncodeComposite(Pdf417Work& work, std::string_view linear, Pdf417Job& job, int length);
// The size in dots of the last composite, before its rotation.
void Tlc39GetSize(const Pdf417Work& work, int& width, int& height);
// 0 when the last composite was rendered.
int Tlc39Render(Pdf417Work& work, Pdf417Bitmap& bitmap);

}  // namespace barcodes
