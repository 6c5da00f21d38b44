#pragma once
// A large picture for the tests and benchmarks of graphics: an 8-bit grey PNG, black on its left half
// and white on its right, written a row at a time (12000 x 12000 pixels are about 170 kB).

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace printing::testing {

// False when the file could not be written.
inline bool writeHalfBlackPng(const std::filesystem::path& file, int width, int height) {
    std::FILE* fp = std::fopen(file.c_str(), "wb");
    if (fp == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, fp);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Unfiltered rows at zlib level 1: a few tenths of a second for the largest.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(width), 0xFF);
    std::fill(row.begin(), row.begin() + width / 2, 0);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(fp) == 0;
}

}  // namespace printing::testing
