// A handle's calls work in scratch memory that the handle keeps from call to call: what an earlier call
// on the handle left there (a longer text, a larger symbol, a failed encoding) must never show in a later
// symbol, which is the one a fresh handle draws.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "barcodes/SymbologyId.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/tests/SymbologySamples.h"
#include "platform/gdi/CairoDeviceContext.h"

using namespace barcodes;
using barcodes::testing::SampleFor;
using barcodes::testing::SampleOptions;
using barcodes::testing::SymbologySample;

namespace {

constexpr int kPage = 1200;

long Create(YBarcodeInterface& api, int id, const SymbologySample& sample) {
    BarcodeOptions o = SampleOptions(id, sample);
    o.moduleWidth = 2;
    o.barHeight = 80;
    o.textPlacement = barcodes::kTextBelowCentre;
    o.fontSize = -8;
    return CreateBarCode(api, o);
}

struct Drawn {
    long size = 0;
    int result = 0;
    std::vector<unsigned char> dots;
};

Drawn Draw(YBarcodeInterface& api, long handle, const std::u16string& data) {
    gdi::CairoDeviceContext dc(kPage, kPage);
    Drawn d;
    d.size = static_cast<long>(api.GetBarCodeSize(&dc, handle, data.c_str(), nullptr));
    d.result = api.DrawBarCodeToHDC(&dc, 10, 10, 0, handle, data.c_str(), nullptr);
    cairo_surface_t* surface = dc.surface();
    const unsigned char* bytes = cairo_image_surface_get_data(surface);
    d.dots.assign(bytes, bytes + static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) * kPage);
    return d;
}

// Longer data of the same kind as the sample (for most ids too long or of another size), and data no
// symbology takes whole.
std::u16string Longer(const std::u16string& sample) {
    std::u16string longer;
    while (longer.size() < 300) longer += sample;
    return longer;
}

}  // namespace

TEST(ScratchReuse, EveryIdDrawsAfterOtherCallsOnItsHandleAsOnAFreshOne) {
    YBarcodeInterface api;
    for (int id = 1; id <= 86; ++id) {
        const SymbologySample sample = SampleFor(id);
        if (sample.data.empty()) continue;  // not listed
        const long fresh = Create(api, id, sample), used = Create(api, id, sample);
        ASSERT_NE(fresh, 0);
        ASSERT_NE(used, 0);
        const Drawn expected = Draw(api, fresh, sample.data);
        ASSERT_EQ(expected.result, 0) << "id " << id;
        for (const std::u16string& before : {Longer(sample.data), std::u16string(u"\x7F\x01 not encodable \x1F"),
                                             sample.data + sample.data, std::u16string()}) {
            Draw(api, used, before);
            const Drawn again = Draw(api, used, sample.data);
            EXPECT_EQ(again.size, expected.size) << "id " << id;
            EXPECT_EQ(again.result, 0) << "id " << id;
            EXPECT_TRUE(again.dots == expected.dots)
                << "id " << id << " after a call with " << before.size() << " units";
        }
        api.DeleteBarCode(fresh);
        api.DeleteBarCode(used);
    }
}
