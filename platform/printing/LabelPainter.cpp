#include "platform/printing/LabelPainter.h"

#include "platform/printing/GraphicImage.h"
#include "platform/printing/Saturate.h"
#include "platform/printing/TextEngine.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

namespace printing {

namespace {

void useInk(cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(cr, 0, 0, 0);
}

void usePaper(cairo_t* cr, bool raster) {
    if (raster) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    } else {
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cr, 1, 1, 1);
    }
}

// Strokes the current path inside itself only, so that an outline of pen width p never reaches
// beyond the object's rectangle.
void outlineInside(cairo_t* cr, int pen) {
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_set_line_width(cr, 2.0 * pen);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void roundedRectPath(cairo_t* cr, const PixelRect& r, double rx, double ry) {
    rx = std::min(rx, r.w / 2.0);
    ry = std::min(ry, r.h / 2.0);
    if (rx < 1 || ry < 1) {
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        return;
    }
    const double x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    const double half = std::numbers::pi / 2;
    auto corner = [&](double cx, double cy, double from) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + half);
        cairo_restore(cr);
    };
    cairo_new_sub_path(cr);
    corner(x1 - rx, y0 + ry, -half);
    corner(x1 - rx, y1 - ry, 0);
    corner(x0 + rx, y1 - ry, half);
    corner(x0 + rx, y0 + ry, std::numbers::pi);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, const PixelRect& r) {
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
    // Inner to outer radius of a regular five-pointed star.
    const double inner = 0.381966;
    for (int i = 0; i < 10; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double k = i % 2 ? inner : 1.0;
        const double x = cx + std::cos(a) * k * r.w / 2.0, y = cy + std::sin(a) * k * r.h / 2.0;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void crossPath(cairo_t* cr, const PixelRect& r) {
    const double x0 = r.x, x1 = r.x + r.w / 3.0, x2 = r.x + 2 * r.w / 3.0, x3 = r.x + r.w;
    const double y0 = r.y, y1 = r.y + r.h / 3.0, y2 = r.y + 2 * r.h / 3.0, y3 = r.y + r.h;
    polygon(cr, {{x1, y0},
                 {x2, y0},
                 {x2, y1},
                 {x3, y1},
                 {x3, y2},
                 {x2, y2},
                 {x2, y3},
                 {x1, y3},
                 {x1, y2},
                 {x0, y2},
                 {x0, y1},
                 {x1, y1}});
}

void arrowPath(cairo_t* cr, const PixelRect& r) {
    const double x0 = r.x, x1 = r.x + r.w, cy = r.y + r.h / 2.0;
    const double head = std::min(r.w / 2.0, static_cast<double>(r.h));
    const double shaft = r.h / 4.0;
    polygon(cr, {{x0, cy - shaft},
                 {x1 - head, cy - shaft},
                 {x1 - head, static_cast<double>(r.y)},
                 {x1, cy},
                 {x1 - head, static_cast<double>(r.y + r.h)},
                 {x1 - head, cy + shaft},
                 {x0, cy + shaft}});
}

// Turns by a whole number of degrees; quarter turns exactly, so that the page's dots stay dots.
void rotateDegrees(cairo_t* cr, int degrees) {
    static constexpr int kCos[] = {1, 0, -1, 0}, kSin[] = {0, 1, 0, -1};
    if (degrees % 90 != 0) {
        cairo_rotate(cr, degrees * std::numbers::pi / 180);
        return;
    }
    const int q = ((degrees / 90) % 4 + 4) % 4;
    cairo_matrix_t m;
    cairo_matrix_init(&m, kCos[q], kSin[q], -kSin[q], kCos[q], 0, 0);
    cairo_transform(cr, &m);
}

// Mirrors left to right about the vertical line at x.
void mirrorAbout(cairo_t* cr, double x) {
    cairo_translate(cr, x, 0);
    cairo_scale(cr, -1, 1);
    cairo_translate(cr, -x, 0);
}

// A head at the end of a ring arc at angle `at`, its base's middle on that end and its tip on the
// ring, `length` further along the arc in the direction of turning (1 clockwise, -1 counter-clockwise);
// `width` wide at its base. Filled or outlined as the arrow is.
void arrowHead(cairo_t* cr, double cx, double cy, double ring, double at, double direction, double length, double width,
               bool fill, int pen) {
    const double sweep = 2 * std::asin(std::min(1.0, length / (2 * ring)));
    const double tipAt = at + direction * sweep;
    const double bx = cx + ring * std::cos(at), by = cy + ring * std::sin(at);
    const double tx = cx + ring * std::cos(tipAt), ty = cy + ring * std::sin(tipAt);
    // The base lies across the line from its middle to the tip, so that both sides are alike.
    const double ux = (tx - bx) / length, uy = (ty - by) / length;
    const double half = width / 2;
    polygon(cr, {{tx, ty}, {bx - uy * half, by + ux * half}, {bx + uy * half, by - ux * half}});
    if (fill) {
        cairo_fill(cr);
    } else {
        outlineInside(cr, pen);
        cairo_new_path(cr);
    }
}

// A ring arc with its gap at the top and a head at the end where it stops turning (both ends for
// both directions). Heads are half as long again as they are wide at their base (a tip of about 38
// degrees), so that each points one way only.
void rotationalArrow(cairo_t* cr, const PixelRect& r, int pen, int heads, bool fill) {
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
    const double radius = std::min(r.w, r.h) / 2.0;
    const double width = std::max(3.0 * pen, radius * 0.26);
    const double length = width * 1.45;
    const double ring = radius - width / 2;
    if (ring <= length / 2) return;
    cairo_save(cr);
    if (heads == kRotationalCounterClockwise) {
        // The clockwise arrow seen in a mirror.
        mirrorAbout(cr, cx);
    }
    const double from = -std::numbers::pi / 3, to = from + 5 * std::numbers::pi / 3;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, ring, from, to);
    cairo_set_line_width(cr, pen);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
    arrowHead(cr, cx, cy, ring, to, 1, length, width, fill, pen);
    if (heads == kRotationalBothDirections) arrowHead(cr, cx, cy, ring, from, -1, length, width, fill, pen);
    cairo_restore(cr);
}

// A whole-dot centre keeps quarter turns on the dot grid, so turned barcodes keep their modules.
void centreOf(const PixelRect& r, double& cx, double& cy) {
    cx = r.x + r.w / 2;
    cy = r.y + r.h / 2;
}

// The box a rectangle covers once turned about its centre.
PixelRect turned(const PixelRect& r, int rotation) {
    if (rotation % 360 == 0) return r;
    const double a = -rotation * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    double cx, cy;
    centreOf(r, cx, cy);
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const auto& [x, y] : {std::pair{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}}) {
        // Rounded to a millionth so that quarter turns come out as whole dots.
        const double tx = std::round((cx + (x - cx) * c - (y - cy) * s) * 1e6) / 1e6;
        const double ty = std::round((cy + (x - cx) * s + (y - cy) * c) * 1e6) / 1e6;
        x0 = std::min(x0, tx), y0 = std::min(y0, ty), x1 = std::max(x1, tx), y1 = std::max(y1, ty);
    }
    const int left = saturatedInt(std::floor(x0)), top = saturatedInt(std::floor(y0));
    return {left, top, saturatedInt(std::ceil(x1) - left), saturatedInt(std::ceil(y1) - top)};
}

}  // namespace

