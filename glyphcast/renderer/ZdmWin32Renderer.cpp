/*
 * Draws each parsed label through the printing library's drawing interface and prints it before
 * the next label. DrawLabel runs in a fixed order: SetupLabel creates a fresh one-label page and
 * clears the per-label lists, each child then creates, selects and configures one draw object, and
 * PrintCurrentLabel queues the label and starts the print. The per-label lists (barcodeTypes_,
 * texts_, graphicFailures_) map library object ids back to document values so that failures
 * reported after printing can be turned into notices. Notices wait in pendingNotices_, tagged with
 * their label's number, until KeepPendingNotices moves the ones that a failed job does not cover
 * to printNotices_. Once printFailed_ is set, no further label is drawn, and FinishDocument
 * settles the notices after the last label.
 */
#include "glyphcast/renderer/ZdmWin32Renderer.h"

#include "barcodes/BarcodeError.h"
#include "glyphcast/document/XmlDocumentContainer.h"
#include "glyphcast/document/ZdmModel.h"
#include "platform/printing/Saturate.h"
#include "platform/printing/SystemFonts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace glyphcast {

using printing::BOOL;
using printing::DrawRect;
using printing::YDrawObject;
using printing::YInterface;
using Text = printing::YInterfaceTextProperties;

namespace {

// The name under which PrintCurrentLabel adds the current label to the print data.
constexpr const wchar_t* kCurrentLabel = L"*CurrentLabel*";
// DrawGraphic puts this folder in front of a graphic's file name to build the path the library
// opens.
constexpr const wchar_t* kGraphicsFolder = L"/Hard Disk/Graphics/";
// The text property calls act on the selected object, which is the text object DrawText has just
// created and selected.
constexpr int kTextScope = Text::kSelectedObject;
// SetHatchPattern's index: the only pattern of each style.
constexpr int kHatchIndex = 1;
// Word 2 of the barcode layout record, kept and saved with the label; nothing is drawn from it.
constexpr int kBarcodeLayoutWord2 = 2;

// Widths of barcodes are chosen by the drawing library; the object starts this wide.
constexpr double kBarcodePlacementWidth = 3000.0;

// The rectangle at (left, top) of the given size; sides beyond the int range saturate.
DrawRect Placement(int left, int top, int width, int height) {
    // For example, left 100, top 20, width 50 and height 30 give {100, 20, 150, 50}.
    return {left, top, printing::saturatedSum(left, width), printing::saturatedSum(top, height)};
}

// A barcode without human-readable text gets "none"; with it, Top places the text above, and every
// other location places it below.
int HumanReadableCode(const ZdmBarcode& barcode) {
    if (!barcode.GetHumanReadable()) return printing::kHumanReadableNone;
    return barcode.GetHumanReadableLocation() == ZdmHumanReadableLocation::Top ? printing::kHumanReadableAbove
                                                                               : printing::kHumanReadableBelow;
}

// Rounds half up to a multiple of ten for non-negative densities: 34 gives 30, 35 gives 40.
// Anything outside 10..80 becomes 20, so 4 (rounds to 0) and 85 (rounds to 90) both give 20.
// DrawBarcode relies on this range to compute moduleIndex.
int DensityStep(int density) {
    const int step = (density + 5) / 10 * 10;
    return step >= 10 && step <= 80 ? step : 20;
}

// A value outside the three enumerators falls through the switch and gets 3.0.
float RatioValue(ZdmBarcodeRatio ratio) {
    switch (ratio) {
        case ZdmBarcodeRatio::TwoToOne:
            return 2.0f;
        case ZdmBarcodeRatio::TwoAndHalfToOne:
            return 2.5f;
        case ZdmBarcodeRatio::ThreeToOne:
            return 3.0f;
    }
    return 3.0f;
}

}  // namespace

// Takes the library's label data by value and returns it changed to one label per page with no
// margin, gap or column; other fields, such as the width, are kept.
printing::LabelData SingleLabelData(printing::LabelData data, float lengthInches) {
    data.marginInches = 0.0f;
    data.lengthInches = lengthInches;
    data.labelsAcross = 1;
    data.columnGap = 0;
    data.labelsDown = 1;
    data.printSequence = 1;
    return data;
}

