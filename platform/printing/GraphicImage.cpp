#include "platform/printing/GraphicImage.h"

#include <cairo.h>
#include <png.h>
#include <sys/stat.h>

#include "platform/fs/FileCalls.h"
#include "platform/fs/PrinterFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace printing {

namespace {

// Whether a pixel of 8-bit channels prints (grey, grey and alpha, RGB or RGBA, straight alpha): dark
// and opaque. The colour is weighed as it is once multiplied by its alpha (rounded as cairo rounds it):
// dark when its luminance is below half of its alpha (a grey's luminance is its value).
bool prints(const png_byte* p, int channels) {
    const unsigned a = channels % 2 == 0 ? p[channels - 1] : 255;
    if (a < 128) return false;
    auto times = [a](unsigned c) {
        if (a == 255) return c;
        const unsigned t = a * c + 0x80;
        return (t + (t >> 8)) >> 8;
    };
    const unsigned luma =
        channels < 3 ? times(p[0]) : (times(p[0]) * 299 + times(p[1]) * 587 + times(p[2]) * 114) / 1000;
    return luma * 2 < a;
}

// For each pixel of a side of the file, the dot of the mask's side that takes it (the dot whose
// centre lies on it), or -1.
std::vector<int> dotsOfPixels(int pixels, int dots) {
    std::vector<int> dot(static_cast<std::size_t>(pixels), -1);
    for (long long d = 0; d < dots; ++d)
        dot[static_cast<std::size_t>((2 * d + 1) * pixels / (2 * dots))] = static_cast<int>(d);
    return dot;
}

constexpr png_uint_32 kMaxSide = 32767;

// The dots a side of the picture is decoded into: the box's, but never more than the file's pixels.
int dotsOfSide(int boxDots, int pixels) {
    return std::clamp(boxDots, 1, pixels);
}

struct PngReader {
    std::FILE* fp = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;

    ~PngReader() {
        if (png != nullptr) png_destroy_read_struct(&png, &info, nullptr);
        if (fp != nullptr) std::fclose(fp);
    }
};

void onPngError(png_structp png, png_const_charp message) {
    static_cast<PngReader*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// A PNG file begins with the eight bytes of its signature.
constexpr std::size_t kSignatureBytes = 8;

// Opens the file for libpng past its signature; why it can't be, or empty when it can.
std::string openPng(const std::filesystem::path& file, PngReader& r) {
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
    r.fp = std::fopen(file.c_str(), "rb");
    if (r.fp == nullptr) return std::string("cannot be read: ") + std::strerror(errno);
    png_byte head[kSignatureBytes] = {};
    if (std::fread(head, 1, sizeof head, r.fp) != sizeof head || png_sig_cmp(head, 0, sizeof head) != 0)
        return "not a PNG image";
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onPngError, onPngWarning);
    if (r.png != nullptr) r.info = png_create_info_struct(r.png);
    return r.info == nullptr ? "too large to be read" : "";
}

// The file's size, with every format read in 8-bit channels (a palette as RGB, transparency as
// alpha): grey is kept as it is, which reads several times faster than widening it to RGBA.
bool readHeader(PngReader& r, png_uint_32& width, png_uint_32& height, bool& interlaced, int& channels) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.fp);
    png_set_sig_bytes(r.png, kSignatureBytes);
    png_read_info(r.png, r.info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
    if (depth == 16) png_set_strip_16(r.png);
    if (depth < 8) png_set_packing(r.png);
    png_read_update_info(r.png, r.info);
    interlaced = interlace != PNG_INTERLACE_NONE;
    channels = png_get_channels(r.png, r.info);
    return png_get_bit_depth(r.png, r.info) == 8 && channels >= 1 && channels <= 4 &&
           png_get_rowbytes(r.png, r.info) == std::size_t{width} * channels;
}

