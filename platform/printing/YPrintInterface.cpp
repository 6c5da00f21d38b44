/*
 * Turns a painted label page into job files in the printer's output folder. Print paints the page
 * into a one-bit cairo raster and then does one of two things. It either writes the page at once
 * through writeJob or hands it over: encoder threads run each job's PNG encoding, and one
 * committer thread takes the jobs in hand-over order, waits for their encoding and writes them.
 * The queues, the count of unwritten jobs, the pending failure and the spare jobs are shared under
 * mutex_, and changed_ signals each change; settle waits for the count to reach zero and reports a
 * failure once.
 */
#include "platform/printing/YPrintInterface.h"

#include "platform/printing/TextEngine.h"

#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <system_error>

namespace printing {

namespace {

// Pads the number to four digits: 7 with "png" gives "job-0007.png"; larger numbers keep all their
// digits, so 12345 gives "job-12345.png".
std::string jobFileName(int number, std::string_view extension) {
    char name[32];
    std::snprintf(name, sizeof name, "job-%04d.", number);
    return name + std::string(extension);
}

// A temporary file in the job folder; the job's final name is linked to it when it is complete.
// Opened with 0666 as any new file is, so that the umask decides who may read the job (mkstemp's
// files are 0600 whatever the umask). A name left behind by an earlier process is passed over.
std::filesystem::path makeTemp(const std::filesystem::path& dir, std::string& error) {
    static std::atomic<unsigned> serial{0};
    // The serial is shared by every call in the process and the process id differs between
    // processes, so names do not repeat; the leading dot keeps them from matching the job-%d
    // pattern that nextJobNumber reads.
    const std::string prefix = ".job-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::filesystem::path temp = dir / (prefix + std::to_string(serial++));
        // O_EXCL fails with EEXIST rather than open a file that already exists, so the next serial
        // is tried; any other error ends the attempts.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return temp;
        }
        if (errno != EEXIST) break;
    }
    error = "cannot create a file in " + dir.string() + ": " + std::strerror(errno);
    return {};
}

using JobText = std::vector<std::pair<std::string, std::string>>;

std::string number(double value) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5" and 2.0 gives "2".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

const char* tearOrCutName(TearOrCut mode) {
    switch (mode) {
        case TearOrCut::AfterJob:
            return "after-job";
        case TearOrCut::BetweenLabels:
            return "between-labels";
        case TearOrCut::None:
            break;
    }
    return "none";
}

// What travels with a job for the device printing it: its name, then the label's and the printer's
// settings, in the document language's own words.
JobText jobText(const PrintPage& page, std::uint32_t copies, int heat) {
    const JobSettings& s = page.job;
    return {{"Title", toUtf8(page.jobName)},
            {"Copies", std::to_string(copies)},
            {"Orientation", page.landscape ? "landscape" : "portrait"},
            {"TearBarAdjustment", number(s.tearBarAdjustmentInches)},
            {"Heat", std::to_string(heat)},
            {"Speed", number(s.speed)},
            {"TearOrCutBetween", tearOrCutName(s.tearOrCut)},
            {"MatchMedia", s.matchMedia},
            {"MatchRibbon", s.matchRibbon}};
}

}  // namespace

YPrintInterface::YPrintInterface() : YPrintInterface(PrinterSettings::current()) {}

YPrintInterface::YPrintInterface(const PrinterSettings& settings) : settings_(settings) {}

YPrintInterface::~YPrintInterface() {
    {
        std::lock_guard lock(mutex_);
        // Stopping is set under the lock so that no thread can miss it between testing its queue
        // and starting to wait.
        stopping_ = true;
    }
    changed_.notify_all();
    // Each thread ends once its queue is empty: the jobs handed over are written first.
    for (std::thread& encoder : encoders_) encoder.join();
    if (committer_.joinable()) committer_.join();
}

void YPrintInterface::encodeLoop() {
    for (;;) {
        std::packaged_task<bool()> encode;
        {
            std::unique_lock lock(mutex_);
            // The loop ends only when stopping and the queue is empty, so tasks queued before the
            // destructor still run.
            changed_.wait(lock, [&] { return stopping_ || !toEncode_.empty(); });
            if (toEncode_.empty()) return;  // stopping
            encode = std::move(toEncode_.front());
            toEncode_.pop_front();
        }
        encode();
    }
}

void YPrintInterface::commitLoop() {
    for (;;) {
        Handed next;
        bool write = false;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !toCommit_.empty(); });
            if (toCommit_.empty()) return;  // stopping
            next = std::move(toCommit_.front());
            toCommit_.pop_front();
            write = !failure_;  // after a job that failed, none is written until the failure is reported
        }
        // This blocks outside the lock until an encoder has run the job's task. The wait happens
        // even when the job will not be written, because until then the encoder still reads the
        // job's raster and fills its png.
        const bool encoded = next.encoded.get();
        std::string error;
        const bool written = write && encoded && writeJob(*next.job, &next.job->png, error);
        std::lock_guard lock(mutex_);
        // Only a job that was meant to be written records a failure, so the first failure is kept
        // and later jobs are dropped without overwriting it; the error is the encoder's when
        // encoding failed, else writeJob's.
        if (write && !written) failure_ = Failure{next.job->number, encoded ? error : next.job->error};
        spare_.push_back(std::move(next.job));
        --unwritten_;
        changed_.notify_all();
    }
}

