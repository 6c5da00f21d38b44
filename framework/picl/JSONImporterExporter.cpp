#include "framework/picl/JSONImporterExporter.h"

#include "framework/json/JSONParser.h"
#include "framework/json/JSONWriter.h"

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

bool JSONImporterExporter::importFrame(Stream& stream) {
    // The header and the length in one read: every read is a system call on a connection.
    std::uint8_t prefix[prefixSize];
    if (stream.read(prefix, static_cast<int>(prefixSize)) != static_cast<int>(prefixSize)) return false;
    const std::uint8_t* lengthBytes = prefix + headerSize;
    std::uint32_t length =
        static_cast<std::uint32_t>(lengthBytes[0]) | static_cast<std::uint32_t>(lengthBytes[1]) << 8 |
        static_cast<std::uint32_t>(lengthBytes[2]) << 16 | static_cast<std::uint32_t>(lengthBytes[3]) << 24;
    if (length == 0 || length > piclFrameMaxLength) return false;

    // Two zero bytes after the text let the parser scan it where it lies.
    auto text = std::make_unique_for_overwrite<char[]>(length + 2);
    text[length] = text[length + 1] = '\0';
    if (stream.read(text.get(), static_cast<int>(length)) != static_cast<int>(length)) return false;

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
