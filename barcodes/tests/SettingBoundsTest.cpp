// The settings the library checks, at the ends of their named ranges and just beyond them: an end makes
// a symbol in every family that reads the field, a value beyond it is refused with the field's own code.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "barcodes/BarcodeError.h"
#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/tests/SymbologySamples.h"
#include "platform/gdi/RecordingDeviceContext.h"

namespace {

using namespace barcodes;

// One symbology to try a field on. Empty data keeps the id's sample data, and a variant of 0 keeps
// the sample's own variant; OptionsFor overrides the sample only where these are set.
struct Family {
    int symbology;
    std::u16string data;  // empty: the id's sample
    int variant = 0;
};

// One checked setting: each value in taken must give a size above zero and each value in refused
// must give exactly code, in every listed family. The member pointer lets the same loop write any
// int field of BarcodeOptions.
struct Field {
    const char* name;
    int BarcodeOptions::*field;
    std::vector<int> taken, refused;
    int code;
    std::vector<Family> families;
};

// The options of the family's sample, with text below it so that the text settings are read.
BarcodeOptions OptionsFor(const Family& f, std::u16string& data) {
    // The sample comes from the id, then only the non-empty data and non-zero variant of the
    // family replace its parts.
    barcodes::testing::SymbologySample sample = barcodes::testing::SampleFor(f.symbology);
    if (!f.data.empty()) sample.data = f.data;
    if (f.variant != 0) sample.variant = f.variant;
    // The data goes back through the out parameter because the size call needs it alongside the
    // options.
    data = sample.data;
    BarcodeOptions o = barcodes::testing::SampleOptions(f.symbology, sample);
    o.moduleWidth = 3;
    o.barHeight = 90;
    // Text below the symbol makes the text settings matter; when textPlacement is the field under
    // test, the loop overwrites this value.
    o.textPlacement = kTextBelowCentre;
    return o;
}

}  // namespace

TEST(SettingBounds, EachNamedRangeIsTakenToItsEndsAndRefusedBeyondThem) {
    // The expanded family pairs GS1 data with the expanded variant, since stackedOption is checked
    // only there.
    const Family code39{kCode39, u""}, upcA{kUpcA, u"0123456789012345"}, dataBar{kGs1DataBar, u""},
        expanded{kGs1DataBar, u"0100012345678905", kDataBarExpanded};
    // Orientation is read by every kind of symbol, so it is tried on linear, stacked, postal and
    // two-dimensional ids alike.
    const std::vector<Family> everyFamily = {code39,
                                             upcA,
                                             dataBar,
                                             {kCode49, u""},
                                             {kPostnet, u""},
                                             {kAztec, u""},
                                             {kDataMatrix, u""},
                                             {kPdf417, u""},
                                             {kMicroPdf417, u""},
                                             {kTlc39, u""},
                                             {kQrCode, u""},
                                             {kMaxiCode, u""}};
    // Refused values sit just outside each end; addOn also refuses 1, 3 and 4, values that lie
    // inside its span but are not taken. TLC39 shares microPdfMode with MicroPDF417 but has its
    // own lower end.
    const Field fields[] = {
        {"orientation",
         &BarcodeOptions::orientation,
         {kOrientation0, kLastOrientation},
         {-1, kLastOrientation + 1},
         kBadOrientation,
         everyFamily},
        {"fontStyle",
         &BarcodeOptions::fontStyle,
         {kFontRegular, kLastFontStyle},
         {-1, kLastFontStyle + 1},
         kBadFontStyle,
         {code39, upcA, dataBar}},
        {"textPlacement",
         &BarcodeOptions::textPlacement,
         {kTextNone, kLastTextPlacement},
         {-1, kLastTextPlacement + 1},
         kBadTextPlacement,
         {code39, upcA, dataBar}},
        {"addOn",
         &BarcodeOptions::addOn,
         {kNoAddOn, kAddOn2, kLastAddOn},
         {-1, 1, 3, 4, kLastAddOn + 1},
         kBadAddOn,
         {code39, upcA}},
        {"checkDigitMode",
         &BarcodeOptions::checkDigitMode,
         {kCheckDigitNone, kLastCheckDigitMode},
         {-1, kLastCheckDigitMode + 1},
         kBadCheckDigitMode,
         {code39, {kCodabar, u""}, {kMsiPlessey, u""}}},
        {"stackedOption",
         &BarcodeOptions::stackedOption,
         {kExpandedSegmentsMin, kExpandedSegmentsMax},
         {kExpandedSegmentsMin - 1, kExpandedSegmentsMax + 1},
         kDataBarCannotEncode,
         {expanded}},
        {"qrModel",
         &BarcodeOptions::qrModel,
         {kQrModel1, kLastQrModel},
         {kQrModel1 - 1, kLastQrModel + 1},
         kCannotEncode,
         {{kQrCode, u""}}},
        {"qrLevel",
         &BarcodeOptions::qrLevel,
         {kQrLevelQ, kLastQrLevel},
         {kQrLevelQ - 1, kLastQrLevel + 1},
         kCannotEncode,
         {{kQrCode, u""}}},
        {"pdfSecurity",
         &BarcodeOptions::pdfSecurity,
         {kPdfSecurityMin, kPdfSecurityMax},
         {kPdfSecurityMin - 1, kPdfSecurityMax + 1},
         kBadSecurityOrEcc,
         {{kPdf417, u""}}},
        {"microPdfMode",
         &BarcodeOptions::microPdfMode,
         {kMicroPdfModeMin, kMicroPdfModeMax},
         {kMicroPdfModeMin - 1, kMicroPdfModeMax + 1},
         kBadMicroPdfMode,
         {{kMicroPdf417, u"1"}}},
        {"microPdfMode of TLC39",
         &BarcodeOptions::microPdfMode,
         {kTlc39ModeMin, kMicroPdfModeMax},
         {kTlc39ModeMin - 1, kMicroPdfModeMax + 1},
         kBadMicroPdfMode,
         {{kTlc39, u""}}},
    };
    // One interface and one recording context serve every case; each measurement makes and deletes
    // its own handle, so no handle carries state from one value to the next.
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    for (const Field& f : fields) {
        for (const Family& family : f.families) {
            std::u16string data;
            BarcodeOptions o = OptionsFor(family, data);
            // The lambda captures o by reference and writes only the tested field, so every value
            // is measured with the family's options otherwise unchanged.
            const auto measure = [&](int value) {
                o.*f.field = value;
                const long handle = CreateBarCode(api, o);
                // The size call returns either a positive size or, for a refused value, the
                // field's code, so one number checks both outcomes.
                const long size = static_cast<long>(api.GetBarCodeSize(&dc, handle, data.c_str(), nullptr));
                // The handle is deleted before the result is checked, whether the value was taken
                // or refused.
                api.DeleteBarCode(handle);
                return size;
            };
            for (int value : f.taken)
                EXPECT_GT(measure(value), 0) << f.name << " " << value << " of id " << family.symbology;
            for (int value : f.refused)
                EXPECT_EQ(measure(value), f.code) << f.name << " " << value << " of id " << family.symbology;
        }
    }
}
