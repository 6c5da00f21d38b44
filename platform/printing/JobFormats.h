#pragma once
// The formats a print job is written in: one file of each per job, job-NNNN.<extension>, all with
// one number. Every job is a PNG (the first row); the others are written beside it when the printer's
// settings ask for them.

#include "platform/printing/MonochromePng.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace printing {

struct PrintPage;

// What a job's files are written from.
struct JobImage {
    const unsigned char* raster = nullptr;  // the A1 page
    int width = 0, height = 0, stride = 0, dpi = 0;
    const std::vector<std::pair<std::string, std::string>>* text = nullptr;  // the settings its files carry
    const MonochromePng::Encoded* encoded = nullptr;                         // the PNG, when it was encoded ahead
    MonochromePng* png = nullptr;
    const PrintPage* page = nullptr;  // for a format painted anew; null once the page is gone
};

struct JobFormat {
    std::string_view extension;  // also the name GLYPHCAST_FORMAT gives it
    // Writes the job's file of this format; false with the reason.
    bool (*write)(const JobImage& image, const std::filesystem::path& file, std::string& error);
    // Painted anew from the page rather than written from its dots: the page must still be there.
    bool paintsPage;
};

bool writePngJob(const JobImage& image, const std::filesystem::path& file, std::string& error);
bool writePdfJob(const JobImage& image, const std::filesystem::path& file, std::string& error);

inline constexpr JobFormat kJobFormats[] = {
    {"png", writePngJob, false},  // 1-bit, at the printer's resolution
    {"pdf", writePdfJob, true},   // at true size
};

// The row named `extension`, or null.
const JobFormat* findJobFormat(std::string_view extension);

}  // namespace printing
