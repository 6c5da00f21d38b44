#include "platform/printing/MonochromePng.h"

#include "platform/text/Conversions.h"
#include "platform/text/Utf8.h"

#include <png.h>

#include <array>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace printing {

namespace {

// Cairo's A1 bytes hold the leftmost pixel in the lowest bit on little-endian hosts and in the
// highest bit on big-endian ones; PNG wants it in the highest bit, and 1 for white.
constexpr std::array<std::uint8_t, 256> makeTable() {
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        std::uint8_t bits = static_cast<std::uint8_t>(v);
        if constexpr (std::endian::native == std::endian::little) {
            std::uint8_t r = 0;
            for (int i = 0; i < 8; ++i)
                if (v & (1 << i)) r |= static_cast<std::uint8_t>(0x80 >> i);
            bits = r;
        }
        t[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(~bits);
    }
    return t;
}

constexpr auto kToPng = makeTable();

// One row in PNG's bit order: eight bytes at a time where the host's order needs turning, which is
// what kToPng does a byte at a time.
void toPngRow(const unsigned char* src, std::uint8_t* row, std::size_t bytes) {
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t v;
            std::memcpy(&v, src + i, 8);
            v = ((v & 0xF0F0F0F0F0F0F0F0ull) >> 4) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
            v = ((v & 0xCCCCCCCCCCCCCCCCull) >> 2) | ((v & 0x3333333333333333ull) << 2);
            v = ((v & 0xAAAAAAAAAAAAAAAAull) >> 1) | ((v & 0x5555555555555555ull) << 1);
            v = ~v;
            std::memcpy(row + i, &v, 8);
        }
    }
    for (; i < bytes; ++i) row[i] = kToPng[src[i]];
}

struct WriteState {
    std::string* error;
};

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
    *state->error = message ? message : "PNG error";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void appendWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<MonochromePng::Encoded*>(png_get_io_ptr(png));
    out->bytes.insert(out->bytes.end(), data, data + length);
    out->writes.push_back(length);
}

void noFlush(png_structp) {}

// Runs libpng over the rows into the file, or into memory when `fp` is null; only plain locals
// live across its error jump.
bool encode(png_structp png, png_infop info, FILE* fp, MonochromePng::Encoded* memory, const unsigned char* a1,
            int width, int height, int stride, int dpi, png_text* chunks, int chunkCount, std::uint8_t* row,
            int level) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (fp != nullptr)
        png_init_io(png, fp);
    else
        png_set_write_fn(png, memory, appendWrite, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const auto ppm = static_cast<png_uint_32>(dpi / 0.0254 + 0.5);
    png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
    if (chunkCount > 0) png_set_text(png, info, chunks, chunkCount);
    png_set_compression_level(png, level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = a1 + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        toPngRow(src, row, rowBytes);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

// A UTF-8 value as a tEXt chunk holds it, in ISO 8859-1: false when it holds a character beyond
// that (or a control character other than the line feed, which has no meaning there).
bool toLatin1(std::string_view utf8, std::string& latin1) {
    latin1.clear();
    while (!utf8.empty()) {
        const platform::text::Utf8Read c = platform::text::readUtf8(utf8);
        const bool printable = c.codePoint == '\n' || (c.codePoint >= 0x20 && c.codePoint <= 0x7E) ||
                               (c.codePoint >= 0xA0 && c.codePoint <= 0xFF);
        if (!c.wellFormed || !printable) return false;
        latin1 += static_cast<char>(c.codePoint);
        utf8.remove_prefix(c.length);
    }
    return true;
}

// The value as an iTXt chunk holds it: well-formed UTF-8 without NUL (a byte that is neither
// becomes U+FFFD).
std::string toInternational(std::string_view utf8) {
    std::string out;
    platform::text::forEachCodePoint(
        utf8, [&](char32_t c) { platform::text::appendUtf8(out, c != 0 ? c : platform::text::kReplacementCharacter); });
    return out;
}

// The text chunks, pointing into `text` and `values`: a value in ISO 8859-1 as tEXt, any other in
// UTF-8 as iTXt, as PNG defines them.
std::vector<png_text> textChunks(const std::vector<std::pair<std::string, std::string>>& text,
                                 std::vector<std::string>& values) {
    std::vector<png_text> chunks(text.size());
    values.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        png_text& chunk = chunks[i];
        chunk.key = const_cast<char*>(text[i].first.c_str());
        if (toLatin1(text[i].second, values[i])) {
            chunk.compression = PNG_TEXT_COMPRESSION_NONE;
            chunk.text_length = values[i].size();
        } else {
            values[i] = toInternational(text[i].second);
            chunk.compression = PNG_ITXT_COMPRESSION_NONE;
            chunk.itxt_length = values[i].size();
        }
        chunk.text = values[i].data();
    }
    return chunks;
}

}  // namespace

namespace {

// libpng over the page into the file, or into memory when `fp` is null.
bool runEncoder(FILE* fp, MonochromePng::Encoded* memory, const unsigned char* a1, int width, int height, int stride,
                int dpi, const std::vector<std::pair<std::string, std::string>>& text, std::vector<std::uint8_t>& row,
                int level, std::string& error) {
    WriteState state{&error};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "out of memory for the PNG writer";
        return false;
    }
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    if (row.size() < rowBytes) row.resize(rowBytes);
    std::vector<std::string> values;
    std::vector<png_text> chunks = textChunks(text, values);
    const bool encoded = encode(png, info, fp, memory, a1, width, height, stride, dpi, chunks.data(),
                                static_cast<int>(chunks.size()), row.data(), level);
    png_destroy_write_struct(&png, &info);
    return encoded;
}

// Closes a file written whole; false with the reason when its bytes may not have reached it.
bool closeWritten(FILE* fp, const std::filesystem::path& file, std::string& error) {
    if (std::fflush(fp) != 0 || std::ferror(fp)) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        std::fclose(fp);
        return false;
    }
    if (std::fclose(fp) != 0) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

FILE* createFile(const std::filesystem::path& file, std::string& error) {
    FILE* fp = std::fopen(file.c_str(), "wb");
    if (!fp) error = "cannot create " + file.string() + ": " + std::strerror(errno);
    return fp;
}

}  // namespace

bool MonochromePng::write(const std::filesystem::path& file, const unsigned char* a1, int width, int height, int stride,
                          int dpi, const std::vector<std::pair<std::string, std::string>>& text, std::string& error) {
    FILE* fp = createFile(file, error);
    if (!fp) return false;
    if (!runEncoder(fp, nullptr, a1, width, height, stride, dpi, text, row_, level_, error)) {
        std::fclose(fp);
        return false;
    }
    return closeWritten(fp, file, error);
}

bool MonochromePng::encode(const unsigned char* a1, int width, int height, int stride, int dpi,
                           const std::vector<std::pair<std::string, std::string>>& text, Encoded& out,
                           std::string& error) const {
    out.bytes.clear();
    out.writes.clear();
    return runEncoder(nullptr, &out, a1, width, height, stride, dpi, text, out.row, level_, error);
}

bool MonochromePng::writeFile(const std::filesystem::path& file, const Encoded& png, std::string& error) {
    FILE* fp = createFile(file, error);
    if (!fp) return false;
    // The writes libpng would have made, and its message when one falls short.
    std::size_t at = 0;
    for (const std::size_t length : png.writes) {
        if (std::fwrite(png.bytes.data() + at, 1, length, fp) != length) {
            error = "Write Error";
            std::fclose(fp);
            return false;
        }
        at += length;
    }
    return closeWritten(fp, file, error);
}

}  // namespace printing
