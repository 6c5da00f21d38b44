#pragma once
// Moves one PICL message between a stream and memory. A frame is the 16 header bytes, the text's
// length (32 bits, little-endian, 1 to 4 MiB) and the text: one JSON object.
//
// jsonLock serialises every parse and every serialisation of a document in the process. It is the
// innermost lock wherever it is taken and is never held across a stream read or write.
//
// A document is used by one thread at a time. A stream may be read by one thread while others
// export to it, as long as its owner serialises the exports.

#include "framework/core/VorneMutex.h"
#include "framework/json/JSONValue.h"
#include "framework/streams/Stream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern VorneMutex& jsonLock;

inline constexpr std::array<std::uint8_t, 16> piclFrameHeader = {0xb3, 0xec, 0x09, 0x9a, 0x22, 0x92, 0x48, 0xfa,
                                                                 0x83, 0xd0, 0x06, 0x84, 0x0b, 0xc9, 0x91, 0x02};
inline constexpr std::uint32_t piclFrameMaxLength = 4u << 20;

// What taking one frame in came to: true when it was taken in; otherwise false, with the reason
// (a stream that ended or failed, a length out of bounds, a text that is not a JSON object).
class FrameImport {
public:
    FrameImport() = default;
    static FrameImport refused(std::string reason) { return FrameImport(std::move(reason)); }

    explicit operator bool() const { return refusal_.empty(); }
    // Empty when the frame was taken in.
    const std::string& refusal() const { return refusal_; }

private:
    explicit FrameImport(std::string reason) : refusal_(std::move(reason)) {}

    std::string refusal_;
};

// Takes the frames of one stream in, each with as few reads as the stream allows: a buffered
// reader reads what has arrived, so a frame that came whole takes one read, and keeps the bytes
// read past a frame for the next one. Every frame of the stream must then come through the same
// reader. A reader without a buffer reads the prefix and then the text, nothing ahead.
//
// Threading contract: one thread at a time, the stream's one reader.
class FrameReader {
public:
    static constexpr std::size_t kBuffered = 64 * 1024;

    explicit FrameReader(Stream& stream, std::size_t bufferBytes = kBuffered);

    // The next frame's text with two zero bytes after it. Refused when the stream ended or failed
    // before a whole frame came, or when its length is 0 or above the limit (with the prefix
    // taken in).
    FrameImport next(std::unique_ptr<char[]>& text, std::uint32_t& length);

private:
    // True once `bytes` unread bytes are in the buffer; otherwise the read's result.
    bool fill(std::size_t bytes, int& result);

    Stream& stream_;
    const std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

class JSONImporterExporter {
public:
    JSONImporterExporter() = default;
    virtual ~JSONImporterExporter() = default;

    // Reads one frame; when its text is a JSON object, that object becomes the document. True only
    // then; otherwise the document stays as it was. The header is not checked. A zero byte inside
    // the text ends it there.
    virtual bool importFrame(Stream& stream);
    // The same for the next frame of a reader, saying why when the frame is not taken in.
    FrameImport importFrame(FrameReader& frames);
    // Writes the document as one frame with one write. True only when every byte was written.
    // A document whose text exceeds the frame limit is not written at all.
    virtual bool exportFrame(Stream& stream);
    virtual void clearDocument();

    JSONObject& document() { return document_; }
    const JSONObject& document() const { return document_; }

private:
    JSONObject document_;
};
