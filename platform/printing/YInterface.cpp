/*
 * Holds one label with its objects, the selection and the print data, and turns the library's
 * calls into changes on them. Setters check their values and write them into the selected object,
 * or into the label, and getters read the selected object or a default one when nothing is
 * selected. Changes that affect size go through fitRectangle, which asks the painter to measure an
 * object again. StartPrint checks the print data, refits every object and hands the printer a page
 * whose paint callback draws the label. After that it gathers notices, barcode failures and cut
 * texts for the caller.
 */
#include "platform/printing/YInterface.h"

#include "barcodes/BarcodeError.h"
#include "platform/printing/GraphicImage.h"
#include "platform/printing/LabelFile.h"
#include "platform/printing/Saturate.h"
#include "platform/printing/YPrintInterface.h"
#include "platform/fs/PrinterFileSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace printing {

namespace {

// The only print data name StartPrint accepts; any other name fails the whole print.
constexpr const wchar_t* kCurrentLabel = L"*CurrentLabel*";

// Maps any angle into 0..359. C++ `%` keeps the sign of the dividend, so -90 % 360 is -90, and
// adding 360 gives 270; 720 gives 0.
int normalisedDegrees(int degrees) {
    const int d = degrees % 360;
    return d < 0 ? d + 360 : d;
}

// Joins the nonzero counts with "; " and leaves zero counts out. For example, beyondLabel 2,
// outside 1 on an 800 x 400 page gives "objects cut off at the label's edge (800 x 400 dots): 2;
// objects wholly outside the page, not printed: 1".
std::string describe(const PageFit& fit, int width, int height) {
    std::string text;
    const std::string size = " (" + std::to_string(width) + " x " + std::to_string(height) + " dots): ";
    auto add = [&text](int count, const std::string& what) {
        if (count > 0) text += (text.empty() ? "" : "; ") + what + std::to_string(count);
    };
    add(fit.beyondLabel, "objects cut off at the label's edge" + size);
    add(fit.beyondLargest, "objects cut off at the largest page" + size);
    add(fit.outside, "objects wholly outside the page, not printed: ");
    return text;
}

// A bar height beyond the largest page can't be printed: it is kept just beyond it, so that the page
// still tells that the symbol was cut off. One that is not a number, or is negative, leaves `kept`.
float barHeight(float inches, float kept) {
    if (!std::isfinite(inches) || inches < 0) return kept;
    // Any height above twice the largest page is stored as that cap, so all of them print alike.
    return std::min(inches, static_cast<float>(2 * LabelPainter::kMaxPageInches));
}

// Rounds to the nearest drawing unit and clamps to the int range before the cast, because
// converting an out-of-range double to int is undefined; 1e12 inches gives INT_MAX.
int saturatedUnits(double inches) {
    const double units = std::round(inches * YInterface::kUnitsPerInch);
    return static_cast<int>(std::clamp(units, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

// The application and reserved pointers are ignored, and `printer` is dereferenced here, so it
// must not be null. The painter gets the printer's dpi and the units per inch once, at
// construction.
YInterface::YInterface([[maybe_unused]] void* application, YPrintInterface* printer, [[maybe_unused]] void* reserved)
    : printer_(printer),
      painter_(text_, printer->dpi(), kUnitsPerInch),
      textProperties_(*this),
      label_(std::make_unique<YLabel>()) {
    // A new label starts as wide as the printer's media; CreateLabel does the same.
    label_->data.widthInches = printer->settings().mediaWidthInches;
}

YInterface::~YInterface() = default;

// Messages are dropped when no callback is set. In this file severity 1 is a notice and 2 an
// error.
void YInterface::message(int severity, const std::string& text) {
    if (MessageCallback) MessageCallback(severity, toWide(text));
}

void YInterface::SetCanResizeFreeformTextObjects(int on) {
    limits_.canResize = on != 0;
    // The whole limit set is handed to the painter again, so it always holds the latest values.
    painter_.setTextLimits(limits_);
}

void YInterface::SetCanStretchFreeformTextObjects(int on) {
    limits_.canStretch = on != 0;
    painter_.setTextLimits(limits_);
}

void YInterface::SetMaxDrawObjectValues(double maxWidth, double maxHeight) {
    // A size of zero or less keeps the limit set before.
    if (maxWidth > 0) limits_.maxWidthInches = maxWidth;
    if (maxHeight > 0) limits_.maxHeightInches = maxHeight;
    painter_.setTextLimits(limits_);
}

void YInterface::SetupTemplateDirInfo() {
    templateDir_ = L"\\Store\\Templates";
}

// Only the name is kept; no printer is opened and the call always succeeds.
BOOL YInterface::CreateNewPrinterObj(const std::wstring& printerName) {
    printerName_ = printerName;
    return 1;
}

void YInterface::SetPrinterOrient(int portrait) {
    printerPortrait_ = portrait != 0;
}

void YInterface::SetupView([[maybe_unused]] const DrawRect& rect, [[maybe_unused]] void* window,
                           [[maybe_unused]] int flags) {}

// Depends only on SetPrinterOrient; flags and position are ignored.
int YInterface::IsLabelPrinterPortrait([[maybe_unused]] int flags, [[maybe_unused]] LabelPosition position) const {
    return printerPortrait_ ? 1 : 0;
}

void YInterface::UpdatePrinterStatus(int ready) {
    printerReady_ = ready;
}

int YInterface::GetPrinterDPI() const {
    return printer_->dpi();
}

BOOL YInterface::CreateLabel(const std::wstring& name, [[maybe_unused]] int stock, [[maybe_unused]] int templateIndex,
                             [[maybe_unused]] int flags, [[maybe_unused]] int reserved,
                             [[maybe_unused]] int makeCurrent) {
    // The selection points into the current label's objects, which are destroyed when label_ is
    // replaced below, so it is dropped first.
    selected_ = nullptr;
    selection_.set(nullptr);
    label_ = std::make_unique<YLabel>();
    label_->name = name;
    label_->data.widthInches = printer_->settings().mediaWidthInches;
    // Print data named for the old label no longer applies.
    printData_.clear();
    return 1;
}

void YInterface::SetLabelFontName(const std::wstring& name) {
    label_->fontName = name;
}

void YInterface::SetLabelFontSize(int points) {
    // A size of zero or less is ignored. addObject copies the font name and size into each object
    // as it is made, so a later change leaves existing objects as they are.
    if (points > 0) label_->fontSize = points;
}

void YInterface::SetAppType(const std::wstring& type) {
    appType_ = type;
}

void YInterface::SetViewZoomFactor(double zoom, [[maybe_unused]] int redraw) {
    // Only a positive zoom is stored; nothing here draws with it.
    if (zoom > 0) zoom_ = zoom;
}

void YInterface::SetLabelOrientation(int landscape, [[maybe_unused]] int flags,
                                     [[maybe_unused]] LabelPosition position) {
    label_->landscape = landscape;
}

void YInterface::SetPageSizeUnlimited(int unlimited, [[maybe_unused]] LabelPosition position) {
    label_->pageSizeUnlimited = unlimited != 0;
}

// printSequence is not among the values returned.
void YInterface::GetLabelData(float& width, float& margin, float& length, unsigned long& media, int& across, int& gap,
                              int& down, [[maybe_unused]] int flags, [[maybe_unused]] LabelPosition position) const {
    const LabelData& d = label_->data;
    width = d.widthInches;
    margin = d.marginInches;
    length = d.lengthInches;
    media = d.mediaType;
    across = d.labelsAcross;
    gap = d.columnGap;
    down = d.labelsDown;
}

void YInterface::SetLabelData(float width, float margin, float length, unsigned long media, int across, int gap,
                              int down, int sequence) {
    LabelData& d = label_->data;
    // A size that is not a positive number keeps the label's; the page can't be empty or inverted.
    if (std::isfinite(width) && width > 0) d.widthInches = width;
    if (std::isfinite(margin) && margin >= 0) d.marginInches = margin;
    if (std::isfinite(length) && length > 0) d.lengthInches = length;
    // Media, layout counts, gap and sequence are stored as given.
    d.mediaType = media;
    d.labelsAcross = across;
    d.columnGap = gap;
    d.labelsDown = down;
    d.printSequence = sequence;
}

void YInterface::NotifyLabelChanged([[maybe_unused]] int what, [[maybe_unused]] int redraw) {
    // Every object is measured again, whatever `what` names.
    fitObjects();
}

void YInterface::fitRectangle(YDrawObject* object) {
    // Accepts null, so callers can pass selected_ with nothing selected.
    if (object) painter_.fitObject(*label_, *object);
}

void YInterface::fitObjects() {
    for (auto& o : label_->objects) fitRectangle(o.get());
}

void YInterface::SetLabelOffsets([[maybe_unused]] LabelPosition position, double x, double y) {
    // A non-finite offset becomes 0.
    label_->offsetXInches = std::isfinite(x) ? x : 0;
    label_->offsetYInches = std::isfinite(y) ? y : 0;
}

void YInterface::InitPrintData() {
    printData_.clear();
}

void YInterface::AddPrintData(const std::wstring& name, std::uint32_t quantity, [[maybe_unused]] int copies,
                              [[maybe_unused]] int collate, [[maybe_unused]] int flags) {
    // A quantity of 0 becomes 1. Copies, collate and flags are ignored here; StartPrint applies
    // its own copies.
    printData_.push_back({name, std::max<std::uint32_t>(1, quantity)});
}

BOOL YInterface::StartPrint([[maybe_unused]] int mode, [[maybe_unused]] int first, int copies,
                            [[maybe_unused]] int flags) {
    // The results of the previous print are cleared first, so that after this call they describe
    // only this one.
    printError_.clear();
    printNotice_.clear();
    barcodeFailures_.clear();
    cutTexts_.clear();
    if (printData_.empty()) {
        printError_ = "nothing to print: no print data";
        message(2, printError_);
        return 0;
    }
    for (const auto& entry : printData_) {
        // Every entry must name the current label; the first one that doesn't fails the print
        // before anything is sent.
        if (entry.name != kCurrentLabel) {
            printError_ = "only the current label can be printed, not \"" + toUtf8(entry.name) + "\"";
            message(2, printError_);
            return 0;
        }
    }
    // Objects are measured again so that the page size and barcode results reflect the current
    // data.
    fitObjects();
    PrintPage page;
    page.jobName = printData_.front().name;
    // Multiplying in 64 bits cannot overflow, since UINT32_MAX times INT_MAX fits; the product is
    // then clamped. Quantity 3 with copies 0 gives 3 * 1 = 3; quantity 4,000,000,000 with copies 2
    // gives 8e9, clamped to 4,294,967,295. Only the first entry's quantity and name are used.
    const auto total = std::uint64_t{printData_.front().quantity} * static_cast<std::uint64_t>(std::max(1, copies));
    page.copies = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, UINT32_MAX));
    int width = 0, height = 0;
    // width and height are the page in dots as the painter lays it out; the fit counts objects cut
    // off or left outside. The printer gets the size from turnedPageSize instead.
    const PageFit fit = painter_.pageSize(*label_, width, height);
    LabelPainter::turnedPageSize(*label_, width, height, page.width, page.height);
    page.landscape = label_->landscape != 0;
    page.job = label_->job;
    // The callback captures `this` and the unturned size, and it draws *label_ as it stands when
    // the printer calls it.
    page.paint = [this, width, height](cairo_t* cr, bool raster) {
        painter_.paint(cr, *label_, raster, width, height);
    };
    // On failure printError_ holds the printer's reason, which is also passed to the message
    // callback.
    if (!printer_->Print(page, printError_)) {
        message(2, printError_);
        return 0;
    }
    // A notice is given only when something was cut off or left out. It has severity 1 and does
    // not fail the print.
    if (fit.beyondLabel > 0 || fit.beyondLargest > 0 || fit.outside > 0) {
        printNotice_ = describe(fit, width, height);
        message(1, printNotice_);
    }
    // barcodeResult and barcodeFault were set while measuring in fitObjects. Only barcode objects
    // that reported an error are listed.
    for (const auto& o : label_->objects)
        if (o->type() == kBarcodeObject && o->barcodeResult != 0)
            barcodeFailures_.push_back({o->id(), o->barcodeResult, o->barcodeFault});
    // Read after printing, so it holds what the painter cut while drawing this page.
    cutTexts_ = painter_.cutTexts();
    return 1;
}

int YInterface::lastPrintFailedJob() const {
    return printer_->failedJob();
}

BOOL YInterface::FinishPrint() {
    printError_.clear();
    // printError_ is cleared first, so after success it is empty.
    if (printer_->FinishJobs(printError_)) return 1;
    message(2, printError_);
    return 0;
}

BOOL YInterface::SaveToFile(const std::wstring& path, const std::wstring& description, [[maybe_unused]] int flags) {
    // The library's path is mapped to a host path before the file is written.
    const auto file = std::filesystem::path(platform::fs::hostPath(path));
    std::string error;
    if (!writeLabelFile(file, *label_, description, error)) {
        message(2, error);
        return 0;
    }
    return 1;
}

int YInterface::GetNextFreeObjectId() {
    // The id is not reserved: two calls without an object added in between return the same id.
    return label_->nextId;
}

YDrawObject* YInterface::addObject(std::unique_ptr<YDrawObject> object) {
    // Ids a caller chose stay unique: a taken one is replaced by the next free id.
    if (object->id() <= 0 || label_->find(object->id()) != nullptr)
        object = std::make_unique<YDrawObject>(object->type(), label_->nextId, object->rect);
    // Keeps nextId above every id added here. After the id 10 above, the next free id is 11.
    label_->nextId = std::max(label_->nextId, object->id() + 1);
    YDrawObject* raw = object.get();
    // Each object starts with the label's font as it is at this moment.
    raw->text.fontName = label_->fontName;
    raw->text.fontSize = label_->fontSize;
    label_->objects.push_back(std::move(object));
    return raw;
}

YDrawObject* YInterface::CreateNewObject(int type, const DrawRect& rect, int id, [[maybe_unused]] int flags) {
    return addObject(std::make_unique<YDrawObject>(type, id, rect));
}

YDrawObject* YInterface::CreateNewGraphic(DrawPoint topLeft, DrawPoint bottomRight, const std::wstring& path, int type,
                                          int id, [[maybe_unused]] bool link, [[maybe_unused]] bool select) {
    const auto file = std::filesystem::path(platform::fs::hostPath(path));
    // Cleared for every call, so after a call it holds only this graphic's reason.
    graphicError_.clear();
    // The corners are taken as given and not reordered.
    const DrawRect rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    auto image = loadGraphic(file, rect, graphicError_);
    // When the file can't be loaded, a notice is given and no object is added.
    if (!image) {
        message(1, "graphic " + toUtf8(path) + " can't be opened: " + graphicError_);
        return nullptr;
    }
    YDrawObject* object = addObject(std::make_unique<YDrawObject>(type, id, rect));
    object->graphicPath = path;
    object->image = std::move(image);
    return object;
}

std::shared_ptr<const GraphicImage> YInterface::loadGraphic(const std::filesystem::path& file, const DrawRect& rect,
                                                            std::string& reason,
                                                            std::shared_ptr<const GraphicImage> kept) const {
    // The picture is decoded at the size the rectangle covers in page pixels.
    const PixelRect box = painter_.pixelRect(*label_, rect);
    // A graphic is opened once it is made: its file, unchanged, is not decoded a second time.
    if (kept && kept->isLoadOf(file, box.w, box.h)) return kept;
    return GraphicImage::load(file, box.w, box.h, reason);
}

void YInterface::select(YDrawObject* object) {
    // Both selection holders change only here, so they always agree.
    selected_ = object;
    selection_.set(object);
}

void YInterface::SetSelectByObject(YDrawObject* object, [[maybe_unused]] int addToSelection) {
    // Only an object of the current label is selected. Any other pointer clears the selection, so
    // selected_ never points outside label_.
    for (const auto& o : label_->objects)
        if (o.get() == object) {
            select(object);
            return;
        }
    select(nullptr);
}

void YInterface::SetSelectByID(int id, [[maybe_unused]] int addToSelection) {
    // Whatever find returns for the id is selected.
    select(label_->find(id));
}

int YInterface::GetSelectedObjectType() const {
    // Returns 0 when nothing is selected.
    return selected_ ? selected_->type() : 0;
}

YObjectList* YInterface::GetSelectedObjects() {
    return &selection_;
}

void YInterface::RotateSelectedObject(int degrees) {
    // For example, -90 is stored as 270 and 450 as 90.
    if (selected_) selected_->rotation = normalisedDegrees(degrees);
}

void YInterface::SetPenWidth(float millimetres) {
    // Negative or non-finite widths are ignored; 0 is accepted.
    if (selected_ && std::isfinite(millimetres) && millimetres >= 0) selected_->penWidth = millimetres;
}

void YInterface::SetHatchPattern(int style, int index) {
    // Style and index are stored unchecked.
    if (!selected_) return;
    selected_->hatchStyle = style;
    selected_->hatchIndex = index;
}

void YInterface::SetRectangleRoundness(YDrawObject* object, DrawPoint corner) {
    // A negative corner size becomes 0.
    if (object) object->roundness = {std::max(0, corner.x), std::max(0, corner.y)};
}

void YInterface::SetRotationalArrowHeads(YDrawObject* object, int heads) {
    // Values outside 1..3 are ignored and the object keeps its heads.
    if (object && heads >= kRotationalClockwise && heads <= kRotationalBothDirections) object->arrowHeads = heads;
}

void YInterface::SetLabelJobSettings(const JobSettings& settings) {
    // The other job fields are copied unchecked. Rotation is normalised to 0..359, a non-finite
    // tear bar adjustment and a non-finite or negative speed become 0, and heat is clamped to
    // -10..10.
    label_->job = settings;
    label_->job.pageRotation = normalisedDegrees(settings.pageRotation);
    if (!std::isfinite(label_->job.tearBarAdjustmentInches)) label_->job.tearBarAdjustmentInches = 0;
    if (!std::isfinite(label_->job.speed) || label_->job.speed < 0) label_->job.speed = 0;
    label_->job.heat = std::clamp(settings.heat, -10, 10);
}

void YInterface::SetObjectAutoSize(YDrawObject* object, int mode) {
    // Only this call sets autoSize; SetBarcodeSymbol keeps it.
    if (object) object->barcode.autoSize = mode;
}

void YInterface::SetTextFromObject(YDrawObject* object, const std::wstring& text, BOOL relayout) {
    SetTextFromObject(object, toUtf8(text), relayout);
}

void YInterface::SetTextFromObject(YDrawObject* object, const std::string& text, [[maybe_unused]] BOOL relayout) {
    // `relayout` is ignored, and nothing is measured when the text changes.
    if (object) object->text.text = text;
}

void YInterface::OpenSelected() {
    // Only a graphic object can be opened.
    if (!selected_ || selected_->type() != kGraphicObject) return;
    // The state is set even when no callback is set or the request is refused.
    OpenState = 1;
    std::wstring path = selected_->graphicPath;
    int flag = 0;
    // The callback may change the path. Only a true return together with flag 1 loads the file.
    if (FileRequestCallback && FileRequestCallback(FileRequestContext, path, flag) && flag == 1) {
        const auto file = std::filesystem::path(platform::fs::hostPath(path));
        std::string reason;
        // Passing the current image lets an unchanged file skip decoding. On failure the object
        // keeps its old path and image.
        if (auto image = loadGraphic(file, selected_->rect, reason, selected_->image)) {
            selected_->graphicPath = path;
            selected_->image = std::move(image);
        } else {
            message(1, "graphic " + toUtf8(path) + " can't be opened: " + reason);
        }
    }
}

void YInterface::CloseSelected([[maybe_unused]] int discard) {
    // `discard` is ignored; only the state is reset.
    OpenState = 0;
}

const YDrawObject& YInterface::selectedOrNew() const {
    // With nothing selected, getters report the values a newly made object has. The static is
    // built once, on first use.
    static const YDrawObject kNew(0, 0, DrawRect{});
    return selected_ ? *selected_ : kNew;
}

void YInterface::GetLineParams(float& startX, float& startY, float& endX, float& endY, int& thickness, int& w6, int& w7,
                               int& w8, int& w9, int& w10, int& w11, int& w12, int& w13, int& w14) {
    // All values come from the struct form, with words 6 to 14 copied out.
    const LineParams l = GetLineParams();
    startX = l.startX;
    startY = l.startY;
    endX = l.endX;
    endY = l.endY;
    thickness = l.thickness;
    w6 = l.words[6], w7 = l.words[7], w8 = l.words[8], w9 = l.words[9], w10 = l.words[10];
    w11 = l.words[11], w12 = l.words[12], w13 = l.words[13], w14 = l.words[14];
}

void YInterface::SetLineParams(float thickness, float startX, float startY, float endX, float endY, int w11, int w9,
                               int w10, int w12, int w8, int w14) {
    // The call starts from the current values, so the words not passed keep theirs.
    LineParams l = GetLineParams();
    // Hundredths of a millimetre are whole: a thickness that is not a positive number keeps the line's.
    l.thickness = std::isfinite(thickness) && thickness > 0 ? static_cast<int>(std::min(thickness, 100000.0f)) : 0;
    l.startX = startX;
    l.startY = startY;
    l.endX = endX;
    l.endY = endY;
    l.words[11] = w11, l.words[9] = w9, l.words[10] = w10, l.words[12] = w12, l.words[8] = w8, l.words[14] = w14;
    SetLineParams(l);
}

void YInterface::GetFrameParams(float& x, float& y, float& width, float& height, int& w5, int& w6, int& thickness,
                                int& w8, int& w9, int& w10, int& w11, int& w12, int& w13, int& w14, int& w15, int& w16,
                                int& w17, int& w18, int& w19, int& w20, int& w21, float& w22, int& w23, int& w24,
                                int& w25, [[maybe_unused]] int flags) {
    // Every word except 7 is copied out; word 7 is the thickness.
    const FrameParams f = GetFrameParams();
    x = f.x;
    y = f.y;
    width = f.width;
    height = f.height;
    thickness = f.thickness;
    const auto& w = f.words;
    w5 = w[5], w6 = w[6], w8 = w[8], w9 = w[9], w10 = w[10], w11 = w[11], w12 = w[12], w13 = w[13], w14 = w[14];
    w15 = w[15], w16 = w[16], w17 = w[17], w18 = w[18], w19 = w[19], w20 = w[20], w21 = w[21], w23 = w[23];
    w24 = w[24], w25 = w[25];
    w22 = f.word22;
}

void YInterface::SetFrameParams(float x, float y, float width, float height, float w22, int w17, int w18, int thickness,
                                int w5, int w6, int w13, int w12, int w11, int w14, int w10, int w20, int w24, int w23,
                                int w25) {
    FrameParams f;
    // The call starts from the selected object's frame, or the defaults, so the words not passed
    // keep their values.
    static_cast<FrameStyle&>(f) = selectedOrNew().frame;
    f.x = x, f.y = y, f.width = width, f.height = height;
    f.thickness = thickness;
    auto& w = f.words;
    w[17] = w17, w[18] = w18, w[5] = w5, w[6] = w6, w[13] = w13, w[12] = w12, w[11] = w11, w[14] = w14;
    w[10] = w10, w[20] = w20, w[24] = w24, w[23] = w23, w[25] = w25;
    f.word22 = w22;
    SetFrameParams(f);
}

void YInterface::GetTextFormat(int& fixedFrame, int& align, int& multiline, int& reverse, int& fitFont, int& vertical) {
    const TextFormat t = GetTextFormat();
    fixedFrame = t.fixedFrame;
    align = t.align;
    multiline = t.multiline;
    reverse = t.reverse;
    fitFont = t.fitFont;
    vertical = t.vertical;
}

void YInterface::SetTextFormat(int fixedFrame, int align, int multiline, int reverse, int fitFont, int vertical,
                               int clip) {
    // The call starts from the current format, so no field is lost.
    TextFormat t = selectedOrNew().textFormat;
    t.fixedFrame = fixedFrame, t.align = align, t.multiline = multiline, t.reverse = reverse, t.fitFont = fitFont;
    t.vertical = vertical, t.clip = clip;
    SetTextFormat(t);
}

void YInterface::GetBarcodeSymbol(std::string& typeName, int& density, int& humanReadable, int& check, int& w5, int& w6,
                                  float& height, float& ratio, int& w9, int& quietZone, int& autoSize,
                                  std::string& data) {
    const BarcodeSymbol b = GetBarcodeSymbol();
    typeName = b.typeName;
    density = b.densityStep;
    humanReadable = b.humanReadable;
    check = b.checkCharacter;
    w5 = b.words[5];
    w6 = b.words[6];
    height = b.heightInches;
    ratio = b.ratio;
    w9 = b.words[9];
    quietZone = b.quietZone;
    autoSize = b.autoSize;
    data = b.data;
}

void YInterface::SetBarcodeSymbol(const std::string& typeName, int density, int humanReadable, int check, int w5,
                                  int w6, int quietZone, const std::string& data, int* result, int w9, float height,
                                  float ratio) {
    BarcodeSymbol b = selectedOrNew().barcode;
    b.typeName = typeName;
    b.densityStep = density;
    b.humanReadable = humanReadable;
    b.checkCharacter = check;
    b.words[5] = w5;
    b.words[6] = w6;
    b.quietZone = quietZone;
    b.data = data;
    b.words[9] = w9;
    b.heightInches = height;
    b.ratio = ratio;
    const int made = SetBarcodeSymbol(b);
    // `result` may be null; when it is given, it gets the barcodes library's result from
    // measuring.
    if (result) *result = made;
}

void YInterface::GetBarcodeLayout(int& moduleIndex, int& w2, int& typeNumber, int& humanReadable, int& textSize,
                                  int& w6, int& w7, int& check, float& height) {
    const BarcodeLayout l = GetBarcodeLayout();
    // The human-readable flag, check character and height live in the symbol, not in the layout.
    const BarcodeSymbol& b = selectedOrNew().barcode;
    moduleIndex = l.moduleIndex;
    w2 = l.words[2];
    typeNumber = l.typeNumber;
    humanReadable = b.humanReadable;
    textSize = l.textSize;
    w6 = l.words[6];
    w7 = l.words[7];
    check = b.checkCharacter;
    height = b.heightInches;
}

void YInterface::SetBarcodeLayout(int moduleIndex, int w2, int typeNumber, int humanReadable, int textSize, int w6,
                                  int w7, int check, float height) {
    // Nothing changes without a selection.
    if (!selected_) return;
    BarcodeLayout l = selected_->barcodeLayout;
    l.moduleIndex = moduleIndex;
    l.words[2] = w2;
    l.typeNumber = typeNumber;
    l.textSize = textSize;
    l.words[6] = w6;
    l.words[7] = w7;
    SetBarcodeLayout(l);
    BarcodeSymbol& b = selected_->barcode;
    b.humanReadable = humanReadable;
    b.checkCharacter = check;
    // A bad height keeps the current one; see barHeight.
    b.heightInches = barHeight(height, b.heightInches);
}

LabelData YInterface::GetLabelData() const {
    LabelData d;
    // The flags and position are unused; printSequence keeps its default.
    GetLabelData(d.widthInches, d.marginInches, d.lengthInches, d.mediaType, d.labelsAcross, d.columnGap, d.labelsDown,
                 0, nullptr);
    return d;
}

void YInterface::SetLabelData(const LabelData& d) {
    // Goes through the checking setter, so bad sizes keep the label's.
    SetLabelData(d.widthInches, d.marginInches, d.lengthInches, d.mediaType, d.labelsAcross, d.columnGap, d.labelsDown,
                 d.printSequence);
}

LineParams YInterface::GetLineParams() {
    const YDrawObject& o = selectedOrNew();
    LineParams l;
    static_cast<LineStyle&>(l) = o.line;
    // A line's rectangle holds its start and end corners unsorted, so the start may lie right of
    // or below the end.
    l.startX = static_cast<float>(o.rect.left);
    l.startY = static_cast<float>(o.rect.top);
    l.endX = static_cast<float>(o.rect.right);
    l.endY = static_cast<float>(o.rect.bottom);
    return l;
}

void YInterface::SetLineParams(const LineParams& line) {
    if (!selected_) return;
    // Ends in whole drawing units, as the line is drawn.
    selected_->rect = {saturatedInt(line.startX), saturatedInt(line.startY), saturatedInt(line.endX),
                       saturatedInt(line.endY)};
    LineStyle& l = selected_->line;
    // The current thickness is taken before the copy below overwrites it.
    const int thickness = l.thickness;
    l = line;
    // A thickness of zero or less keeps the current one; larger values are capped at 100000.
    l.thickness = line.thickness > 0 ? std::min(line.thickness, 100000) : thickness;
}

FrameParams YInterface::GetFrameParams() {
    // The object is measured first so that its size is current, for example a barcode the painter
    // fitted.
    fitRectangle(selected_);
    const YDrawObject& o = selectedOrNew();
    FrameParams f;
    static_cast<FrameStyle&>(f) = o.frame;
    // A line's rectangle can be inverted, so the box its ends span is reported instead.
    const DrawRect r = o.type() == kLineObject ? o.rect.spanned() : o.rect;
    const float upi = kUnitsPerInch;
    // Drawing units are divided by kUnitsPerInch to give inches.
    f.x = r.left / upi;
    f.y = r.top / upi;
    f.width = r.width() / upi;
    f.height = r.height() / upi;
    return f;
}

void YInterface::SetFrameParams(const FrameParams& f) {
    if (!selected_) return;
    // Position and size change only when all four values are finite and the size is not negative;
    // the style below is stored either way.
    if (std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width) && std::isfinite(f.height) && f.width >= 0 &&
        f.height >= 0) {
        DrawRect& r = selected_->rect;
        // A line keeps the way it runs across its new box.
        const bool leftward = selected_->type() == kLineObject && r.left > r.right;
        const bool upward = selected_->type() == kLineObject && r.top > r.bottom;
        r.left = saturatedUnits(f.x);
        r.top = saturatedUnits(f.y);
        r.right = saturatedUnits(f.x + f.width);
        r.bottom = saturatedUnits(f.y + f.height);
        if (leftward) std::swap(r.left, r.right);
        if (upward) std::swap(r.top, r.bottom);
    }
    FrameStyle& style = selected_->frame;
    style = f;
    // A negative thickness becomes 0.
    style.thickness = std::max(0, f.thickness);
}

TextFormat YInterface::GetTextFormat() {
    return selectedOrNew().textFormat;
}

void YInterface::SetTextFormat(const TextFormat& format) {
    if (!selected_) return;
    TextFormat& t = selected_->textFormat;
    t = format;
    // Each flag is stored as 0 or 1, and align is clamped to the left..right range.
    t.fixedFrame = format.fixedFrame != 0;
    t.align = std::clamp(format.align, static_cast<int>(kAlignLeft), static_cast<int>(kAlignRight));
    t.multiline = format.multiline != 0;
    t.reverse = format.reverse != 0;
    t.fitFont = format.fitFont != 0;
    t.vertical = format.vertical != 0;
    t.clip = format.clip != 0;
}

BarcodeSymbol YInterface::GetBarcodeSymbol() {
    return selectedOrNew().barcode;
}

int YInterface::SetBarcodeSymbol(const BarcodeSymbol& symbol) {
    // Without a selection nothing changes, and the barcodes library's null-handle error is
    // returned.
    if (!selected_) return barcodes::kNullContextOrHandle;
    BarcodeSymbol& b = selected_->barcode;
    const BarcodeSymbol was = b;
    b = symbol;
    // The quiet zone is at least 0, a bad height or ratio keeps the current one, and autoSize is
    // never taken from the caller.
    b.quietZone = std::max(0, symbol.quietZone);
    b.heightInches = barHeight(symbol.heightInches, was.heightInches);
    b.ratio = std::isfinite(symbol.ratio) && symbol.ratio > 0 ? symbol.ratio : was.ratio;
    b.autoSize = was.autoSize;  // SetObjectAutoSize's
    // Measuring sets barcodeResult, which is returned: 0, or the library's error for the new data.
    fitRectangle(selected_);
    return selected_->barcodeResult;
}

BarcodeLayout YInterface::GetBarcodeLayout() {
    return selectedOrNew().barcodeLayout;
}

void YInterface::SetBarcodeLayout(const BarcodeLayout& layout) {
    if (!selected_) return;
    BarcodeLayout& l = selected_->barcodeLayout;
    const BarcodeLayout was = l;
    l = layout;
    // The module index is clamped to 0..7, and a text size of zero or less keeps the current one.
    l.moduleIndex = std::clamp(layout.moduleIndex, 0, 7);
    l.textSize = layout.textSize > 0 ? layout.textSize : was.textSize;
}

YInterfaceTextProperties* YInterface::GetYInterfaceTextProperties() {
    // The properties object is a member, so the pointer is valid as long as this interface lives.
    return &textProperties_;
}

}  // namespace printing