struct LabelPainter::TextPlan {
    TextStyle style;
    int wrap = 0;
};

LabelPainter::LabelPainter(TextEngine& text, int dpi, int unitsPerInch)
    : text_(text), barcodes_(text, dpi), dpi_(dpi), upi_(unitsPerInch) {}

int LabelPainter::toPixels(double units) const {
    const double px = std::round(units * dpi_ / upi_);
    if (std::isnan(px)) return 0;
    return static_cast<int>(std::clamp(px, -double(kPixelLimit), double(kPixelLimit)));
}

double LabelPainter::toUnits(int pixels) const {
    return static_cast<double>(pixels) * upi_ / dpi_;
}

int LabelPainter::hundredthsMmToPixels(int hundredths) const {
    return std::clamp(saturatedInt(std::round(hundredths / 100.0 * dpi_ / 25.4)), 1, kPixelLimit);
}

PixelRect LabelPainter::pixelRect(const YLabel& label, const DrawRect& rect) const {
    const int ox = toPixels((label.data.marginInches + label.offsetXInches) * upi_);
    const int oy = toPixels(label.offsetYInches * upi_);
    const int left = toPixels(std::min(rect.left, rect.right)), right = toPixels(std::max(rect.left, rect.right));
    const int top = toPixels(std::min(rect.top, rect.bottom)), bottom = toPixels(std::max(rect.top, rect.bottom));
    return {std::clamp(left + ox, -kPixelLimit, kPixelLimit), std::clamp(top + oy, -kPixelLimit, kPixelLimit),
            std::min(right - left, kPixelLimit), std::min(bottom - top, kPixelLimit)};
}

