// PDF417, MicroPDF417 and TLC39 through the exported interface. PDF417 is drawn at 300 dpi in the four
// orientations and read by zxing-cpp; MicroPDF417 and the 2-D part of TLC39, which no decoder here
// reads, are compared module by module with libzint's symbol under the same options, and TLC39's
// Code 39 part is read by both decoders. Sizes, what the calls write back into the record, the errors in
// their order and the placement of the bitmap follow.

#include <gtest/gtest.h>
#include <zint.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "barcodes/BarcodeValues.h"
#include "barcodes/tests/MatrixTesting.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/text/Conversions.h"

using namespace barcodes::testing;

namespace {

struct Settings : barcodes::BarcodeOptions {
    Settings() {
        symbology = 16;
        moduleWidth = 3;
        barHeight = 60;
        fontFace = u"";
        pdfSecurity = 2;
        pdfAspect = barcodes::kPdfAspectDefault;
        microPdfAspect = barcodes::kMicroPdfAspectDefault;
        resolutionX = resolutionY = 300;
    }
};

struct Handle : RecordHandle {
    explicit Handle(const Settings& s) { value = barcodes::CreateBarCode(api, s); }
};

// libzint's symbol, one string of "1" (dark) and "0" a row.
using Modules = std::vector<std::string>;
Modules ZintModules(int symbology, const std::string& data, int columns, int security = -1) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->option_1 = security;
    z->option_2 = columns;
    Modules rows;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) == 0) {
        for (int r = 0; r < z->rows; ++r) {
            std::string row;
            for (int c = 0; c < z->width; ++c) row += ((z->encoded_data[r][c >> 3] >> (c & 7)) & 1) ? '1' : '0';
            rows.push_back(row);
        }
    }
    ZBarcode_Delete(z);
    return rows;
}

// The one bitmap a drawing call stretched onto the page.
struct Stretched {
    gdi::RECT rect;
    int width = 0, height = 0;
    std::vector<std::uint8_t> bits;
    bool Dark(int x, int y) const {
        const int stride = (width + 15) / 16 * 2;
        return ((bits[static_cast<std::size_t>(y) * stride + x / 8] >> (7 - x % 8)) & 1) == 0;
    }
    // The dot at (x, y) of the symbol as it reads, before the turn.
    bool DarkUnturned(int x, int y, int orientation) const {
        switch (orientation) {
            case 1:
                return Dark(y, height - 1 - x);
            case 2:
                return Dark(width - 1 - x, height - 1 - y);
            case 3:
                return Dark(width - 1 - y, x);
            default:
                return Dark(x, y);
        }
    }
};

std::optional<Stretched> Draw(Handle& h, const std::u16string& data, int x = 1000, int y = 1000, int anchor = 0,
                              long* result = nullptr) {
    gdi::RecordingDeviceContext dc;
    const gdi::DcSnapshot before = dc.snapshot();
    const int drawn = h.api.DrawBarCodeToHDC(&dc, x, y, anchor, h.value, data.c_str(), nullptr);
    if (result != nullptr) *result = drawn;
    EXPECT_TRUE(dc.changesSince(before).empty());
    const auto blits = dc.callsOf(gdi::RecordedCall::Kind::StretchBlt);
    if (drawn != 0 || blits.size() != 1) return std::nullopt;
    const gdi::RecordedCall& c = blits.front();
    EXPECT_EQ(c.source, (gdi::RECT{0, 0, c.bitmapWidth, c.bitmapHeight}));
    return Stretched{c.rect, c.bitmapWidth, c.bitmapHeight, c.bits};
}

// The bitmap read back as modules of m dots (1 for PDF417 and MicroPDF417, the module size for TLC39),
// rowHeight modules high, each of them checked to be of one colour throughout.
Modules BitmapModules(const Stretched& s, int orientation, int m, int rowHeight, int top, int rows, int width) {
    Modules out;
    for (int r = 0; r < rows; ++r) {
        std::string row;
        for (int c = 0; c < width; ++c) {
            const bool dark = s.DarkUnturned(c * m, top + r * rowHeight * m, orientation);
            for (int dy = 0; dy < rowHeight * m; ++dy)
                for (int dx = 0; dx < m; ++dx)
                    if (s.DarkUnturned(c * m + dx, top + r * rowHeight * m + dy, orientation) != dark)
                        return {"not whole modules"};
            row += dark ? '1' : '0';
        }
        out.push_back(row);
    }
    return out;
}

}  // namespace

