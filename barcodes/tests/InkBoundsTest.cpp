// Every listed symbology drawn on a raster page in each orientation, text placement and anchor: no dot
// may be inked outside the rectangle that GetBarCodeSize and the anchor give, or a label laid out from
// the size would have the symbol run into its neighbours.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "barcodes/SymbologyId.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/tests/SymbologySamples.h"
#include "platform/gdi/CairoDeviceContext.h"
#include "platform/text/Conversions.h"

using namespace barcodes;
using barcodes::testing::SampleFor;
using barcodes::testing::SampleOptions;
using barcodes::testing::SymbologySample;

namespace {

constexpr int kUnknownSymbology = -1;
constexpr int kPad = 240;  // room around the measured box, wide enough to catch ink far outside it

struct Look {
    int addOn = 0;
    int marks = 0;  // rightMark and leftMark
    int moduleWidth = 3;
    int fontSize = -8;
};

struct Box {
    int left, top, right, bottom;  // right and bottom exclusive
};

struct Point {
    int x, y;
};

long Create(YBarcodeInterface& api, int id, const SymbologySample& sample, int orientation, int placement,
            const Look& look) {
    BarcodeOptions o = SampleOptions(id, sample);
    o.orientation = orientation;
    o.moduleWidth = look.moduleWidth;
    o.barHeight = 120;
    o.textPlacement = placement;
    o.fontSize = look.fontSize;
    o.addOn = look.addOn;
    o.rightMark = o.leftMark = look.marks;
    return CreateBarCode(api, o);
}

bool IsPdf417Family(int id) {
    return id == kPdf417 || id == kMicroPdf417 || id == kTlc39;
}

// The device rectangle of a symbol of the measured w x h whose outer top-left corner (anchor 0: before
// its start and above its top) is drawn at (x, y); the symbol turns about that corner.
Box MeasuredBox(int orientation, int x, int y, int w, int h) {
    switch (orientation) {
        case 1:
            return {x, y - w, x + h, y};
        case 2:
            return {x - w, y - h, x, y};
        case 3:
            return {x - h, y, x, y + w};
        default:
            return {x, y, x + w, y + h};
    }
}

// The device offset of a symbol offset (along its reading direction, across it).
Point Turned(int orientation, int along, int across) {
    switch (orientation) {
        case 1:
            return {across, -along};
        case 2:
            return {-along, -across};
        case 3:
            return {-across, along};
        default:
            return {along, across};
    }
}

// The dark dots outside the box, and how far the farthest lies beyond it.
std::string InkOutside(const gdi::CairoDeviceContext& page, const Box& box) {
    cairo_surface_t* surface = page.surface();
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int count = 0, left = box.left, top = box.top, right = box.right, bottom = box.bottom;
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < page.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == 0xFFFFFF) continue;
            if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) continue;
            ++count;
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1),
            bottom = std::max(bottom, y + 1);
        }
    }
    if (count == 0) return {};
    std::ostringstream out;
    out << count << " dots outside; ink reaches " << box.left - left << " left, " << box.top - top << " above, "
        << right - box.right << " right, " << bottom - box.bottom << " below";
    return out.str();
}

// Draws the symbol with the anchor and expects every dot inside the measured box that the anchor puts
// there. The point an anchor names is known from the measured size alone for the outer corners (0, 4,
// 20, 24) and, for the PDF417 family, which has no margins, for all 25.
void ExpectInkInsideAnchoredBox(int id, const SymbologySample& sample, int orientation, int placement, int anchor,
                                const Look& look) {
    YBarcodeInterface api;
    SCOPED_TRACE("id " + std::to_string(id) + " orientation " + std::to_string(orientation) + " placement " +
                 std::to_string(placement) + " anchor " + std::to_string(anchor) + " add-on " +
                 std::to_string(look.addOn) + " marks " + std::to_string(look.marks) + " module " +
                 std::to_string(look.moduleWidth) + " font " + std::to_string(look.fontSize));
    const long handle = Create(api, id, sample, orientation, placement, look);
    gdi::CairoDeviceContext scratch(1, 1, 300, 300);
    const long size = static_cast<long>(api.GetBarCodeSize(&scratch, handle, sample.data.c_str(), nullptr));
    ASSERT_GE(size, 0);
    const auto [w, h] = barcodes::UnpackSymbolSize(size);
    const int side = std::max(w, h) + 2 * kPad;
    gdi::CairoDeviceContext page(side, side, 300, 300);
    auto offset = [](int index, int extent) { return index <= 1 ? 0 : index == 2 ? extent / 2 : extent; };
    const int along = offset(anchor % 5, w), across = offset(anchor / 5, h);
    // The outer corner where the box falls kPad from the page's top-left, and the anchor's point.
    const Box atOrigin = MeasuredBox(orientation, 0, 0, w, h);
    const Point corner{kPad - atOrigin.left, kPad - atOrigin.top};
    const Point point = Turned(orientation, along, across);
    ASSERT_EQ(api.DrawBarCodeToHDC(&page, corner.x + point.x, corner.y + point.y, anchor, handle, sample.data.c_str(),
                                   nullptr),
              0);
    api.DeleteBarCode(handle);
    EXPECT_EQ(InkOutside(page, MeasuredBox(orientation, corner.x, corner.y, w, h)), "");
}

