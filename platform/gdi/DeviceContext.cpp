/*
 * Keeps the per-context GDI state and the reference counts behind it. Each object selected into
 * the current state or into any saved copy is held once per place it appears. save() copies the
 * state and holds it again, restore() releases the copies it discards, and select() swaps one
 * slot. Snapshots gather this state together with the global object, memory-context and misuse
 * counts, so two of them taken around a call can be compared.
 */
#include "platform/gdi/DeviceContext.h"

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "platform/gdi/Gdi.h"

namespace gdi {

// A new context starts with the stock white brush, black pen and system font and no bitmap. It
// holds them like any selected objects, so the destructor's release is balanced.
DeviceContext::DeviceContext(int dpiX, int dpiY) : dpiX_(dpiX), dpiY_(dpiY) {
    state_.brush = static_cast<Brush*>(GetStockObject(WHITE_BRUSH));
    state_.pen = static_cast<Pen*>(GetStockObject(BLACK_PEN));
    state_.font = static_cast<Font*>(GetStockObject(SYSTEM_FONT));
    Hold(state_);
}

// Every saved copy holds its objects separately from the current state, so each one is released
// here.
DeviceContext::~DeviceContext() {
    Release(state_);
    for (const DcState& s : saved_) Release(s);
}

void DeviceContext::Hold(const DcState& s) {
    for (GdiObject* o : {static_cast<GdiObject*>(s.brush), static_cast<GdiObject*>(s.pen),
                         static_cast<GdiObject*>(s.font), static_cast<GdiObject*>(s.bitmap)})
        if (o != nullptr) o->hold();
}

void DeviceContext::Release(const DcState& s) {
    for (GdiObject* o : {static_cast<GdiObject*>(s.brush), static_cast<GdiObject*>(s.pen),
                         static_cast<GdiObject*>(s.font), static_cast<GdiObject*>(s.bitmap)})
        if (o != nullptr) o->release();
}

// The patBlt is called before `&& done`, so a failure does not short-circuit the later rectangles:
// every rectangle is still tried, and the result is false if any one failed.
bool DeviceContext::patBltRects(const RECT* rects, std::size_t count, COLORREF colour) {
    bool done = true;
    for (std::size_t i = 0; i < count; ++i) done = patBlt(rects[i], PATCOPY, colour) && done;
    return done;
}

// The copy in saved_ and state_ now name the same objects, hence the second hold. The result is
// the depth after the push, e.g. 1 for the first save.
int DeviceContext::save() {
    saved_.push_back(state_);
    Hold(state_);
    return saveDepth();
}

// Restoring to level n leaves depth n-1. A negative level counts back from the top: with depth 3,
// level -1 gives target 3 and pops one copy, and level -2 gives target 2 and ends at depth 1.
// Level 0, or a level beyond the depth, is refused and changes nothing.
bool DeviceContext::restore(int level) {
    const int depth = saveDepth();
    const int target = level < 0 ? depth + level + 1 : level;  // the save level to return to
    if (target < 1 || target > depth) return false;
    while (saveDepth() > target) {
        Release(saved_.back());
        saved_.pop_back();
    }
    Release(state_);
    state_ = saved_.back();  // its holds move to the current state
    saved_.pop_back();
    return true;
}

// The new object is held before the previous one is released, so selecting the object already in
// the slot never drops its count to zero in between. A bitmap is accepted only by a memory
// context; elsewhere nothing is held and the result is nullptr.
GdiObject* DeviceContext::select(GdiObject* object) {
    GdiObject* previous = nullptr;
    auto swap = [&](auto*& slot) {
        previous = slot;
        slot = static_cast<std::remove_reference_t<decltype(slot)>>(object);
    };
    switch (object->kind()) {
        case ObjectKind::Brush:
            swap(state_.brush);
            break;
        case ObjectKind::Pen:
            swap(state_.pen);
            break;
        case ObjectKind::Font:
            swap(state_.font);
            break;
        case ObjectKind::Bitmap:
            if (!isMemoryContext()) return nullptr;
            swap(state_.bitmap);
            break;
    }
    object->hold();
    if (previous != nullptr) previous->release();
    return previous;
}

DcSnapshot DeviceContext::snapshot() const {
    return DcSnapshot{state_, saveDepth(), LiveObjectCount(), LiveMemoryContextCount(), MisuseCount()};
}

// Each differing value gives one line, such as "save depth: 1 before, 0 after". Selected objects
// are compared by address, shown as integers.
std::vector<std::string> DeviceContext::changesSince(const DcSnapshot& before) const {
    const DcSnapshot now = snapshot();
    std::vector<std::string> changes;
    auto note = [&](const char* what, long long was, long long is) {
        if (was == is) return;
        char line[160];
        std::snprintf(line, sizeof line, "%s: %lld before, %lld after", what, was, is);
        changes.emplace_back(line);
    };
    auto address = [](const void* p) { return static_cast<long long>(reinterpret_cast<std::uintptr_t>(p)); };
    note("selected brush", address(before.state.brush), address(now.state.brush));
    note("selected pen", address(before.state.pen), address(now.state.pen));
    note("selected font", address(before.state.font), address(now.state.font));
    note("selected bitmap", address(before.state.bitmap), address(now.state.bitmap));
    note("text colour", before.state.textColour, now.state.textColour);
    note("background colour", before.state.bkColour, now.state.bkColour);
    note("background mode", before.state.bkMode, now.state.bkMode);
    note("text alignment", before.state.textAlign, now.state.textAlign);
    note("current position x", before.state.position.x, now.state.position.x);
    note("current position y", before.state.position.y, now.state.position.y);
    note("save depth", before.saveDepth, now.saveDepth);
    note("live objects", static_cast<long long>(before.liveObjects), static_cast<long long>(now.liveObjects));
    note("live memory contexts", static_cast<long long>(before.liveMemoryContexts),
         static_cast<long long>(now.liveMemoryContexts));
    note("refused calls", static_cast<long long>(before.misuses), static_cast<long long>(now.misuses));
    return changes;
}

// Indexes other than the four handled here report 0.
int DeviceContext::deviceCaps(int index) const {
    switch (index) {
        case LOGPIXELSX:
            return dpiX_;
        case LOGPIXELSY:
            return dpiY_;
        case HORZRES:
            return width();
        case VERTRES:
            return height();
        default:
            return 0;
    }
}

// Ten points at dpiY, rounded by MulDiv: at 300 dpi 10*300/72 = 41.67 gives 42.
int DefaultCharacterHeight(int dpiY) {
    return MulDiv(10, dpiY, 72);
}

}  // namespace gdi
