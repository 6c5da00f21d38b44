// The built-in test label: one small block and four squares placed in printer dots.

#include "glyphcast/app/GlyphcastApp.h"

#include "glyphcast/renderer/ZdmWin32Renderer.h"

namespace glyphcast {

namespace {

constexpr const wchar_t* kTestLabelFile = L"\\Store\\TestLabel.kd";

}  // namespace

void CGlyphcastApp::RenderTestLabel() {
    printing::YInterface& d = *drawing_;
    d.SetMaxDrawObjectValues(2.0, 1.625);
    d.CreateLabel(L"", 0, 0, 0, 0, 1);
    d.SetAppType(L"CUSTOM");
    d.SetViewZoomFactor(1.0, 1);
    if (d.IsLabelPrinterPortrait(0, nullptr) == 0) d.SetLabelOrientation(1, 0, nullptr);
    d.SetPageSizeUnlimited(1, nullptr);
    d.SetLabelData(SingleLabelData(d.GetLabelData(), 10.0f));
    d.NotifyLabelChanged(0, 0);

    const int dpi = d.GetPrinterDPI();
    const int upi = d.GetUnitsPerInch();
    if (dpi <= 0) {
        // Dots can't be placed on a printer that reports no resolution.
        NotePrintFailure("the printer reports no resolution");
        return;
    }
    auto dots = [&](int n) { return n * upi / dpi; };
    const int a = dots(50), s = dots(20), b = dots(100), c = dots(150), e = dots(300);

    printing::YDrawObject* block =
        d.CreateNewObject(printing::kBlockObject, {10, 10, 15, 12}, d.GetNextFreeObjectId(), 0);
    d.SetSelectByObject(block, 0);
    d.SetPenWidth(1.0f);
    block->PrepareObject(0);
    d.RotateSelectedObject(0);
    const printing::DrawRect squares[] = {
        {a, a, a + s, a + s}, {b, b, b + s, b + s}, {c, c, c + s, c + s}, {0, 0, e, e}};
    for (const auto& rect : squares) {
        printing::YDrawObject* square = d.CreateNewObject(printing::kBoxObject, rect, d.GetNextFreeObjectId(), 0);
        d.SetSelectByObject(square, 0);
        square->PrepareObject(0);
        d.RotateSelectedObject(0);
    }

    d.NotifyLabelChanged(0, 0);
    d.SetLabelOffsets(nullptr, 0.0, 0.0);
    d.InitPrintData();
    d.AddPrintData(L"*CurrentLabel*", 1, 1, 1, 0);
    d.SaveToFile(kTestLabelFile, L"", 0);
    if (!d.StartPrint(3, 0, 1, 1)) NotePrintFailure(d.lastPrintError());
}

}  // namespace glyphcast