namespace {

// A line's end point.
DrawRect pointRect(int x, int y) {
    return {x, y, x, y};
}

}  // namespace

PixelRect LabelPainter::pageBox(const YLabel& label, const YDrawObject& o) const {
    if (o.type() == kLineObject) {
        const DrawRect& l = o.rect;
        const PixelRect a = pixelRect(label, pointRect(l.left, l.top));
        const PixelRect b = pixelRect(label, pointRect(l.right, l.bottom));
        const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
        return {x, y, std::max(a.x, b.x) - x, std::max(a.y, b.y) - y};
    }
    PixelRect r = pixelRect(label, o.rect);
    // A turned object keeps its top-left corner where it was placed.
    const PixelRect t = turned(r, o.rotation);
    return {r.x, r.y, t.w, t.h};
}

PixelRect LabelPainter::textArea(const YDrawObject& object, const PixelRect& box) const {
    if (object.frame.thickness <= 0) return box;
    // The frame is drawn inside the box; the text keeps one clear dot from it.
    const int inset = frameInset(object);
    return {box.x + inset, box.y + inset, std::max(0, box.w - 2 * inset), std::max(0, box.h - 2 * inset)};
}

int LabelPainter::frameInset(const YDrawObject& object) const {
    return object.frame.thickness > 0 ? hundredthsMmToPixels(object.frame.thickness) + 1 : 0;
}

LabelPainter::TextPlan LabelPainter::planText(const YDrawObject& object, const PixelRect& area) {
    const TextContent& t = object.text;
    const TextFormat& f = object.textFormat;
    TextPlan plan;
    plan.style.fontName = t.fontName;
    plan.style.bold = t.bold;
    plan.style.italic = t.italic;
    plan.style.underline = t.underline;
    plan.style.align = f.align;
    plan.style.vertical = f.vertical != 0;
    plan.style.sizePx = static_cast<double>(t.fontSize) * dpi_ / 72.0;
    if (f.fixedFrame && f.fitFont)
        plan.style.sizePx = text_.fitSize(t.text, plan.style, area.w, area.h);
    else if (f.fixedFrame && f.multiline)
        plan.wrap = area.w;
    else if (!f.fixedFrame && f.multiline)
        plan.wrap = std::max(1, static_cast<int>(limits_.maxWidthInches * dpi_) - 2 * frameInset(object));
    return plan;
}

PangoLayout* LabelPainter::layoutShown(const YDrawObject& object, const TextPlan& plan, const PixelRect& area,
                                       bool& whole) {
    const TextFormat& f = object.textFormat;
    int width = area.w, height = area.h;
    if (!f.fixedFrame) {
        // Freeform text grows its rectangle up to the largest text object, and shows no more.
        width = std::max(width, static_cast<int>(limits_.maxWidthInches * dpi_));
        height = std::max(height, static_cast<int>(limits_.maxHeightInches * dpi_));
    }
    if (!f.clip && object.frame.thickness <= 0) width = height = INT_MAX;
    return text_.layoutWithin(object.text.text, plan.style, plan.wrap, width, height, whole);
}

