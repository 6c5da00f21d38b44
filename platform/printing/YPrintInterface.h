#pragma once
// The printing library: the drawing interface hands it one page per print job, and it writes the
// job as the printer's dots: a 1-bit PNG at the printer's resolution in the job folder, and a file of
// each other format the settings ask for beside it (JobFormats.h). Job files are named job-NNNN.png
// (.pdf, ...), numbered on from the highest number already in the folder, and appear whole or not at all.
//
// Threading: one thread at a time. With write-behind on, the PNGs of a few jobs are encoded at once on
// encoder threads of the printer's own, and one committer thread writes their files one job after the
// other in the order printed.

#include "platform/printing/JobFormats.h"
#include "platform/printing/JobSettings.h"
#include "platform/printing/MonochromePng.h"
#include "platform/printing/PrinterSettings.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

typedef struct _cairo cairo_t;

namespace printing {

struct PrintPage {
    std::wstring jobName;
    int width = 0;   // pixels
    int height = 0;  // pixels
    std::uint32_t copies = 1;
    bool landscape = true;
    JobSettings job;  // the settings written into the job's files; heat through AdjustHeat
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
    std::uint32_t (*AdjustCopies)(std::uint32_t copies) = nullptr;  // the copies to print
    int (*CheckMedia)(int job) = nullptr;
    int (*CheckRibbon)(int job) = nullptr;
    int (*AdjustHeat)(int heat) = nullptr;  // the print-head heat to print with, -10 to 10

    // Writes the page as one job. False with a reason when the job could not be written; nothing
    // of it is left in the folder then.
    bool Print(const PrintPage& page, std::string& error);

    // Write-behind: Print() paints the page and returns while the files of the job are written, the
    // next pages painted meanwhile. A job that could not be written fails a later Print() (which then
    // prints nothing) or FinishJobs(), which waits for every job handed over; no job after it is
    // written. Jobs in a format painted anew from the page (PDF) are written at once.
    void SetWriteBehind(bool on) { writeBehind_ = on; }
    bool FinishJobs(std::string& error);
    // After a Print() or FinishJobs() that failed: the number of the job that could not be written,
    // counted over the Print() calls from 1, or 0 when it was the page of that Print() itself.
    int failedJob() const { return failedJob_; }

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
        std::vector<std::pair<std::string, std::string>> text;  // the settings the job's files carry
        const PrintPage* page = nullptr;                        // for the PDF, written at once only
        int number = 0;                                         // of the Print() call
        MonochromePng::Encoded png;                             // written behind: the PNG, once encoded
        std::string error;                                      // written behind: why it could not be encoded
    };
    // A job handed over to be written behind, in the committer's queue; `encoded` is its encoder's answer.
    struct Handed {
        std::unique_ptr<Job> job;
        std::future<bool> encoded;
    };
    // The first job written behind that could not be written, until a Print() or FinishJobs() reports it.
    struct Failure {
        int job = 0;
        std::string error;
    };
    static constexpr int kEncodersAtMost = 3;
    // Jobs handed over and not yet written: one for each encoder and the one whose files are written.
    static constexpr int kJobsBehind = kEncodersAtMost + 1;

    // Writes the job's files, its PNG from `encoded` when given; false with the reason.
    bool writeJob(Job& job, const MonochromePng::Encoded* encoded, std::string& error);
    // The job of the page painted into raster_, whose buffer it takes in exchange for its own.
    void takePage(Job& job, const PrintPage& page, int stride, std::uint32_t copies, int heat);
    // Hands the job over to be written behind.
    void handOver(std::unique_ptr<Job> job);
    std::unique_ptr<Job> spareJob();  // under mutex_
    // Waits for every job handed over; false with the error of the first that could not be written.
    bool settle(std::string& error);
    void encodeLoop();  // on each encoder: the PNGs of jobs handed over, as many at once as there are encoders
    void commitLoop();  // on the committer: the files of each encoded job, in the order handed over

    // True when a format of the job's is painted anew from the page, which must then still be there.
    bool paintsPageAnew() const;
    bool reserveName(const std::filesystem::path& temp, std::string_view extension, int number,
                     std::filesystem::path& final, std::string& error);
    int nextJobNumber();

    PrinterSettings settings_;
    MonochromePng png_;
    std::vector<unsigned char> raster_;  // the A1 page, kept across jobs
    bool writeBehind_ = false;
    int failedJob_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::packaged_task<bool()>> toEncode_;
    std::deque<Handed> toCommit_;
    int unwritten_ = 0;                        // jobs handed over whose files the committer has not finished
    std::vector<std::unique_ptr<Job>> spare_;  // jobs done with, kept for their buffers
    std::optional<Failure> failure_;
    bool stopping_ = false;
    std::vector<std::thread> encoders_;
    std::thread committer_;
    int nextNumber_ = 0;
    int jobsStarted_ = 0;
    std::vector<std::filesystem::path> lastFiles_;
    Times times_;
};

}  // namespace printing
