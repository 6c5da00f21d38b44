// Bad settings and data through the exported interface: the codes, in the order in which the checks
// overwrite each other, and nothing drawn.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeSettings.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/YBarcodeInterface.h"
#include "platform/gdi/RecordingDeviceContext.h"

using barcodes::BarcodeSettings;

namespace {

// One row of the table. The row names a symbology for a fresh record and a change made to that
// record. It also gives the data and human-readable text passed to both measuring and drawing, and
// the one code both calls must return. `why` is printed with any failure.
struct ErrorCase {
    const char* why;
    int symbology;
    // Runs after CreateBarCode, so whatever it writes replaces what Options set, such as the
    // module width of 2 or the text placement.
    std::function<void(BarcodeSettings&)> change;
    std::u16string data;
    std::u16string text;
    long expected;
};

// For rows whose error comes from the data or the text alone.
void NoChange(BarcodeSettings&) {}

// Bars of 60 dots at 300 dpi.
barcodes::BarcodeOptions Options(int symbology, int moduleWidth) {
    barcodes::BarcodeOptions o;
    o.symbology = symbology;
    o.moduleWidth = moduleWidth;
    o.barHeight = 60;
    o.fontFace = u"";
    o.resolutionX = o.resolutionY = 300;
    return o;
}

}  // namespace

TEST(LinearErrors, BadInputGetsThePartsCodesInOrder) {
    const std::u16string long101(101, u'1');
    const std::u16string lower55(55, u'a');
    // Where a row breaks several things, the code expected is the one from the check that comes
    // later. For example, a data length of 101 gives -2 even with a bad add-on, empty data gives
    // -16 even with a bad ratio, and an unknown symbology gives -1 even with a bad font style.
    const ErrorCase cases[] = {
        {"font style", 5, [](BarcodeSettings& s) { s.fontStyle = 4; }, u"A", u"", -15},
        {"text placement", 5, [](BarcodeSettings& s) { s.textPlacement = 7; }, u"A", u"", -12},
        {"add-on", 5, [](BarcodeSettings& s) { s.addOn = 3; }, u"A", u"", -14},
        {"ratio 16:1", 5, [](BarcodeSettings& s) { s.ratio = 1600; }, u"A", u"", -13},
        {"ratio 15:0", 7, [](BarcodeSettings& s) { s.ratio = 1500; }, u"12", u"", -13},
        {"orientation", 5, [](BarcodeSettings& s) { s.orientation = 4; }, u"A", u"", -11},
        {"check-digit mode", 5, [](BarcodeSettings& s) { s.checkDigitMode = 3; }, u"A", u"", -7},
        {"the last settings check wins", 5,
         [](BarcodeSettings& s) {
             // Font style, orientation and check-digit mode are all bad here. The row expects -7,
             // the check-digit-mode code, so that check runs after the font style (-15) and
             // orientation (-11) checks.
             s.fontStyle = -1;
             s.orientation = 9;
             s.checkDigitMode = -1;
         },
         u"A", u"", -7},
        {"orientation after ratio", 5,
         [](BarcodeSettings& s) {
             // A bad ratio and a bad orientation together give -11, so orientation is checked
             // after ratio (-13).
             s.ratio = 7;
             s.orientation = -1;
         },
         u"A", u"", -11},
        {"an unknown symbology replaces them", 32, [](BarcodeSettings& s) { s.fontStyle = 9; }, u"A", u"", -1},
        {"data too long", 5, NoChange, long101, u"", -2},
        {"data too long replaces settings errors", 5, [](BarcodeSettings& s) { s.addOn = 1; }, long101, u"", -2},
        {"text too long", 5, NoChange, u"A", long101, -3},
        {"a failing encoder replaces the long text", 5, NoChange, u"a*", long101, -9},
        {"Codabar's start and stop make 100 characters 102", 9, NoChange, std::u16string(100, u'1'), u"", -2},
        {"Code 39 refuses *", 5, NoChange, u"A*B", u"", -9},
        {"Code 39 refuses non-ASCII", 5, NoChange, u"A\u00e9", u"", -9},
        {"Code 93 refuses *", 12, NoChange, u"A*", u"", -9},
        {"Code 128 A has no lower case", 19, NoChange, u"Ab", u"", -9},
        {"Code 128 C has only digits", 21, NoChange, u"12A4", u"", -9},
        {"Code 128 B stops at DEL", 20, NoChange, u"A\u0085", u"", -9},
        {"Code 128 refuses what no set has", 8, NoChange, u"\u00e9", u"", -9},
        {"Interleaved 2 of 5 takes digits", 7, NoChange, u"12a4", u"", -9},
        {"ITF-14 takes digits", 62, NoChange, u"123456789012A", u"", -9},
        {"GTIN-14 takes digits", 60, NoChange, u"12345678901AB", u"", -9},
        {"a GS1 mod-10 digit needs digits", 14, [](BarcodeSettings& s) { s.checkDigitMode = 2; }, u"10ABC", u"", -9},
        {"MSI takes digits", 11, NoChange, u"12-3", u"", -9},
        {"MSI mod 11 of 10 has no digit", 11, [](BarcodeSettings& s) { s.checkDigitMode = 2; }, u"6", u"", -9},
        {"Codabar letters only at the ends", 9, NoChange, u"A12B34A", u"", -9},
        {"Codabar start letters are capitals", 9, NoChange, u"a123a", u"", -9},
        {"Code 39 Full ASCII of 55 lower-case letters overflows the modules", 6, NoChange, lower55, u"", -9},
        {"a module width of 0", 8, [](BarcodeSettings& s) { s.moduleWidth = 0; }, u"A", u"", -9},
        {"a negative bar height", 8, [](BarcodeSettings& s) { s.barHeight = -5; }, u"A", u"", -9},
        {"a wide element of no width", 5,
         [](BarcodeSettings& s) {
             // The row expects the encoder's -9 for this pair of settings, not the ratio code -13.
             s.ratio = 110;
             s.moduleWidth = 5;
         },
         u"A", u"", -9},
        {"a symbol too wide to report", 8, [](BarcodeSettings& s) { s.moduleWidth = 200; }, long101.substr(0, 100), u"",
         -9},
        {"empty data", 5, NoChange, u"", u"", -16},
        {"empty data replaces settings errors", 5, [](BarcodeSettings& s) { s.ratio = 1; }, u"", u"", -16},
        {"HIBC's plus is no data", 15, NoChange, u"", u"", -16},
        {"empty Code 128", 8, NoChange, u"", u"", -16},
    };
    // One interface serves every row, but each row creates and deletes its own record, so no
    // setting carries over.
    YBarcodeInterface api;
    for (const ErrorCase& k : cases) {
        // A valid text placement is set so that only the row's own change makes the settings bad.
        barcodes::BarcodeOptions o = Options(k.symbology, 2);
        o.textPlacement = barcodes::kTextBelowCentre;
        const long handle = barcodes::CreateBarCode(api, o);
        // The handle is used as the address of the record's settings, so fields can be written
        // directly.
        k.change(*reinterpret_cast<BarcodeSettings*>(handle));
        gdi::RecordingDeviceContext dc;
        // Taken before any call, so that any device-context state changed by a failing call shows
        // up below.
        const gdi::DcSnapshot before = dc.snapshot();
        // Cast so that the negative error codes compare as signed values.
        EXPECT_EQ(static_cast<long>(api.GetBarCodeSize(&dc, handle, k.data.c_str(), k.text.c_str())), k.expected)
            << k.why;
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 500, 500, 12, handle, k.data.c_str(), k.text.c_str()), k.expected) << k.why;
        // -17 for every row in the table, whatever else is wrong, so this argument's error
        // outranks each other code here.
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 500, 500, 25, handle, k.data.c_str(), k.text.c_str()), -17) << k.why;
        // On an error nothing is drawn and no state of the context is changed.
        EXPECT_TRUE(dc.calls().empty()) << k.why;
        EXPECT_TRUE(dc.changesSince(before).empty()) << k.why;
        api.DeleteBarCode(handle);
    }
}

