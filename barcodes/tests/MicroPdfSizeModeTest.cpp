// The size mode chosen for MicroPDF417 and TLC39 from their data: the first that holds it.

#include <gtest/gtest.h>

#include <string>

#include "barcodes/BarcodeSettings.h"
#include "barcodes/MicroPdfSizeMode.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/tests/SymbologySamples.h"
#include "platform/gdi/RecordingDeviceContext.h"

using barcodes::BarcodeSettings;

namespace {

struct Record {
    Record(int symbology, int mode) {
        barcodes::BarcodeOptions o = barcodes::testing::SampleOptions(symbology, {});
        o.moduleWidth = 2;
        o.barHeight = 60;
        o.microPdfMode = mode;
        handle = barcodes::CreateBarCode(api, o);
    }
    ~Record() { api.DeleteBarCode(handle); }
    int mode() const { return reinterpret_cast<const BarcodeSettings*>(handle)->microPdfMode; }
    long size(const std::u16string& data) {
        return static_cast<long>(api.GetBarCodeSize(&dc, handle, data.c_str(), nullptr));
    }
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    long handle = 0;
};

}  // namespace

TEST(MicroPdfSizeMode, TheFirstModeThatHoldsTheDataIsChosen) {
    struct Kind {
        int symbology, first;
        std::u16string prefix;  // TLC39: the linear part and its bar
    } kinds[] = {{barcodes::kMicroPdf417, 0, u""}, {barcodes::kTlc39, 23, u"123456ABC|"}};
    for (const Kind& k : kinds) {
        for (int length = 1; length <= 120; length += 7) {
            std::u16string data = k.prefix;
            for (int i = 0; i < length; ++i) data += static_cast<char16_t>(u'A' + (i * 7) % 26 + (i % 3 == 0) * 32);
            SCOPED_TRACE(std::to_string(k.symbology) + ", " + std::to_string(length) + " characters");
            Record chosen(k.symbology, 5);
            const int mode = barcodes::ChooseMicroPdfSizeMode(&chosen.dc, chosen.handle, data.c_str(), nullptr);
            EXPECT_EQ(chosen.mode(), mode);
            EXPECT_GE(mode, k.first);
            EXPECT_GT(chosen.size(data), 0);
            for (int smaller = k.first; smaller < mode; ++smaller) {
                Record refused(k.symbology, smaller);
                EXPECT_LT(refused.size(data), 0) << "mode " << smaller;
            }
        }
    }
}

TEST(MicroPdfSizeMode, DataNoModeHoldsKeepsTheFirstModeAndOtherSymbologiesKeepTheirs) {
    struct Case {
        int symbology, mode;
        std::u16string data;
        int expected;
    } cases[] = {
        {barcodes::kMicroPdf417, 7, std::u16string(400, u'x'), 0},
        {barcodes::kTlc39, 30, u"no bar, no symbol", 23},
        {barcodes::kCode128, 9, u"ABC", 9},
        {barcodes::kPdf417, 4, u"ABC", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbology);
        Record r(c.symbology, c.mode);
        EXPECT_EQ(barcodes::ChooseMicroPdfSizeMode(&r.dc, r.handle, c.data.c_str(), nullptr), c.expected);
        EXPECT_EQ(r.mode(), c.expected);
    }
}
