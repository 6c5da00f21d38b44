#pragma once

// The renderer onto the printer's drawing library: every label becomes the library's current label,
// every element one drawing object, and every label one print job.

#include "glyphcast/renderer/ZdmRendererBase.h"
#include "platform/printing/YInterface.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphcast {

class ZdmShape;

// What Glyphcast sets up every label of the drawing library with (the test label's too): the largest
// freeform text object, in inches, and the application type.
inline constexpr double kFreeformMaxWidthInches = 2.0;
inline constexpr double kFreeformMaxHeightInches = 1.625;
inline constexpr const wchar_t* kAppType = L"CUSTOM";

// The label data every label of Glyphcast's is given: `data` as the drawing library gave it, `lengthInches`
// long, without a margin, one label across and down, printed in sequence.
printing::LabelData SingleLabelData(printing::LabelData data, float lengthInches);

class ZdmWin32Renderer : public ZdmRendererBase {
public:
    using ZdmRendererBase::ZdmRendererBase;

    // Must be given before Execute; not owned.
    void SetDrawingInterface(printing::YInterface* drawing) { drawing_ = drawing; }

    void DrawGraphic(const ZdmGraphic& graphic) override;
    void DrawBarcode(const ZdmBarcode& barcode) override;
    void DrawText(const ZdmText& text) override;
    void DrawLine(const ZdmLine& line) override;
    void DrawArrow(const ZdmArrow& arrow) override;
    void DrawTriangle(const ZdmTriangle& triangle) override;
    void DrawSeal(const ZdmSeal& seal) override;
    void DrawNot(const ZdmNot& element) override;
    void DrawDiamond(const ZdmDiamond& diamond) override;
    void DrawCross(const ZdmCross& cross) override;
    void DrawStar(const ZdmStar& star) override;
    void DrawCircle(const ZdmCircle& circle) override;
    void DrawRectangle(const ZdmRectangle& rectangle) override;
    void DrawLabel(const ZdmLabel& label) override;

    void SetupLabel(const ZdmLabel& label);
    // Prints the current label as one job; false when the job could not be written.
    bool PrintCurrentLabel();
    // A value in the document's units in drawing units, truncated toward zero; values beyond the int
    // range saturate.
    int ToDeviceUnits(double value) const;
    // The same in inches, as the drawing library's label and print settings take them.
    double ToInches(double value) const;
    void FinishDocument() override;
    // Keeps the pending notices of the labels before `failedJob` (all of them for 0).
    void KeepPendingNotices(int failedJob);
    printing::YDrawObject* CreateShapeObject(const ZdmShape& shape, int type);

    // The drawing library's file request while a graphic is opened: the graphic's path, which
    // `graphicPath` (the request's context) points to.
    static printing::BOOL OpenGraphicFile(void* graphicPath, std::wstring& path, int& flag);

    // After a job that could not be written no further label is drawn; the reason is kept.
    bool PrintFailed() const { return printFailed_; }
    const std::string& PrintError() const { return printError_; }
    // What of the labels printed could not be printed, one line per such label ("label 2: ...").
    const std::vector<std::string>& PrintNotices() const { return printNotices_; }

private:
    printing::JobSettings JobSettingsOf(const ZdmLabel& label) const;

    printing::YInterface* drawing_ = nullptr;
    const ZdmLabel* currentLabel_ = nullptr;
    bool printFailed_ = false;
    std::string printError_;
    std::vector<std::string> printNotices_;
    // The notices of labels printed (by label number), kept until their jobs are known to be written.
    std::vector<std::pair<int, std::string>> pendingNotices_;
    // The current label's barcode objects (by object id) with the type keyword their document gave.
    std::vector<std::pair<int, std::string_view>> barcodeTypes_;
    // The current label's text objects (by object id) with the text their document gave.
    std::vector<std::pair<int, std::string_view>> texts_;
    // The current label's graphics that could not be opened, each as its notice says it.
    std::vector<std::string> graphicFailures_;
    int labelsPrinted_ = 0;
};

}  // namespace glyphcast
