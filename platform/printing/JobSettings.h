#pragma once
// What of a label's print job is not its objects: how its page is printed, and the settings the
// printer applies as it prints it.

#include <string>

namespace printing {

// Tear or cut between labels, as the printer does it.
enum class TearOrCut : int { AfterJob = 0, BetweenLabels = 1, None = 2 };

// How the label's page is printed, and what of the label's job the printer applies as it prints it.
struct JobSettings {
    int pageRotation = 0;       // degrees counter-clockwise the whole page is turned
    bool pageMirror = false;    // the page mirrored left to right (after it is turned)
    bool pageNegative = false;  // every dot of the page inverted
    double tearBarAdjustmentInches = 0;
    int heat = 0;  // -10 to 10
    double speed = 0;
    TearOrCut tearOrCut = TearOrCut::None;
    std::string matchMedia, matchRibbon;
};

}  // namespace printing