void LabelPainter::fitObject(const YLabel& label, YDrawObject& object) {
    if (object.type() == kTextObject && !object.textFormat.fixedFrame) {
        const PixelRect box = pixelRect(label, object.rect);
        const TextPlan plan = planText(object, textArea(object, box));
        bool whole = false;
        const TextExtent e = TextEngine::extent(layoutShown(object, plan, textArea(object, box), whole));
        // The rectangle holds the text and, round it, the frame with its clear dot.
        const int border = 2 * frameInset(object);
        if (limits_.canResize) {
            const int w = std::min(e.width + border, static_cast<int>(limits_.maxWidthInches * dpi_));
            object.rect.right = saturatedSum(object.rect.left, saturatedInt(std::round(toUnits(w))));
        }
        if (limits_.canStretch) {
            const int h =
                std::min(std::max(box.h, e.height + border), static_cast<int>(limits_.maxHeightInches * dpi_));
            object.rect.bottom = saturatedSum(object.rect.top, saturatedInt(std::round(toUnits(h))));
        }
    } else if (object.type() == kBarcodeObject) {
        const SymbolSize size = barcodes_.measure(object);
        object.barcodeResult = size.result;
        object.barcodeFault = size.fault;
        if (object.barcode.autoSize) {
            object.rect.right = saturatedSum(object.rect.left, saturatedInt(std::round(toUnits(size.width))));
            object.rect.bottom = saturatedSum(object.rect.top, saturatedInt(std::round(toUnits(size.height))));
        }
    }
}

PageFit LabelPainter::pageSize(const YLabel& label, int& width, int& height) const {
    const long long limit = std::min(kMaxPagePixels, static_cast<int>(kMaxPageInches * dpi_));
    long long w = std::llround(label.data.widthInches * dpi_);
    long long h = std::llround(label.data.lengthInches * dpi_);
    std::vector<PixelRect> boxes;
    boxes.reserve(label.objects.size());
    for (const auto& o : label.objects) {
        boxes.push_back(pageBox(label, *o));
        const PixelRect& b = boxes.back();
        // The page grows for what it can hold of an object, not for an object beyond it.
        if (label.pageSizeUnlimited && b.x < limit && b.y < limit) {
            w = std::max(w, static_cast<long long>(b.x) + b.w);
            h = std::max(h, static_cast<long long>(b.y) + b.h);
        }
    }
    width = static_cast<int>(std::clamp<long long>(w, 1, limit));
    height = static_cast<int>(std::clamp<long long>(h, 1, limit));
    // A side of the page the largest page cut short, not the label.
    const bool widthCut = w > limit, heightCut = h > limit;
    PageFit fit;
    for (const PixelRect& b : boxes) {
        const long long right = static_cast<long long>(b.x) + b.w;
        const long long bottom = static_cast<long long>(b.y) + b.h;
        // Edges count as on the page, so that an object of no size at the page's edge is.
        if (right < 0 || bottom < 0 || b.x > width || b.y > height)
            ++fit.outside;
        else if ((widthCut && right > width) || (heightCut && bottom > height))
            ++fit.beyondLargest;
        else if (b.x < 0 || b.y < 0 || right > width || bottom > height)
            ++fit.beyondLabel;
    }
    return fit;
}

void LabelPainter::turnedPageSize(const YLabel& label, int width, int height, int& turnedWidth, int& turnedHeight) {
    const PixelRect t = turned({0, 0, width, height}, label.job.pageRotation);
    turnedWidth = std::clamp(t.w, 1, kMaxPagePixels);
    turnedHeight = std::clamp(t.h, 1, kMaxPagePixels);
}