// File request callback installed only while DrawGraphic opens a graphic. graphicPath is the
// context pointer, which must point to a live std::wstring holding the path; it is copied into
// path, and 1 is reported in both flag and the result.
BOOL ZdmWin32Renderer::OpenGraphicFile(void* graphicPath, std::wstring& path, int& flag) {
    path = *static_cast<const std::wstring*>(graphicPath);
    flag = 1;
    return 1;
}

// Converts a document measurement first to printer dots and then to drawing units (units per inch
// / dpi). With dpi 203 and 1000 units per inch: 2 inches gives 406 dots and then 2000; 25.4 mm
// gives 203 and then 1000; 203 dots gives 1000. A non-positive dpi gives 0, and the result is
// saturated into the int range.
int ZdmWin32Renderer::ToDeviceUnits(double value) const {
    const double dpi = drawing_->GetPrinterDPI();
    const double upi = drawing_->GetUnitsPerInch();
    if (dpi <= 0) return 0;
    double v = value;
    // A unit outside the three cases leaves v as the raw value, which then behaves like dots.
    switch (Parser().GetDocument().GetUnits()) {
        case ZdmUnits::Inches:
            v = value * dpi;
            break;
        case ZdmUnits::Millimetres:
            v = dpi * value / 25.4;
            break;
        case ZdmUnits::Dots:
            v = value;
            break;
    }
    return printing::saturatedInt(upi * v / dpi);
}

void ZdmWin32Renderer::DrawLabel(const ZdmLabel& label) {
    if (printFailed_) return;
    // Setup must come first: it makes the new label current for the children to draw into and
    // clears the previous label's lists.
    SetupLabel(label);
    for (const auto& child : label.GetChildren()) child->Accept(*this);
    PrintCurrentLabel();
}

void ZdmWin32Renderer::SetupLabel(const ZdmLabel& label) {
    currentLabel_ = &label;
    // These lists are cleared so the notices built after printing refer only to this label's
    // objects.
    barcodeTypes_.clear();
    texts_.clear();
    graphicFailures_.clear();
    drawing_->SetMaxDrawObjectValues(kFreeformMaxWidthInches, kFreeformMaxHeightInches);
    // The new label is made current, so every later drawing call applies to it.
    drawing_->CreateLabel(L"", YInterface::kNone, YInterface::kNone, YInterface::kNone, YInterface::kNone,
                          YInterface::kMakeCurrent);
    drawing_->SetLabelFontName(label.GetFontName());
    // The size is truncated and clamped before the int conversion: 10.9 gives 10, a negative size
    // gives 0, and a huge one gives INT_MAX.
    drawing_->SetLabelFontSize(static_cast<int>(std::clamp(std::trunc(label.GetFontSize()), 0.0, double(INT_MAX))));
    drawing_->SetAppType(kAppType);
    drawing_->SetViewZoomFactor(YInterface::kTrueSize, YInterface::kRedraw);
    // The orientation is set only when this call returns 0; Landscape sends 1, and any other
    // orientation sends 0.
    if (drawing_->IsLabelPrinterPortrait(YInterface::kNone, nullptr) == 0)
        drawing_->SetLabelOrientation(label.GetOrientation() == ZdmOrientation::Landscape ? 1 : 0, YInterface::kNone,
                                      nullptr);
    // A label with a size is a page of exactly that size; without one the page grows to its objects.
    const bool sized = label.GetWidth() > 0 && label.GetHeight() > 0;
    drawing_->SetPageSizeUnlimited(sized ? 0 : 1, nullptr);
    printing::LabelData data = drawing_->GetLabelData();
    // An unsized label keeps the library's width and gets a length of 2 inches.
    float length = 2.0f;
    if (sized) {
        // Sizes pass through ToInches, so they are first turned into whole device units.
        data.widthInches = static_cast<float>(ToInches(label.GetWidth()));
        length = static_cast<float>(ToInches(label.GetHeight()));
    }
    drawing_->SetLabelData(SingleLabelData(data, length));
    drawing_->SetLabelJobSettings(JobSettingsOf(label));
    drawing_->NotifyLabelChanged(YInterface::kNone, YInterface::kNoRedraw);
}

// For example, 2000 device units at 1000 units per inch give 2.0.
double ZdmWin32Renderer::ToInches(double value) const {
    return static_cast<double>(ToDeviceUnits(value)) / drawing_->GetUnitsPerInch();
}

