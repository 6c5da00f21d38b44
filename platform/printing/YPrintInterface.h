#pragma once
// The printing library: the drawing interface hands it one page per print job, and it writes the
// job as the printer's dots: a 1-bit PNG at the printer's resolution in the job folder, and a PDF
// at true size beside it when the settings ask for one. Job files are named job-NNNN.png, numbered
// on from the highest number already in the folder, and appear whole or not at all.
//
// Threading: one thread at a time. With write-behind on, the job files are written on a thread of the
// printer's own, one job after the other in the order printed.

#include "platform/printing/MonochromePng.h"
#include "platform/printing/PrinterSettings.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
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
    ~YPrintInterface();
    YPrintInterface(const YPrintInterface&) = delete;
    YPrintInterface& operator=(const YPrintInterface&) = delete;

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

    // Write-behind: Print() paints the page and returns while the files of the job are written, the
    // next page painted meanwhile. A job that could not be written fails the next Print() (which
    // then prints nothing; lastFailureWasEarlier() tells it apart from a failure of its own page) or
    // FinishJobs(), which waits for the job being written. Jobs with a PDF are written at once.
    void SetWriteBehind(bool on) { writeBehind_ = on; }
    bool FinishJobs(std::string& error);
    bool lastFailureWasEarlier() const { return earlierFailed_; }

    const PrinterSettings& settings() const { return settings_; }
    int dpi() const { return settings_.dpi; }
    // The files of the last job written (PNG first); with write-behind, once FinishJobs() returned.
    const std::vector<std::filesystem::path>& lastJobFiles() const { return lastFiles_; }

    // Seconds spent on all jobs so far: painting the page, and writing its files.
    struct Times {
        double drawing = 0;
        double writing = 0;
    };
    const Times& times() const { return times_; }

private:
    // A painted page, as its files are written.
    struct Job {
        std::vector<unsigned char> raster;
        int width = 0, height = 0, stride = 0;
        std::string title;
        int copies = 1, heat = 0;
        const PrintPage* page = nullptr;  // for the PDF, written at once only
        bool ok = true;
        std::string error;
    };

    bool writeJob(Job& job, std::string& error);
    // Waits for the job being written behind; false with its error when it could not be written.
    bool settle(std::string& error);
    void writeBehindLoop();

    bool reserveName(const std::filesystem::path& temp, const std::string& extension, int number,
                     std::filesystem::path& final, std::string& error);
    int nextJobNumber();

    PrinterSettings settings_;
    MonochromePng png_;
    std::vector<unsigned char> raster_;  // the A1 page, kept across jobs
    bool writeBehind_ = false;
    bool earlierFailed_ = false;
    // The job written behind; its raster and the page's are swapped, so both are kept across jobs.
    Job behind_;
    bool behindBusy_ = false;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread writer_;
    int nextNumber_ = 0;
    int jobsStarted_ = 0;
    std::vector<std::filesystem::path> lastFiles_;
    Times times_;
};

}  // namespace printing