void ExpectInkInsideMeasuredSize(int id, const SymbologySample& sample, const Look& look) {
    for (int orientation = 0; orientation < 4; ++orientation)
        for (int placement = 0; placement <= 6; ++placement)
            ExpectInkInsideAnchoredBox(id, sample, orientation, placement, 0, look);
}

// Whether the library has an encoder for the id today; those it lacks are named, not failed.
bool Supported(int id, const SymbologySample& sample) {
    YBarcodeInterface api;
    const long handle = Create(api, id, sample, 0, 0, {});
    gdi::CairoDeviceContext scratch(1, 1, 300, 300);
    const long size = static_cast<long>(api.GetBarCodeSize(&scratch, handle, sample.data.c_str(), nullptr));
    api.DeleteBarCode(handle);
    return size != kUnknownSymbology;
}

}  // namespace

TEST(InkBounds, EverySymbologyInksOnlyInsideItsMeasuredSize) {
    for (int id = 1; id <= 100; ++id) {
        if (!IsListedSymbology(id)) continue;
        const SymbologySample sample = SampleFor(id);
        ASSERT_FALSE(sample.data.empty()) << "no sample data for id " << id;
        if (!Supported(id, sample)) {
            std::cout << "[   NOTE   ] id " << id << " answers \"unsupported\" today: not checked\n";
            continue;
        }
        ExpectInkInsideMeasuredSize(id, sample, {});
        // Narrow modules under a large font: text wider than the bars.
        ExpectInkInsideMeasuredSize(id, sample, {0, 0, 2, -12});
    }
}

// A layout made from the size and the anchor: the corners of every symbology in every turn, and every
// anchor of the PDF417 family, whose bitmap turns with the symbol as every other drawing does.
TEST(InkBounds, EveryAnchorPutsTheSymbolInTheBoxItNames) {
    for (int id = 1; id <= 100; ++id) {
        if (!IsListedSymbology(id)) continue;
        const SymbologySample sample = SampleFor(id);
        if (!Supported(id, sample)) continue;
        for (int orientation = 0; orientation < 4; ++orientation) {
            if (IsPdf417Family(id)) {
                for (int anchor = 0; anchor < 25; ++anchor)
                    ExpectInkInsideAnchoredBox(id, sample, orientation, 0, anchor, {});
            } else {
                for (int anchor : {0, 4, 20, 24})
                    for (int placement : {2, 5})  // text below and above
                        ExpectInkInsideAnchoredBox(id, sample, orientation, placement, anchor, {});
            }
        }
    }
}

TEST(InkBounds, UpcEanAddOnsAndMarksInkOnlyInsideTheMeasuredSize) {
    for (int id : {kUpcA, kUpcEFromUpcA, kEan13, kEan8, kUpcE0, kEan8Marks, kEan8Gtin, kUpcAGtin, kEan13Gtin,
                   kUpcACoupon, kEan13Coupon, kEan13Isbn})
        for (int addOn : {0, 2, 5})
            for (int marks : {0, 1}) {
                if (addOn != 0 && (id == kUpcACoupon || id == kEan13Coupon)) continue;  // the GS1-128 part follows
                SymbologySample sample = SampleFor(id);
                if (addOn != 0 && id != kEan13Isbn) sample.data += std::u16string(u"12345").substr(0, addOn);
                ExpectInkInsideMeasuredSize(id, sample, {addOn, marks});
            }
}