TEST(Pdf417, DecodesInEveryOrientation) {
    struct Case {
        std::u16string data;
        int security, rows, columns, aspect;
        std::string decoded;
    };
    const std::string long600 = [] {
        std::string s;
        for (int i = 0; s.size() < 600; ++i) s += "Item " + std::to_string(i * 7919) + ", ";
        return s.substr(0, 600);
    }();
    const Case cases[] = {
        {u"PDF417", 2, 0, 0, 3, "PDF417"},
        {u"Glyphcast PDF417", 0, 0, 0, 3, "Glyphcast PDF417"},
        {u"0123456789012345678901234567890123456789", 8, 0, 0, 3, "0123456789012345678901234567890123456789"},
        {Latin1Units("Stra\xDF"
                     "e \xE9t\xE9 \xA7 1"),
         4, 0, 0, 3, "Stra\u00DFe \u00E9t\u00E9 \u00A7 1"},
        {u"ten rows of four columns", 2, 10, 4, 3, "ten rows of four columns"},
        {u"columns only", 2, 0, 2, 3, "columns only"},
        {u"rows only", 2, 20, 0, 3, "rows only"},
        {u"tall and narrow", 3, 0, 0, 1, "tall and narrow"},
        {platform::text::toUtf16(long600), 5, 0, 0, 10, long600},
    };
    for (const Case& k : cases) {
        SymbolOptions o;
        o.symbology = 16;
        o.pdfSecurity = k.security;
        o.rows = k.rows;
        o.columns = k.columns;
        o.pdfAspect = k.aspect;
        ExpectReadInEveryOrientation(o, k.data, Family::Pdf417, k.decoded);
    }
}

TEST(Pdf417, TruncatedSymbolsMatchLibzint) {
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        Settings s;
        s.orientation = orientation;
        s.pdfTruncated = 1;
        s.columns = 3;
        s.pdfSecurity = 3;
        Handle h(s);
        const auto drawn = Draw(h, u"TRUNCATED PDF417");
        ASSERT_TRUE(drawn);
        const Modules expected = ZintModules(BARCODE_PDF417COMP, "TRUNCATED PDF417", 3, 3);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(BitmapModules(*drawn, orientation, 1, 3, 0, static_cast<int>(expected.size()),
                                static_cast<int>(expected[0].size())),
                  expected);
    }
}

TEST(Pdf417, SizeIsTheModulesAtTheResolutionAndTheRecordKeepsRowsAndColumns) {
    Settings s;
    s.rows = 6;
    s.columns = 3;
    s.moduleWidth = 2;
    s.resolutionX = 300;
    s.resolutionY = 600;  // module rows twice as many dots high
    s.pdfAspect = 0;
    Handle h(s);
    const long size = h.Size(u"SIZE");
    ASSERT_GT(size, 0);
    // 17 x (3 + 4) + 1 modules wide, 6 rows of 3 modules high.
    EXPECT_EQ(size & 0xFFFF, 120 * 2);
    EXPECT_EQ(size >> 16, 6 * 3 * 2 * 2);
    EXPECT_EQ(h.record().dataMatrixParameter, (6 << 8) | 3);
    EXPECT_EQ(h.record().pdfAspect, 3);  // 0 is no aspect: 3:1 is used and kept
    EXPECT_EQ(h.record().moduleWidth, 2);

    // The bitmap has one dot a module and is stretched onto the symbol, whatever the module's size.
    Settings wide = s;
    wide.moduleWidth = 45;
    wide.resolutionY = 300;
    Handle big(wide);
    const auto drawn = Draw(big, u"SIZE", 0, 0, 0);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->width, 120);
    EXPECT_EQ(drawn->height, 18);
    EXPECT_EQ(drawn->rect, (gdi::RECT{0, 0, 120 * 45, 18 * 45}));

    // The aspect shapes symbols sized by the encoder: 1:1 is taller than 10:1.
    auto shape = [](int aspect) {
        Settings t;
        t.pdfAspect = aspect;
        Handle a(t);
        const long packed = a.Size(u"The aspect decides between tall and wide symbols of the same data.");
        return static_cast<double>(packed & 0xFFFF) / static_cast<double>(packed >> 16);
    };
    EXPECT_LT(shape(1), shape(3));
    EXPECT_LT(shape(3), shape(10));
    EXPECT_NEAR(shape(1), 1.0, 0.6);
}

