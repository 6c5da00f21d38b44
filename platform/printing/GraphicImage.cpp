#include "platform/printing/GraphicImage.h"

#include <cairo.h>

#include "platform/fs/PrinterFileSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace printing {

namespace {

// Why a file can't be opened for reading, or empty when it can.
std::string unreadable(const std::filesystem::path& file) {
    switch (platform::fs::entryKind(file.string())) {
        case platform::fs::EntryKind::Missing:
            return "no such file";
        case platform::fs::EntryKind::Unreadable:
            return std::string("cannot be read: ") + std::strerror(errno);
        case platform::fs::EntryKind::File:
            break;
        default:
            return "not a file";
    }
    std::FILE* fp = std::fopen(file.c_str(), "rb");
    if (fp == nullptr) return std::string("cannot be read: ") + std::strerror(errno);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char head[8] = {};
    const bool png = std::fread(head, 1, sizeof head, fp) == sizeof head && std::memcmp(head, kSignature, 8) == 0;
    std::fclose(fp);
    return png ? std::string() : "not a PNG image";
}

}  // namespace

std::shared_ptr<const GraphicImage> GraphicImage::load(const std::filesystem::path& file, std::string& reason) {
    reason = unreadable(file);
    if (!reason.empty()) return nullptr;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        reason =
            std::string("a PNG image that cannot be read: ") + cairo_status_to_string(cairo_surface_status(picture));
        cairo_surface_destroy(picture);
        return nullptr;
    }
    // Whatever format the PNG had, read it as ARGB so that one threshold rule serves all.
    const int w = cairo_image_surface_get_width(picture);
    const int h = cairo_image_surface_get_height(picture);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(picture);
    cairo_surface_flush(argb);

    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(argb) != CAIRO_STATUS_SUCCESS || cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        reason = "too large to be read";
        cairo_surface_destroy(argb);
        cairo_surface_destroy(mask);
        return nullptr;
    }
    const unsigned char* src = cairo_image_surface_get_data(argb);
    unsigned char* dst = cairo_image_surface_get_data(mask);
    const int srcStride = cairo_image_surface_get_stride(argb);
    const int dstStride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(src + y * srcStride);
        unsigned char* out = dst + y * dstStride;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            // Premultiplied: a pixel is dark when its luminance is below half of its alpha.
            const unsigned luma = (((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000;
            out[x] = (a >= 128 && luma * 2 < a) ? 255 : 0;
        }
    }
    cairo_surface_destroy(argb);
    cairo_surface_mark_dirty(mask);
    return std::shared_ptr<const GraphicImage>(new GraphicImage(mask, w, h));
}

GraphicImage::~GraphicImage() {
    cairo_surface_destroy(mask_);
}

}  // namespace printing
