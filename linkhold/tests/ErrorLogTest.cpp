#include "linkhold/AsyncStreamWriter.h"
#include "linkhold/ErrorLog.h"

#include "framework/streams/FileStream.h"

#include <gtest/gtest.h>

#include "linkhold/tests/TestFiles.h"
#include "platform/fs/tests/FileModes.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using linkhold::AsyncStreamWriter;
using linkhold::ErrorLog;
using linkhold::testing::readFile;
using namespace std::chrono_literals;

namespace {

// A stream that keeps what is written and can hold a writer inside write() until released.
class RecordingStream : public Stream {
public:
    struct Record {
        std::mutex lock;
        std::condition_variable changed;
        std::string written;
        bool held = false;
        bool inWrite = false;
        bool closed = false;
    };

    explicit RecordingStream(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    ~RecordingStream() override { close(); }

    int read(void*, int) override { return StreamBroken; }
    int write(const void* data, int count) override {
        std::unique_lock guard(record_->lock);
        record_->inWrite = true;
        record_->changed.notify_all();
        record_->changed.wait(guard, [&] { return !record_->held; });
        record_->written.append(static_cast<const char*>(data), static_cast<std::size_t>(count));
        record_->inWrite = false;
        record_->changed.notify_all();
        return count;
    }
    void close() override {
        std::lock_guard guard(record_->lock);
        record_->closed = true;
        record_->changed.notify_all();
    }

private:
    std::shared_ptr<Record> record_;
};

class ErrorLogTest : public ::testing::Test {
protected:
    void TearDown() override { ::unsetenv("PRINTER_ROOT"); }

    std::shared_ptr<ThreadFactory> factory = std::make_shared<ThreadFactory>(253);
    std::shared_ptr<PropertyTable> table = makePropertyTable();
    std::shared_ptr<RecordingStream::Record> record = std::make_shared<RecordingStream::Record>();
    linkhold::testing::ScratchFolder scratch{"errorlog"};
    const fs::path& folder = scratch.path();
};

std::shared_ptr<Property> fileNameProperty(PropertyTable& table) {
    return table.findProperty("32244D1F-E72E-4F42-A4DE-CAB2C6AF88A9", "99A61D40-20CE-41EA-A579-EB92C6ED94C6");
}

TEST_F(ErrorLogTest, OpensTheServicesLogBelowThePrinterRootAndShowsItsPath) {
    ::setenv("PRINTER_ROOT", folder.c_str(), 1);
    const std::wstring path = L"/Store/LinkholdLogFileName.txt";
    const fs::path host = folder / "store" / "linkholdlogfilename.txt";
    {
        // The store folder does not exist yet: it is made with the log, as on the printer.
        ErrorLog errorLog(table, factory, 248, path);
        EXPECT_TRUE(errorLog.hasWriter());
        auto property = fileNameProperty(*table);
        ASSERT_TRUE(property);
        EXPECT_EQ(property->getName(), "Error Log File Name");
        EXPECT_EQ(property->getGroupName(), "General");
        EXPECT_EQ(property->getValueString(), "/Store/LinkholdLogFileName.txt");
    }
    EXPECT_TRUE(fs::exists(host));
}

// Whatever the umask (the process's: nothing else of this program runs meanwhile), others cannot
// change the log or make the store folder hold what the next start loads.
TEST_F(ErrorLogTest, TheLogAndItsFolderAreOwnerWritableUnderAnOpenUmask) {
    const platform::fs::testing::ScopedUmask open(0);
    ::setenv("PRINTER_ROOT", folder.c_str(), 1);
    { ErrorLog errorLog(table, factory, 248, L"/Store/LinkholdLogFileName.txt"); }
    EXPECT_EQ(platform::fs::testing::modeOf((folder / "store" / "linkholdlogfilename.txt").string()), 0644u);
    EXPECT_EQ(platform::fs::testing::modeOf((folder / "store").string()), 0755u);
}

TEST_F(ErrorLogTest, AnExistingLogIsNeverTruncated) {
    fs::path log = folder / "log.txt";
    linkhold::testing::writeFile(log, "earlier entry\n");
    for (int start = 0; start < 2; ++start) ErrorLog(table, factory, 248, log.wstring());
    EXPECT_EQ(readFile(log), "earlier entry\n");
}

TEST_F(ErrorLogTest, WriterAppendsQueuedTextsInOrderAndWritesAllBeforeClosing) {
    fs::path log = folder / "log.txt";
    linkhold::testing::writeFile(log, "old\n");
    {
        AsyncStreamWriter writer(std::make_unique<FileStream>(log.wstring(), FileStream::Write | FileStream::Append),
                                 factory, 248);
        for (int i = 0; i < 200; ++i) writer.queueText("entry " + std::to_string(i) + "\n");
    }
    std::string expected = "old\n";
    for (int i = 0; i < 200; ++i) expected += "entry " + std::to_string(i) + "\n";
    EXPECT_EQ(readFile(log), expected);
}

TEST_F(ErrorLogTest, TextsFromManyThreadsAreAllWritten) {
    constexpr int kThreads = 4;
    constexpr int kTexts = 250;
    {
        AsyncStreamWriter writer(std::make_unique<RecordingStream>(record), factory, 248);
        std::vector<std::thread> producers;
        for (int t = 0; t < kThreads; ++t)
            producers.emplace_back([&, t] {
                for (int i = 0; i < kTexts; ++i) writer.queueText(std::string(1, static_cast<char>('a' + t)));
            });
        for (auto& p : producers) p.join();
    }
    std::lock_guard guard(record->lock);
    EXPECT_TRUE(record->closed);
    ASSERT_EQ(record->written.size(), static_cast<std::size_t>(kThreads * kTexts));
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(std::count(record->written.begin(), record->written.end(), 'a' + t), kTexts);
}

TEST_F(ErrorLogTest, QueueingNeverWaitsForAWriteInProgress) {
    AsyncStreamWriter writer(std::make_unique<RecordingStream>(record), factory, 248);
    {
        std::lock_guard guard(record->lock);
        record->held = true;
    }
    writer.queueText("first");
    {
        std::unique_lock guard(record->lock);
        ASSERT_TRUE(record->changed.wait_for(guard, 20s, [&] { return record->inWrite; }));
    }
    // The writer is stuck inside write(); queueing must still return.
    auto queued = std::async(std::launch::async, [&] { writer.queueText("second"); });
    EXPECT_EQ(queued.wait_for(20s), std::future_status::ready);
    {
        std::lock_guard guard(record->lock);
        record->held = false;
    }
    record->changed.notify_all();
}

TEST_F(ErrorLogTest, DestructionIsBoundedWhileTheWriterIsStuck) {
    auto writer = std::make_unique<AsyncStreamWriter>(std::make_unique<RecordingStream>(record), factory, 248);
    {
        std::lock_guard guard(record->lock);
        record->held = true;
    }
    writer->queueText("stuck");
    {
        std::unique_lock guard(record->lock);
        ASSERT_TRUE(record->changed.wait_for(guard, 20s, [&] { return record->inWrite; }));
    }
    writer.reset();  // returns after its bounded waits
    {
        std::unique_lock guard(record->lock);
        EXPECT_FALSE(record->closed) << "the stream was closed under a writer still using it";
        record->held = false;
        record->changed.notify_all();
        // The left thread finishes its write, then the stream is closed when its state goes.
        EXPECT_TRUE(record->changed.wait_for(guard, 20s, [&] { return record->closed; }));
        EXPECT_EQ(record->written, "stuck");
    }
}

}  // namespace
