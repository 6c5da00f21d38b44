// The postal symbologies, which neither decoder reads, drawn through the exported interface on the
// recording context: their bar states read back in every orientation and compared with libzint's and
// with the standard's published examples, their sizes at the device's resolution, and their errors.

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/YBarcodeInterface.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/text/Conversions.h"

using gdi::RecordedCall;

namespace {

// Symbology codes as CreateBarCode takes them in BarcodeOptions.
constexpr int kPostnet = 10, kRm4scc = 29, kPlanet = 61, kMail = 84;

long Create(YBarcodeInterface& api, int symbology, int orientation = 0, int barHeight = 150) {
    // Module width 0: the postal services fix the size, the settings' module width plays no part.
    barcodes::BarcodeOptions o;
    o.symbology = symbology;
    o.orientation = orientation;
    // A distinctive colour, so that Draw can check that every fill used it.
    o.colour = 0x102030;
    o.barHeight = barHeight;
    o.fontFace = u"";
    o.resolutionX = o.resolutionY = 300;
    return barcodes::CreateBarCode(api, o);
}

struct Bar {
    int along, across, length, height;  // in the symbol's own frame: along it, and across from its top
};

struct Drawing {
    // size is the value GetBarCodeSize returns; result is DrawBarCodeToHDC's code, 0 when it drew.
    long size = 0;
    int result = 0;
    std::vector<Bar> bars;  // left to right along the symbol
};

// Asks for the size, then draws at (2000, 2000) with anchor 12 on an interface and recording
// context of the given resolution, and maps each PatBlt back into the symbol's frame.
Drawing Draw(int symbology, const std::u16string& data, int orientation = 0, int barHeight = 150, int dpiX = 300,
             int dpiY = 300) {
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc(dpiX, dpiY);
    const gdi::DcSnapshot before = dc.snapshot();
    const long handle = Create(api, symbology, orientation, barHeight);
    Drawing d;
    // GetBarCodeSize packs width and height into one value, negative on error; UnpackSymbolSize
    // splits it again.
    d.size = static_cast<long>(api.GetBarCodeSize(&dc, handle, data.c_str(), nullptr));
    d.result = api.DrawBarCodeToHDC(&dc, 2000, 2000, 12, handle, data.c_str(), nullptr);
    api.DeleteBarCode(handle);
    // Once both calls return, the context's state must match the snapshot taken before them.
    EXPECT_TRUE(dc.changesSince(before).empty());
    for (const RecordedCall& c : dc.callsOf(RecordedCall::Kind::PatBlt)) {
        EXPECT_EQ(c.colour, 0x102030u);
        const gdi::RECT& r = c.rect;
        const int w = r.right - r.left, h = r.bottom - r.top;
        // Undoes the turn. In orientation 1 the symbol reads upwards, so the device bottom is its
        // start and -r.bottom grows along it, with width and height swapped; in orientation 2 the
        // device right edge is the start. Only relative positions matter, because the next step
        // shifts them.
        switch (orientation) {  // the device rectangle turned back into the symbol's frame
            case 1:
                d.bars.push_back({-r.bottom, r.left, h, w});
                break;
            case 2:
                d.bars.push_back({-r.right, -r.bottom, w, h});
                break;
            case 3:
                d.bars.push_back({r.top, -r.right, h, w});
                break;
            default:
                d.bars.push_back({r.left, r.top, w, h});
                break;
        }
    }
    // No fills, as on refused input: return before bars[0] is read.
    if (d.bars.empty()) return d;
    // Shift so that the first bar starts at along 0 and the highest reaches across 0, wherever the
    // anchor and position placed the symbol.
    int along = d.bars[0].along, across = d.bars[0].across;
    for (const Bar& b : d.bars) {
        along = std::min(along, b.along);
        across = std::min(across, b.across);
    }
    for (Bar& b : d.bars) {
        b.along -= along;
        b.across -= across;
    }
    // Sorted by along, so index i of the States string and of bars name the same bar.
    std::sort(d.bars.begin(), d.bars.end(), [](const Bar& a, const Bar& b) { return a.along < b.along; });
    return d;
}

int Height(long size) {
    return barcodes::UnpackSymbolSize(size).height;
}
int Width(long size) {
    return barcodes::UnpackSymbolSize(size).width;
}

// "F" full, "A" from the top, "D" to the bottom, "T" neither; two-state symbols give "F" and "H".
std::string States(const Drawing& d, bool fourState) {
    const int height = Height(d.size);
    std::string states;
    for (const Bar& b : d.bars) {
        // A bar ending within one dot of the symbol's height counts as reaching the bottom. An
        // Intelligent Mail descender at across 13, 27 high, ends at 40 >= 39 and reads D; a
        // tracker 14 high ends at 27 and reads T.
        const bool top = b.across == 0, bottom = b.across + b.height >= height - 1;
        if (!fourState)
            states += top && bottom ? 'F' : 'H';
        else
            states += top && bottom ? 'F' : top ? 'A' : bottom ? 'D' : 'T';
    }
    return states;
}

// libzint's bars: one row of full and half bars, or the ascender, tracker and descender rows.
std::string ZintStates(int symbology, const std::string& data) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = symbology;
    std::string states;
    // ZBarcode_Encode returns below 5 on success or a warning. On an error the string stays empty,
    // which the test rejects.
    if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) < 5) {
        // Bit x & 7 of byte x >> 3 of the row holds column x.
        auto dark = [&](int row, int x) { return (s->encoded_data[row][x >> 3] >> (x & 7)) & 1; };
        // Every second column is taken as a bar position.
        for (int x = 0; x < s->width; x += 2) {
            // Three rows are ascender, tracker and descender; a bar dark in both rows 0 and 2 is
            // full.
            if (s->rows == 3) {
                const bool up = dark(0, x), down = dark(2, x);
                states += up && down ? 'F' : up ? 'A' : down ? 'D' : 'T';
            } else {
                states += dark(0, x) ? 'F' : 'H';
            }
        }
    }
    ZBarcode_Delete(s);
    return states;
}

}  // namespace

