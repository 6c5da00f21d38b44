// What the file system makes of failing host calls: only ENOENT and ENOTDIR are "no file", every
// other error is a failure that leaves the old file as it was, and an interrupted call is made again.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/fs/PrinterFileSystem.h"
#include "platform/fs/tests/FaultyFileCalls.h"
#include "platform/fs/tests/FileModes.h"
#include "platform/fs/tests/TempFolder.h"

namespace fs = platform::fs;
using fs::testing::Call;
using fs::testing::containing;
using fs::testing::modeOf;
using fs::testing::ScopedUmask;

namespace {

// calls_ is declared after folder_, so it is destroyed first: the faulty calls are removed before
// the temporary folder and its files are.
class FileFault : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return folder_.string() + "/" + name; }
    std::string file() const { return path("file.txt"); }
    static std::string bytesOf(const std::string& host) {
        std::ifstream in(host, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void put(const std::string& host, const std::string& bytes) {
        std::ofstream(host, std::ios::binary) << bytes;
    }
    // The file replaced as the property file is: its temporary beside it.
    std::string replace(const std::string& bytes) { return fs::replaceFileWith(file(), file() + ".tmp", {bytes}); }

    fs::testing::TempFolder folder_{"fs-fault"};
    fs::testing::FaultyFileCalls calls_;
};

}  // namespace

TEST_F(FileFault, OnlyNothingThereIsMissing) {
    put(file(), "x");
    const struct {
        int error;
        fs::EntryKind kind;
    } cases[] = {
        {ENOENT, fs::EntryKind::Missing},    {ENOTDIR, fs::EntryKind::Missing},   {EIO, fs::EntryKind::Unreadable},
        {ENOMEM, fs::EntryKind::Unreadable}, {EACCES, fs::EntryKind::Unreadable}, {ELOOP, fs::EntryKind::Unreadable},
    };
    // Each fail() replaces the fault before it and lasts until healed, so every stat of file.txt
    // in a round returns that round's error.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        calls_.fail(Call::Status, c.error, containing("file.txt"));
        EXPECT_EQ(fs::entryKind(file()), c.kind);
        // errno is checked only where entryKind reports Unreadable, the kind whose reason errno
        // carries.
        if (c.kind == fs::EntryKind::Unreadable) {
            EXPECT_EQ(errno, c.error);
        }
    }
    // Three interrupted stats, then the real one: entryKind must retry at least three times to see
    // the file.
    calls_.fail(Call::Status, EINTR, containing("file.txt"), 3);
    EXPECT_EQ(fs::entryKind(file()), fs::EntryKind::File);
    calls_.heal();
    // file.txt is a regular file, so a name below it makes the real stat fail with ENOTDIR.
    EXPECT_EQ(fs::entryKind(file() + "/below"), fs::EntryKind::Missing);  // ENOTDIR from the host itself
}

TEST_F(FileFault, ReadFailsOrRetriesButIsNeverEmpty) {
    put(file(), "the stored lines");
    // A fault on any of the three calls a read goes through must give Failed with strerror's text
    // and no bytes, never an empty Read.
    for (const Call call : {Call::Status, Call::Open, Call::Read}) {
        for (const int error : {EIO, ENOMEM}) {
            SCOPED_TRACE(std::string(fs::testing::nameOf(call)) + ": " + std::strerror(error));
            calls_.fail(call, error, containing("file.txt"));
            const fs::FileContents read = fs::readFile(file());
            EXPECT_EQ(read.outcome, fs::FileContents::Outcome::Failed);
            EXPECT_EQ(read.failure, std::strerror(error));
            EXPECT_TRUE(read.bytes.empty());
        }
        SCOPED_TRACE(std::string(fs::testing::nameOf(call)) + ": interrupted");
        // With a count of 2 the fault is spent after two interrupted calls, and the retry reads
        // the whole file.
        calls_.fail(call, EINTR, containing("file.txt"), 2);
        const fs::FileContents read = fs::readFile(file());
        EXPECT_EQ(read.outcome, fs::FileContents::Outcome::Read);
        EXPECT_EQ(read.bytes, "the stored lines");
    }
    calls_.heal();
    EXPECT_EQ(fs::readFile(path("none")).outcome, fs::FileContents::Outcome::Missing);
    // A folder exists, so reading it is Failed, not Missing.
    EXPECT_EQ(fs::readFile(folder_.string()).outcome, fs::FileContents::Outcome::Failed);
}

