/*
 * Tests framing and parsing against memory streams and against a device driven by a peer.
 * MemoryStream lets the tests cap read and write sizes and count writes. DevicePeer sends to the
 * device in chosen pieces and receives what is exported. The cases cover the smallest frame, the
 * length bounds, texts that are not objects, the reason given for each refusal, unchecked headers,
 * zero bytes inside the text, partial writes, and frames split or joined across reads with and
 * without a buffer.
 */
#include "framework/picl/JSONImporterExporter.h"
#include "framework/json/JSONWriter.h"
#include "framework/picl/tests/MemoryStream.h"
#include "platform/device/tests/DevicePeer.h"
#include "framework/streams/OMTAStreamDriverInterface.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

using platform::device::testing::DevicePeer;

namespace {

std::string documentText(const JSONImporterExporter& message) {
    std::string text;
    // Serialises as exportFrame does, so expected texts use the writer's spacing: "[1, 2, 3]"
    // comes back as "[1,2,3]".
    appendJSONObject(text, message.document());
    return text;
}

// An object text of exactly `length` bytes.
std::string objectOfLength(std::size_t length) {
    const std::string prefix = "{\"pad\": \"";
    // The prefix is 9 bytes and the closing quote and brace are 2, so the pad is length - 11; a
    // length of 4194304 gives 4194293 x's.
    return prefix + std::string(length - prefix.size() - 2, 'x') + "\"}";
}

// Sends the frame in pieces that cut its header, its length and its text.
void sendInPieces(DevicePeer& peer, const std::string& frame) {
    std::size_t from = 0;
    // The cuts fall in the header (7), in the length (18) and in the text (25), so the frame must
    // be longer than 25 bytes.
    for (std::size_t cut : {std::size_t{7}, std::size_t{18}, std::size_t{25}, frame.size()}) {
        peer.sendAll(frame.data() + from, cut - from);
        from = cut;
    }
}

bool importQuietly(JSONImporterExporter& message, Stream& stream) {
    ::testing::internal::CaptureStderr();
    bool imported = message.importFrame(stream);
    ::testing::internal::GetCapturedStderr();
    return imported;
}

}  // namespace

TEST(JSONImporterExporter, EmptyDocumentIsTheSmallestFrame) {
    JSONImporterExporter message;
    MemoryStream stream;
    ASSERT_TRUE(message.exportFrame(stream));
    // The whole frame goes out in one write; "{}" makes it 22 bytes.
    EXPECT_EQ(stream.writes, 1);
    EXPECT_EQ(stream.written, frameOf("{}"));
    EXPECT_EQ(stream.written.substr(16, 4), std::string("\x02\x00\x00\x00", 4));

    MemoryStream input(stream.written);
    JSONImporterExporter received;
    received.document()["old"] = 1;
    // The empty object replaces the document and drops "old".
    ASSERT_TRUE(received.importFrame(input));
    EXPECT_TRUE(received.document().empty());
}

TEST(JSONImporterExporter, LengthMustBeFromOneToFourMebibytes) {
    const std::size_t limit = 4194304;
    // Lengths of 0 and limit + 1 are refused and the limit itself is accepted; the last frame
    // declares 3 bytes but carries only 2.
    const std::pair<std::string, bool> cases[] = {
        {frameOf("", 0), false},
        {frameOf(objectOfLength(limit + 1)), false},
        {frameOf(objectOfLength(limit)), true},
        {frameOf("{}", 3), false},  // the text ends before its length
    };
    for (const auto& [frame, accepted] : cases) {
        MemoryStream stream(frame);
        JSONImporterExporter message;
        EXPECT_EQ(message.importFrame(stream), accepted) << frame.size();
        if (accepted) {
            // limit - 11 is the pad that objectOfLength put in the text.
            EXPECT_EQ(message.document().find("pad")->second.stringValue.size(), limit - 11);
        }
    }
}

