/*
 * Checks symbol placement through the PatBlt calls of a recording context. PlaceSymbol must set
 * the origin so that each of 25 anchors, a five-by-five grid over the symbol and its margins,
 * lands on the caller's point in all four orientations. FillBar must turn a rectangle in the
 * symbol's frame into a device rectangle by orientation. An origin that would go negative must
 * come out at zero.
 */
#include <gtest/gtest.h>

#include "barcodes/core/Placement.h"
#include "platform/gdi/RecordingDeviceContext.h"

using namespace barcodes;
using gdi::RecordedCall;

namespace {

// A symbol of odd size with four different margins, so that no two anchors coincide.
void Symbol(BarcodeContext& c, int orientation) {
    c.orientation = orientation;
    // 101 and 41 are odd, so the centre anchors use the rounded-down halves 50 and 20.
    c.width = 101;
    c.height = 41;
    c.marginLeft = 7;
    c.marginTop = 5;
    c.marginRight = 9;
    c.marginBottom = 11;
}

// The device point of the symbol point (sx, sy), read off the rectangle that the whole symbol covers:
// the symbol's start and top edge lie on different sides of it in each orientation.
gdi::POINT PointOnCover(int orientation, const gdi::RECT& r, int sx, int sy) {
    switch (orientation) {
        case 1:
            // Turned a quarter, the symbol's start lies on the cover's bottom edge and its top
            // edge on the cover's left.
            return {r.left + sy, r.bottom - sx};  // reads upwards
        case 2:
            return {r.right - sx, r.bottom - sy};
        case 3:
            return {r.right - sy, r.top + sx};  // reads downwards
        default:
            return {r.left + sx, r.top + sy};
    }
}

gdi::RECT CoverOf(BarcodeContext& c, gdi::RecordingDeviceContext& dc) {
    // Cleared first so that call 0 is this fill; at() throws if no PatBlt was recorded.
    dc.clear();
    FillBar(c, &dc, 0, 0, c.width, c.height);
    return dc.callsOf(RecordedCall::Kind::PatBlt).at(0).rect;
}

}  // namespace

TEST(Placement, EveryAnchorLandsOnTheCallersPointInEveryOrientation) {
    gdi::RecordingDeviceContext dc;
    const int x = 1000, y = 1000;
    for (int orientation = 0; orientation < 4; ++orientation) {
        BarcodeContext c;
        Symbol(c, orientation);
        // Index 0 is the outer margin edge, 1 the symbol's start, 2 its centre, 3 its end and 4
        // the far margin edge; anchor 13 takes along[3] and across[2].
        const int along[] = {-c.marginLeft, 0, c.width / 2, c.width, c.width + c.marginRight};
        const int across[] = {-c.marginTop, 0, c.height / 2, c.height, c.height + c.marginBottom};
        for (int anchor = 0; anchor < 25; ++anchor) {
            PlaceSymbol(c, x, y, anchor);
            const gdi::RECT cover = CoverOf(c, dc);
            const bool turned = orientation % 2 == 1;
            EXPECT_EQ(cover.right - cover.left, turned ? c.height : c.width);
            EXPECT_EQ(cover.bottom - cover.top, turned ? c.width : c.height);
            const gdi::POINT p = PointOnCover(orientation, cover, along[anchor % 5], across[anchor / 5]);
            EXPECT_EQ(p, (gdi::POINT{x, y})) << "orientation " << orientation << " anchor " << anchor;
            EXPECT_EQ(c.penX, 0);
            EXPECT_EQ(c.penY, 0);
        }
    }
}

TEST(Placement, ABarTurnedAQuarterRunsUpwardsFromTheOrigin) {
    gdi::RecordingDeviceContext dc;
    BarcodeContext c;
    c.orientation = 1;
    c.originX = 100;
    c.originY = 200;
    FillBar(c, &dc, 10, 0, 2, 50);
    const auto fills = dc.callsOf(RecordedCall::Kind::PatBlt);
    ASSERT_EQ(fills.size(), 1u);
    // In orientation 1, symbol x 10..12 becomes device y 200 - 12 .. 200 - 10, and the 50 across
    // becomes x 100..150.
    EXPECT_EQ(fills[0].rect, (gdi::RECT{100, 188, 150, 190}));
    EXPECT_EQ(fills[0].rop, gdi::PATCOPY);
}

TEST(Placement, AnOriginOffTheDeviceStartsAtZero) {
    for (int orientation = 0; orientation < 4; ++orientation) {
        BarcodeContext c;
        Symbol(c, orientation);
        PlaceSymbol(c, 0, 0, orientation < 2 ? 24 : 0);
        EXPECT_GE(c.originX, 0);
        EXPECT_GE(c.originY, 0);
    }
    BarcodeContext c;
    Symbol(c, 0);
    // Anchor 24, the far margin corner, would otherwise put the origin at (-110, -52).
    PlaceSymbol(c, 0, 0, 24);
    EXPECT_EQ(c.originX, 0);
    EXPECT_EQ(c.originY, 0);
    // Anchor 12 puts the centre (50, 20) on the point: x 5 - 50 = -45 is raised to 0, while y 1000
    // - 20 is kept.
    PlaceSymbol(c, 5, 1000, 12);  // the centre: only x goes negative
    EXPECT_EQ(c.originX, 0);
    EXPECT_EQ(c.originY, 1000 - 20);
}
