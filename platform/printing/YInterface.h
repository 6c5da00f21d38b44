#pragma once
// The drawing library's interface: it keeps one current label, adds drawing objects to it, lets
// one object be selected and changes it through setting operations, and prints the label through
// the printing interface as one print job.
//
// Units: object rectangles are in drawing units (kUnitsPerInch per inch); pen widths are in
// millimetres; line and frame thicknesses in hundredths of a millimetre; record values that are
// floating-point positions and sizes are in inches unless said otherwise. Rotations are degrees
// counter-clockwise; a turned object keeps the top-left corner of what it covers at its position.
//
// Record operations (getters fill out-values from the selected object; setters apply values in
// the order shown to it). Callers read and write them through the records of DrawingRecords.h and
// LabelData, whose fields name these values; the positional operations list them in this order:
//   GetLineParams   1-4 start x, start y, end x, end y (drawing units); 5 thickness; 6-14 style words
//   SetLineParams   thickness; start x, start y, end x, end y; style words 11, 9, 10, 12, 8, 14
//   GetFrameParams  1-4 x, y, width, height (inches); 7 frame thickness (0: no frame); 22 a float
//                   word; the others style words
//   SetFrameParams  x, y, width, height, word 22; words 17, 18, thickness, 5, 6, 13, 12, 11, 14,
//                   10, 20, 24, 23, 25
//   Get/SetTextFormat  fixed frame, align, multiline, reverse, fit font, vertical (, clip)
//   GetBarcodeSymbol 1 type name, 2 density step, 3 human-readable (0 none, 1 above, 2 below),
//                   4 check character, 5-6 words, 7 height (inches), 8 ratio, 9 word, 10 quiet
//                   zone (modules), 11 auto size, 12 data
//   SetBarcodeSymbol type name, density step, human-readable, check character, words 5 and 6,
//                   quiet zone, data, result out (0 or the barcodes library's error), word 9,
//                   height, ratio
//   Get/SetBarcodeLayout module index, word 2, type number, human-readable, text size (points),
//                   words 6 and 7, check character, height (inches)
// The selected object keeps each record as it is (YDrawObject.h). The overloads taking or giving a record
// read or write it whole, checking its values; each positional operation only lists the values of one
// record through them (the values a setter does not list stay as they were). The human-readable place,
// check character and height that both barcode operations list are the symbol record's fields, and a
// line's ends are its object's rectangle (DrawingRecords.h).
//
// A freeform text's rectangle follows its text and an auto-sized barcode's its symbol: one operation
// (fitRectangle) brings it up to date where either may have changed, for the selected object in
// SetBarcodeSymbol and before GetFrameParams gives its rectangle, for every object in
// NotifyLabelChanged and StartPrint.
//
// Parameters marked [[maybe_unused]] are kept for the library's callers and not read here: a new label
// is always the current one, no view is drawn, and the print data prints as one job. The constants
// below are the values the callers pass for them.
//
// Threading: one thread at a time.

#include "platform/printing/DrawingRecords.h"
#include "platform/printing/LabelPainter.h"
#include "platform/printing/PrintingTypes.h"
#include "platform/printing/TextEngine.h"
#include "platform/printing/YDrawObject.h"
#include "platform/printing/YInterfaceTextProperties.h"
#include "platform/printing/YLabel.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace printing {

class YPrintInterface;

class YInterface {
public:
    static constexpr int kUnitsPerInch = 1000;

    // Values of parameters that are not read here, as the library's callers pass them.
    static constexpr int kNone = 0;            // no stock, template, flag, option or change named
    static constexpr int kMakeCurrent = 1;     // CreateLabel: the new label becomes the current one
    static constexpr double kTrueSize = 1.0;   // SetViewZoomFactor: the view unzoomed
    static constexpr int kRedraw = 1;          // SetViewZoomFactor: redraw the view at once
    static constexpr int kNoRedraw = 0;        // NotifyLabelChanged: leave the view as it is
    static constexpr int kOneCopy = 1;         // AddPrintData's and StartPrint's copies
    static constexpr int kCollated = 1;        // AddPrintData: copies of a multi-label job collated
    static constexpr int kPrintAllData = 3;    // StartPrint's mode: every entry of the print data
    static constexpr int kFromFirstEntry = 0;  // StartPrint's first entry
    static constexpr int kPrintNow = 1;        // StartPrint's flags: print without asking first
    static constexpr int kNewSelection = 0;    // SetSelectByObject, SetSelectByID: replace the selection
    static constexpr int kKeepChanges = 0;     // CloseSelected: keep what opening changed
    static constexpr BOOL kRelayout = 1;       // SetTextFromObject: lay the text out anew