TEST(PostalAgainstZint, BarStatesMatchInEveryOrientation) {
    struct Case {
        int symbology;
        const char* data;
        int zintSymbology;
        const char* zintData;  // the same data as libzint takes it
    };
    // Each case pairs our input with the data libzint needs to give the same bars, which spells
    // out how our encoder pads or cuts it.
    const Case cases[] = {
        {kPostnet, "12345", BARCODE_POSTNET, "12345"},
        {kPostnet, "1234", BARCODE_POSTNET, "12340"},              // brought to five digits
        {kPostnet, "123456", BARCODE_POSTNET, "123456000"},        // to nine
        {kPostnet, "1234567890", BARCODE_POSTNET, "12345678900"},  // to eleven
        {kPostnet, "123456789012", BARCODE_POSTNET, "12345678901"},
        {kPlanet, "40123456789", BARCODE_PLANET, "40123456789"},
        {kPlanet, "4012345235636", BARCODE_PLANET, "4012345235636"},  // zint's test_postal.c: thirteen kept
        {kPlanet, "401234567890", BARCODE_PLANET, "4012345678900"},   // twelve brought to thirteen, none lost
        {kPlanet, "40123456789012345", BARCODE_PLANET, "4012345678901"},
        {kPlanet, "4012", BARCODE_PLANET, "40120000000"},
        {kRm4scc, "AB12", BARCODE_RM4SCC, "AB12"},
        {kRm4scc, "ab12", BARCODE_RM4SCC, "AB12"},  // lower case is upper case
        {kRm4scc, "SN34RD1A", BARCODE_RM4SCC, "SN34RD1A"},
        {kRm4scc, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", BARCODE_RM4SCC, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {kMail, "01234567094987654321", BARCODE_USPS_IMAIL, "01234567094987654321"},
        {kMail, "0123456709498765432101234", BARCODE_USPS_IMAIL, "01234567094987654321-01234"},
        {kMail, "00040123456200800001987654321", BARCODE_USPS_IMAIL, "00040123456200800001-987654321"},
        {kMail, "4430012345678901234599999999999", BARCODE_USPS_IMAIL, "44300123456789012345-99999999999"},
        {kMail, "0123", BARCODE_USPS_IMAIL, "01230000000000000000"},  // missing tracking digits are 0
    };
    for (const Case& k : cases) {
        const std::string expected = ZintStates(k.zintSymbology, k.zintData);
        ASSERT_FALSE(expected.empty()) << k.zintData;
        // All four orientations must give libzint's states once Draw turns them back.
        for (int orientation = 0; orientation < 4; ++orientation) {
            const Drawing d = Draw(k.symbology, platform::text::toUtf16(k.data), orientation);
            ASSERT_EQ(d.result, 0) << k.data;
            // RM4SCC and Intelligent Mail are read as four-state, POSTNET and PLANET as full and
            // half.
            EXPECT_EQ(States(d, k.symbology == kRm4scc || k.symbology == kMail), expected)
                << k.data << " orientation " << orientation;
        }
    }
}

TEST(PostalPublished, IntelligentMailExamplesOfTheStandard) {
    // USPS-B-3200's encoding examples: one tracking code with each length of routing code.
    const std::pair<const char16_t*, std::string> examples[] = {
        {u"01234567094987654321", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
        {u"0123456709498765432101234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
        {u"01234567094987654321012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
        {u"0123456709498765432101234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
    };
    // Drawn unturned at the default bar height; each drawing's states must equal the example's
    // string.
    for (const auto& [data, bars] : examples) EXPECT_EQ(States(Draw(kMail, data), true), bars);
}

TEST(PostalGeometry, SizesComeFromMilsAtTheDevicesResolution) {
    struct Case {
        const char* why;
        int symbology;
        const char16_t* data;
        int barHeight, orientation, dpiX, dpiY;
        int width, height, module;
    };
    // At 300 dpi a 20-mil module is (6000 + 500) / 1000 = 6 dots and a 125-mil bar 38. At 200 by
    // 600 dpi the module is 4 dots along and the symbol 75 high; turned a quarter, the 600 runs
    // along it, giving 12 and 25.
    const Case cases[] = {
        // (300 x mils + 500) / 1000.
        {"PLANET: 20 by 125 mils", kPlanet, u"40123456789", 150, 0, 300, 300, 884, 38, 6},
        {"PLANET of thirteen digits", kPlanet, u"4012345235636", 150, 0, 300, 300, 1028, 38, 6},
        {"POSTNET of five digits: PLANET's sizes", kPostnet, u"12345", 150, 0, 300, 300, 452, 38, 6},
        {"POSTNET of eleven digits", kPostnet, u"12345678901", 150, 0, 300, 300, 884, 38, 6},
        {"RM4SCC: 20 by 200 mils", kRm4scc, u"AB12", 150, 0, 300, 300, 308, 60, 6},
        {"Intelligent Mail below the smallest height", kMail, u"01234567094987654321", 100, 0, 300, 300, 928, 40, 6},
        {"Intelligent Mail above the largest height", kMail, u"01234567094987654321", 500, 0, 300, 300, 928, 69, 6},
        {"Intelligent Mail within the heights", kMail, u"01234567094987654321", 200, 0, 300, 300, 928, 60, 6},
        {"along the symbol the horizontal resolution", kPlanet, u"40123456789", 150, 0, 200, 600, 590, 75, 4},
        {"turned, along it the vertical one", kPlanet, u"40123456789", 150, 1, 200, 600, 1769, 25, 12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        const Drawing d = Draw(k.symbology, k.data, k.orientation, k.barHeight, k.dpiX, k.dpiY);
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(Width(d.size), k.width);
        // For Intelligent Mail, barHeight acts as mils within limits: 100 is raised to 40 dots and
        // 500 cut to 69, while 200 gives (300 x 200 + 500) / 1000 = 60. The other symbols keep
        // their fixed heights at 150.
        EXPECT_EQ(Height(d.size), k.height);
        for (const Bar& b : d.bars) EXPECT_EQ(b.length, k.module);
        // The bars spread evenly from the symbol's left edge to its right one.
        EXPECT_EQ(d.bars.front().along, 0);
        EXPECT_EQ(d.bars.back().along + d.bars.back().length, k.width);
    }
}

TEST(PostalGeometry, SymbolsPrintWithinThePostalServicesTolerances) {
    // Inches: bar width, bars per inch, full bar and half bar heights (0 where the symbol has none).
    struct Range {
        double low, high;
    };
    struct Case {
        const char* source;
        int symbology;
        const char16_t* data;
        Range barWidth, pitch, full, half;
    };
    // Inches per millimetre, to state the Royal Mail tolerances in inches.
    constexpr double kMm = 1 / 25.4;
    const Case cases[] = {
        {"USPS POSTNET: 0.015-0.025 in, 22 +- 2 per inch, 0.125 +- 0.010 in, 0.050 +- 0.010 in",
         kPostnet,
         u"12345678901",
         {0.015, 0.025},
         {20, 24},
         {0.115, 0.135},
         {0.040, 0.060}},
        {"USPS PLANET: as POSTNET",
         kPlanet,
         u"4012345235636",
         {0.015, 0.025},
         {20, 24},
         {0.115, 0.135},
         {0.040, 0.060}},
        {"Royal Mail RM4SCC: 0.38-0.63 mm, 20-24 per inch, 4.22-5.84 mm",
         kRm4scc,
         u"SN34RD1A",
         {0.38 * kMm, 0.63 * kMm},
         {20, 24},
         {4.22 * kMm, 5.84 * kMm},
         {0, 0}},
    };
    for (const Case& k : cases) {
        // Three printer resolutions, each rounding mils to a different number of dots.
        for (const int dpi : {203, 300, 600}) {
            SCOPED_TRACE(std::string(k.source) + " at " + std::to_string(dpi) + " dpi");
            const Drawing d = Draw(k.symbology, k.data, 0, 150, dpi, dpi);
            ASSERT_EQ(d.result, 0);
            auto within = [&](Range r, double dots) {
                EXPECT_GE(dots / dpi, r.low);
                EXPECT_LE(dots / dpi, r.high);
            };
            // Bars per inch are the gaps between the first and last bar starts over that span in
            // inches. POSTNET's 62 bars ending at 884 dots at 300 dpi give 61 x 300 / 878, about
            // 20.8.
            const double span = d.bars.back().along - d.bars.front().along;
            const double pitch = dpi * static_cast<double>(d.bars.size() - 1) / span;
            EXPECT_GE(pitch, k.pitch.low);
            EXPECT_LE(pitch, k.pitch.high);
            for (const Bar& b : d.bars) {
                within(k.barWidth, b.length);
                // A bar as high as the symbol is checked as full and the rest as half. RM4SCC's
                // half range is zero, so its shorter bars go unchecked here.
                if (b.height == Height(d.size))
                    within(k.full, b.height);
                else if (k.half.high > 0)
                    within(k.half, b.height);
            }
        }
    }
}

TEST(PostalGeometry, BarHeightsByState) {
    struct Case {
        int symbology;
        const char16_t* data;
        int barHeight;
        char state;
        int across, height;
    };
    // across and height count from the symbol's top: RM4SCC's tracker spans 22..37, its ascenders
    // 0..37 and its descenders 22..59.
    const Case cases[] = {
        // 300 dpi; POSTNET and PLANET bars 38 high, half bars two fifths of it, on the bottom line.
        {kPostnet, u"12345", 150, 'F', 0, 38},
        {kPostnet, u"12345", 150, 'H', 23, 15},
        {kPlanet, u"40123456789", 150, 'H', 23, 15},
        // RM4SCC: 60 high, a tracker of 15 in the middle; ascenders and descenders reach it.
        {kRm4scc, u"AB12", 150, 'T', 22, 15},
        {kRm4scc, u"AB12", 150, 'A', 0, 37},
        {kRm4scc, u"AB12", 150, 'D', 22, 37},
        {kRm4scc, u"AB12", 150, 'F', 0, 60},
        // Intelligent Mail 40 high (134 mils): ascenders and descenders 0.68 of it, the tracker 0.35.
        {kMail, u"01234567094987654321", 100, 'A', 0, 27},
        {kMail, u"01234567094987654321", 100, 'D', 13, 27},
        {kMail, u"01234567094987654321", 100, 'T', 13, 14},
        {kMail, u"01234567094987654321", 100, 'F', 0, 40},
    };
    for (const Case& k : cases) {
        const Drawing d = Draw(k.symbology, k.data, 0, k.barHeight);
        ASSERT_EQ(d.result, 0);
        const std::string states = States(d, k.symbology == kRm4scc || k.symbology == kMail);
        // Each state must appear at least once, so no case passes by matching nothing.
        int seen = 0;
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (states[i] != k.state) continue;
            ++seen;
            EXPECT_EQ(d.bars[i].across, k.across) << k.symbology << " " << k.state;
            EXPECT_EQ(d.bars[i].height, k.height) << k.symbology << " " << k.state;
        }
        EXPECT_GT(seen, 0) << k.symbology << " " << k.state;
    }
}

TEST(PostalErrors, BadInputGetsThePartsCodes) {
    struct Case {
        const char* why;
        int symbology;
        std::u16string data;
        int orientation;
        long expected;
    };
    const Case cases[] = {
        {"an orientation outside 0..3", kPostnet, u"12345", 4, -11},
        {"the orientation is checked before the data", kRm4scc, u"!", -1, -11},
        {"POSTNET takes digits", kPostnet, u"1234A", 0, -9},
        {"PLANET takes digits", kPlanet, u"4012345678x", 0, -9},
        {"RM4SCC takes digits and letters", kRm4scc, u"AB-12", 0, -9},
        {"RM4SCC without a customer code", kRm4scc, u"", 0, -16},
        {"Intelligent Mail takes digits", kMail, u"0123456709498765432A", 0, -9},
        {"Intelligent Mail has 31 digits at most", kMail, std::u16string(32, u'1'), 0, -9},
        {"the barcode identifier's second digit is 0 to 4", kMail, u"05234567094987654321", 0, -9},
        {"too wide to report at 300 dpi", kRm4scc, std::u16string(2000, u'A'), 0, -9},
    };
    YBarcodeInterface api;
    for (const Case& k : cases) {
        // The handle is created even with a bad orientation; the error shows up in the size and
        // draw calls.
        const long handle = Create(api, k.symbology, k.orientation);
        gdi::RecordingDeviceContext dc;
        // Both calls must return the same code, and the context must record nothing.
        EXPECT_EQ(static_cast<long>(api.GetBarCodeSize(&dc, handle, k.data.c_str(), nullptr)), k.expected) << k.why;
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 500, 500, 12, handle, k.data.c_str(), nullptr), k.expected) << k.why;
        EXPECT_TRUE(dc.calls().empty()) << k.why;
        api.DeleteBarCode(handle);
    }
}

TEST(PostalErrors, ABarThatVanishesAtTheDevicesResolutionIsRefused) {
    // At 24 dots per inch a 20-mil bar is (24 x 20 + 500) / 1000 = 0 dots wide.
    for (const int symbology : {kPlanet, kMail}) {
        // The same 20 digits serve both: valid Intelligent Mail data, and PLANET data that would
        // otherwise be cut.
        const Drawing d = Draw(symbology, u"01234567094987654321", 0, 150, 24, 24);
        EXPECT_EQ(d.size, -9);
        EXPECT_EQ(d.result, -9);
        EXPECT_TRUE(d.bars.empty());
    }
    // At 25 dpi the bar is (25 x 20 + 500) / 1000 = 1 dot, so the symbol draws.
    const Drawing d = Draw(kPlanet, u"40123456789", 0, 150, 25, 25);
    EXPECT_EQ(d.result, 0);
}

TEST(PostalErrors, OtherDataIsPaddedOrCutNotRefused) {
    // Empty data for the three digit-only symbologies, and more digits than POSTNET holds; each
    // must still give bars.
    for (const auto& [symbology, data] : {std::pair{kPostnet, u""}, std::pair{kPlanet, u""}, std::pair{kMail, u""},
                                          std::pair{kPostnet, u"123456789012345678"}}) {
        const Drawing d = Draw(symbology, data);
        EXPECT_EQ(d.result, 0) << symbology;
        EXPECT_FALSE(d.bars.empty()) << symbology;
    }
}