// tearOrCut is a plain cast, so the printer enumerator's number is passed on unchanged as the
// library's value.
printing::JobSettings ZdmWin32Renderer::JobSettingsOf(const ZdmLabel& label) const {
    const ZdmPrinter& printer = Parser().GetPrinter();
    printing::JobSettings job;
    job.pageRotation = label.GetLabelRotate();
    job.pageMirror = label.GetLabelMirror();
    job.pageNegative = label.GetLabelNegative();
    job.tearBarAdjustmentInches = ToInches(label.GetTearBarAdjustment());
    job.heat = printer.GetHeat();
    job.speed = printer.GetSpeed();
    job.tearOrCut = static_cast<printing::TearOrCut>(printer.GetTearOrCutBetween());
    job.matchMedia = printer.GetMatchMedia();
    job.matchRibbon = printer.GetMatchRibbon();
    return job;
}

// Returns false after a failed StartPrint, once the error is recorded and notices are kept only up
// to the failed job. On success, the label count goes up and this label's graphic failures,
// barcode failures, cut texts and library notice become pending notices tagged with that count.
bool ZdmWin32Renderer::PrintCurrentLabel() {
    drawing_->NotifyLabelChanged(YInterface::kNone, YInterface::kNoRedraw);
    // The offsets are converted to inches through device units, like the label size.
    drawing_->SetLabelOffsets(nullptr, ToInches(currentLabel_->GetOffsetX()), ToInches(currentLabel_->GetOffsetY()));
    drawing_->InitPrintData();
    const std::uint32_t copies = currentLabel_->GetCopies();
    drawing_->AddPrintData(kCurrentLabel, copies, YInterface::kOneCopy, YInterface::kCollated, YInterface::kNone);
    if (!drawing_->StartPrint(YInterface::kPrintAllData, YInterface::kFromFirstEntry, YInterface::kOneCopy,
                              YInterface::kPrintNow)) {
        // The job that failed may be an earlier label's, written behind: the labels from it on were not printed.
        KeepPendingNotices(drawing_->lastPrintFailedJob());
        // From here on DrawLabel skips every remaining label.
        printFailed_ = true;
        printError_ = drawing_->lastPrintError();
        return false;
    }
    // Counts successful StartPrint calls from 1; the count is the number compared against the
    // failed job in KeepPendingNotices.
    ++labelsPrinted_;
    const std::string label = "label " + std::to_string(labelsPrinted_) + ": ";
    for (const std::string& graphic : graphicFailures_) pendingNotices_.emplace_back(labelsPrinted_, label + graphic);
    // A barcode that can't be made prints as a box standing in for it; the rest of the label prints. The
    // notice says what to change in the data where the library names it (its controls escaped).
    for (const auto& failure : drawing_->lastPrintBarcodeFailures()) {
        // The type stays empty when no recorded id matches; if several match, the last one wins.
        std::string_view type;
        for (const auto& [id, keyword] : barcodeTypes_)
            if (id == failure.objectId) type = keyword;
        // The library's own fault text is preferred; without it, the error number's meaning is
        // used.
        const std::string why = failure.fault.empty() ? barcodes::BarcodeErrorMeaning(failure.error) : failure.fault;
        pendingNotices_.emplace_back(labelsPrinted_, label + "barcode \"" + std::string(type) +
                                                         "\" not printed: error " + std::to_string(failure.error) +
                                                         ": " + why);
    }
    // A text its box cuts prints its whole lines only.
    for (const int id : drawing_->lastPrintCutTexts())
        for (const auto& [textId, value] : texts_)
            if (textId == id)
                pendingNotices_.emplace_back(labelsPrinted_, label + "text " + Quoted(value) + " cut off by its box");
    // The library's notice is added only when it is non-empty.
    if (!drawing_->lastPrintNotice().empty())
        pendingNotices_.emplace_back(labelsPrinted_, label + drawing_->lastPrintNotice());
    return true;
}

// A failedJob of 0 keeps every pending notice; otherwise only notices from earlier labels are
// kept, so failedJob 3 keeps those of labels 1 and 2. The pending list is emptied either way.
void ZdmWin32Renderer::KeepPendingNotices(int failedJob) {
    for (auto& [label, notice] : pendingNotices_)
        if (failedJob == 0 || label < failedJob) printNotices_.push_back(std::move(notice));
    pendingNotices_.clear();
}

