#pragma once
// Writes a 1-bit cairo A1 surface as a 1-bit greyscale PNG, black ink on white paper: what a
// thermal print head prints, and several times faster than cairo's own 8-bit PNG writer.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace printing {

class MonochromePng {
public:
    // zlib level of print jobs: on a label page level 1 takes under half the time of the default
    // level 6 for files about a third larger (a few kilobytes); see bench/glyphcast-render.
    static constexpr int kCompressionLevel = 1;

    explicit MonochromePng(int compressionLevel = kCompressionLevel) : level_(compressionLevel) {}

    // `a1` is the surface's data (cairo's A1 layout: 32-bit units, host bit order); `text` holds
    // keys (Latin-1, as PNG's keywords are) and UTF-8 values: a value that ISO 8859-1 holds is
    // written in it as tEXt, any other in UTF-8 as iTXt.
    bool write(const std::filesystem::path& file, const unsigned char* a1, int width, int height, int stride, int dpi,
               const std::vector<std::pair<std::string, std::string>>& text, std::string& error);

    // A page encoded in memory: the bytes, and the writes libpng made of them, so that a file of it
    // is written as write() writes it (and fails as write() fails). Kept across pages.
    struct Encoded {
        std::vector<std::uint8_t> bytes;
        std::vector<std::size_t> writes;  // the length of each
        std::vector<std::uint8_t> row;
    };
    bool encode(const unsigned char* a1, int width, int height, int stride, int dpi,
                const std::vector<std::pair<std::string, std::string>>& text, Encoded& out, std::string& error) const;
    static bool writeFile(const std::filesystem::path& file, const Encoded& png, std::string& error);

private:
    int level_;
    std::vector<std::uint8_t> row_;  // kept across pages
};

}  // namespace printing
