#pragma once
// The solid brush a drawer paints with, selected into the device context for the drawer's scope: at its
// end the brush found there is selected again and ours deleted, on every path out of the drawer.

#include "platform/gdi/Gdi.h"

namespace barcodes {

class SelectedBrush {
public:
    SelectedBrush(gdi::HDC dc, gdi::COLORREF colour)
        : dc_(dc),
          brush_(gdi::CreateSolidBrush(colour)),
          previous_(brush_ != nullptr ? gdi::SelectObject(dc, brush_) : nullptr) {}
    ~SelectedBrush() {
        if (previous_ != nullptr) gdi::SelectObject(dc_, previous_);
        if (brush_ != nullptr) gdi::DeleteObject(brush_);
    }
    SelectedBrush(const SelectedBrush&) = delete;
    SelectedBrush& operator=(const SelectedBrush&) = delete;

private:
    gdi::HDC dc_;
    gdi::HBRUSH brush_;
    gdi::HGDIOBJ previous_;
};

}  // namespace barcodes