    using MessageFunction = BOOL (*)(int severity, std::wstring text);
    // `context` is FileRequestContext, as it was when the callback was called.
    using FileRequestFunction = BOOL (*)(void* context, std::wstring& path, int& flag);

    // `printer` must outlive the interface.
    YInterface([[maybe_unused]] void* application, YPrintInterface* printer, [[maybe_unused]] void* reserved);
    virtual ~YInterface();
    YInterface(const YInterface&) = delete;
    YInterface& operator=(const YInterface&) = delete;

    // Told what went wrong (severity 1 warning, 2 error); the answer is ignored.
    MessageFunction MessageCallback = nullptr;
    // Asked which file to open when a selected object is opened; TRUE with a path and a flag of 1
    // means "open this file"; without it the object's own file is opened.
    FileRequestFunction FileRequestCallback = nullptr;
    void* FileRequestContext = nullptr;  // handed to FileRequestCallback, not owned
    // 1 while a selected object is open.
    int OpenState = 0;

    // Set-up.
    void SetCanResizeFreeformTextObjects(int on);
    void SetCanStretchFreeformTextObjects(int on);
    // The largest width and height, in inches, that a freeform text object grows to.
    void SetMaxDrawObjectValues(double maxWidth, double maxHeight);
    void SetupTemplateDirInfo();
    BOOL CreateNewPrinterObj(const std::wstring& printerName);
    void SetPrinterOrient(int portrait);
    void SetupView([[maybe_unused]] const DrawRect& rect, [[maybe_unused]] void* window, [[maybe_unused]] int flags);
    int IsLabelPrinterPortrait([[maybe_unused]] int flags, [[maybe_unused]] LabelPosition position) const;
    void UpdatePrinterStatus(int ready);
    int GetPrinterDPI() const;
    int GetUnitsPerInch() const { return kUnitsPerInch; }

    // Labels.
    BOOL CreateLabel(const std::wstring& name, [[maybe_unused]] int stock, [[maybe_unused]] int templateIndex,
                     [[maybe_unused]] int flags, [[maybe_unused]] int reserved, [[maybe_unused]] int makeCurrent);
    virtual void SetLabelFontName(const std::wstring& name);
    virtual void SetLabelFontSize(int points);
    void SetAppType(const std::wstring& type);
    // The zoom is kept; no view is drawn.
    void SetViewZoomFactor(double zoom, [[maybe_unused]] int redraw);
    void SetLabelOrientation(int landscape, [[maybe_unused]] int flags, [[maybe_unused]] LabelPosition position);
    void SetPageSizeUnlimited(int unlimited, [[maybe_unused]] LabelPosition position);
    // Width, left margin, length (inches), media type, labels across, column gap, labels down.
    void GetLabelData(float& width, float& margin, float& length, unsigned long& media, int& across, int& gap,
                      int& down, [[maybe_unused]] int flags, [[maybe_unused]] LabelPosition position) const;
    void SetLabelData(float width, float margin, float length, unsigned long media, int across, int gap, int down,
                      int sequence);
    LabelData GetLabelData() const;  // flags 0, the current label
    void SetLabelData(const LabelData& data);
    virtual void NotifyLabelChanged([[maybe_unused]] int what, [[maybe_unused]] int redraw);
    void SetLabelOffsets([[maybe_unused]] LabelPosition position, double x, double y);
    // How the current label's page is printed (turned, mirrored, inverted) and what travels with its
    // job for the printer to apply (tear-bar adjustment, heat, speed, tear or cut, media and ribbon).
    void SetLabelJobSettings(const JobSettings& settings);
    void InitPrintData();
    // `name` is "*CurrentLabel*" for the current label; a quantity of 0 prints one.
    void AddPrintData(const std::wstring& name, std::uint32_t quantity, [[maybe_unused]] int copies,
                      [[maybe_unused]] int collate, [[maybe_unused]] int flags);
    // Prints the print data as one job: TRUE when the job was written (with the printer writing
    // behind: painted and handed to it, see YPrintInterface).
    BOOL StartPrint([[maybe_unused]] int mode, [[maybe_unused]] int first, int copies, [[maybe_unused]] int flags);
    // Waits for the jobs the printer writes behind: TRUE when they were all written.
    BOOL FinishPrint();
    // After a StartPrint or FinishPrint that failed: the job that could not be written when it was an
    // earlier one, written behind (jobs counted over the StartPrint calls from 1), else 0.
    int lastPrintFailedJob() const;
    // Writes the current label to a label file (a printer path); TRUE on success.
    BOOL SaveToFile(const std::wstring& path, const std::wstring& description, [[maybe_unused]] int flags);

