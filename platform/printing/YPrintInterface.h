#pragma once
// The printing library: the drawing interface hands it one page per print job, and it writes the
// job as the printer's dots: a 1-bit PNG at the printer's resolution in the job folder, and a PDF
// at true size beside it when the settings ask for one. Job files are named job-NNNN.png, numbered
// on from the highest number already in the folder, and appear whole or not at all.
//
// Threading: one thread at a time.

#include "platform/printing/MonochromePng.h"
#include "platform/printing/PrinterSettings.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace printing {

struct PrintPage {
    std::wstring jobName;
    int width = 0;   // pixels
    int height = 0;  // pixels
    int copies = 1;
    // Paints the page; `raster` is true on the 1-bit surface (paper is drawn by clearing) and
    // false on the PDF page (paper is drawn in white).
    std::function<void(cairo_t*, bool raster)> paint;
};

class YPrintInterface {
public:
    YPrintInterface();
    explicit YPrintInterface(const PrinterSettings& settings);

    // Asked in this order for every job; null means the printer's own answer. A non-zero answer
    // of the busy, media or ribbon check cancels the job.
    int (*QueryPrinterBusy)(int job) = nullptr;
    int (*AdjustCopies)(int copies) = nullptr;  // the copies to print
    int (*CheckMedia)(int job) = nullptr;
    int (*CheckRibbon)(int job) = nullptr;
    int (*AdjustHeat)(int heat) = nullptr;  // the print-head heat to print with, -10 to 10

    // Writes the page as one job. False with a reason when the job could not be written; nothing
    // of it is left in the folder then.
    bool Print(const PrintPage& page, std::string& error);

    const PrinterSettings& settings() const { return settings_; }
    int dpi() const { return settings_.dpi; }
    // The files of the last job written (PNG first).
    const std::vector<std::filesystem::path>& lastJobFiles() const { return lastFiles_; }

    // Seconds spent on all jobs so far: painting the page, and writing its files.
    struct Times {
        double drawing = 0;
        double writing = 0;
    };
    const Times& times() const { return times_; }

private:
    bool reserveName(const std::filesystem::path& temp, const std::string& extension, int number,
                     std::filesystem::path& final, std::string& error);
    int nextJobNumber();

    PrinterSettings settings_;
    MonochromePng png_;
    std::vector<unsigned char> raster_;  // the A1 page, kept across jobs
    int nextNumber_ = 0;
    int jobsStarted_ = 0;
    std::vector<std::filesystem::path> lastFiles_;
    Times times_;
};

}  // namespace printing
