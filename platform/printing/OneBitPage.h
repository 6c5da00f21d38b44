#pragma once
// Ink written straight into a one-bit page (a Cairo A1 image surface), where that sets the same dots
// as Cairo's own compositing would: black ink drawn over the page, moved by whole dots only.

#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace printing {

class OneBitPage {
public:
    // A rectangle in page dots, right and bottom exclusive.
    struct Box {
        long long x0, y0, x1, y1;
    };

    // The page `cr` draws on, when it is a one-bit image surface inked opaquely with the operator
    // OVER, and user space lies on it by a whole-dot shift only; `ready()` is false otherwise.
    // The clip is taken as whole-dot rectangles; one that is not makes the page not ready.
    explicit OneBitPage(cairo_t* cr);

    bool ready() const { return page_ != nullptr; }
    // The user-space point (x, y) in page dots; false beyond where positions are exact.
    bool toPage(double x, double y, long long& px, long long& py) const;
    const std::vector<Box>& clip() const { return clip_; }
    bool unclipped() const;

    // Before the first and after the last write of a drawing: Cairo is told of the dots written.
    void begin();
    void end();
    // Sets the dots x0 to x1 (exclusive) of row y, within the clip and the page.
    void inkSpan(long long y, long long x0, long long x1);
    // ORs the first `count` dots of a one-bit row (Cairo's layout) onto row y at dot x, within the page;
    // for an unclipped page only.
    void orRow(long long y, long long x, const std::uint32_t* source, int count);

private:
    std::uint32_t* row(long long y) const;
    void noteInk(long long y, long long x0, long long x1);

    cairo_surface_t* page_ = nullptr;
    double shiftX_ = 0, shiftY_ = 0;
    std::vector<Box> clip_;
    unsigned char* dots_ = nullptr;
    int stride_ = 0;
    long long width_ = 0, height_ = 0;
    long long left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

}  // namespace printing
