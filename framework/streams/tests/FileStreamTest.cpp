#include "framework/streams/FileStream.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/fs/tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    std::wstring path(const std::string& name) const { return (folder_ / name).wstring(); }
    void put(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    std::string contents(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    const platform::fs::testing::TempFolder temp_{"filestream"};
    const fs::path folder_ = temp_.path();
};

}  // namespace

TEST_F(FileStreamTest, ReadPastEndReturnsWhatItGotThenStaysAtEnd) {
    put("ten", "0123456789");
    FileStream file(path("ten"), FileStream::Read | FileStream::Write);
    ASSERT_TRUE(file.good());
    char buffer[16];
    EXPECT_EQ(file.read(buffer, 16), 10);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(file.read(buffer, 16), 0);
    EXPECT_EQ(file.size(), 0xFFFFFFFFu);  // the state stays failed, also through size()
    EXPECT_EQ(file.write("x", 1), StreamEndOfFile);
    file.close();
    EXPECT_EQ(contents("ten"), "0123456789");
}

TEST_F(FileStreamTest, ReadOnlyStreamRefusesWrites) {
    put("doc", "abc");
    FileStream file(path("doc"), FileStream::Read);
    EXPECT_EQ(file.write("zz", 2), StreamNotWritable);
    char buffer[3];
    EXPECT_EQ(file.read(buffer, 3), 3);  // the refused write left the stream usable
    file.close();
    EXPECT_EQ(contents("doc"), "abc");
}

TEST_F(FileStreamTest, ResultsOfAFileThatDoesNotOpen) {
    char buffer[4];
    FileStream reading(path("missing"), FileStream::Read);
    EXPECT_FALSE(reading.good());
    EXPECT_EQ(reading.read(buffer, 4), StreamBroken);
    EXPECT_EQ(reading.write("a", 1), StreamNotWritable);
    EXPECT_EQ(static_cast<int>(reading.size()), -1);

    FileStream both(path("missing"), FileStream::Read | FileStream::Write);
    EXPECT_FALSE(both.good());
    EXPECT_EQ(both.write("a", 1), StreamBroken);
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(FileStreamTest, SizeKeepsTheReadPosition) {
    put("doc", "abcdefgh");
    FileStream file(path("doc"), FileStream::Read);
    char buffer[3];
    ASSERT_EQ(file.read(buffer, 3), 3);
    EXPECT_EQ(file.size(), 8u);
    ASSERT_EQ(file.read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "def");
}

TEST_F(FileStreamTest, WriteModesTruncateAppendAndCreate) {
    put("log", "old");
    {
        FileStream file(path("log"), FileStream::Write | FileStream::Append);
        EXPECT_EQ(file.write("+new", 4), 4);
    }
    EXPECT_EQ(contents("log"), "old+new");
    {
        FileStream file(path("log"), FileStream::Write | FileStream::Truncate);
        EXPECT_EQ(file.write("fresh", 5), 5);
        EXPECT_EQ(file.write("", 0), 0);
    }
    EXPECT_EQ(contents("log"), "fresh");
    {
        FileStream file(path("made"), FileStream::Write | FileStream::Truncate);
        EXPECT_TRUE(file.good());
        EXPECT_EQ(file.writeVector({'o', 'k'}), 2);
    }
    EXPECT_EQ(contents("made"), "ok");
    {
        FileStream file(path("store/logs/error.log"), FileStream::Write | FileStream::Append);
        EXPECT_EQ(file.write("e", 1), 1);
    }
    EXPECT_EQ(contents("store/logs/error.log"), "e");
    FileStream reader(path("absent/file"), FileStream::Read);
    EXPECT_FALSE(reader.good());
    EXPECT_FALSE(fs::exists(folder_ / "absent"));
}

TEST_F(FileStreamTest, WidePathIsTheHostsUtf8Name) {
    FileStream file(path("") + L"\u00e9t\u00e9 \u20ac.ini", FileStream::Write | FileStream::Truncate);
    ASSERT_TRUE(file.good());
    EXPECT_EQ(file.write("x", 1), 1);
    file.close();
    EXPECT_TRUE(fs::exists(folder_ / "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.ini"));
}

TEST_F(FileStreamTest, AFifoOrADeviceIsNoFileAndDoesNotBlockTheOpen) {
    const fs::path fifo = folder_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::uint8_t flags :
         {std::uint8_t(FileStream::Read), std::uint8_t(FileStream::Write | FileStream::Truncate)}) {
        SCOPED_TRACE(int(flags));
        auto opening = std::async(std::launch::async, [&] {
            FileStream file(fifo.wstring(), flags);
            char byte;
            return std::make_pair(file.good(), file.read(&byte, 1));
        });
        if (opening.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Free the blocked open with the other end, so the test ends as a failure.
            const int other = ::open(fifo.c_str(), (flags & FileStream::Write ? O_RDONLY : O_WRONLY) | O_NONBLOCK);
            ::close(other);
            ADD_FAILURE() << "the open waits for the other end of the FIFO";
            opening.wait();
            continue;
        }
        const auto [good, read] = opening.get();
        EXPECT_FALSE(good);
        EXPECT_EQ(read, StreamBroken);
    }
    FileStream device(L"/dev/zero", FileStream::Read);
    EXPECT_FALSE(device.good());
}