TEST(Pdf417, ErrorsAreReportedInTheOrderOfTheChecks) {
    struct Case {
        const char* what;
        Settings settings;
        std::u16string data;
        long expected;
        int aspectAfter;
    };
    auto with = [](auto change) {
        Settings s;
        s.pdfAspect = 0;
        change(s);
        return s;
    };
    const std::u16string tooLong(2711, u'1');
    const Case cases[] = {
        {"valid", with([](Settings&) {}), u"OK", 0, 3},
        {"security 9", with([](Settings& s) { s.pdfSecurity = 9; }), u"OK", -30, 0},
        {"security -1", with([](Settings& s) { s.pdfSecurity = -1; }), u"OK", -30, 0},
        {"security before orientation", with([](Settings& s) { s.pdfSecurity = 9, s.orientation = 4; }), u"OK", -30, 0},
        {"orientation 4", with([](Settings& s) { s.orientation = 4; }), u"OK", -11, 3},
        {"encoder failure replaces the orientation", with([](Settings& s) { s.orientation = -1; }), u"", -9, 3},
        {"empty data", with([](Settings&) {}), u"", -9, 3},
        {"too long for any symbol", with([](Settings&) {}), tooLong, -9, 3},
        {"two rows", with([](Settings& s) { s.rows = 2; }), u"OK", -9, 3},
        {"91 rows", with([](Settings& s) { s.rows = 91; }), u"OK", -9, 3},
        {"31 columns", with([](Settings& s) { s.columns = 31; }), u"OK", -9, 3},
        {"negative columns", with([](Settings& s) { s.columns = -2; }), u"OK", -9, 3},
        {"a size that cannot hold the data", with([](Settings& s) { s.rows = 3, s.columns = 1; }),
         u"more data than three rows of one column hold", -9, 3},
        {"no horizontal resolution", with([](Settings& s) { s.resolutionX = 0; }), u"OK", -9, 3},
        {"no vertical resolution", with([](Settings& s) { s.resolutionY = 0; }), u"OK", -9, 3},
        {"module width 0", with([](Settings& s) { s.moduleWidth = 0; }), u"OK", -9, 3},
        {"a symbol too wide to report", with([](Settings& s) { s.moduleWidth = 2000; }), u"OK", -9, 3},
        {"a unit above 0xFF", with([](Settings&) {}), u"\u20AC 10", -9, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Handle h(k.settings);
        const long size = h.Size(k.data);
        if (k.expected == 0) {
            EXPECT_GT(size, 0);
        } else {
            EXPECT_EQ(size, k.expected);
        }
        EXPECT_EQ(h.record().pdfAspect, k.aspectAfter);
        long drawn = 1;
        const auto bitmap = Draw(h, k.data, 100, 100, 0, &drawn);
        EXPECT_EQ(drawn, k.expected);
        EXPECT_EQ(bitmap.has_value(), k.expected == 0);
    }
}

TEST(Pdf417, TheAnchorNamesAPointOfTheSymbolsRectangleOnTheDevice) {
    Settings s;
    s.rows = 10;
    s.columns = 1;  // 86 x 30 modules
    s.moduleWidth = 2;
    struct Case {
        int orientation, anchor;
        gdi::RECT rect;
    };
    const int w = 172, h = 60;
    const Case cases[] = {
        {0, 0, {500, 400, 500 + w, 400 + h}},  // the outer top-left: no margins
        {0, 6, {500, 400, 500 + w, 400 + h}},
        {0, 12, {500 - w / 2, 400 - h / 2, 500 + w / 2, 400 + h / 2}},
        {0, 24, {500 - w, 400 - h, 500, 400}},
        {2, 6, {500 - w, 400 - h, 500, 400}},  // turned with the symbol, as every symbol turns
        {1, 12, {500 - h / 2, 400 - w / 2, 500 + h / 2, 400 + w / 2}},
        {1, 0, {500, 400 - w, 500 + h, 400}},   // a quarter turn counter-clockwise: the start at the bottom
        {1, 8, {500, 400, 500 + h, 400 + w}},   // the end at the point: the symbol below it
        {3, 16, {500, 400, 500 + h, 400 + w}},  // the bottom edge at the point: the symbol right of it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("orientation " + std::to_string(k.orientation) + " anchor " + std::to_string(k.anchor));
        Settings t = s;
        t.orientation = k.orientation;
        Handle handle(t);
        const auto drawn = Draw(handle, u"A", 500, 400, k.anchor);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->rect, k.rect);
    }
    // Off the device's top-left the symbol is not moved back onto it.
    Handle handle(s);
    const auto drawn = Draw(handle, u"A", 0, 0, 24);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->rect, (gdi::RECT{-w, -h, 0, 0}));
}