// Reads every row of the file (each pass of an interlaced one as it comes) and sets the dots of the
// mask that take its pixels.
bool readRows(PngReader& r, png_uint_32 width, png_uint_32 height, bool interlaced, int channels,
              const std::vector<int>& rowDots, const std::vector<int>& columnDots, std::vector<png_byte>& row,
              unsigned char* mask, int stride) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
        const png_uint_32 columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
        if (rows == 0 || columns == 0) continue;
        for (png_uint_32 i = 0; i < rows; ++i) {
            png_read_row(r.png, row.data(), nullptr);
            const int dotRow = rowDots[interlaced ? PNG_ROW_FROM_PASS_ROW(i, pass) : i];
            if (dotRow < 0) continue;
            unsigned char* out = mask + static_cast<std::ptrdiff_t>(dotRow) * stride;
            for (png_uint_32 j = 0; j < columns; ++j) {
                const int dot = columnDots[interlaced ? PNG_COL_FROM_PASS_COL(j, pass) : j];
                if (dot >= 0) out[dot] = prints(&row[std::size_t{j} * channels], channels) ? 255 : 0;
            }
        }
    }
    png_read_end(r.png, nullptr);
    return true;
}

}  // namespace

std::shared_ptr<const GraphicImage> GraphicImage::load(const std::filesystem::path& file, int boxWidth, int boxHeight,
                                                       std::string& reason) {
    PngReader r;
    reason = openPng(file, r);
    if (!reason.empty()) return nullptr;
    struct ::stat status {};
    std::optional<FileVersion> source;
    if (::fstat(::fileno(r.fp), &status) == 0) source = versionOf(status);
    png_uint_32 width = 0, height = 0;
    bool interlaced = false;
    int channels = 0;
    if (!readHeader(r, width, height, interlaced, channels)) {
        reason = "a PNG image that cannot be read: " + (r.error.empty() ? std::string("unsupported format") : r.error);
        return nullptr;
    }
    // The sides a picture has always been read up to (cairo's), said as before: every pixel is decoded,
    // so this bounds the time a picture takes.
    if (width > kMaxSide || height > kMaxSide) {
        reason = std::string("a PNG image that cannot be read: ") + cairo_status_to_string(CAIRO_STATUS_INVALID_SIZE);
        return nullptr;
    }
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const int dotsWide = dotsOfSide(boxWidth, w), dotsHigh = dotsOfSide(boxHeight, h);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, dotsWide, dotsHigh);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        reason = "too large to be read";
        cairo_surface_destroy(mask);
        return nullptr;
    }
    cairo_surface_flush(mask);
    std::vector<png_byte> row(std::size_t{width} * channels);
    if (!readRows(r, width, height, interlaced, channels, dotsOfPixels(h, dotsHigh), dotsOfPixels(w, dotsWide), row,
                  cairo_image_surface_get_data(mask), cairo_image_surface_get_stride(mask))) {
        reason = "a PNG image that cannot be read: " + r.error;
        cairo_surface_destroy(mask);
        return nullptr;
    }
    cairo_surface_mark_dirty(mask);
    return std::shared_ptr<const GraphicImage>(new GraphicImage(mask, w, h, source));
}

bool GraphicImage::isLoadOf(const std::filesystem::path& file, int boxWidth, int boxHeight) const {
    if (!source_ || dotsOfSide(boxWidth, width_) != maskWidth_ || dotsOfSide(boxHeight, height_) != maskHeight_)
        return false;
    struct ::stat status {};
    return platform::fs::fileCalls().status(file.c_str(), &status) == 0 && versionOf(status) == *source_;
}

GraphicImage::FileVersion GraphicImage::versionOf(const struct ::stat& status) {
    constexpr long long kBillion = 1'000'000'000;
    return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino),
            static_cast<long long>(status.st_size), status.st_mtim.tv_sec * kBillion + status.st_mtim.tv_nsec,
            status.st_ctim.tv_sec * kBillion + status.st_ctim.tv_nsec};
}

GraphicImage::GraphicImage(cairo_surface_t* mask, int width, int height, std::optional<FileVersion> source)
    : mask_(mask),
      width_(width),
      height_(height),
      maskWidth_(cairo_image_surface_get_width(mask)),
      maskHeight_(cairo_image_surface_get_height(mask)),
      source_(source) {}

GraphicImage::~GraphicImage() {
    cairo_surface_destroy(mask_);
}

}  // namespace printing
