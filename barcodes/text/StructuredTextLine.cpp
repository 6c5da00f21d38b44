// The text line of Code 128 symbols that carry ISBT 128 data structures: the characters of one data
// structure, and for the donation identification number the grouped main string with its two flag
// characters turned a quarter turn clockwise beside it.

#include <string>

#include "barcodes/core/Placement.h"
#include "barcodes/text/HumanReadable.h"

namespace barcodes {

namespace {

// The length of the data structure that `variant` selects; 0 keeps the text as it is.
int StructureLength(int variant) {
    switch (variant) {
        case 0:
            return 15;
        case 1:
            return 4;
        case 2:
            return 8;
        case 3:
        case 5:
        case 7:
        case 25:
            return 6;
        case 4:
        case 6:
        case 8:
        case 16:
        case 17:
        case 20:
        case 21:
        case 23:
            return 10;
        case 9:
        case 22:
            return 5;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return 18;
        case 18:
            return 21;
        case 19:
            return 11;
        default:
            return 0;
    }
}

// Fitting the flag font by 5 % steps converges in far fewer steps; a font that never changes size
// (a height that truncates to the same value) must not loop for ever.
constexpr int kMaxFitSteps = 100;

struct Offsets {
    int main;       // along the line
    int flags;      // along the line
    int flagsDown;  // across the line
};

Offsets FlagOffsets(int placement, int W, int F, int f, int h) {
    switch (placement) {
        case kTextBelowLeft:
            return {0, W + f, 0};
        case kTextBelowCentre:
            return {-f / 2, -f / 2 + f + W / 2, F / 2};
        case kTextBelowRight:
            return {-f, 0, F - static_cast<int>(0.15 * F)};
        case kTextAboveLeft:
            return {0, W, -h};
        case kTextAboveCentre:
            return {-f / 2, -f / 2 + W / 2, -F / 2};
        // Right of the main string as for placement 3, on the height of the line as for placement 4.
        default:
            return {-f, -f, f - h};
    }
}

}  // namespace

void DrawStructuredTextLine(BarcodeContext& c, gdi::HDC dc, int dx, int dy, int code) {
    std::u16string line(c.text.view());
    if (const int length = StructureLength(c.variant); length > 0) line.resize(length, u'0');
    if (c.variant != 0) {
        DrawHumanReadable(c, dc, dx, dy, code, line);
        return;
    }

    const std::u16string mainString = line.substr(0, 5) + u" " + line.substr(5, 2) + u" " + line.substr(7, 6);
    const std::u16string flags = line.substr(13, 2);
    const int escapement = (c.orientation * 900 + 2700) % 3600;  // the flags read downwards

    OwnedFont flagFont;
    auto measureFlags = [&] {
        gdi::HGDIOBJ mainFont = gdi::SelectObject(dc, flagFont.get());
        const TextMetrics m = MeasureString(dc, flags);
        if (mainFont != nullptr) gdi::SelectObject(dc, mainFont);
        return m;
    };
    double height = c.fontHeight;
    flagFont.reset(MakeTextFont(c, static_cast<int>(height), escapement));
    if (flagFont.get() == nullptr) return;

    const int g = MeasureString(dc, u"X").height;
    int k = measureFlags().height;
    const bool shrink = k > 0.9 * g;
    for (int step = 0; step < kMaxFitSteps && (shrink ? k > 0.9 * g : k < g); ++step) {
        height *= shrink ? 0.95 : 1.05;
        gdi::HFONT refitted = MakeTextFont(c, static_cast<int>(height), escapement);
        if (refitted == nullptr) break;
        flagFont.reset(refitted);
        k = measureFlags().height;
    }

    const TextMetrics main = MeasureString(dc, mainString);
    const TextMetrics flag = measureFlags();
    const Offsets o = FlagOffsets(c.settings.textPlacement, main.width, main.height, flag.width, flag.height);
    // The offsets are turned with the symbol, so the flags keep their place beside the main string.
    DrawHumanReadable(c, dc, dx + o.main, dy, code, mainString);
    gdi::HGDIOBJ mainFont = gdi::SelectObject(dc, flagFont.get());
    DrawTurnedHumanReadable(c, dc, dx + o.flags, dy + o.flagsDown, code, flags);
    if (mainFont != nullptr) gdi::SelectObject(dc, mainFont);
}

}  // namespace barcodes