TEST_F(FileFault, FailedReplaceLeavesTheOldFileAndNoTemporary) {
    const std::string old = "old and longer than the new";
    // containing("file.txt") also matches the temporary file.txt.tmp and the joined rename paths,
    // so each fault hits the replacement's own calls.
    for (const Call call : {Call::Open, Call::Write, Call::Fsync, Call::Rename}) {
        for (const int error : {EIO, ENOMEM, ENOSPC}) {
            SCOPED_TRACE(std::string(fs::testing::nameOf(call)) + ": " + std::strerror(error));
            // Each round starts again from the old bytes, since an interrupted round before it
            // succeeded and left "new".
            put(file(), old);
            calls_.fail(call, error, containing("file.txt"));
            EXPECT_EQ(replace("new"), std::strerror(error));
            EXPECT_EQ(bytesOf(file()), old);
            EXPECT_EQ(fs::entryKind(file() + ".tmp"), fs::EntryKind::Missing);
        }
        SCOPED_TRACE(std::string(fs::testing::nameOf(call)) + ": interrupted");
        calls_.fail(call, EINTR, containing("file.txt"), 2);
        EXPECT_EQ(replace("new"), "");
        EXPECT_EQ(bytesOf(file()), "new");
    }
}

TEST_F(FileFault, FolderThatCannotBeSyncedAfterTheRenameIsAFailedWrite) {
    put(file(), "old");
    const std::string folder = folder_.string();
    // Only the folder itself matches, so the writes and the file's own fsync succeed and only the
    // folder's sync after the rename fails.
    calls_.fail(Call::Fsync, EIO, [folder](const std::string& path) { return path == folder; });
    // The rename moves file.txt to other.txt although the call reports failure, so the next
    // replace writes file.txt anew and fails at the same sync.
    EXPECT_FALSE(fs::replaceFile(file(), path("other.txt")));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(replace("new"), std::strerror(EIO));
    calls_.heal();
    EXPECT_EQ(replace("new"), "");
}

// A folder on the way that is there but cannot be looked at now says why, not that a file is in
// its place.
TEST_F(FileFault, AFolderThatCannotBeLookedAtSaysWhy) {
    // The folders are made first, so the failure below comes from looking at a, not from making
    // it.
    ASSERT_TRUE(fs::ensureParentFolder(path("a/b/file.txt")));
    const std::string folder = path("a");
    calls_.fail(Call::Status, EIO, [folder](const std::string& path) { return path == folder; });
    EXPECT_FALSE(fs::ensureParentFolder(path("a/b/file.txt")));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(fs::replaceFileWith(path("a/b/file.txt"), path("a/b/file.txt.tmp"), {"x"}), std::strerror(EIO));
    calls_.heal();
    // c is a regular file, so no folder can be made at c and ENOTDIR is reported.
    put(path("c"), "a file");
    EXPECT_FALSE(fs::ensureParentFolder(path("c/file.txt")));
    EXPECT_EQ(errno, ENOTDIR);
}

// umask is the process's: nothing else runs in this test program meanwhile.
TEST_F(FileFault, WhatIsMadeIsOwnerWritableOnlyWhateverTheUmask) {
    // With umask 0 the host narrows nothing, so the modes checked below come from the file
    // system's own calls.
    const ScopedUmask open(0);
    const std::string deep = path("a/b/settings.ini");
    ASSERT_TRUE(fs::ensureParentFolder(deep));
    EXPECT_EQ(modeOf(path("a")), 0755u);
    EXPECT_EQ(modeOf(path("a/b")), 0755u);
    EXPECT_EQ(fs::replaceFileWith(deep, deep + ".tmp", {"x"}), "");
    EXPECT_EQ(modeOf(deep), 0644u);
    // The caller's narrower mode is kept for the file, while the folder c, made on the way, still
    // gets 0755.
    EXPECT_EQ(fs::replaceFileWith(path("c/secret"), path("c/secret.tmp"), {"x"}, 0600), "");
    EXPECT_EQ(modeOf(path("c/secret")), 0600u);
    EXPECT_EQ(modeOf(path("c")), 0755u);
    // A file that others could change takes the new mode with its next replacement.
    put(file(), "x");
    ::chmod(file().c_str(), 0666);
    // A stale temporary, as a killed writer leaves one, must not pass its 0666 on to the new file.
    put(file() + ".tmp", "left by a kill");
    ::chmod((file() + ".tmp").c_str(), 0666);
    EXPECT_EQ(replace("y"), "");
    // 0644 although both the old file and the stale temporary were 0666.
    EXPECT_EQ(modeOf(file()), 0644u);
}