    // Objects.
    int GetNextFreeObjectId();
    YDrawObject* CreateNewObject(int type, const DrawRect& rect, int id, [[maybe_unused]] int flags);
    // Null when the file (a printer path) is not a picture that can be opened; lastGraphicError() says why.
    YDrawObject* CreateNewGraphic(DrawPoint topLeft, DrawPoint bottomRight, const std::wstring& path, int type, int id,
                                  [[maybe_unused]] bool link, [[maybe_unused]] bool select);
    void SetSelectByObject(YDrawObject* object, [[maybe_unused]] int addToSelection);
    void SetSelectByID(int id, [[maybe_unused]] int addToSelection);
    int GetSelectedObjectType() const;
    YObjectList* GetSelectedObjects();
    void RotateSelectedObject(int degrees);
    void SetPenWidth(float millimetres);
    void SetHatchPattern(int style, int index);
    void SetRectangleRoundness(YDrawObject* object, DrawPoint corner);
    void SetObjectAutoSize(YDrawObject* object, int mode);
    // Which way a rotational arrow turns (RotationalArrowHeads); others are ignored.
    void SetRotationalArrowHeads(YDrawObject* object, int heads);
    void SetTextFromObject(YDrawObject* object, const std::wstring& text, BOOL relayout);
    // The same with the text in UTF-8, as the library keeps it.
    void SetTextFromObject(YDrawObject* object, const std::string& text, [[maybe_unused]] BOOL relayout);
    void OpenSelected();
    void CloseSelected([[maybe_unused]] int discard);

    // Records of the selected object.
    virtual void GetLineParams(float& startX, float& startY, float& endX, float& endY, int& thickness, int& w6, int& w7,
                               int& w8, int& w9, int& w10, int& w11, int& w12, int& w13, int& w14);
    virtual void SetLineParams(float thickness, float startX, float startY, float endX, float endY, int w11, int w9,
                               int w10, int w12, int w8, int w14);
    virtual void GetFrameParams(float& x, float& y, float& width, float& height, int& w5, int& w6, int& thickness,
                                int& w8, int& w9, int& w10, int& w11, int& w12, int& w13, int& w14, int& w15, int& w16,
                                int& w17, int& w18, int& w19, int& w20, int& w21, float& w22, int& w23, int& w24,
                                int& w25, [[maybe_unused]] int flags);
    virtual void SetFrameParams(float x, float y, float width, float height, float w22, int w17, int w18, int thickness,
                                int w5, int w6, int w13, int w12, int w11, int w14, int w10, int w20, int w24, int w23,
                                int w25);
    virtual void GetTextFormat(int& fixedFrame, int& align, int& multiline, int& reverse, int& fitFont, int& vertical);
    virtual void SetTextFormat(int fixedFrame, int align, int multiline, int reverse, int fitFont, int vertical,
                               int clip);
    virtual void GetBarcodeSymbol(std::string& typeName, int& density, int& humanReadable, int& check, int& w5, int& w6,
                                  float& height, float& ratio, int& w9, int& quietZone, int& autoSize,
                                  std::string& data);
    virtual void SetBarcodeSymbol(const std::string& typeName, int density, int humanReadable, int check, int w5,
                                  int w6, int quietZone, const std::string& data, int* result, int w9, float height,
                                  float ratio);
    virtual void GetBarcodeLayout(int& moduleIndex, int& w2, int& typeNumber, int& humanReadable, int& textSize,
                                  int& w6, int& w7, int& check, float& height);
    virtual void SetBarcodeLayout(int moduleIndex, int w2, int typeNumber, int humanReadable, int textSize, int w6,
                                  int w7, int check, float height);

