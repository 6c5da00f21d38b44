#pragma once
// The drawing library's current label: its settings and its drawing objects in drawing order.

#include "platform/printing/JobSettings.h"
#include "platform/printing/YDrawObject.h"

#include <memory>
#include <string>
#include <vector>

namespace printing {

struct LabelData {
    float widthInches = 4.0f;     // across the print head
    float marginInches = 0.0f;    // left margin: every object moves right by it
    float lengthInches = 1.0f;    // along the feed
    unsigned long mediaType = 0;  // 0 gap labels, 1 continuous, 2 black mark
    int labelsAcross = 1;
    int columnGap = 0;  // thousandths of an inch
    int labelsDown = 1;
    int printSequence = 1;
};

struct YLabel {
    std::wstring name;
    std::wstring fontName = L"Arial";
    int fontSize = 9;
    LabelData data;
    int landscape = 0;
    bool pageSizeUnlimited = false;  // the page grows to hold every object right of and below it
    double offsetXInches = 0, offsetYInches = 0;
    JobSettings job;
    std::vector<std::unique_ptr<YDrawObject>> objects;
    int nextId = 1;

    YDrawObject* find(int id) const {
        for (const auto& o : objects)
            if (o->id() == id) return o.get();
        return nullptr;
    }
};

}  // namespace printing