TEST(MicroPdf417, EverySizeModeMatchesLibzintWithItsColumns) {
    struct Case {
        int mode;
        std::string data;
        int columns;
    };
    const Case cases[] = {
        {0, "MICRO", 1},
        {0, "12345678", 1},  // numeric compaction: four codewords, the smallest symbol's
        {1, "123456789012", 1},
        {22, "abc 12345678 def", 3},
        {33, "Item 123456789, lot 42", 4},
        {5, "1 col 28", 1},
        {6, "2 COL", 2},
        {12, "two columns and up to 26 rows", 2},
        {13, "3", 3},
        {22, "three columns", 3},
        {23, "4", 4},
        {33, "four columns and as many rows as the data needs, 44 at most", 4},
        {17, "Latin-1 \xE9\xE8", 3},
    };
    for (const Case& k : cases) {
        const Modules expected = ZintModules(BARCODE_MICROPDF417, k.data, k.columns);
        ASSERT_FALSE(expected.empty()) << k.data;
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE(k.data + " mode " + std::to_string(k.mode) + " orientation " + std::to_string(orientation));
            Settings s;
            s.symbology = 44;
            s.microPdfMode = k.mode;
            s.orientation = orientation;
            s.moduleWidth = 2;
            s.microPdfAspect = 0;
            Handle h(s);
            const long size = h.Size(Latin1Units(k.data));
            ASSERT_GT(size, 0);
            EXPECT_EQ(size & 0xFFFF, static_cast<long>(expected[0].size()) * 2);
            EXPECT_EQ(size >> 16, static_cast<long>(expected.size()) * 2 * 2);  // rows of two modules
            EXPECT_EQ(h.record().dataMatrixParameter, 0);
            EXPECT_EQ(h.record().microPdfAspect, 1);
            const auto drawn = Draw(h, Latin1Units(k.data));
            ASSERT_TRUE(drawn);
            EXPECT_EQ(BitmapModules(*drawn, orientation, 1, 2, 0, static_cast<int>(expected.size()),
                                    static_cast<int>(expected[0].size())),
                      expected);
        }
    }
}

TEST(MicroPdf417, SizeModesOutsideTheirRangeOrTooSmallForTheDataAreRefused) {
    struct Case {
        int mode;
        std::u16string data;
        long expected;
    };
    const Case cases[] = {
        {34, u"A", -51},
        {-1, u"A", -51},
        {0, u"", -9},
        {23, u"four rows of four columns hold about twenty characters, not this", -9},  // mode 23 is 4 x 4 at most
        {24, u"four rows of four columns hold about twenty characters, not this", -9},
        {33, u"four rows of four columns hold about twenty characters, not this", 0},
        {0, std::u16string(200, u'x'), -9},  // more than one column holds
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("mode " + std::to_string(k.mode) + " " + platform::text::toUtf8(k.data));
        Settings s;
        s.symbology = 44;
        s.microPdfMode = k.mode;
        Handle h(s);
        h.ExpectResult(k.data, k.expected);
    }
}

namespace {

// A TLC39 symbol drawn on a recording context: its bitmap, and libzint's MicroPDF417 of what the 2-D
// part must carry, four columns wide.
struct Tlc39 {
    Tlc39(const std::u16string& data, int mode = 23, int orientation = 0) {
        s.symbology = 53;
        s.microPdfMode = mode;
        s.orientation = orientation;
        s.moduleWidth = 2;
        s.barHeight = 60;
        h = std::make_unique<Handle>(s);
        size = h->Size(data);
        drawn = Draw(*h, data);
    }
    Modules Micro(const std::string& expectedText) const {
        const Modules expected = ZintModules(BARCODE_MICROPDF417, expectedText, 4);
        if (!drawn || expected.empty()) return {"nothing drawn"};
        return BitmapModules(*drawn, s.orientation, 2, 2, 0, static_cast<int>(expected.size()),
                             static_cast<int>(expected[0].size()));
    }
    Settings s;
    std::unique_ptr<Handle> h;
    long size = 0;
    std::optional<Stretched> drawn;
};

}  // namespace

TEST(Tlc39, TheTwoDimensionalPartCarriesTheDataAfterTheBar) {
    struct Case {
        std::u16string data;
        std::string carried;
    };
    const Case cases[] = {
        {u"123456ABC|DATA", "DATA"},
        {u"123456ABC|", "TEST"},  // an empty part
        {u"123456|A1B", "A<B"},   // a digit between capitals is its mark
        {u"123456|A0B1C9D", "A;B<C~D"},
        {u"123456|a1B A1 1B", "a1B A1 1B"},   // only between two capitals
        {u"123456|S*N\u001D12*3", "SN*123"},  // "*" separates fields: the data's own go, GS stands for one
        {u"123456 - ./$+%|S/N 42", "S/N 42"},
    };
    for (const Case& k : cases) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE(platform::text::toUtf8(k.data) + " orientation " + std::to_string(orientation));
            const Tlc39 t(k.data, 23, orientation);
            ASSERT_GT(t.size, 0);
            EXPECT_EQ(t.h->record().dataMatrixParameter, 0);
            EXPECT_EQ(t.Micro(k.carried), ZintModules(BARCODE_MICROPDF417, k.carried, 4));
        }
    }
}