    // The same records by name: each one whole, as the selected object keeps it (without one, a new
    // object's values; the setters then do nothing).
    LineParams GetLineParams();
    void SetLineParams(const LineParams& line);
    FrameParams GetFrameParams();
    void SetFrameParams(const FrameParams& frame);
    TextFormat GetTextFormat();
    void SetTextFormat(const TextFormat& format);
    BarcodeSymbol GetBarcodeSymbol();
    // The result: 0, or the barcodes library's error for the symbol.
    int SetBarcodeSymbol(const BarcodeSymbol& symbol);
    BarcodeLayout GetBarcodeLayout();
    void SetBarcodeLayout(const BarcodeLayout& layout);

    YInterfaceTextProperties* GetYInterfaceTextProperties();

    // For the printer's own tests and tools.
    const YLabel* currentLabel() const { return label_.get(); }
    YDrawObject* selectedObject() const { return selected_; }
    const std::string& lastPrintError() const { return printError_; }
    // Why the last CreateNewGraphic gave no object ("no such file", "not a PNG image", ...).
    const std::string& lastGraphicError() const { return graphicError_; }
    // After a job that was printed: what of the label could not be printed (an object beyond the
    // largest page or wholly outside the page), or empty when all of it was.
    const std::string& lastPrintNotice() const { return printNotice_; }
    // After a job that was printed: the barcodes of the label that the barcodes library could not
    // make (each printed as a box standing in for it), in the order of the label's objects.
    struct BarcodeFailure {
        int objectId;
        int error;          // the library's BarcodeError
        std::string fault;  // what to change in the data, "" where the library does not name it
    };
    const std::vector<BarcodeFailure>& lastPrintBarcodeFailures() const { return barcodeFailures_; }
    // After a job that was printed: the texts of the label (object ids, in the order of the label's
    // objects) that their own box cut, of which some line did not print or was cut at a side; a cut
    // text prints its whole lines only.
    const std::vector<int>& lastPrintCutTexts() const { return cutTexts_; }

private:
    friend class YInterfaceTextProperties;

    void message(int severity, const std::string& text);
    // Brings the object's rectangle up to date with what it shows (null: nothing).
    void fitRectangle(YDrawObject* object);
    void fitObjects();
    YDrawObject* addObject(std::unique_ptr<YDrawObject> object);
    // The picture of a graphic file, decoded for the box of `rect`; `kept` when that is what it is.
    std::shared_ptr<const GraphicImage> loadGraphic(const std::filesystem::path& file, const DrawRect& rect,
                                                    std::string& reason,
                                                    std::shared_ptr<const GraphicImage> kept = nullptr) const;
    void select(YDrawObject* object);
    // The selected object, or without one a new object (what the getters give then).
    const YDrawObject& selectedOrNew() const;

    YPrintInterface* printer_;
    TextEngine text_;
    LabelPainter painter_;
    YInterfaceTextProperties textProperties_;
    YObjectList selection_;
    std::unique_ptr<YLabel> label_;
    YDrawObject* selected_ = nullptr;
    TextLimits limits_;
    bool printerPortrait_ = false;
    int printerReady_ = 0;
    std::wstring printerName_;
    std::wstring appType_;
    std::wstring templateDir_;
    double zoom_ = 1.0;
    struct PrintEntry {
        std::wstring name;
        std::uint32_t quantity = 1;
    };
    std::vector<PrintEntry> printData_;
    std::string printError_;
    std::string printNotice_;
    std::string graphicError_;
    std::vector<BarcodeFailure> barcodeFailures_;
    std::vector<int> cutTexts_;
};

}  // namespace printing
