// The reader thread when its connection can no longer be read: it closes the connection, so the
// server sees the component go, says so once, and gives the reason through the "PICL" zone.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <future>
#include <thread>

#include "AgentTestSupport.h"
#include "framework/agent/PICLReaderThread.h"
#include "framework/picl/tests/MemoryStream.h"
#include "framework/props/BoolProperty.h"
#include "framework/props/DebugZones.h"
#include "framework/streams/OMTAStreamDriverInterface.h"
#include "platform/device/tests/DevicePeer.h"

namespace {

using namespace agenttest;
using platform::device::testing::DevicePeer;

// The server's end of the component's connection; a read on it gives up after 30 s, so that a
// component that never answers fails the test instead of hanging it.
int acceptPatiently(DevicePeer& server) {
    const int connection = server.accept();
    const timeval patience{30, 0};
    if (connection >= 0) ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    return connection;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class PICLReaderThreadTest : public AgentTest {};

TEST_F(PICLReaderThreadTest, AConnectionThatCanNoLongerBeReadIsClosedAndSaysWhy) {
    registerDebugZones(manager);
    const struct {
        const char* what;
        std::string bytes;  // what the server sends before it ends its sending side
        const char* reason;
    } cases[] = {
        {"a length above the limit", frameOf("", 4194305), "length 4194305 is outside 1 to 4194304"},
        {"a frame cut short", frameOf("{\"a\"", 10), "the stream ended in a frame's text after 4 of 10 bytes"},
        {"a text that is not an object", frameOf("[1, 2]"), "the text is an array, not an object"},
        {"the server gone", "", "the stream ended"},
    };
    for (const bool zoneOn : {true, false}) {
        setPiclZone(zoneOn);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (zoneOn ? ", PICL zone on" : ", PICL zone off"));
            DevicePeer server;
            auto device = std::make_shared<OMTAStreamDriverInterface>(L"PRN0:");
            const int connection = acceptPatiently(server);
            ASSERT_GE(connection, 0);
            makeAgent();
            PICLReaderThread reader(factory, 251);

            ::testing::internal::CaptureStderr();
            ASSERT_TRUE(reader.start(agent, device));
            ASSERT_TRUE(server.sendAll(c.bytes.data(), c.bytes.size()));
            ::shutdown(connection, SHUT_WR);
            char byte;
            // The component's end is closed: the server reads the end of the stream, not a time-out.
            EXPECT_EQ(::recv(connection, &byte, 1, 0), 0);
            EXPECT_TRUE(reader.waitForEnd(30000));
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(count(said, "the connection to the property server can no longer be read; closed it"), 1u)
                << said;
            EXPECT_EQ(count(said, std::string("Debug Zone PICL: reading ends: ") + c.reason + "\n"), zoneOn ? 1u : 0u)
                << said;
        }
    }
}

TEST_F(PICLReaderThreadTest, AConnectionTheOwnerEndsIsClosedWithoutAWord) {
    DevicePeer server;
    auto device = std::make_shared<OMTAStreamDriverInterface>(L"PRN0:");
    ASSERT_GE(server.accept(), 0);
    makeAgent();
    PICLReaderThread reader(factory, 251);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(reader.start(agent, device));
    reader.stopDispatching();
    agent.reset();
    reader.stop();
    EXPECT_TRUE(reader.waitForEnd(0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(server.receive(1), "");
}

TEST_F(PICLReaderThreadTest, TheOwnerEndingDuringADispatchStillSaysDisconnectLast) {
    DevicePeer server;
    auto device = std::make_shared<OMTAStreamDriverInterface>(L"PRN0:");
    const int connection = acceptPatiently(server);
    ASSERT_GE(connection, 0);
    auto flag = makeBoolProperty(false, "B", "Flag", "G", "Group");
    std::promise<void> entered;
    std::promise<void> release;
    auto released = release.get_future().share();
    flag->addSubscriber([&entered, released](std::shared_ptr<Property>) {
        entered.set_value();
        released.wait();
    });
    manager->addProperty(flag);
    makeAgent();
    agent->attachStream(device);
    PICLReaderThread reader(factory, 251);
    ASSERT_TRUE(reader.start(agent, device));

    const std::string set = R"({"PropertySetRequests": [{"Component": "x", "GUID": "G:B", "Value": "True"}]})";
    const std::string frame = frameOf(set);
    ASSERT_TRUE(server.sendAll(frame.data(), frame.size()));
    entered.get_future().wait();
    // The owner ends the connection while the reader is inside the dispatch, in the owner's order.
    std::thread owner([&] {
        reader.stopDispatching();
        agent.reset();
        reader.stop();
    });
    release.set_value();
    owner.join();

    std::string received;
    char chunk[4096];
    for (ssize_t n; (n = ::recv(connection, chunk, sizeof chunk, 0)) > 0;) received.append(chunk, n);
    const std::string farewell = R"({"Disconnect": "True"})";
    ASSERT_GE(received.size(), farewell.size());
    EXPECT_EQ(received.substr(received.size() - farewell.size()), farewell);
}

}  // namespace