// Inputs just inside the limits the first test crosses: 54 lower-case letters against 55, and 100
// characters against 101. Empty Codabar and ITF-14 data give a symbol rather than -16.
TEST(LinearErrors, EdgesThatAreNotErrors) {
    const std::u16string lower54(54, u'a');
    struct Case {
        const char* why;
        int symbology;
        std::u16string data;
    };
    const Case cases[] = {
        {"54 lower-case letters in Code 39 Full ASCII just fit", 6, lower54},
        {"empty Codabar data is the one-character symbol A", 9, u""},
        {"empty ITF-14 data is thirteen zeros", 62, u""},
        {"100 characters of Code 39", 5, std::u16string(100, u'W')},
        {"100 control characters and letters in turn", 8, std::u16string(50, u'\x01') + std::u16string(50, u'a')},
    };
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    for (const Case& k : cases) {
        // Module width 1 and no text placement; the context is shared because these rows only need
        // the results.
        const long handle = barcodes::CreateBarCode(api, Options(k.symbology, 1));
        EXPECT_GT(static_cast<long>(api.GetBarCodeSize(&dc, handle, k.data.c_str(), nullptr)), 0) << k.why;
        // Text is null here, and drawing at the origin with argument 0 must succeed with 0.
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 0, 0, 0, handle, k.data.c_str(), nullptr), 0) << k.why;
        api.DeleteBarCode(handle);
    }
}