TEST(Tlc39, TheLinearPartIsCode39WithItsLinkFlagAfterTheQuietZone) {
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        SymbolOptions o;
        o.symbology = 53;
        o.orientation = orientation;
        o.moduleWidth = 3;
        o.barHeight = 90;
        // The Code 39 part carries the six ECI digits only, whatever Code 39 characters follow them.
        for (const int mode : {23, 26}) {
            o.microPdfMode = mode;
            for (const std::u16string data : {u"123456ABC|DATA", u"123456|SERIAL 1"}) {
                SCOPED_TRACE(platform::text::toUtf8(data) + " mode " + std::to_string(mode));
                const DrawnSymbol drawn = DrawSymbol(o, data);
                ASSERT_EQ(drawn.error, 0);
                EXPECT_EQ(DecodeWithZxing(drawn.image, Family::Code39), std::optional<std::string>("123456"));
                EXPECT_EQ(DecodeWithZbar(drawn.image, Family::Code39), std::optional<std::string>("123456"));
            }
        }
    }
    // Below the 2-D part: the Code 39 bars of "*123456*", ten narrow modules of space, then the link flag,
    // the nine elements of "T".
    const Tlc39 t(u"123456|X");
    ASSERT_TRUE(t.drawn);
    const Modules micro = ZintModules(BARCODE_MICROPDF417, "X", 4);
    const int barTop = static_cast<int>(micro.size()) * 2 * 2 + 2 * 2;
    std::string elements;
    bool dark = true;
    int run = 0;
    for (int x = 0; x < t.drawn->width; ++x) {
        if (t.drawn->Dark(x, barTop + 30) == dark) {
            ++run;
            continue;
        }
        elements += run == 2 ? (dark ? 'b' : 's') : run == 6 ? (dark ? 'B' : 'S') : run == 20 ? 'Q' : '?';
        dark = !dark;
        run = 1;
    }
    if (dark) elements += run == 2 ? 'b' : '?';  // the flag's last bar at the edge
    // Narrow elements 2 dots, wide ones 3:1; "*" ends the symbol, T follows the quiet zone.
    const std::string star = "bSbsBsBsb", flag = "bsbsBsBSb";
    const std::size_t quiet = elements.find('Q');
    ASSERT_NE(quiet, std::string::npos) << elements;
    EXPECT_EQ(elements.substr(0, 9), star);
    EXPECT_EQ(elements.substr(quiet - 9, 9), star);
    EXPECT_EQ(elements.substr(quiet + 1), flag);
    EXPECT_EQ(t.size >> 16, barTop + 60);  // the bar height as given, below the 2-D part
}

TEST(Tlc39, DataWithoutItsFormMakesNoSymbolAndSaysSo) {
    struct Case {
        int mode;
        std::u16string data;
        long expected;
    };
    const std::u16string longPart = u"123456|" + std::u16string(279, u'1');
    const std::u16string longWithStars = u"123456|" + std::u16string(278, u'1') + u"**";
    const Case cases[] = {
        {22, u"123456|A", -51},     {34, u"123456|A", -51},   {23, u"123456ABC", -9},  // no bar: no 2-D part
        {23, u"12345|A", -9},                                                          // five digits
        {23, u"12345X|A", -9},      {23, u"123456abc|A", -9},  // lower case is no Code 39 character
        {23, u"123456*|A", -9},     {23, u"123456|***", -9},   // nothing left to carry
        {33, longPart, -9},                                    // 279 characters are more than the part may carry
        {33, longWithStars, 0},                                // but the stars go first
        {23, u"123456|\u0141", -9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(platform::text::toUtf8(k.data).substr(0, 20) + " mode " + std::to_string(k.mode));
        const Tlc39 t(k.data, k.mode);
        if (k.expected == 0) {
            EXPECT_GT(t.size, 0);
        } else {
            EXPECT_EQ(t.size, k.expected);
        }
        EXPECT_EQ(t.drawn.has_value(), k.expected == 0);
    }
}