bool YPrintInterface::settle(std::string& error) {
    std::unique_lock lock(mutex_);
    // Waits until every handed-over job has been written or dropped, so the failure read next
    // covers all of them.
    changed_.wait(lock, [&] { return unwritten_ == 0; });
    if (!failure_) return true;
    error = std::move(failure_->error);
    failedJob_ = failure_->job;
    failure_.reset();  // reported once
    return false;
}

bool YPrintInterface::FinishJobs(std::string& error) {
    failedJob_ = 0;
    return settle(error);
}

int YPrintInterface::nextJobNumber() {
    // Only the first call scans the output folder; later numbers come from writeJob advancing
    // nextNumber_. With job-0007.png and job-0012.pdf present, the next number is 13; a missing or
    // unreadable folder starts at 1.
    if (nextNumber_ == 0) {
        nextNumber_ = 1;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(settings_.outputDir, ec)) {
            const std::string name = entry.path().filename().string();
            int n = 0;
            if (std::sscanf(name.c_str(), "job-%d.", &n) == 1 && n >= nextNumber_) nextNumber_ = n + 1;
        }
    }
    return nextNumber_;
}

bool YPrintInterface::reserveName(const std::filesystem::path& temp, std::string_view extension, int number,
                                  std::filesystem::path& final, std::string& error) {
    final = settings_.outputDir / jobFileName(number, extension);
    // A hard link never replaces an existing name. A taken number fails with EEXIST and leaves
    // `error` untouched, so writeJob tries the next number; any other failure is reported.
    if (::link(temp.c_str(), final.c_str()) == 0) return true;
    if (errno != EEXIST) error = "cannot write " + final.string() + ": " + std::strerror(errno);
    return false;
}

