#include "barcodes/linear/LinearSymbol.h"

#include <algorithm>

#include "barcodes/BarcodeError.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/WideNarrowRatio.h"
#include "barcodes/core/CheckDigits.h"
#include "barcodes/core/Gs1ElementStrings.h"
#include "barcodes/core/Placement.h"
#include "barcodes/core/SelectedBrush.h"
#include "barcodes/core/TextUnits.h"
#include "barcodes/linear/LinearEncoders.h"
#include "barcodes/text/HumanReadable.h"
#include "barcodes/upcean/UpcEanSymbol.h"
#include "barcodes/upcean/UpcEanText.h"

namespace barcodes {

namespace {

constexpr std::size_t kMaxLinearCharacters = 100;
// The size report holds 16 bits a side; a symbol that does not fit cannot be measured or placed.

void CheckSettings(BarcodeContext& c, const BarcodeSettings& s) {
    if (!IsFontStyle(s.fontStyle)) c.error = kBadFontStyle;
    if (!IsTextPlacement(s.textPlacement)) c.error = kBadTextPlacement;
    if (!IsAddOn(s.addOn)) c.error = kBadAddOn;
    if (!IsValidRatio(s.ratio)) c.error = kBadRatio;
    if (!IsOrientation(s.orientation)) c.error = kBadOrientation;
    if (!IsCheckDigitMode(s.checkDigitMode)) c.error = kBadCheckDigitMode;
}

// Reads the modules back as runs: the element pattern and the symbol's width.
void ReadPattern(BarcodeContext& c, int unit) {
    const BarcodeSettings& s = c.settings;
    const bool adjusted = s.moduleWidth + s.barAdjust >= 1 && s.moduleWidth + s.spaceAdjust >= 1 &&
                          (s.barAdjust != 0 || s.spaceAdjust != 0);
    const ModuleBuffer& m = c.modules;
    int end = m.Count();
    while (end > 0 && !m.Module(end - 1)) --end;  // the quiet space after the last bar is no element
    int n = end > 0 && !m.Module(0) ? m.RunLength(0, end) : 0;
    const long long wide = WideElementWidth(c.module, c.ratio);
    const long long module = c.module;
    // Bars take barAdjust and spaces spaceAdjust, when they apply.
    const long long adjustment[2] = {adjusted ? s.spaceAdjust : 0, adjusted ? s.barAdjust : 0};
    const int halve = unit == 2 ? 1 : 0;  // two-width symbologies write 2 bits a unit
    long long width = 0;
    std::size_t elements = 0;
    if (c.drawing) {
        char16_t* out = c.pattern.Reserve(static_cast<std::size_t>(end - n) + 1);
        m.ForEachRun(n, end, [&](int run) {
            const int e = (run + halve) >> halve;
            const bool isWide = run == ModuleBuffer::kWideUnits;
            out[elements] = isWide ? u'0' : static_cast<char16_t>(u'0' + e);
            width += (isWide ? wide : e * module) + adjustment[(elements & 1) == 0];
            ++elements;
        });
        out[elements] = u'\0';
    } else {
        // The same width from counts: every run is its modules (halved for two-width symbologies) except
        // the wide runs of exactly 5 bits. Two-width encoders write runs of 2 and 5 only; any other run
        // is read one by one.
        const ModuleBuffer::RunCounts counts = m.CountRuns(n, end);
        const long long total = end - n;
        long long units = 0, fives = counts.fives;
        if (unit == 1) {
            units = total - fives * ModuleBuffer::kWideUnits;
        } else if (counts.twos + counts.fives == counts.runs) {
            units = counts.twos;
        } else {
            fives = 0;
            m.ForEachRun(n, end, [&](int run) {
                if (run == ModuleBuffer::kWideUnits)
                    ++fives;
                else
                    units += (run + 1) / 2;
            });
        }
        elements = static_cast<std::size_t>(counts.runs);
        const long long bars = static_cast<long long>(elements + 1) / 2, spaces = static_cast<long long>(elements) / 2;
        width = units * module + fives * wide + bars * adjustment[1] + spaces * adjustment[0];
    }
    c.width = static_cast<int>(std::min(width, kMaxReportedExtent + 1));
}

// A GTIN-14 given whole ends in its check digit, which must be the number's own: it is made again from
// the 13 digits, and the symbol would otherwise carry another item's number. A unit there that is no
// digit is refused (-9), not dropped, as is one in front of the 13 digits that longer data is cut to.
bool TakeGtin14Digits(BarcodeContext& c) {
    if (const int error = GivenCheckDigitError(c.data.view(), 13, 0, true); error != kNoError) {
        c.error = error;
        return false;
    }
    if (!c.data.NormalizeDigits(13, 0)) return false;
    c.workText = c.data.view();
    return true;
}

}  // namespace

bool EncodeCode39Symbol(BarcodeContext& c) {
    return EncodeCode39(c, c.workText, c.settings.checkDigitMode);
}

bool EncodeCode39FullAsciiSymbol(BarcodeContext& c) {
    return EncodeCode39FullAscii(c, c.workText, c.settings.checkDigitMode);
}

bool EncodeHibcSymbol(BarcodeContext& c) {
    c.workText.insert(c.workText.begin(), u'+');
    return EncodeCode39(c, c.workText, kCheckDigitOwn);  // HIBC's mod-43 check character is mandatory
}

bool EncodeInterleaved2of5Symbol(BarcodeContext& c) {
    return EncodeInterleaved2of5(c, c.workText, c.settings.checkDigitMode);
}

bool EncodeItf14Symbol(BarcodeContext& c) {
    if (!TakeGtin14Digits(c)) return false;
    const bool ok = EncodeInterleaved2of5(c, c.workText, kCheckDigitOwn);
    if (ok && c.text.Length() == 13) c.text.AppendChar(c.checkCharacter);
    return ok;
}

bool EncodeCodabarSymbol(BarcodeContext& c) {
    if (c.data.Length() == 0 || !(c.data.view().front() >= u'A' && c.data.view().front() <= u'D'))
        c.data.Assign(std::u16string(u"A") + std::u16string(c.data.view()));
    if (const char16_t last = c.data.view().back(); !(last >= u'A' && last <= u'D')) c.data.AppendChar(u'A');
    c.workText = c.data.view();
    return EncodeCodabar(c, c.workText, c.settings.checkDigitMode);
}

bool EncodeMsiPlesseySymbol(BarcodeContext& c) {
    return EncodeMsiPlessey(c, c.workText, c.settings.checkDigitMode);
}

bool EncodeCode93Symbol(BarcodeContext& c) {
    return EncodeCode93(c, c.workText, kCheckDigitOwn);
}

bool EncodeCode93FullAsciiSymbol(BarcodeContext& c) {
    return EncodeCode93FullAscii(c, c.workText, kCheckDigitOwn);  // C and K are mandatory here as for plain Code 93
}

bool EncodeCode128Symbol(BarcodeContext& c) {
    return EncodeCode128(c, c.workText, Code128Mode::Plain, 1, Code128Set::Automatic);
}

bool EncodeCode128ASymbol(BarcodeContext& c) {
    return EncodeCode128(c, c.workText, Code128Mode::Plain, 1, Code128Set::A);
}

bool EncodeCode128BSymbol(BarcodeContext& c) {
    return EncodeCode128(c, c.workText, Code128Mode::Plain, 1, Code128Set::B);
}

bool EncodeCode128CSymbol(BarcodeContext& c) {
    return EncodeCode128(c, c.workText, Code128Mode::Plain, 1, Code128Set::C);
}

bool EncodeGs1128Symbol(BarcodeContext& c) {
    return EncodeCode128(c, c.workText, Code128Mode::Gs1, c.settings.checkDigitMode, Code128Set::Automatic);
}

bool EncodeGtin14Symbol(BarcodeContext& c) {
    return TakeGtin14Digits(c) && AllDigits(c.workText) &&
           EncodeCode128(c, c.workText, Code128Mode::Gtin14, c.settings.checkDigitMode, Code128Set::Automatic);
}

int ElementWidth(const BarcodeContext& c, char16_t element) {
    return element == u'0' ? WideElementWidth(c.module, c.ratio) : (element - u'0') * c.module;
}

void EncodeLinear(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data, const char16_t* text,
                  const LinearEncoding& encoding) {
    c.error = kNoError;
    c.plainText = false;
    c.data.Assign(data);
    if (text == nullptr || text[0] == u'\0') {
        c.text.Assign(c.data.view());
    } else {
        c.text.Assign(text);
        c.plainText = c.text.view() != c.data.view();
    }
    c.symbology = s.symbology;
    c.settings = s;
    c.orientation = s.orientation;
    c.ratio = s.ratio == 0 ? 30 : s.ratio;
    c.font.reset();
    c.rightMark = s.rightMark;
    c.leftMark = s.leftMark;

    CheckSettings(c, s);

    c.checkCharacter = c.secondCheckCharacter = 0;
    c.modules.Clear();
    // UPC/EAN encoders read their digits from the data; every other encoder works on a copy.
    if (IsUpcEanSymbology(s.symbology))
        c.workText.clear();
    else
        c.workText = c.data.view();

    if (encoding.encode == nullptr) {
        c.error = kUnknownSymbology;
        return;
    }
    if (c.data.Length() > kMaxLinearCharacters) {
        c.error = kDataTooLong;
        return;
    }
    const int unit = encoding.narrowModules;
    const bool encoded = encoding.encode(c);
    // Each of these ends the encoding; the later one is reported.
    const bool textTooLong = c.text.Length() > kMaxLinearCharacters;
    const bool dataTooLong = c.data.Length() > kMaxLinearCharacters;
    if (textTooLong) c.error = kTextTooLong;
    if (dataTooLong) c.error = kDataTooLong;
    if (!encoded && !IsGs1ElementError(c.error)) c.error = kCannotEncode;
    if (textTooLong || dataTooLong || !encoded) return;

    if (c.error == kNoError && c.plainText && c.checkCharacter != 0) {
        std::u16string shown(c.text.view());
        if (const std::size_t underscore = shown.find(u'_'); underscore != std::u16string::npos) {
            shown[underscore] = c.checkCharacter;
            c.text.Assign(shown);
        }
    }

    c.width = 0;
    c.module = s.moduleWidth;
    c.height = s.barHeight;
    c.barHeight = std::max(s.barHeight, 1);
    c.textGap = c.height / 2;
    // Sizes of 0 or less and symbols too large to report cannot be drawn sensibly.
    const bool sizesUsable = s.moduleWidth >= 1 && s.moduleWidth <= kMaxReportedExtent && s.barHeight >= 1 &&
                             s.barHeight <= kMaxReportedExtent &&
                             (unit == 1 || WideElementWidth(s.moduleWidth, c.ratio) >= 1);
    if (sizesUsable) {
        ReadPattern(c, unit);
        if (c.width > kMaxReportedExtent && c.error == kNoError) c.error = kCannotEncode;
    } else if (c.error == kNoError) {
        c.error = kCannotEncode;
    }

    if (c.data.Length() == 0) c.error = kEmptyData;
}

void DrawLinear(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    const SelectedBrush brush(dc, c.settings.colour);
    const gdi::COLORREF oldText = gdi::SetTextColor(dc, c.settings.colour);

    MeasureHumanReadable(c, dc);
    PlaceSymbol(c, x, y, anchor);
    const UpcEanBars bars(c);
    bool bar = true;
    int barNumber = 0;
    {
        FillBatch batch(c, dc);  // the bars go to the page before the text
        for (char16_t element : c.pattern.view()) {
            const int w = ElementWidth(c, element);
            if (bar) {
                const BarSpan span = bars.Span(++barNumber);
                batch.Bar(c.penX, span.top, w, span.height);
            }
            c.penX += w;
            bar = !bar;
        }
    }
    DrawSymbolText(c, dc);

    gdi::SetTextColor(dc, oldText);
}

}  // namespace barcodes
