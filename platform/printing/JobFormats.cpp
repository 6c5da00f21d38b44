#include "platform/printing/JobFormats.h"

#include "platform/printing/YPrintInterface.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace printing {

namespace {

cairo_status_t writePdfChunk(void* closure, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                               : CAIRO_STATUS_WRITE_ERROR;
}

// A value in the list of keywords, each backslash, ";" and "=" escaped with a backslash, so that the
// list reads back whatever its values hold.
std::string keywordValue(const std::string& value) {
    std::string escaped;
    for (const char c : value) {
        if (c == '\\' || c == ';' || c == '=') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The PDF's title is the job's; its keywords are the other settings, "Key=value; Key=value".
void setPdfMetadata(cairo_surface_t* surface, const std::vector<std::pair<std::string, std::string>>& text) {
    std::string keywords;
    for (const auto& [key, value] : text) {
        if (key == "Title") {
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, value.c_str());
            continue;
        }
        keywords += (keywords.empty() ? "" : "; ") + key + "=" + keywordValue(value);
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_KEYWORDS, keywords.c_str());
}

}  // namespace

bool writePngJob(const JobImage& image, const std::filesystem::path& file, std::string& error) {
    if (image.encoded != nullptr) return MonochromePng::writeFile(file, *image.encoded, error);
    return image.png->write(file, image.raster, image.width, image.height, image.stride, image.dpi, *image.text, error);
}

bool writePdfJob(const JobImage& image, const std::filesystem::path& file, std::string& error) {
    const PrintPage& page = *image.page;
    FILE* fp = std::fopen(file.c_str(), "wb");
    if (!fp) {
        error = "cannot create " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    const double points = 72.0 / image.dpi;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(writePdfChunk, fp, page.width * points, page.height * points);
    setPdfMetadata(surface, *image.text);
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

const JobFormat* findJobFormat(std::string_view extension) {
    for (const auto& format : kJobFormats)
        if (format.extension == extension) return &format;
    return nullptr;
}

}  // namespace printing