void ZdmWin32Renderer::FinishDocument() {
    if (drawing_ == nullptr) return;
    if (!drawing_->FinishPrint()) {
        // An error already recorded by PrintCurrentLabel is kept in place of the finishing error.
        if (!printFailed_) printError_ = drawing_->lastPrintError();
        printFailed_ = true;
        KeepPendingNotices(drawing_->lastPrintFailedJob());
        return;
    }
    // Every label printed, so all pending notices are kept.
    KeepPendingNotices(0);
}

// Shared by every shape: creates the object in its rectangle and selects it, because the hatch,
// pen and rotation calls that follow act on the selection. The fill maps Solid to a solid hatch
// and anything else to none. The pen width is the thickness divided by 100, so 25 gives 0.25. The
// object is returned for callers that adjust it further.
YDrawObject* ZdmWin32Renderer::CreateShapeObject(const ZdmShape& shape, int type) {
    const float pen = static_cast<float>(shape.GetLineThickness()) / 100.0f;
    const int left = ToDeviceUnits(shape.GetPositionX());
    const int top = ToDeviceUnits(shape.GetPositionY());
    const DrawRect rect = Placement(left, top, ToDeviceUnits(shape.GetWidth()), ToDeviceUnits(shape.GetHeight()));
    YDrawObject* object = drawing_->CreateNewObject(type, rect, drawing_->GetNextFreeObjectId(), YInterface::kNone);
    drawing_->SetSelectByObject(object, YInterface::kNewSelection);
    object->PrepareObject(YInterface::kNone);
    drawing_->SetHatchPattern(shape.GetFill() == ZdmFillType::Solid ? printing::kHatchSolid : printing::kHatchNone,
                              kHatchIndex);
    drawing_->RotateSelectedObject(0);
    drawing_->SetPenWidth(pen);
    drawing_->RotateSelectedObject(shape.GetRotation());
    return object;
}

void ZdmWin32Renderer::DrawTriangle(const ZdmTriangle& triangle) {
    CreateShapeObject(triangle, printing::kTriangleObject);
}

void ZdmWin32Renderer::DrawSeal(const ZdmSeal& seal) {
    // A seal is drawn as the same star object as a star.
    CreateShapeObject(seal, printing::kStarObject);
}

void ZdmWin32Renderer::DrawStar(const ZdmStar& star) {
    CreateShapeObject(star, printing::kStarObject);
}

// ZdmNot draws nothing.
void ZdmWin32Renderer::DrawNot(const ZdmNot&) {}

void ZdmWin32Renderer::DrawDiamond(const ZdmDiamond& diamond) {
    CreateShapeObject(diamond, printing::kDiamondObject);
}

void ZdmWin32Renderer::DrawCross(const ZdmCross& cross) {
    CreateShapeObject(cross, printing::kCrossObject);
}

void ZdmWin32Renderer::DrawCircle(const ZdmCircle& circle) {
    CreateShapeObject(circle, printing::kEllipseObject);
}

void ZdmWin32Renderer::DrawRectangle(const ZdmRectangle& rectangle) {
    // Example with 400 by 200 device units: roundedCorners 5 gives 200 * 4 / 7 ≈ 114, 8 gives 200,
    // and 1 gives 0; values below 1 clamp to 0 through the max.
    YDrawObject* object = CreateShapeObject(rectangle, printing::kRectangleObject);
    // Corners grade in seven even steps from square (1) to a radius of half the shorter side (8); the
    // library takes the corner ellipse's width, twice the radius.
    const double shorter = std::min(ToDeviceUnits(rectangle.GetWidth()), ToDeviceUnits(rectangle.GetHeight()));
    const double corner = shorter * (rectangle.GetRoundedCorners() - 1) / 7;
    const int r = printing::saturatedInt(std::round(std::max(corner, 0.0)));
    drawing_->SetRectangleRoundness(object, {r, r});
}

