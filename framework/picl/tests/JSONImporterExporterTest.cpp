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
    appendJSONObject(text, message.document());
    return text;
}

// An object text of exactly `length` bytes.
std::string objectOfLength(std::size_t length) {
    const std::string prefix = "{\"pad\": \"";
    return prefix + std::string(length - prefix.size() - 2, 'x') + "\"}";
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
    EXPECT_EQ(stream.writes, 1);
    EXPECT_EQ(stream.written, frameOf("{}"));
    EXPECT_EQ(stream.written.substr(16, 4), std::string("\x02\x00\x00\x00", 4));

    MemoryStream input(stream.written);
    JSONImporterExporter received;
    received.document()["old"] = 1;
    ASSERT_TRUE(received.importFrame(input));
    EXPECT_TRUE(received.document().empty());
}

TEST(JSONImporterExporter, LengthMustBeFromOneToFourMebibytes) {
    const std::size_t limit = 4194304;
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
            EXPECT_EQ(message.document().find("pad")->second.stringValue.size(), limit - 11);
        }
    }
}

TEST(JSONImporterExporter, TextThatIsNotAnObjectLeavesTheDocument) {
    for (const char* text : {"[1, 2]", "\"text\"", "42", "true", "null", "{\"a\": ", "garbage"}) {
        MemoryStream stream(frameOf(text));
        JSONImporterExporter message;
        message.document()["kept"] = "yes";
        EXPECT_FALSE(importQuietly(message, stream)) << text;
        EXPECT_EQ(documentText(message), R"({"kept": "yes"})") << text;
    }
}

TEST(JSONImporterExporter, HeaderIsNotCheckedButMustArriveWhole) {
    MemoryStream anyHeader(frameOf(R"({"a": 1})", 8, std::string(16, '\x55')));
    JSONImporterExporter message;
    EXPECT_TRUE(message.importFrame(anyHeader));
    EXPECT_EQ(documentText(message), R"({"a": 1})");

    MemoryStream shortHeader(frameOf(R"({"a": 1})"));
    shortHeader.readChunk = 10;
    EXPECT_FALSE(message.importFrame(shortHeader));
}

TEST(JSONImporterExporter, ZeroByteEndsTheText) {
    MemoryStream stream(frameOf(std::string("{\"a\": 1}\0{\"b\"", 13)));
    JSONImporterExporter message;
    EXPECT_TRUE(message.importFrame(stream));
    EXPECT_EQ(documentText(message), R"({"a": 1})");
}

TEST(JSONImporterExporter, ExportFailsUnlessTheWholeFrameIsWritten) {
    JSONImporterExporter message;
    message.document()["a"] = "b";
    MemoryStream partial;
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
    std::thread sender([&] {
        // The first frame in pieces that cut the header, the length and the text; then two frames
        // in one send.
        std::size_t from = 0;
        for (std::size_t cut : {std::size_t{7}, std::size_t{18}, std::size_t{25}, first.size()}) {
            peer.sendAll(first.data() + from, cut - from);
            from = cut;
        }
        std::string both = second + third;
        peer.sendAll(both.data(), both.size());
    });
    JSONImporterExporter message;
    ASSERT_TRUE(message.importFrame(device));
    EXPECT_EQ(documentText(message), R"({"first": [1,2,3]})");
    ASSERT_TRUE(message.importFrame(device));
    EXPECT_EQ(documentText(message), R"({"second": "two"})");
    ASSERT_TRUE(message.importFrame(device));
    EXPECT_EQ(documentText(message), R"({"third": true})");
    sender.join();

    ASSERT_TRUE(message.exportFrame(device));
    std::string frame = frameOf(R"({"third": true})");
    EXPECT_EQ(peer.receive(frame.size()), frame);
}
