#pragma once
// Turns the current label into a page: the geometry of every object in printer dots and the
// painting of each object kind onto a cairo context (the 1-bit job surface or a PDF page).

#include "platform/printing/BarcodePainter.h"
#include "platform/printing/YLabel.h"

#include <vector>

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace printing {

class TextEngine;

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// How the objects of a label sit on its page: how many are cut off at the label's edge (any side of
// the label's own size, or left of or above a page that grew), how many beyond the largest page,
// and how many lie wholly outside the page (and don't print at all).
struct PageFit {
    int beyondLabel = 0;
    int beyondLargest = 0;
    int outside = 0;
};

struct TextLimits {
    bool canResize = false;   // freeform text takes the width of its text
    bool canStretch = false;  // freeform text grows to the height of its text
    double maxWidthInches = 2.0;
    double maxHeightInches = 1.625;
};

class LabelPainter {
public:
    // The largest page printed, either way; objects beyond it are cut off.
    static constexpr int kMaxPagePixels = 16384;
    static constexpr double kMaxPageInches = 40.0;
    static constexpr int kPixelLimit = 1 << 28;

    LabelPainter(TextEngine& text, int dpi, int unitsPerInch);

    int dpi() const { return dpi_; }
    // Drawing units to dots, rounded and kept within kPixelLimit either way: far beyond any page, yet
    // sums and differences of a few of them stay within the int range.
    int toPixels(double units) const;
    double toUnits(int pixels) const;
    PixelRect pixelRect(const YLabel& label, const DrawRect& rect) const;
    // The box of an object on the page in dots, turned as it is drawn; lines by their end points.
    PixelRect pageBox(const YLabel& label, const YDrawObject& object) const;

    void setTextLimits(const TextLimits& limits) { limits_ = limits; }
    // Brings freeform text and auto-sized barcodes to the size of what they show.
    void fitObject(const YLabel& label, YDrawObject& object);
    // Page size in dots before the page is turned: the label, grown to hold every object when the page
    // size is unlimited, up to the largest page; otherwise exactly the label.
    PageFit pageSize(const YLabel& label, int& width, int& height) const;
    // The size of a page of width x height dots once the label's page rotation turned it.
    static void turnedPageSize(const YLabel& label, int width, int height, int& turnedWidth, int& turnedHeight);
    // Paints the label onto a page of width x height dots (the size pageSize gave), turned, mirrored
    // and inverted as the label's job settings ask.
    void paint(cairo_t* cr, const YLabel& label, bool raster, int width, int height);
    // After the raster page was painted: the texts (object ids, in the label's order) that their box
    // cut, of which some line or side does not print.
    const std::vector<int>& cutTexts() const { return cutTexts_; }

private:
    struct TextPlan;
    // The part of a text's box that its letters may ink: inside the frame, one dot clear of it.
    PixelRect textArea(const YDrawObject& object, const PixelRect& box) const;
    int frameInset(const YDrawObject& object) const;
    TextPlan planText(const YDrawObject& object, const PixelRect& area);
    // The text laid out as far as it can show in its area; `whole` tells whether all of it was.
    PangoLayout* layoutShown(const YDrawObject& object, const TextPlan& plan, const PixelRect& area, bool& whole);
    void paintObject(cairo_t* cr, const YLabel& label, const YDrawObject& object, bool raster);
    void paintShape(cairo_t* cr, const YDrawObject& object, const PixelRect& r, bool raster);
    void paintLine(cairo_t* cr, const YLabel& label, const YDrawObject& object);
    void paintText(cairo_t* cr, const YDrawObject& object, const PixelRect& r, bool raster);
    void paintGraphic(cairo_t* cr, const YDrawObject& object, const PixelRect& r);
    void paintFrame(cairo_t* cr, const YDrawObject& object, const PixelRect& r);
    int hundredthsMmToPixels(int hundredths) const;

    TextEngine& text_;
    BarcodePainter barcodes_;
    TextLimits limits_;
    int dpi_;
    int upi_;
    std::vector<int> cutTexts_;
};

}  // namespace printing