void ZdmWin32Renderer::DrawArrow(const ZdmArrow& arrow) {
    const float pen = static_cast<float>(arrow.GetLineThickness()) / 100.0f;
    int type = printing::kArrowObject;
    int heads = 0;
    // Right keeps the rotation; Down, Left and Up add 90, 180 and 270; the rotational kinds keep
    // the rotation and choose heads instead. The final turn is 360 * (angle / 360 + 1) - angle, so
    // 90 gives 270, 0 gives 360 and 450 gives 270.
    int angle = arrow.GetRotation();
    switch (arrow.GetType()) {
        case ZdmArrowType::Right:
            break;
        case ZdmArrowType::Down:
            angle += 90;
            break;
        case ZdmArrowType::Left:
            angle += 180;
            break;
        case ZdmArrowType::Up:
            angle += 270;
            break;
        case ZdmArrowType::RotationalClockwise:
            heads = printing::kRotationalClockwise;
            break;
        case ZdmArrowType::RotationalCounterClockwise:
            heads = printing::kRotationalCounterClockwise;
            break;
        case ZdmArrowType::RotationalBothDirections:
            heads = printing::kRotationalBothDirections;
            break;
    }
    // Any rotational head choice switches to the rotational arrow object; the heads are set after
    // the object is selected.
    if (heads != 0) type = printing::kRotationalArrowObject;
    const int left = ToDeviceUnits(arrow.GetPositionX());
    const int top = ToDeviceUnits(arrow.GetPositionY());
    const DrawRect rect = Placement(left, top, ToDeviceUnits(arrow.GetWidth()), ToDeviceUnits(arrow.GetHeight()));
    YDrawObject* object = drawing_->CreateNewObject(type, rect, drawing_->GetNextFreeObjectId(), YInterface::kNone);
    drawing_->SetSelectByObject(object, YInterface::kNewSelection);
    if (heads != 0) drawing_->SetRotationalArrowHeads(object, heads);
    if (arrow.GetFill() == ZdmFillType::Solid)
        drawing_->SetHatchPattern(printing::kHatchSolid, kHatchIndex);
    else
        drawing_->SetHatchPattern(printing::kHatchNone, kHatchIndex);
    drawing_->SetPenWidth(pen);
    // The drawing library turns the other way round from the document.
    drawing_->RotateSelectedObject(360 * (angle / 360 + 1) - angle);
}

// The rectangle holds the ends sorted by min and max. Start (0,100) and end (50,0) give
// {0,0,50,100}; the start is at left and bottom, so the line counts as rising and its Y ends are
// swapped.
void ZdmWin32Renderer::DrawLine(const ZdmLine& line) {
    const int sx = ToDeviceUnits(line.GetStartX()), sy = ToDeviceUnits(line.GetStartY());
    const int ex = ToDeviceUnits(line.GetEndX()), ey = ToDeviceUnits(line.GetEndY());
    const DrawRect rect{std::min(sx, ex), std::min(sy, ey), std::max(sx, ex), std::max(sy, ey)};
    const bool rising = (sx == rect.left && sy == rect.bottom) || (sx == rect.right && sy == rect.top);
    YDrawObject* object =
        drawing_->CreateNewObject(printing::kLineObject, rect, drawing_->GetNextFreeObjectId(), YInterface::kNone);
    drawing_->SetSelectByObject(object, YInterface::kNewSelection);
    drawing_->SetHatchPattern(printing::kHatchNone, kHatchIndex);
    // A new line runs from its rectangle's top left to its bottom right; a rising one the other way up.
    printing::LineParams params = drawing_->GetLineParams();
    // The line's thickness goes in unscaled, unlike the shapes' pen width, which is divided by
    // 100.
    params.thickness = line.GetLineThickness();
    if (rising) std::swap(params.startY, params.endY);
    params.words[12] = 0;
    drawing_->SetLineParams(params);
}

