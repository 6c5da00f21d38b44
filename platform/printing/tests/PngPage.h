#pragma once
// Reads a print job's PNG for tests: its header, resolution, text chunks and dots.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace printing::testing {

struct PngPage {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    int bitDepth = 0;
    int colorType = -1;
    unsigned pixelsPerMetreX = 0, pixelsPerMetreY = 0;
    // The text chunks by keyword, each in UTF-8 as PNG defines it: tEXt and zTXt read as ISO 8859-1,
    // iTXt as UTF-8; `textChunk` names the chunk each came in ("tEXt", "zTXt" or "iTXt").
    std::map<std::string, std::string> text;
    std::map<std::string, std::string> textChunk;
    std::vector<std::uint8_t> ink;  // one byte per dot: 1 where the page is black

    static PngPage read(const std::filesystem::path& file);

    int dpiX() const { return static_cast<int>(pixelsPerMetreX * 0.0254 + 0.5); }
    int dpiY() const { return static_cast<int>(pixelsPerMetreY * 0.0254 + 0.5); }
    bool inked(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<std::size_t>(y) * width + x] != 0;
    }
    // Inked dots in [x0, x1) x [y0, y1).
    int countInk(int x0, int y0, int x1, int y1) const;
    // The smallest rectangle holding every inked dot; false when the page is blank.
    bool inkBounds(int& x0, int& y0, int& x1, int& y1) const;
    // The first row in [y0, y1) with ink between columns x0 and x1, or y1.
    int firstInkRow(int x0, int x1, int y0, int y1) const;
    // The dots of rows [y, y + count) between columns x0 and x1, one string a row ("#" ink, "." paper).
    std::vector<std::string> rows(int x0, int x1, int y, int count) const;
    // The runs of rows [y, y + count) with ink between columns x0 and x1, as first and last row counted
    // from y: the lines of a text whose lines do not touch.
    std::vector<std::pair<int, int>> inkRuns(int x0, int x1, int y, int count) const;
    // The page as 8-bit grey (0 black, 255 white), for decoders.
    std::vector<std::uint8_t> grey() const;
};

}  // namespace printing::testing
