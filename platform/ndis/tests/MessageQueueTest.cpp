#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/ndis/MessageQueue.h"

using platform::ndis::MessageQueue;
using namespace std::chrono_literals;

namespace {

bool post(int writer, const std::string& message) {
    return ::send(writer, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(message.size());
}

std::string text(const std::vector<std::uint8_t>& buffer, std::size_t bytes) {
    return std::string(reinterpret_cast<const char*>(buffer.data()), bytes);
}

}  // namespace

TEST(MessageQueue, KeepsMessageBoundariesAndRefusesOversizedOnes) {
    auto queue = MessageQueue::create(50, 16);
    ASSERT_TRUE(queue);
    int writer = queue->writerHandle();
    ASSERT_TRUE(post(writer, "first"));
    ASSERT_TRUE(post(writer, ""));
    ASSERT_TRUE(post(writer, std::string(17, 'x')));  // one byte over the queue's maximum
    ASSERT_TRUE(post(writer, "after"));

    std::vector<std::uint8_t> buffer(64);
    auto r = queue->read(buffer);
    ASSERT_EQ(r.status, MessageQueue::ReadStatus::Message);
    EXPECT_EQ(text(buffer, r.bytes), "first");
    r = queue->read(buffer);
    ASSERT_EQ(r.status, MessageQueue::ReadStatus::Message);
    EXPECT_EQ(r.bytes, 0u);
    EXPECT_EQ(queue->read(buffer).status, MessageQueue::ReadStatus::TooLarge);
    r = queue->read(buffer);
    ASSERT_EQ(r.status, MessageQueue::ReadStatus::Message);
    EXPECT_EQ(text(buffer, r.bytes), "after");

    std::vector<std::uint8_t> small(3);
    ASSERT_TRUE(post(writer, "four"));
    EXPECT_EQ(queue->read(small).status, MessageQueue::ReadStatus::TooLarge);
}

TEST(MessageQueue, TimedReadEndsWithoutAMessage) {
    auto queue = MessageQueue::create(50, 16);
    ASSERT_TRUE(queue);
    std::vector<std::uint8_t> buffer(16);
    EXPECT_EQ(queue->read(buffer, 20ms).status, MessageQueue::ReadStatus::TimedOut);
}

TEST(MessageQueue, CloseWakesABlockedReader) {
    auto queue = MessageQueue::create(50, 16);
    ASSERT_TRUE(queue);
    std::promise<void> reading;
    auto reader = std::async(std::launch::async, [&] {
        std::vector<std::uint8_t> buffer(16);
        reading.set_value();
        return queue->read(buffer).status;
    });
    reading.get_future().wait();
    queue->close();
    ASSERT_EQ(reader.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(reader.get(), MessageQueue::ReadStatus::Closed);

    std::vector<std::uint8_t> buffer(16);
    EXPECT_EQ(queue->read(buffer, 0ms).status, MessageQueue::ReadStatus::Closed);
}

TEST(MessageQueue, AQueueWhoseWriterWentIsBroken) {
    auto queue = MessageQueue::create(50, 16);
    ASSERT_TRUE(queue);
    int driverEnd = ::dup(queue->writerHandle());
    queue->releaseWriter();
    EXPECT_EQ(queue->writerHandle(), -1);
    ASSERT_TRUE(post(driverEnd, "last"));
    ::close(driverEnd);

    std::vector<std::uint8_t> buffer(16);
    auto r = queue->read(buffer);
    ASSERT_EQ(r.status, MessageQueue::ReadStatus::Message);
    EXPECT_EQ(text(buffer, r.bytes), "last");
    EXPECT_EQ(queue->read(buffer).status, MessageQueue::ReadStatus::Broken);
}