TEST(JSONImporterExporter, TextThatIsNotAnObjectLeavesTheDocument) {
    // Arrays, scalars, cut-off texts and broken texts are all refused, and the document keeps its
    // member.
    for (const char* text : {"[1, 2]", "\"text\"", "42", "true", "null", "{\"a\": ", "garbage"}) {
        MemoryStream stream(frameOf(text));
        JSONImporterExporter message;
        message.document()["kept"] = "yes";
        EXPECT_FALSE(importQuietly(message, stream)) << text;
        EXPECT_EQ(documentText(message), R"({"kept": "yes"})") << text;
    }
}

TEST(JSONImporterExporter, ARefusedFrameSaysWhy) {
    const std::string header = frameOf("", 0).substr(0, 16);
    const struct {
        std::string frame;
        const char* reason;
    } cases[] = {
        {"", "the stream failed (-2) in a frame's prefix"},
        {header.substr(0, 10), "the stream ended in a frame's prefix after 10 of 20 bytes"},
        {frameOf("", 0), "length 0 is outside 1 to 4194304"},
        {frameOf("", 4194305), "length 4194305 is outside 1 to 4194304"},
        {frameOf("{}", 3), "the stream ended in a frame's text after 2 of 3 bytes"},
        {frameOf("{\"a\": "), "bad JSON at byte 6: syntax error"},
        {frameOf("{\"a\": 1, \"b\" 2}"), "bad JSON at byte 13: syntax error"},
        {frameOf(std::string(12000, '[')), "bad JSON at byte 9998: memory exhausted"},
        {frameOf("null"), "the text is null, not an object"},
        {frameOf("[1, 2]"), "the text is an array, not an object"},
        {frameOf("\"text\""), "the text is a string, not an object"},
        {frameOf("4.5"), "the text is a number, not an object"},
        {frameOf("true"), "the text is a bool, not an object"},
    };
    // An empty stream's read result appears as -2 in the first reason, and a 10-byte stream ends
    // inside the prefix. Lengths out of bounds are refused once the prefix is in, and the JSON
    // cases carry the parser's offset and message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        MemoryStream stream(c.frame);
        FrameReader frames(stream);
        JSONImporterExporter message;
        ::testing::internal::CaptureStderr();
        const FrameImport imported = message.importFrame(frames);
        ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(imported);
        EXPECT_EQ(imported.refusal(), c.reason);
    }
    MemoryStream good(frameOf("{}"));
    FrameReader frames(good);
    JSONImporterExporter message;
    const FrameImport imported = message.importFrame(frames);
    EXPECT_TRUE(imported);
    // A frame that was taken in has an empty refusal.
    EXPECT_EQ(imported.refusal(), "");
}

TEST(JSONImporterExporter, HeaderIsNotCheckedButMustArriveWhole) {
    // A header of 16 arbitrary bytes is accepted, because only the length and the text are used.
    MemoryStream anyHeader(frameOf(R"({"a": 1})", 8, std::string(16, '\x55')));
    JSONImporterExporter message;
    EXPECT_TRUE(message.importFrame(anyHeader));
    EXPECT_EQ(documentText(message), R"({"a": 1})");

    MemoryStream shortHeader(frameOf(R"({"a": 1})"));
    // With reads capped at 10 bytes, the import is expected to fail.
    shortHeader.readChunk = 10;
    EXPECT_FALSE(message.importFrame(shortHeader));
}

TEST(JSONImporterExporter, ZeroByteEndsTheText) {
    // The text is 13 bytes with a zero at index 8; the parse stops there and ignores what follows.
    MemoryStream stream(frameOf(std::string("{\"a\": 1}\0{\"b\"", 13)));
    JSONImporterExporter message;
    EXPECT_TRUE(message.importFrame(stream));
    EXPECT_EQ(documentText(message), R"({"a": 1})");
}

TEST(JSONImporterExporter, ExportFailsUnlessTheWholeFrameIsWritten) {
    JSONImporterExporter message;
    message.document()["a"] = "b";
    MemoryStream partial;
    // The stream takes only 10 bytes, so exportFrame reports failure after a single write.
    partial.writeLimit = 10;
    EXPECT_FALSE(message.exportFrame(partial));
    EXPECT_EQ(partial.writes, 1);  // no retry

    // A frame the receiver would have to refuse is not sent.
    message.document()["a"] = std::string(4194304, 'x');
    MemoryStream stream;
    EXPECT_FALSE(message.exportFrame(stream));
    EXPECT_EQ(stream.writes, 0);
}

