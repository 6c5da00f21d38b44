// MSI/Plessey, which neither decoder reads, drawn through the exported interface and compared element
// by element with libzint's module pattern under the same check-digit options.

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/YBarcodeInterface.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/text/Conversions.h"

namespace {

// libzint draws narrow elements 1 module wide and wide ones 2.
std::string ZintModules(const std::string& data, int option) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_MSI_PLESSEY;
    symbol->option_2 = option;
    std::string modules;
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) ==
        0) {
        for (int x = 0; x < symbol->width; ++x)
            modules += ((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1) ? '1' : '0';
    }
    ZBarcode_Delete(symbol);
    return modules;
}

// Our symbol as drawn, read back from the bar rectangles along the reading direction, narrow elements
// as 1 module and wide ones as 2.
std::string DrawnModules(const std::string& data, int checkDigitMode, int orientation, int ratio) {
    YBarcodeInterface api;
    const int module = 3;
    barcodes::BarcodeOptions o;
    o.symbology = 11;
    o.orientation = orientation;
    o.moduleWidth = module;
    o.barHeight = 90;
    o.fontFace = u"";
    o.ratio = ratio;
    o.checkDigitMode = checkDigitMode;
    o.resolutionX = o.resolutionY = 300;
    const long handle = barcodes::CreateBarCode(api, o);
    gdi::RecordingDeviceContext dc;
    const std::u16string text = platform::text::toUtf16(data);
    const int drawn = api.DrawBarCodeToHDC(&dc, 2000, 2000, 12, handle, text.c_str(), nullptr);
    api.DeleteBarCode(handle);
    if (drawn != 0) return "error " + std::to_string(drawn);
    struct Element {
        int start, length;
    };
    std::vector<Element> bars;
    for (const gdi::RecordedCall& c : dc.callsOf(gdi::RecordedCall::Kind::PatBlt)) {
        const gdi::RECT& r = c.rect;
        switch (orientation) {
            case 1:
                bars.push_back({-r.bottom, r.bottom - r.top});
                break;
            case 2:
                bars.push_back({-r.right, r.right - r.left});
                break;
            case 3:
                bars.push_back({r.top, r.bottom - r.top});
                break;
            default:
                bars.push_back({r.left, r.right - r.left});
                break;
        }
    }
    std::sort(bars.begin(), bars.end(), [](const Element& a, const Element& b) { return a.start < b.start; });
    std::string modules;
    auto put = [&](char colour, int length) { modules.append(length == module ? 1 : 2, colour); };
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (i > 0) put('0', bars[i].start - (bars[i - 1].start + bars[i - 1].length));
        put('1', bars[i].length);
    }
    return modules;
}

}  // namespace

TEST(MsiPlesseyAgainstZint, ModulePatternsMatchForEveryCheckOption) {
    struct Case {
        const char* data;
        int checkDigitMode;
        int zintOption;  // 1: mod 10, 2: mod 10 twice, 4: mod 11 then mod 10
    };
    const Case cases[] = {
        {"1234", 0, 1},    {"1234", 1, 2},       {"1234", 2, 4},
        {"0", 0, 1},       {"9", 1, 2},          {"80523", 2, 4},
        {"4445678", 0, 1}, {"0123456789", 1, 2}, {"31415926535897932384626433832795028841971693993751", 2, 4},
    };
    for (const Case& k : cases) {
        const std::string expected = ZintModules(k.data, k.zintOption);
        ASSERT_FALSE(expected.empty()) << k.data;
        for (int orientation = 0; orientation < 4; ++orientation)
            for (int ratio : {20, 30, 502})
                EXPECT_EQ(DrawnModules(k.data, k.checkDigitMode, orientation, ratio), expected)
                    << k.data << " check " << k.checkDigitMode << " orientation " << orientation << " ratio " << ratio;
    }
}