void LabelPainter::paint(cairo_t* cr, const YLabel& label, bool raster, int width, int height) {
    const JobSettings& job = label.job;
    int turnedWidth = width, turnedHeight = height;
    turnedPageSize(label, width, height, turnedWidth, turnedHeight);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (raster) cutTexts_.clear();
    cairo_save(cr);
    // The label is painted upright, then turned about the page's centre and mirrored on the page.
    cairo_translate(cr, turnedWidth / 2.0, turnedHeight / 2.0);
    if (job.pageMirror) cairo_scale(cr, -1, 1);
    rotateDegrees(cr, -job.pageRotation);
    cairo_translate(cr, -width / 2.0, -height / 2.0);
    for (const auto& o : label.objects) paintObject(cr, label, *o, raster);
    if (job.pageNegative) {
        // Ink becomes paper and paper ink over the whole label: on the 1-bit page an exclusive or of
        // full ink, on the white PDF page the difference from white.
        if (raster) {
            cairo_set_operator(cr, CAIRO_OPERATOR_XOR);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
        } else {
            cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
            cairo_set_source_rgb(cr, 1, 1, 1);
        }
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void LabelPainter::paintObject(cairo_t* cr, const YLabel& label, const YDrawObject& object, bool raster) {
    cairo_save(cr);
    useInk(cr);
    cairo_new_path(cr);
    if (object.type() == kLineObject) {
        paintLine(cr, label, object);
        cairo_restore(cr);
        return;
    }
    PixelRect r = pixelRect(label, object.rect);
    SymbolSize symbol;
    if (object.type() == kBarcodeObject) {
        symbol = barcodes_.measure(object);
        if (object.barcode.autoSize) {
            r.w = symbol.width;
            r.h = symbol.height;
        }
    }
    if (object.rotation % 360 != 0) {
        // Turned about its centre, the object is moved back so that what it covers starts where it
        // was placed: nothing of it lands above or left of its position.
        const PixelRect t = turned(r, object.rotation);
        double cx, cy;
        centreOf(r, cx, cy);
        cairo_translate(cr, r.x - t.x + cx, r.y - t.y + cy);
        // Drawing objects turn counter-clockwise on the page, whose y axis points down.
        cairo_rotate(cr, -object.rotation * std::numbers::pi / 180);
        cairo_translate(cr, -cx, -cy);
    }
    switch (object.type()) {
        case kTextObject:
            paintText(cr, object, r, raster);
            break;
        case kBarcodeObject:
            barcodes_.paint(cr, object, r.x, r.y, symbol);
            break;
        case kGraphicObject:
            paintGraphic(cr, object, r);
            break;
        default:
            paintShape(cr, object, r, raster);
            break;
    }
    if (object.frame.thickness > 0) paintFrame(cr, object, r);
    cairo_restore(cr);
}

void LabelPainter::paintShape(cairo_t* cr, const YDrawObject& object, const PixelRect& r, bool) {
    const int pen = hundredthsMmToPixels(saturatedInt(std::round(object.penWidth * 100.0)));
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
    bool fill = object.hatchStyle == kHatchSolid;
    switch (object.type()) {
        case kBlockObject:
            cairo_rectangle(cr, r.x, r.y, r.w, r.h);
            fill = true;
            break;
        case kBoxObject:
            cairo_rectangle(cr, r.x, r.y, r.w, r.h);
            break;
        case kRectangleObject:
            roundedRectPath(cr, r, toPixels(object.roundness.x) / 2.0, toPixels(object.roundness.y) / 2.0);
            break;
        case kEllipseObject:
            ellipsePath(cr, cx, cy, r.w / 2.0, r.h / 2.0);
            break;
        case kTriangleObject:
            polygon(cr, {{cx, double(r.y)}, {double(r.x + r.w), double(r.y + r.h)}, {double(r.x), double(r.y + r.h)}});
            break;
        case kDiamondObject:
            polygon(cr, {{cx, double(r.y)}, {double(r.x + r.w), cy}, {cx, double(r.y + r.h)}, {double(r.x), cy}});
            break;
        case kStarObject:
            starPath(cr, r);
            break;
        case kCrossObject:
            crossPath(cr, r);
            break;
        case kArrowObject:
            arrowPath(cr, r);
            break;
        case kRotationalArrowObject:
            rotationalArrow(cr, r, pen, object.arrowHeads, fill);
            return;
        default:
            cairo_rectangle(cr, r.x, r.y, r.w, r.h);
            break;
    }
    if (fill) cairo_fill_preserve(cr);
    outlineInside(cr, pen);
    cairo_new_path(cr);
}

void LabelPainter::paintLine(cairo_t* cr, const YLabel& label, const YDrawObject& object) {
    const DrawRect& l = object.rect;
    const PixelRect start = pixelRect(label, pointRect(l.left, l.top));
    const PixelRect end = pixelRect(label, pointRect(l.right, l.bottom));
    const int t = hundredthsMmToPixels(object.line.thickness);
    // A line is centred on its points; axis-parallel lines are filled as whole rows or columns of
    // dots so that no dot lies on the edge of the line.
    if (start.y == end.y) {
        cairo_rectangle(cr, std::min(start.x, end.x), start.y - t / 2, std::max(1, std::abs(end.x - start.x)), t);
        cairo_fill(cr);
    } else if (start.x == end.x) {
        cairo_rectangle(cr, start.x - t / 2, std::min(start.y, end.y), t, std::abs(end.y - start.y));
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, start.x, start.y);
        cairo_line_to(cr, end.x, end.y);
        cairo_set_line_width(cr, t);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(cr);
    }
}

void LabelPainter::paintText(cairo_t* cr, const YDrawObject& object, const PixelRect& r, bool raster) {
    const TextFormat& f = object.textFormat;
    const PixelRect a = textArea(object, r);
    const TextPlan plan = planText(object, a);
    bool whole = false;
    PangoLayout* layout = layoutShown(object, plan, a, whole);
    const TextExtent e = TextEngine::extent(layout);
    // A mirrored text reads from right to left within its box.
    if (object.text.mirror) mirrorAbout(cr, r.x + r.w / 2.0);
    if (f.reverse) {
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_fill(cr);
        usePaper(cr, raster);
    }
    cairo_save(cr);
    // A framed text never reaches its frame, whatever its size.
    const bool clipped = f.clip || object.frame.thickness > 0;
    if (clipped) {
        cairo_rectangle(cr, a.x, a.y, a.w, a.h);
        cairo_clip(cr);
    }
    // A text that its box cuts shows its beginning: from the top left, whatever its length or sizing,
    // its whole lines only. Only the beginning of a long text is laid out, and that never fits.
    const bool wider = clipped && e.width > a.w, cut = clipped && (!whole || wider || e.height > a.h);
    const int x = f.align == kAlignLeft || wider ? a.x
                  : f.align == kAlignRight       ? a.x + a.w - e.width
                                                 : a.x + (a.w - e.width) / 2;
    const int y = f.fixedFrame && !cut ? a.y + (a.h - e.height) / 2 : a.y;
    const int lines = cut ? TextEngine::linesWithin(layout, a.h) : INT_MAX;
    // Named when something of it does not print: a line left out, or ink beyond a side.
    if (raster && cut && (!whole || wider || lines < TextEngine::lineCount(layout))) cutTexts_.push_back(object.id());
    cairo_move_to(cr, x, y);
    text_.show(cr, layout, lines);
    cairo_restore(cr);
    useInk(cr);
}

void LabelPainter::paintGraphic(cairo_t* cr, const YDrawObject& object, const PixelRect& r) {
    if (!object.image || r.w <= 0 || r.h <= 0) return;
    const GraphicImage& image = *object.image;
    double sx = static_cast<double>(r.w) / image.width(), sy = static_cast<double>(r.h) / image.height();
    double x = r.x, y = r.y;
    if (object.keepAspect) {
        const double s = std::min(sx, sy);
        x += (r.w - image.width() * s) / 2;
        y += (r.h - image.height() * s) / 2;
        sx = sy = s;
    }
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, sx, sy);
    // A picture decoded smaller than its file covers the file's pixels all the same.
    if (image.maskWidth() != image.width() || image.maskHeight() != image.height())
        cairo_scale(cr, static_cast<double>(image.width()) / image.maskWidth(),
                    static_cast<double>(image.height()) / image.maskHeight());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.mask());
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void LabelPainter::paintFrame(cairo_t* cr, const YDrawObject& object, const PixelRect& r) {
    useInk(cr);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    outlineInside(cr, hundredthsMmToPixels(object.frame.thickness));
    cairo_new_path(cr);
}

}  // namespace printing
