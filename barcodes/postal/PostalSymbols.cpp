#include "barcodes/postal/PostalSymbols.h"

#include <algorithm>
#include <string>

#include "barcodes/BarcodeError.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/SymbologyTable.h"
#include "barcodes/core/BarString.h"
#include "barcodes/core/Placement.h"
#include "barcodes/core/SelectedBrush.h"
#include "barcodes/postal/PostalBars.h"

namespace barcodes {

namespace {

// Sizes in mils as the postal services give them, or in device units once measured. POSTNET, PLANET
// and RM4SCC share one bar: 20 mils wide at a pitch of 48 mils (20.8 bars an inch), within both USPS's
// 22 +- 2 and Royal Mail's 20-24 bars an inch.
struct PostalSizes {
    long long module = 0;
    long long barHeight = 0;
    long long width = 0;
    long long tracker = 0;  // RM4SCC's tracker band
};

// The Intelligent Mail bars' height is the caller's, within what the standard allows.
constexpr int kMinMailHeightMils = 134;
constexpr int kMaxMailHeightMils = 230;
// A symbol wider than this many mils could not be reported at any resolution.
constexpr long long kMaxMils = kMaxReportedExtent * 1000;

// The symbol's sizes in mils; data and characters counted without the check character.
PostalSizes MilsOf(const BarcodeContext& c) {
    const long long n = static_cast<long long>(c.data.Length());
    switch (CanonicalSymbology(c.symbology)) {
        case kPlanet:
        case kPostnet:
            return {20, 125, 240 * n + 308, 0};
        case kRm4scc:
            return {20, 200, 192 * n + 260, 50};  // full bars 5.08 mm, the tracker 1.27 mm
        default:
            return {20, std::clamp(c.settings.barHeight, kMinMailHeightMils, kMaxMailHeightMils), 3092, 0};
    }
}

PostalSizes DeviceSizes(const BarcodeContext& c, gdi::HDC dc) {
    const bool turned = IsQuarterTurn(c.orientation);
    const long long along = gdi::GetDeviceCaps(dc, turned ? gdi::LOGPIXELSY : gdi::LOGPIXELSX);
    const long long across = gdi::GetDeviceCaps(dc, turned ? gdi::LOGPIXELSX : gdi::LOGPIXELSY);
    auto dots = [](long long resolution, long long mils) { return (resolution * mils + 500) / 1000; };
    const PostalSizes mils = MilsOf(c);
    return {dots(along, mils.module), dots(across, mils.barHeight), dots(along, mils.width),
            dots(across, mils.tracker)};
}

using BarMaker = bool (*)(std::u16string_view, PostalBars&);

// The steps every postal encoder shares: the settings taken, the orientation checked, the data made
// into bars, the sizes in mils.
void EncodePostal(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data, BarMaker make,
                  std::size_t length = 0) {
    c.error = kNoError;
    c.settings = s;
    c.symbology = s.symbology;
    c.variant = s.variant;
    c.orientation = s.orientation;
    c.font.reset();
    c.plainText = false;
    c.textGap = 0;
    c.checkCharacter = c.secondCheckCharacter = 0;
    c.data.Assign(data);
    c.text.Assign(u"");
    c.pattern.Assign(u"");
    if (!IsOrientation(s.orientation)) {
        c.error = kBadOrientation;
        return;
    }
    if (length != 0) c.data.Resize(length, u'0');
    PostalBars& bars = c.scratch.postal.Get();  // its states keep their room from call to call
    if (!make(c.data.view(), bars)) {
        c.error = kCannotEncode;
        return;
    }
    const PostalSizes mils = MilsOf(c);
    if (mils.width > kMaxMils) {
        c.error = kCannotEncode;
        return;
    }
    c.checkCharacter = bars.check;
    // Measuring needs the sizes only; the bar states are read when the symbol is drawn.
    if (c.drawing) c.pattern.Assign(bars.states);
    c.module = static_cast<int>(mils.module);
    c.barHeight = c.height = static_cast<int>(mils.barHeight);
    c.width = static_cast<int>(mils.width);
}

bool MakePostnet(std::u16string_view digits, PostalBars& out) {
    return MakePostnetBars(digits, false, out);
}
bool MakePlanet(std::u16string_view digits, PostalBars& out) {
    return MakePostnetBars(digits, true, out);
}

// Where a bar covers the bar height, across the symbol from its top.
struct Span {
    int top, height;
};

int Round(float v) {
    return static_cast<int>(v + 0.5f);
}

Span SpanOf(const BarcodeContext& c, char16_t state, int tracker) {
    const int h = c.barHeight;
    switch (CanonicalSymbology(c.symbology)) {
        case kPostnet:
        case kPlanet: {
            if (state == kFullBar) return {0, h};
            const int half = Round(0.4f * static_cast<float>(h));  // half bars stand on the bottom line
            return {h - half, half};
        }
        case kRm4scc: {
            const int above = (h - tracker) / 2;
            switch (state) {
                case kAscender:
                    return {0, tracker + above};
                case kDescender:
                    return {above, tracker + above};
                case kTracker:
                    return {above, tracker};
                default:
                    return {0, h};
            }
        }
        default: {
            const int reach = Round(0.68f * static_cast<float>(h));
            switch (state) {
                case kAscender:
                    return {0, reach};
                case kDescender:
                    return {h - reach, reach};
                case kTracker:
                    return {h - reach, Round(0.35f * static_cast<float>(h))};
                default:
                    return {0, h};
            }
        }
    }
}

void DrawPostal(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    MeasurePostal(c, dc);
    if (c.error != kNoError) return;
    const int tracker = static_cast<int>(DeviceSizes(c, dc).tracker);
    const SelectedBrush brush(dc, c.settings.colour);
    PlaceSymbol(c, x, y, anchor);
    const std::u16string_view states = c.pattern.view();
    // The bars spread evenly from the left edge to the right one.
    const int slots = static_cast<int>(states.size());
    const float span = static_cast<float>(c.width - c.module);
    FillBatch batch(c, dc);
    for (int k = 0; k < slots; ++k) {
        const int at = slots > 1 ? Round(span * static_cast<float>(k) / static_cast<float>(slots - 1)) : 0;
        const Span bar = SpanOf(c, states[k], tracker);
        batch.Bar(at, bar.top, c.module, bar.height);
    }
    batch.Flush();
}

}  // namespace

bool IsPostalSymbology(int id) {
    const SymbologyRow* row = FindSymbology(id);
    return row != nullptr && row->text == SymbolText::Postal;
}

void EncodePostnet(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    // Five digits (ZIP), nine (ZIP+4) or eleven (with the delivery point).
    const std::size_t given = CountChars(data);
    EncodePostal(c, s, data, MakePostnet, given < 6 ? 5 : given < 10 ? 9 : 11);
}

void EncodePlanet(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    // Eleven digits or thirteen; twelve are padded rather than cut, so that no digit is lost.
    EncodePostal(c, s, data, MakePlanet, CountChars(data) < 12 ? 11 : 13);
}

void EncodeRm4scc(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    EncodePostal(c, s, data, MakeRm4sccBars);
    // Without data there is no customer code, only its check character.
    if (c.error == kNoError && c.data.Length() == 0) c.error = kEmptyData;
}

void EncodeIntelligentMail(BarcodeContext& c, const BarcodeSettings& s, const char16_t* data) {
    EncodePostal(c, s, data, MakeIntelligentMailBars);
}

void MeasurePostal(BarcodeContext& c, gdi::HDC dc) {
    const PostalSizes d = DeviceSizes(c, dc);
    c.marginLeft = c.marginTop = c.marginRight = c.marginBottom = 0;
    if (d.module < 1 || d.barHeight < 1 || d.width > kMaxReportedExtent || d.barHeight > kMaxReportedExtent) {
        c.error = kCannotEncode;
        return;
    }
    c.module = static_cast<int>(d.module);
    c.width = static_cast<int>(d.width);
    c.barHeight = c.height = static_cast<int>(d.barHeight);
}

void DrawPostnet(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    DrawPostal(c, dc, x, y, anchor);
}
void DrawPlanet(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    DrawPostal(c, dc, x, y, anchor);
}
void DrawRm4scc(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    DrawPostal(c, dc, x, y, anchor);
}
void DrawIntelligentMail(BarcodeContext& c, gdi::HDC dc, int x, int y, int anchor) {
    DrawPostal(c, dc, x, y, anchor);
}

}  // namespace barcodes