void ZdmWin32Renderer::DrawGraphic(const ZdmGraphic& graphic) {
    const int left = ToDeviceUnits(graphic.GetPositionX());
    const int top = ToDeviceUnits(graphic.GetPositionY());
    const int right = printing::saturatedSum(left, ToDeviceUnits(graphic.GetWidth()));
    const int bottom = printing::saturatedSum(top, ToDeviceUnits(graphic.GetHeight()));
    const std::wstring path = kGraphicsFolder + graphic.GetFileName();
    const int id = drawing_->GetNextFreeObjectId();
    YDrawObject* object =
        drawing_->CreateNewGraphic({left, top}, {right, bottom}, path, printing::kGraphicObject, id, false, false);
    // The failure becomes a notice only after the label has printed, tagged with that label's
    // number.
    if (object == nullptr) {
        // The name is quoted as a refusal quotes it: whatever it holds, the notice stays one line.
        graphicFailures_.push_back("graphic " + Quoted(printing::toUtf8(graphic.GetFileName())) +
                                   " not printed: " + drawing_->lastGraphicError());
        return;
    }
    object->keepAspect = 0;
    drawing_->SetSelectByID(id, YInterface::kNewSelection);
    // Unless the selected object is a graphic, it is neither rotated nor opened.
    if (drawing_->GetSelectedObjectType() != printing::kGraphicObject) return;
    drawing_->RotateSelectedObject(graphic.GetRotation());
    // The library's file request callback, context and open state are saved, replaced so that
    // OpenSelected gets this graphic's path through OpenGraphicFile, and restored afterwards.
    // graphicPath is a local variable that outlives both the open and the close calls.
    const auto savedRequest = drawing_->FileRequestCallback;
    void* const savedContext = drawing_->FileRequestContext;
    const int savedState = drawing_->OpenState;
    std::wstring graphicPath = path;
    drawing_->FileRequestCallback = &ZdmWin32Renderer::OpenGraphicFile;
    drawing_->FileRequestContext = &graphicPath;
    drawing_->OpenSelected();
    drawing_->CloseSelected(YInterface::kKeepChanges);
    drawing_->FileRequestCallback = savedRequest;
    drawing_->FileRequestContext = savedContext;
    drawing_->OpenState = savedState;
}

namespace {

// The frame record of the selected object goes back as it was read and changed, words 14, 23 and 25
// cleared.
void WriteFrame(printing::YInterface& d, printing::FrameParams frame) {
    frame.words[14] = frame.words[23] = frame.words[25] = 0;
    d.SetFrameParams(frame);
}

}  // namespace

// Creates the text object in the sizing box, selects it, and applies its frame, format, font
// properties, rotation and, for freeform text, its frame position.
void ZdmWin32Renderer::DrawText(const ZdmText& text) {
    const ZdmTextSizing& sizing = text.GetSizing();
    const ZdmTextSizingMode mode = sizing.GetMode();
    const int left = ToDeviceUnits(text.GetPositionX());
    const int top = ToDeviceUnits(text.GetPositionY());
    const DrawRect rect = Placement(left, top, ToDeviceUnits(sizing.GetWidth()), ToDeviceUnits(sizing.GetHeight()));
    YDrawObject* object =
        drawing_->CreateNewObject(printing::kTextObject, rect, drawing_->GetNextFreeObjectId(), YInterface::kNone);
    drawing_->SetSelectByObject(object, YInterface::kNewSelection);
    // Recorded so that a text the library reports as cut can be quoted in a notice.
    texts_.emplace_back(object->id(), text.GetTextUtf8());
    if (text.GetShowBoundingBox()) {
        printing::FrameParams frame = drawing_->GetFrameParams();
        frame.thickness = text.GetBoundingBoxLineThickness();
        WriteFrame(*drawing_, frame);
    }
    printing::TextFormat format = drawing_->GetTextFormat();  // every value of it is set below
    drawing_->SetTextFromObject(object, text.GetTextUtf8(), YInterface::kRelayout);
    // Only freeform text has an unfixed frame, and only autosize text has its font fitted by the
    // library.
    format.fixedFrame = mode == ZdmTextSizingMode::Freeform ? 0 : 1;
    format.align = static_cast<int>(text.GetAlign());
    format.multiline = 1;
    format.reverse = text.GetReverseText() ? 1 : 0;
    format.fitFont = mode == ZdmTextSizingMode::Autosize ? 1 : 0;
    format.vertical = text.GetVerticalText() ? 1 : 0;
    format.clip = 1;
    drawing_->SetTextFormat(format);
    printing::YInterfaceTextProperties* properties = drawing_->GetYInterfaceTextProperties();

    // The font falls back from the text's own font to the label's font, then to Arial.
    std::wstring fontName = text.GetFontName();
    if (fontName.empty()) fontName = currentLabel_->GetFontName();
    if (fontName.empty()) fontName = L"Arial";
    printing::SystemFonts fonts;
    // A font not found among the system fonts leaves the library's font in place.
    if (const printing::LOGFONTW* font = fonts.FindFont(fontName))
        properties->SetTextFontName(kTextScope, Text::kWholeText, font, Text::kNoRedraw);
    properties->SetTextFontBold(kTextScope, Text::kWholeText, text.GetBold() ? 1 : 0, Text::kNoRedraw);
    properties->SetTextFontItalic(kTextScope, Text::kWholeText, text.GetItalic() ? 1 : 0, Text::kNoRedraw);
    properties->SetTextFontUnderline(kTextScope, Text::kWholeText, text.GetUnderline() ? 1 : 0, Text::kNoRedraw);
    properties->SetTextMirror(kTextScope, Text::kWholeText, text.GetMirrorText() ? 1 : 0, Text::kNoRedraw);
    // For autosize text the size is left to the library; otherwise it is truncated and clamped
    // into 0..INT_MAX as in SetupLabel.
    if (mode != ZdmTextSizingMode::Autosize) {
        const double size = std::clamp(std::trunc(sizing.GetFontSize()), 0.0, static_cast<double>(INT_MAX));
        properties->SetTextFontSize(kTextScope, Text::kWholeText, static_cast<int>(size), Text::kNoRedraw,
                                    Text::kKeepScale, true);
    }
    drawing_->RotateSelectedObject(text.GetRotation());
    // A freeform frame is moved to the text's position, given in inches (device units divided by
    // units per inch).
    if (mode == ZdmTextSizingMode::Freeform) {
        printing::FrameParams frame = drawing_->GetFrameParams();
        const float upi = static_cast<float>(drawing_->GetUnitsPerInch());
        frame.x = static_cast<float>(ToDeviceUnits(text.GetPositionX())) / upi;
        frame.y = static_cast<float>(ToDeviceUnits(text.GetPositionY())) / upi;
        WriteFrame(*drawing_, frame);
    }
}

