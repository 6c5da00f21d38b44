#include "platform/gdi/RecordingDeviceContext.h"

namespace gdi {

RecordingDeviceContext::RecordingDeviceContext(int dpiX, int dpiY, int width, int height)
    : DeviceContext(dpiX, dpiY), width_(width), height_(height), fonts_(dpiY) {}

std::vector<RecordedCall> RecordingDeviceContext::callsOf(RecordedCall::Kind kind) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls_)
        if (c.kind == kind) out.push_back(c);
    return out;
}

bool RecordingDeviceContext::patBlt(const RECT& r, DWORD rop, COLORREF colour) {
    RecordedCall c;
    c.kind = RecordedCall::Kind::PatBlt;
    c.rect = r;
    c.rop = rop;
    c.colour = colour;
    calls_.push_back(std::move(c));
    return true;
}

bool RecordingDeviceContext::paintText(const TextRun& run) {
    RecordedCall c;
    c.kind = RecordedCall::Kind::TextOut;
    c.reference = run.reference;
    c.align = run.align;
    c.text = std::u16string(run.text);
    c.font = run.font->logFont();
    c.colour = run.colour;
    c.bkMode = run.opaque ? OPAQUE : TRANSPARENT;
    c.advance = run.advance;
    calls_.push_back(std::move(c));
    return true;
}

bool RecordingDeviceContext::ellipse(const RECT& r, const Brush* brush, const Pen*) {
    RecordedCall c;
    c.kind = RecordedCall::Kind::Ellipse;
    c.rect = r;
    c.colour = brush != nullptr ? brush->colour() : CLR_INVALID;
    calls_.push_back(std::move(c));
    return true;
}

bool RecordingDeviceContext::stretchBitmap(const RECT& dst, const Bitmap& source, const RECT& src, COLORREF zero,
                                           COLORREF) {
    RecordedCall c;
    c.kind = RecordedCall::Kind::StretchBlt;
    c.rect = dst;
    c.source = src;
    c.colour = zero;
    c.bitmapWidth = source.width();
    c.bitmapHeight = source.height();
    c.bits = source.bits();
    calls_.push_back(std::move(c));
    return true;
}

}  // namespace gdi
