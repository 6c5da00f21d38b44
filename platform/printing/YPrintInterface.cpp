#include "platform/printing/YPrintInterface.h"

#include "platform/printing/TextEngine.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <system_error>

namespace printing {

namespace {

constexpr int kHeat = 0;

std::string jobFileName(int number, const std::string& extension) {
    char name[32];
    std::snprintf(name, sizeof name, "job-%04d.%s", number, extension.c_str());
    return name;
}

// A temporary file in the job folder; the job's final name is linked to it when it is complete.
std::filesystem::path makeTemp(const std::filesystem::path& dir, std::string& error) {
    std::string pattern = (dir / ".job-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = "cannot create a file in " + dir.string() + ": " + std::strerror(errno);
        return {};
    }
    ::close(fd);
    return pattern;
}

cairo_status_t writePdfChunk(void* closure, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                               : CAIRO_STATUS_WRITE_ERROR;
}

bool writePdf(const std::filesystem::path& file, const PrintPage& page, int dpi, std::string& error) {
    FILE* fp = std::fopen(file.c_str(), "wb");
    if (!fp) {
        error = "cannot create " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    const double points = 72.0 / dpi;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(writePdfChunk, fp, page.width * points, page.height * points);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, points, points);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    page.paint(cr, false);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    const bool closed = std::fclose(fp) == 0;
    if (status != CAIRO_STATUS_SUCCESS || !closed) {
        error = "cannot write " + file.string() + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace

YPrintInterface::YPrintInterface() : YPrintInterface(PrinterSettings::current()) {}

YPrintInterface::YPrintInterface(const PrinterSettings& settings) : settings_(settings) {}

YPrintInterface::~YPrintInterface() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : writers_) t.join();  // after the jobs handed over
}

void YPrintInterface::writeBehindLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Encode the first job nobody encodes yet; write the files of the first job once it is encoded.
        Job* next = nullptr;
        changed_.wait(lock, [&] {
            for (auto& job : behind_)
                if (!job->encoding) {
                    next = job.get();
                    return true;
                }
            return (!committing_ && !behind_.empty() && behind_.front()->encoded) || (stopping_ && behind_.empty());
        });
        if (next != nullptr) {
            next->encoding = true;
            lock.unlock();
            next->ok = png_.encode(next->raster.data(), next->width, next->height, next->stride, settings_.dpi,
                                   textOf(*next), next->png, next->error);
            lock.lock();
            next->encoded = true;
            changed_.notify_all();
            continue;
        }
        if (behind_.empty()) return;  // stopping
        std::unique_ptr<Job> job = std::move(behind_.front());
        behind_.pop_front();
        committing_ = true;
        const bool write = !behindFailed_;  // after a job that failed, none is written
        lock.unlock();
        std::string error;
        const bool ok = write && job->ok && writeJob(*job, &job->png, error);
        lock.lock();
        if (write && !ok) {
            behindFailed_ = true;
            behindFailedJob_ = job->number;
            behindError_ = job->ok ? error : job->error;
        }
        committing_ = false;
        spare_.push_back(std::move(job));
        changed_.notify_all();
    }
}

bool YPrintInterface::settle(std::string& error) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return behind_.empty() && !committing_; });
    if (!behindFailed_) return true;
    behindFailed_ = false;  // reported once
    error = behindError_;
    failedJob_ = behindFailedJob_;
    return false;
}

bool YPrintInterface::FinishJobs(std::string& error) {
    failedJob_ = 0;
    return settle(error);
}

std::vector<std::pair<std::string, std::string>> YPrintInterface::textOf(const Job& job) const {
    return {{"Title", job.title}, {"Copies", std::to_string(job.copies)}, {"Heat", std::to_string(job.heat)}};
}

