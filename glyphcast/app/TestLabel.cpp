// The built-in test label: one small block and four squares placed in printer dots.

#include "glyphcast/app/GlyphcastApp.h"

#include "glyphcast/renderer/ZdmWin32Renderer.h"

namespace glyphcast {

namespace {

constexpr const wchar_t* kTestLabelFile = L"\\Store\\TestLabel.kd";
using printing::YInterface;

}  // namespace

// Uses drawing_ as InitInstance set it: makes a new current label, adds a block and four boxes,
// saves the label to kTestLabelFile and prints one copy, noting a failure when StartPrint answers
// false.
void CGlyphcastApp::RenderTestLabel() {
    printing::YInterface& d = *drawing_;
    d.SetMaxDrawObjectValues(kFreeformMaxWidthInches, kFreeformMaxHeightInches);
    d.CreateLabel(L"", YInterface::kNone, YInterface::kNone, YInterface::kNone, YInterface::kNone,
                  YInterface::kMakeCurrent);
    d.SetAppType(kAppType);
    d.SetViewZoomFactor(YInterface::kTrueSize, YInterface::kRedraw);
    // A label the printer does not report as portrait is turned by setting orientation 1.
    if (d.IsLabelPrinterPortrait(YInterface::kNone, nullptr) == 0) d.SetLabelOrientation(1, YInterface::kNone, nullptr);
    d.SetPageSizeUnlimited(1, nullptr);
    d.SetLabelData(SingleLabelData(d.GetLabelData(), 10.0f));
    d.NotifyLabelChanged(YInterface::kNone, YInterface::kNoRedraw);

    const int dpi = d.GetPrinterDPI();
    const int upi = d.GetUnitsPerInch();
    if (dpi <= 0) {
        // Dots can't be placed on a printer that reports no resolution.
        NotePrintFailure("the printer reports no resolution");
        return;
    }
    // Converts printer dots to drawing units in integer arithmetic, multiplying first: at 300 dpi
    // with 600 units per inch, 50 dots give 50 * 600 / 300 = 100 units.
    auto dots = [&](int n) { return n * upi / dpi; };
    const int a = dots(50), s = dots(20), b = dots(100), c = dots(150), e = dots(300);

    printing::YDrawObject* block =
        d.CreateNewObject(printing::kBlockObject, {10, 10, 15, 12}, d.GetNextFreeObjectId(), YInterface::kNone);
    d.SetSelectByObject(block, YInterface::kNewSelection);
    d.SetPenWidth(1.0f);
    block->PrepareObject(YInterface::kNone);
    d.RotateSelectedObject(0);
    // Three 20-dot squares at 50, 100 and 150 dots along the diagonal, and a 300-dot square from
    // the origin that encloses them all (150 + 20 < 300).
    const printing::DrawRect squares[] = {
        {a, a, a + s, a + s}, {b, b, b + s, b + s}, {c, c, c + s, c + s}, {0, 0, e, e}};
    for (const auto& rect : squares) {
        printing::YDrawObject* square =
            d.CreateNewObject(printing::kBoxObject, rect, d.GetNextFreeObjectId(), YInterface::kNone);
        d.SetSelectByObject(square, YInterface::kNewSelection);
        square->PrepareObject(YInterface::kNone);
        d.RotateSelectedObject(0);
    }

    // The label is marked changed once more after the objects are added, before the print data is
    // set up for one collated copy of the current label.
    d.NotifyLabelChanged(YInterface::kNone, YInterface::kNoRedraw);
    d.SetLabelOffsets(nullptr, 0.0, 0.0);
    d.InitPrintData();
    d.AddPrintData(L"*CurrentLabel*", YInterface::kOneCopy, YInterface::kOneCopy, YInterface::kCollated,
                   YInterface::kNone);
    d.SaveToFile(kTestLabelFile, L"", YInterface::kNone);
    if (!d.StartPrint(YInterface::kPrintAllData, YInterface::kFromFirstEntry, YInterface::kOneCopy,
                      YInterface::kPrintNow))
        NotePrintFailure(d.lastPrintError());
}

}  // namespace glyphcast
