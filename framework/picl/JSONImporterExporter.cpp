/*
 * Moves one frame between a stream and the document: a fixed header, a 4-byte little-endian
 * length, then the JSON text. FrameReader::next takes the prefix and then the text, keeping any
 * bytes read past the frame in its buffer for the next call. importFrame parses that text under
 * jsonLock and replaces the document only when the text is an object. exportFrame serialises the
 * document under the same lock behind a zeroed prefix, fills in the header and length, and sends
 * everything in one write. The Stream overload of importFrame wraps a reader without a buffer, so
 * one call never reads past its own frame.
 */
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
// 20 bytes: the 16-byte header plus the 32-bit length.
constexpr std::size_t prefixSize = headerSize + 4;

}  // namespace

// A request of 0 becomes 20 bytes, the prefix alone, so fill always has room for a whole prefix
// and such a reader reads nothing ahead; no buffer grows past 4 MiB.
FrameReader::FrameReader(Stream& stream, std::size_t bufferBytes)
    : stream_(stream),
      capacity_(std::clamp<std::size_t>(bufferBytes, prefixSize, piclFrameMaxLength)),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

// Unread bytes lie in [begin_, end_) and each read is appended at end_. When the request would run
// past the buffer's end, the unread bytes move to the front first. next only asks for prefixSize,
// which the clamp keeps within capacity_, so the read always has room for `wanted`.
bool FrameReader::fill(std::size_t bytes, int& result) {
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
    // At least the missing bytes and at most the free room: with 64 KiB free, one read can bring a
    // whole frame and part of the next.
    result = stream_.readAtLeast(buffer_.get() + end_, wanted, static_cast<int>(capacity_ - end_));
    // A short or failed read leaves end_ as it was; `result` tells shortRead which case it was.
    if (result < wanted) return false;
    end_ += static_cast<std::size_t>(result);
    return true;
}

namespace {

// Why a read of `wanted` bytes, of which `before` had come already, gave `result`.
std::string shortRead(const char* part, std::size_t before, int result, std::size_t wanted) {
    // For example, before 0 and result 10 with wanted 20 gives "after 10 of 20 bytes". A total of
    // 0 means nothing of a new frame came.
    if (result < 0) return "the stream failed (" + std::to_string(result) + ") in a frame's " + part;
    const std::size_t got = before + static_cast<std::size_t>(result);
    if (got == 0) return "the stream ended";
    return "the stream ended in a frame's " + std::string(part) + " after " + std::to_string(got) + " of " +
           std::to_string(wanted) + " bytes";
}

// Called only once the value is known not to be an object, so the default covers arrays and any
// type not listed.
const char* typeName(JSONValueType type) {
    switch (type) {
        case JSONValueType::Integer:
        case JSONValueType::Float:
            return "a number";
        case JSONValueType::Bool:
            return "a bool";
        case JSONValueType::String:
            return "a string";
        case JSONValueType::Null:
            return "null";
        default:
            return "an array";
    }
}

}  // namespace

FrameImport FrameReader::next(std::unique_ptr<char[]>& text, std::uint32_t& length) {
    const std::size_t had = end_ - begin_;
    int result = 0;
    if (!fill(prefixSize, result)) return FrameImport::refused(shortRead("prefix", had, result, prefixSize));
    // Little-endian: the bytes 02 00 00 00 give a length of 2.
    const auto* lengthBytes = reinterpret_cast<const std::uint8_t*>(buffer_.get() + begin_ + headerSize);
    length = static_cast<std::uint32_t>(lengthBytes[0]) | static_cast<std::uint32_t>(lengthBytes[1]) << 8 |
             static_cast<std::uint32_t>(lengthBytes[2]) << 16 | static_cast<std::uint32_t>(lengthBytes[3]) << 24;
    // The prefix is consumed before the length check, so after a refused length the text's bytes
    // are still unread.
    begin_ += prefixSize;
    if (length == 0 || length > piclFrameMaxLength)
        return FrameImport::refused("length " + std::to_string(length) + " is outside 1 to " +
                                    std::to_string(piclFrameMaxLength));

    // Two zero bytes after the text let the parser scan it where it lies.
    text = std::make_unique_for_overwrite<char[]>(length + 2);
    text[length] = text[length + 1] = '\0';
    // Some or all of the text may already be buffered from the prefix read. The rest is read
    // straight into `text`, not through the buffer, so a text larger than the buffer still fits.
    const std::size_t buffered = std::min<std::size_t>(end_ - begin_, length);
    std::memcpy(text.get(), buffer_.get() + begin_, buffered);
    begin_ += buffered;
    const int rest = static_cast<int>(length - buffered);
    if (rest == 0) return {};
    result = stream_.read(text.get() + buffered, rest);
    if (result == rest) return {};
    return FrameImport::refused(shortRead("text", buffered, result, length));
}

bool JSONImporterExporter::importFrame(Stream& stream) {
    // The capacity clamps to the prefix, so this call reads no more than its own frame and the
    // next call on the stream starts where it stopped. The refusal reason is dropped here.
    FrameReader unbuffered(stream, 0);
    return static_cast<bool>(importFrame(unbuffered));
}

FrameImport JSONImporterExporter::importFrame(FrameReader& frames) {
    std::unique_ptr<char[]> text;
    std::uint32_t length = 0;
    if (FrameImport frame = frames.next(text, length); !frame) return frame;

    JSONValue value;
    std::optional<JSONParseFailure> failure;
    {
        std::lock_guard<VorneMutex> guard(jsonLock);
        // Only the parse holds the lock; the refusal texts below are built after it is released.
        value = parseJSONInPlace(text.get(), length, &failure);
    }
    if (failure)
        return FrameImport::refused("bad JSON at byte " + std::to_string(failure->offset) + ": " + failure->message);
    if (!value.isObject())
        return FrameImport::refused(std::string("the text is ") + typeName(value.type) + ", not an object");
    // The document changes only here, once both checks have passed.
    document_ = std::move(value.objectValue);
    return {};
}

bool JSONImporterExporter::exportFrame(Stream& stream) {
    // Space for the prefix comes first, so the JSON is appended behind it and the frame goes out
    // in a single write.
    std::string frame(prefixSize, '\0');
    {
        std::lock_guard<VorneMutex> guard(jsonLock);
        appendJSONObject(frame, document_);
    }
    std::size_t length = frame.size() - prefixSize;
    if (length > piclFrameMaxLength) return false;
    std::memcpy(frame.data(), piclFrameHeader.data(), headerSize);
    // Little-endian: for "{}" the length bytes are 02 00 00 00.
    for (std::size_t i = 0; i < 4; ++i) frame[headerSize + i] = static_cast<char>(length >> (8 * i));
    return stream.write(frame.data(), static_cast<int>(frame.size())) == static_cast<int>(frame.size());
}

void JSONImporterExporter::clearDocument() {
    document_.clear();
}
