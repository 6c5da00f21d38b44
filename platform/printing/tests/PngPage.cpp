/*
 * Loads a PNG page image for tests and answers questions about where its ink lies. `PngPage::read`
 * opens the file and hands libpng's read structures to `decode`, which fills the header fields,
 * the pHYs resolution and the text chunks. It then reduces every pixel to one ink byte on a
 * width-by-height grid. The query methods all read that `ink` grid, mostly through `inked` or
 * `countInk`, so out-of-page coordinates count as paper.
 */
#include "PngPage.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

namespace printing::testing {

namespace {

bool decode(png_structp png, png_infop info, FILE* fp, PngPage& page) {
    // libpng reports errors by longjmp to this point, so any failure in the reads below returns
    // false with `page` only partly filled; the setjmp must stay in the function that makes the
    // libpng calls.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, fp);
    png_read_info(png, info);
    page.width = static_cast<int>(png_get_image_width(png, info));
    page.height = static_cast<int>(png_get_image_height(png, info));
    page.bitDepth = png_get_bit_depth(png, info);
    page.colorType = png_get_color_type(png, info);
    png_uint_32 rx = 0, ry = 0;
    int unit = 0;
    // Only a pHYs given per metre sets the resolution; an unknown unit leaves both values at 0, so
    // `dpiX()` and `dpiY()` give 0.
    if (png_get_pHYs(png, info, &rx, &ry, &unit) && unit == PNG_RESOLUTION_METER) {
        page.pixelsPerMetreX = rx;
        page.pixelsPerMetreY = ry;
    }
    png_textp chunks = nullptr;
    int n = 0;
    png_get_text(png, info, &chunks, &n);
    for (int i = 0; i < n; ++i) {
        const png_text& chunk = chunks[i];
        // libpng gives iTXt entries compression values from PNG_ITXT_COMPRESSION_NONE upward and
        // tEXt/zTXt lower ones, so one comparison tells the chunk kind.
        const bool international = chunk.compression >= PNG_ITXT_COMPRESSION_NONE;
        page.textChunk[chunk.key] = international                                    ? "iTXt"
                                    : chunk.compression == PNG_TEXT_COMPRESSION_NONE ? "tEXt"
                                                                                     : "zTXt";
        if (international) {
            page.text[chunk.key] = std::string(chunk.text, chunk.itxt_length);
            continue;
        }
        // tEXt and zTXt hold ISO 8859-1, where each byte is its own code point, so a byte at or
        // above 0x80 becomes two UTF-8 bytes: 0xE9 gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
        std::string utf8;
        for (std::size_t b = 0; b < chunk.text_length; ++b) {
            const auto c = static_cast<unsigned char>(chunk.text[b]);
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        page.text[chunk.key] = utf8;
    }
    // Any PNG becomes 8-bit grey for the dot test.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    // Error action 1 converts colour to grey without a warning, and the negative weights let
    // libpng use its default red and green weights.
    png_set_rgb_to_gray_fixed(png, 1, -1, -1);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::uint8_t> row(rowBytes);
    page.ink.assign(static_cast<std::size_t>(page.width) * page.height, 0);
    for (int y = 0; y < page.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < page.width; ++x)
            page.ink[static_cast<std::size_t>(y) * page.width + x] = row[static_cast<std::size_t>(x)] < 128 ? 1 : 0;
    }
    return true;
}

}  // namespace

PngPage PngPage::read(const std::filesystem::path& file) {
    PngPage page;
    FILE* fp = std::fopen(file.c_str(), "rb");
    if (!fp) {
        page.error = "cannot open " + file.string();
        return page;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    page.ok = decode(png, info, fp, page);
    // `error` is set only when decoding fails, so a page with `ok` true keeps an empty error.
    if (!page.ok) page.error = "not a readable PNG: " + file.string();
    // The read structures are destroyed before the file is closed, on both the success and the
    // failure path.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(fp);
    return page;
}

int PngPage::countInk(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += inked(x, y) ? 1 : 0;
    return n;
}

bool PngPage::inkBounds(int& x0, int& y0, int& x1, int& y1) const {
    // Sentinels that every inked dot replaces: if nothing is inked, x1 stays -1. The bounds are
    // inclusive, so one dot at (3, 5) gives x0 = x1 = 3 and y0 = y1 = 5.
    x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink[static_cast<std::size_t>(y) * width + x]) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

int PngPage::firstInkRow(int x0, int x1, int y0, int y1) const {
    int y = y0;
    while (y < y1 && countInk(x0, y, x1, y + 1) == 0) ++y;
    return y;
}

std::vector<std::string> PngPage::rows(int x0, int x1, int y, int count) const {
    std::vector<std::string> out;
    for (int r = y; r < y + count; ++r) {
        std::string row;
        // Dots off the page read as '.', since `inked` is false there.
        for (int x = x0; x < x1; ++x) row += inked(x, r) ? '#' : '.';
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<std::pair<int, int>> PngPage::inkRuns(int x0, int x1, int y, int count) const {
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int r = 0; r < count; ++r) {
        const bool any = countInk(x0, y + r, x1, y + r + 1) > 0;
        // Runs are counted from y: for count 6 with ink in rows y+1, y+2 and y+4, the result is
        // {(1, 2), (4, 4)}. A run opens only after an inkless row and is then extended row by row.
        if (any && !inRun) runs.emplace_back(r, r);
        if (any) runs.back().second = r;
        inRun = any;
    }
    return runs;
}

std::vector<std::uint8_t> PngPage::grey() const {
    std::vector<std::uint8_t> out(ink.size());
    // Reverses the threshold of `decode`: ink becomes 0 and paper 255, with no grey in between.
    for (std::size_t i = 0; i < ink.size(); ++i) out[i] = ink[i] ? 0 : 255;
    return out;
}

}  // namespace printing::testing