// The object starts at a fixed placement width, and the library sizes the bars. The symbol and
// layout records are read from the library, changed, and written back before the rotation.
void ZdmWin32Renderer::DrawBarcode(const ZdmBarcode& barcode) {
    const int left = ToDeviceUnits(barcode.GetPositionX());
    const int top = ToDeviceUnits(barcode.GetPositionY());
    const int height = ToDeviceUnits(barcode.GetHeight());
    const DrawRect rect = Placement(left, top, ToDeviceUnits(kBarcodePlacementWidth), height);
    YDrawObject* object =
        drawing_->CreateNewObject(printing::kBarcodeObject, rect, drawing_->GetNextFreeObjectId(), YInterface::kNone);
    drawing_->SetSelectByObject(object, YInterface::kNewSelection);
    object->PrepareObject(YInterface::kNone);
    // Recorded so that a barcode failure reported after printing can name the barcode's type.
    barcodeTypes_.emplace_back(object->id(), barcode.GetTypeKeyword());

    printing::BarcodeSymbol symbol = drawing_->GetBarcodeSymbol();
    printing::BarcodeLayout layout = drawing_->GetBarcodeLayout();

    const int humanReadable = HumanReadableCode(barcode);
    const int step = DensityStep(barcode.GetDensity());
    const int check = barcode.GetCheckCharacter() ? 1 : 0;
    // The height goes to the symbol in inches, taken from its device units.
    const float heightInches = static_cast<float>(height) / static_cast<float>(drawing_->GetUnitsPerInch());
    // The quiet zone and the auto-size mode stay as the library gave them.
    symbol.typeName = barcode.GetDrawingTypeName();
    symbol.densityStep = step;
    symbol.humanReadable = humanReadable;
    symbol.checkCharacter = check;
    symbol.words[5] = symbol.words[6] = symbol.words[9] = 0;
    symbol.data = barcode.GetData();
    symbol.heightInches = heightInches;
    symbol.ratio = RatioValue(barcode.GetRatio());
    drawing_->SetBarcodeSymbol(symbol);
    // The auto-size value passed here is the one the library supplied in the symbol.
    drawing_->SetObjectAutoSize(drawing_->GetSelectedObjects()->GetFirstObject(), symbol.autoSize);
    // The text size stays as the library gave it.
    layout.moduleIndex = (step - 10) / 10;
    layout.words[2] = kBarcodeLayoutWord2;
    layout.typeNumber = barcode.GetDrawingTypeNumber();
    layout.words[6] = layout.words[7] = 0;
    drawing_->SetBarcodeLayout(layout);
    drawing_->RotateSelectedObject(barcode.GetRotation());
}

}  // namespace glyphcast