TEST(JSONImporterExporter, FramesOnADeviceSplitOrTogether) {
    DevicePeer peer;
    OMTAStreamDriverInterface device(L"PRN0:");
    ASSERT_GE(peer.accept(), 0);

    std::string first = frameOf(R"({"first": [1, 2, 3]})");
    std::string second = frameOf(R"({"second": "two"})");
    std::string third = frameOf(R"({"third": true})");
    // The peer sends from its own thread while this thread waits in importFrame.
    std::thread sender([&] {
        // The first frame in pieces, then two frames in one send.
        sendInPieces(peer, first);
        std::string both = second + third;
        peer.sendAll(both.data(), both.size());
    });
    JSONImporterExporter message;
    // Each import through the Stream overload reads no more than its own frame, so the third frame
    // stays in the device for the third call.
    ASSERT_TRUE(message.importFrame(device));
    EXPECT_EQ(documentText(message), R"({"first": [1,2,3]})");
    ASSERT_TRUE(message.importFrame(device));
    EXPECT_EQ(documentText(message), R"({"second": "two"})");
    ASSERT_TRUE(message.importFrame(device));
    EXPECT_EQ(documentText(message), R"({"third": true})");
    sender.join();

    // The document now holds the third frame, so the export should match that frame byte for byte.
    ASSERT_TRUE(message.exportFrame(device));
    std::string frame = frameOf(R"({"third": true})");
    EXPECT_EQ(peer.receive(frame.size()), frame);
}

// A reader with a buffer takes in what has arrived and keeps what lies past a frame for the next:
// frames cut anywhere, several in one send, one larger than the buffer, and a stream that ends
// inside a frame come in as with the plain reads. A buffer below the prefix reads nothing ahead;
// one of 55 bytes ends inside the third frame's length once the second is taken in.
TEST(JSONImporterExporter, BufferedFramesOnADeviceSplitOrTogether) {
    // A size of 0 is clamped up to 20 bytes, the prefix alone; 40 is two prefixes; 64 KiB is the
    // default.
    for (const std::size_t bufferBytes : {std::size_t{0}, std::size_t{40}, std::size_t{55}, FrameReader::kBuffered}) {
        SCOPED_TRACE(bufferBytes);
        DevicePeer peer;
        OMTAStreamDriverInterface device(L"PRN0:");
        ASSERT_GE(peer.accept(), 0);

        const std::string first = frameOf(R"({"first": [1, 2, 3]})");
        // A 100000-byte text is larger than any buffer here, so most of it is read straight into
        // the text.
        const std::string large = frameOf(objectOfLength(100000));
        const std::string together = frameOf(R"({"second": "two"})") + frameOf(R"({"third": true})") + large;
        // 30 bytes: the whole prefix and 10 bytes of text, after which the connection closes.
        const std::string cutShort = frameOf(R"({"never": "whole"})").substr(0, 30);
        std::thread sender([&] {
            sendInPieces(peer, first);
            peer.sendAll(together.data(), together.size());
            peer.sendAll(cutShort.data(), cutShort.size());
            peer.closeConnection();
        });
        FrameReader frames(device, bufferBytes);
        JSONImporterExporter message;
        for (const char* text : {R"({"first": [1,2,3]})", R"({"second": "two"})", R"({"third": true})"}) {
            ASSERT_TRUE(message.importFrame(frames));
            EXPECT_EQ(documentText(message), text);
        }
        ASSERT_TRUE(message.importFrame(frames));
        EXPECT_EQ(documentText(message).size(), 100000u);
        // The cut-off frame is refused and the large document stays in place.
        EXPECT_FALSE(message.importFrame(frames));
        EXPECT_EQ(documentText(message).size(), 100000u);
        sender.join();
    }
}