bool YPrintInterface::Print(const PrintPage& page, std::string& error) {
    failedJob_ = 0;
    if (!committer_.joinable()) lastFiles_.clear();  // once jobs are written behind, the committer's to set
    // A page refused is reported after the job before it, which may have failed first.
    auto refuse = [&](const char* reason) {
        // A failure of an earlier job is reported in place of this reason; either way the page is
        // refused.
        if (settle(error)) error = reason;
        return false;
    };
    // The job number is counted before any check, so a refused page still uses one.
    const int job = ++jobsStarted_;
    if (QueryPrinterBusy && QueryPrinterBusy(job) != 0) return refuse("the printer is busy");
    const std::uint32_t copies = AdjustCopies ? AdjustCopies(page.copies) : page.copies;
    if (CheckMedia && CheckMedia(job) != 0) return refuse("the printer has no media");
    if (CheckRibbon && CheckRibbon(job) != 0) return refuse("the printer has no ribbon");
    const int heat = AdjustHeat ? AdjustHeat(page.job.heat) : page.job.heat;
    if (page.width <= 0 || page.height <= 0 || !page.paint) return refuse("the page is empty");

    std::error_code ec;
    std::filesystem::create_directories(settings_.outputDir, ec);
    if (ec) {
        const std::string reason = "cannot create the job folder " + settings_.outputDir.string() + ": " + ec.message();
        return refuse(reason.c_str());
    }

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    // Cairo pads one-bit rows to whole 32-bit words: a width of 812 gives a stride of 104 bytes,
    // and a height of 1218 then needs 126,672 bytes.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A1, page.width);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(page.height);
    // The buffer only grows and is zeroed for each page, so bits left from a larger earlier page
    // never show.
    if (raster_.size() < bytes) raster_.resize(bytes);
    std::memset(raster_.data(), 0, bytes);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(raster_.data(), CAIRO_FORMAT_A1, page.width, page.height, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    page.paint(cr, true);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    times_.drawing += std::chrono::duration<double>(Clock::now() - started).count();

    // Formats that paint the page anew need the page itself, which lives only for this call, so
    // they force the job to be written now. Settling first keeps jobs in order and reports an
    // earlier failure instead of writing this one.
    if (!writeBehind_ || paintsPageAnew()) {
        if (!settle(error)) return false;
        Job now;
        takePage(now, page, stride, copies, heat);
        now.page = &page;
        const bool ok = writeJob(now, nullptr, error);
        raster_.swap(now.raster);
        return ok;
    }
    std::unique_ptr<Job> handed;
    {
        std::unique_lock lock(mutex_);
        // Waits while kJobsBehind jobs are unwritten; a failure stops new jobs being taken.
        changed_.wait(lock, [&] { return failure_ || unwritten_ < kJobsBehind; });
        if (!failure_) handed = spareJob();
    }
    if (!handed) return settle(error);  // a job before this one could not be written
    takePage(*handed, page, stride, copies, heat);
    handOver(std::move(handed));
    // TRUE means only that the job was handed over; a failure in writing it is reported by a later
    // Print or FinishJobs.
    return true;
}

void YPrintInterface::takePage(Job& job, const PrintPage& page, int stride, std::uint32_t copies, int heat) {
    // The swap gives the job this page's raster and leaves raster_ with the job's earlier buffer,
    // so buffers circulate instead of being copied.
    job.raster.swap(raster_);
    job.width = page.width, job.height = page.height, job.stride = stride;
    job.text = jobText(page, copies, heat);
    job.number = jobsStarted_;
    job.error.clear();
}

std::unique_ptr<YPrintInterface::Job> YPrintInterface::spareJob() {
    if (spare_.empty()) return std::make_unique<Job>();
    std::unique_ptr<Job> job = std::move(spare_.back());
    spare_.pop_back();
    return job;
}

void YPrintInterface::handOver(std::unique_ptr<Job> job) {
    if (!committer_.joinable()) {
        // The threads start with the first handover, with one encoder fewer than the cores, at
        // least one and at most kEncodersAtMost. For example, 8 cores give 7 before the upper
        // bound, and an unknown count of 0 gives 1.
        const unsigned cores = std::thread::hardware_concurrency();
        const int encoders = std::clamp(static_cast<int>(cores) - 1, 1, kEncodersAtMost);
        for (int i = 0; i < encoders; ++i) encoders_.emplace_back([this] { encodeLoop(); });
        committer_ = std::thread([this] { commitLoop(); });
    }
    Job* encoding = job.get();
    // The task keeps a raw pointer; the job stays alive in toCommit_ until the committer has
    // waited for this task's result.
    std::packaged_task<bool()> encode([this, encoding] {
        return png_.encode(encoding->raster.data(), encoding->width, encoding->height, encoding->stride, settings_.dpi,
                           encoding->text, encoding->png, encoding->error);
    });
    {
        // Both queues are filled under one lock, so encoding and committing see jobs in the same
        // order, and unwritten_ counts the job before any thread can finish it.
        std::lock_guard lock(mutex_);
        toCommit_.push_back(Handed{std::move(job), encode.get_future()});
        toEncode_.push_back(std::move(encode));
        ++unwritten_;
    }
    changed_.notify_all();
}

bool YPrintInterface::paintsPageAnew() const {
    for (const JobFormat* format : settings_.formats)
        if (format->paintsPage) return true;
    return false;
}

bool YPrintInterface::writeJob(Job& job, const MonochromePng::Encoded* encoded, std::string& error) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const JobImage image{.raster = job.raster.data(),
                         .width = job.width,
                         .height = job.height,
                         .stride = job.stride,
                         .dpi = settings_.dpi,
                         .text = &job.text,
                         .encoded = encoded,
                         .png = &png_,
                         .page = job.page};
    // One file of each format, written whole under a temporary name first.
    std::vector<const JobFormat*> formats;
    std::vector<std::filesystem::path> temps;
    bool ok = true;
    for (const JobFormat* format : settings_.formats) {
        // Jobs written behind carry no page, so formats that paint the page are skipped for them.
        if (format->paintsPage && job.page == nullptr) continue;
        const std::filesystem::path temp = makeTemp(settings_.outputDir, error);
        if (temp.empty()) {
            ok = false;
            break;
        }
        formats.push_back(format);
        temps.push_back(temp);
        if (!format->write(image, temp, error)) {
            ok = false;
            break;
        }
    }
    // Every file of a job carries one number; a number taken meanwhile by another writer is skipped.
    std::vector<std::filesystem::path> finals(temps.size());
    std::error_code ec;
    // Every format's file is linked under the same number. With png and pdf at number 5, if
    // job-0005.pdf is taken, job-0005.png is unlinked again and 6 is tried; a real error ends the
    // loop with failure.
    for (int number = nextJobNumber(); ok; ++number) {
        std::size_t named = 0;
        while (named < temps.size() &&
               reserveName(temps[named], formats[named]->extension, number, finals[named], error))
            ++named;
        if (named == temps.size()) {
            nextNumber_ = number + 1;
            break;
        }
        for (std::size_t i = 0; i < named; ++i) std::filesystem::remove(finals[i], ec);
        if (!error.empty()) ok = false;
    }
    // The temporary names are removed in every case; a file that got its final name keeps its data
    // through the hard link.
    for (const auto& temp : temps) std::filesystem::remove(temp, ec);
    times_.writing += std::chrono::duration<double>(Clock::now() - started).count();
    if (!ok) return false;
    lastFiles_ = std::move(finals);
    return true;
}

}  // namespace printing
