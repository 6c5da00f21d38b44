#include "framework/picl/JSONImporterExporter.h"

#include "framework/json/JSONParser.h"
#include "framework/json/JSONWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

// Never destroyed: a reader thread that outlives main may still take it while the program ends.
VorneMutex& jsonLock = *new VorneMutex();

namespace {

constexpr std::size_t headerSize = piclFrameHeader.size();
constexpr std::size_t prefixSize = headerSize + 4;

}  // namespace

FrameReader::FrameReader(Stream& stream, std::size_t bufferBytes)
    : stream_(stream),
      capacity_(std::clamp<std::size_t>(bufferBytes, prefixSize, piclFrameMaxLength)),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

bool FrameReader::fill(std::size_t bytes) {
    std::size_t have = end_ - begin_;
    if (have >= bytes) return true;
    if (have == 0) {
        begin_ = end_ = 0;
    } else if (begin_ + bytes > capacity_) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, have);
        begin_ = 0;
        end_ = have;
    }
    // Every read is a system call on a connection: take what has come, up to the buffer's end.
    const int wanted = static_cast<int>(bytes - have);
    const int n = stream_.readAtLeast(buffer_.get() + end_, wanted, static_cast<int>(capacity_ - end_));
    if (n < wanted) return false;
    end_ += static_cast<std::size_t>(n);
    return true;
}

bool FrameReader::next(std::unique_ptr<char[]>& text, std::uint32_t& length) {
    if (!fill(prefixSize)) return false;
    const auto* lengthBytes = reinterpret_cast<const std::uint8_t*>(buffer_.get() + begin_ + headerSize);
    length = static_cast<std::uint32_t>(lengthBytes[0]) | static_cast<std::uint32_t>(lengthBytes[1]) << 8 |
             static_cast<std::uint32_t>(lengthBytes[2]) << 16 | static_cast<std::uint32_t>(lengthBytes[3]) << 24;
    begin_ += prefixSize;
    if (length == 0 || length > piclFrameMaxLength) return false;

    // Two zero bytes after the text let the parser scan it where it lies.
    text = std::make_unique_for_overwrite<char[]>(length + 2);
    text[length] = text[length + 1] = '\0';
    const std::size_t buffered = std::min<std::size_t>(end_ - begin_, length);
    std::memcpy(text.get(), buffer_.get() + begin_, buffered);
    begin_ += buffered;
    const int rest = static_cast<int>(length - buffered);
    return rest == 0 || stream_.read(text.get() + buffered, rest) == rest;
}

bool JSONImporterExporter::importFrame(Stream& stream) {
    FrameReader unbuffered(stream, 0);
    return importFrame(unbuffered);
}

bool JSONImporterExporter::importFrame(FrameReader& frames) {
    std::unique_ptr<char[]> text;
    std::uint32_t length = 0;
    if (!frames.next(text, length)) return false;

    JSONValue value;
    {
        std::lock_guard<VorneMutex> guard(jsonLock);
        value = parseJSONInPlace(text.get(), length);
    }
    if (!value.isObject()) return false;
    document_ = std::move(value.objectValue);
    return true;
}

bool JSONImporterExporter::exportFrame(Stream& stream) {
    std::string frame(prefixSize, '\0');
    {
        std::lock_guard<VorneMutex> guard(jsonLock);
        appendJSONObject(frame, document_);
    }
    std::size_t length = frame.size() - prefixSize;
    if (length > piclFrameMaxLength) return false;
    std::memcpy(frame.data(), piclFrameHeader.data(), headerSize);
    for (std::size_t i = 0; i < 4; ++i) frame[headerSize + i] = static_cast<char>(length >> (8 * i));
    return stream.write(frame.data(), static_cast<int>(frame.size())) == static_cast<int>(frame.size());
}

void JSONImporterExporter::clearDocument() {
    document_.clear();
}
