/*
 * Checks that frames can be exported and imported on several threads at once. In the first test,
 * four threads each export their own set requests to memory streams and import them back; each
 * thread only counts mismatches in an atomic, and the main thread checks the total at the end. In
 * the second test, one thread reads and another writes on the same device. Meanwhile the test body
 * acts as the peer, echoing each frame back as it arrives.
 */
#include "framework/picl/JSONPICL.h"
#include "framework/json/JSONWriter.h"
#include "framework/picl/tests/MemoryStream.h"
#include "framework/streams/OMTAStreamDriverInterface.h"
#include "platform/device/tests/DevicePeer.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using platform::device::testing::DevicePeer;

// Frames are parsed and written on many threads at once, each with its own messages.
TEST(FrameThreads, ConcurrentImportsAndExportsStayApart) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each round uses its own messages and streams; what the threads share is the JSON parsing
        // and writing done under jsonLock.
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 200; ++round) {
                std::string value = "thread " + std::to_string(t) + " round " + std::to_string(round);
                JSONPICL sent;
                sent.addSetRequest(PropertySetRequest("C", "G", "P", value));
                MemoryStream stream;
                JSONPICL received;
                if (!sent.exportFrame(stream)) {
                    ++failures;
                    continue;
                }
                MemoryStream input(stream.written);
                PropertySetRequestList sets;
                if (received.importFrame(input)) received.readSetRequests(sets);
                // A failed import leaves `sets` empty, so it also counts as a failure.
                if (sets.size() != 1 || sets[0].value != value) ++failures;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

// The reader of a connection imports while another thread exports on the same device.
TEST(FrameThreads, ReaderAndWriterShareADevice) {
    DevicePeer peer;
    OMTAStreamDriverInterface device(L"PRN0:");
    ASSERT_GE(peer.accept(), 0);
    const int frames = 50;

    std::thread reader([&] {
        for (int i = 0; i < frames; ++i) {
            JSONPICL message;
            // Frames return in send order because the peer echoes each one before taking the next.
            ASSERT_TRUE(message.importFrame(device));
            EXPECT_EQ(message.document()["n"], JSONValue(i));
        }
    });
    std::thread writer([&] {
        for (int i = 0; i < frames; ++i) {
            JSONPICL message;
            message.document()["n"] = i;
            EXPECT_TRUE(message.exportFrame(device));
        }
    });
    // The peer echoes every frame back: the 16 + 4 + length of {"n": i}.
    for (int i = 0; i < frames; ++i) {
        std::string text = "{\"n\": " + std::to_string(i) + "}";
        // "{"n": 0}" is 8 bytes, so the first frame is 28 bytes; the peer takes exactly one
        // frame's bytes and echoes them alone.
        std::string frame = peer.receive(20 + text.size());
        EXPECT_EQ(frame, frameOf(text));
        peer.sendAll(frame.data(), frame.size());
    }
    writer.join();
    reader.join();
}