int YPrintInterface::nextJobNumber() {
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

bool YPrintInterface::reserveName(const std::filesystem::path& temp, const std::string& extension, int number,
                                  std::filesystem::path& final, std::string& error) {
    final = settings_.outputDir / jobFileName(number, extension);
    if (::link(temp.c_str(), final.c_str()) == 0) return true;
    if (errno != EEXIST) error = "cannot write " + final.string() + ": " + std::strerror(errno);
    return false;
}

bool YPrintInterface::Print(const PrintPage& page, std::string& error) {
    failedJob_ = 0;
    if (writers_.empty()) lastFiles_.clear();
    // A page refused is reported after the job before it, which may have failed first.
    auto refuse = [&](const char* reason) {
        if (settle(error)) error = reason;
        return false;
    };
    const int job = ++jobsStarted_;
    if (QueryPrinterBusy && QueryPrinterBusy(job) != 0) return refuse("the printer is busy");
    const int copies = AdjustCopies ? AdjustCopies(page.copies) : page.copies;
    if (CheckMedia && CheckMedia(job) != 0) return refuse("the printer has no media");
    if (CheckRibbon && CheckRibbon(job) != 0) return refuse("the printer has no ribbon");
    const int heat = AdjustHeat ? AdjustHeat(kHeat) : kHeat;
    if (page.width <= 0 || page.height <= 0 || !page.paint) return refuse("the page is empty");

    std::error_code ec;
    std::filesystem::create_directories(settings_.outputDir, ec);
    if (ec) {
        const std::string reason = "cannot create the job folder " + settings_.outputDir.string() + ": " + ec.message();
        return refuse(reason.c_str());
    }

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A1, page.width);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(page.height);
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

    Job next;
    const bool behind = writeBehind_ && !settings_.writePdf;
    if (!behind) {
        if (!settle(error)) return false;
        next.raster.swap(raster_);
        next.width = page.width, next.height = page.height, next.stride = stride;
        next.title = toUtf8(page.jobName);
        next.copies = copies, next.heat = heat;
        next.page = &page;
        const bool ok = writeJob(next, nullptr, error);
        raster_.swap(next.raster);
        return ok;
    }
    std::unique_ptr<Job> handed;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return behindFailed_ || behind_.size() < kJobsBehind; });
        if (!behindFailed_) {
            if (!spare_.empty()) {
                handed = std::move(spare_.back());
                spare_.pop_back();
            } else {
                handed = std::make_unique<Job>();
            }
        }
    }
    if (!handed) return settle(error);  // a job before this one could not be written
    handed->raster.swap(raster_);
    handed->width = page.width, handed->height = page.height, handed->stride = stride;
    handed->title = toUtf8(page.jobName);
    handed->copies = copies, handed->heat = heat;
    handed->number = jobsStarted_;
    handed->encoding = handed->encoded = false;
    handed->ok = true;
    handed->error.clear();
    if (writers_.empty()) {
        const unsigned cores = std::thread::hardware_concurrency();
        const int threads = std::clamp(static_cast<int>(cores) - 1, 1, kJobsBehind);
        for (int i = 0; i < threads; ++i) writers_.emplace_back([this] { writeBehindLoop(); });
    }
    {
        std::lock_guard lock(mutex_);
        behind_.push_back(std::move(handed));
    }
    changed_.notify_all();
    return true;
}

bool YPrintInterface::writeJob(Job& job, const MonochromePng::Encoded* encoded, std::string& error) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const std::filesystem::path temp = makeTemp(settings_.outputDir, error);
    if (temp.empty()) return false;
    bool ok = encoded != nullptr ? MonochromePng::writeFile(temp, *encoded, error)
                                 : png_.write(temp, job.raster.data(), job.width, job.height, job.stride, settings_.dpi,
                                              textOf(job), error);
    std::filesystem::path pdfTemp;
    if (ok && settings_.writePdf && job.page != nullptr) {
        pdfTemp = makeTemp(settings_.outputDir, error);
        ok = !pdfTemp.empty() && writePdf(pdfTemp, *job.page, settings_.dpi, error);
    }
    // Both files of a job carry one number; a number taken meanwhile by another writer is skipped.
    std::filesystem::path png, pdf;
    std::error_code ec;
    for (int number = nextJobNumber(); ok; ++number) {
        if (!reserveName(temp, "png", number, png, error)) {
            if (!error.empty()) ok = false;
            continue;
        }
        if (!pdfTemp.empty() && !reserveName(pdfTemp, "pdf", number, pdf, error)) {
            std::filesystem::remove(png, ec);
            if (!error.empty()) ok = false;
            continue;
        }
        nextNumber_ = number + 1;
        break;
    }
    std::filesystem::remove(temp, ec);
    if (!pdfTemp.empty()) std::filesystem::remove(pdfTemp, ec);
    times_.writing += std::chrono::duration<double>(Clock::now() - started).count();
    if (!ok) return false;
    lastFiles_.clear();
    lastFiles_.push_back(png);
    if (!pdf.empty()) lastFiles_.push_back(pdf);
    return true;
}

}  // namespace printing
