#include "platform/crypt/DataProtection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "platform/fs/tests/FileModes.h"
#include "platform/fs/tests/TempFolder.h"

namespace fs = std::filesystem;
using platform::crypt::Bytes;
using platform::crypt::DataProtector;

namespace {

using platform::fs::testing::TempFolder;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes protectOrFail(const DataProtector& protector, const Bytes& plain) {
    Bytes blob;
    EXPECT_TRUE(protector.protect(plain, blob));
    return blob;
}

class DataProtectionTest : public ::testing::Test {
protected:
    TempFolder folder{"crypt-test"};
    fs::path keyFile = folder.path() / "keys" / "machine.key";
    DataProtector protector{keyFile};
};

TEST_F(DataProtectionTest, RoundTripsTextsOfEveryShape) {
    const std::vector<Bytes> plains = {
        {}, bytesOf("a"), bytesOf("correct horse battery staple"), Bytes{0x00, 0xff, 0x00, 0x80}, Bytes(100000, 0x5a),
    };
    for (const Bytes& plain : plains) {
        Bytes blob = protectOrFail(protector, plain);
        Bytes back;
        ASSERT_TRUE(protector.unprotect(blob, back)) << "length " << plain.size();
        EXPECT_EQ(back, plain);
    }
}

TEST_F(DataProtectionTest, SamePlainTextGivesDifferentBlobs) {
    Bytes plain = bytesOf("secret");
    Bytes first = protectOrFail(protector, plain);
    Bytes second = protectOrFail(protector, plain);
    EXPECT_NE(first, second);
    EXPECT_EQ(std::search(first.begin(), first.end(), plain.begin(), plain.end()), first.end())
        << "the plain text shows in the blob";
}

TEST_F(DataProtectionTest, KeyFileIsCreatedPrivateOnFirstUseAndKept) {
    ASSERT_FALSE(fs::exists(keyFile));
    Bytes blob = protectOrFail(protector, bytesOf("x"));
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    auto before = fs::last_write_time(keyFile);

    // A second protector on the same file uses the same key.
    DataProtector again(keyFile);
    Bytes back;
    EXPECT_TRUE(again.unprotect(blob, back));
    protectOrFail(again, bytesOf("y"));
    EXPECT_EQ(fs::last_write_time(keyFile), before);
    // Nothing but the key is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(keyFile.parent_path()), fs::directory_iterator()), 1);
}

// The folder the key makes for itself is no more open than the key needs, whatever the umask (the
// process's: nothing else of this program runs meanwhile).
TEST_F(DataProtectionTest, KeyAndItsFolderAreOwnerWritableUnderAnOpenUmask) {
    const platform::fs::testing::ScopedUmask open(0);
    protectOrFail(protector, bytesOf("x"));
    EXPECT_EQ(platform::fs::testing::modeOf(keyFile.string()), 0600u);
    EXPECT_EQ(platform::fs::testing::modeOf(keyFile.parent_path().string()), 0755u);
}

TEST_F(DataProtectionTest, AlteredOrCutBlobsAreRefused) {
    const Bytes plain = bytesOf("wpa2 pass phrase");
    const Bytes blob = protectOrFail(protector, plain);
    // Version byte, nonce, cipher text and tag: every byte is covered by the tag.
    for (std::size_t i = 0; i < blob.size(); ++i) {
        Bytes altered = blob;
        altered[i] ^= 0x01;
        Bytes back{1, 2, 3};
        EXPECT_FALSE(protector.unprotect(altered, back)) << "byte " << i;
        EXPECT_TRUE(back.empty());
    }
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{28}, blob.size() - 1}) {
        Bytes cut(blob.begin(), blob.begin() + static_cast<long>(size));
        Bytes back;
        EXPECT_FALSE(protector.unprotect(cut, back)) << "size " << size;
    }
    Bytes longer = blob;
    longer.push_back(0);
    Bytes back;
    EXPECT_FALSE(protector.unprotect(longer, back));
}

TEST_F(DataProtectionTest, BlobOfAnotherMachineIsRefused) {
    DataProtector other(folder.path() / "other.key");
    Bytes foreign = protectOrFail(other, bytesOf("not ours"));
    Bytes back;
    EXPECT_FALSE(protector.unprotect(foreign, back));
}

TEST_F(DataProtectionTest, UnprotectWithoutKeyFailsAndCreatesNothing) {
    DataProtector other(folder.path() / "other.key");
    Bytes blob = protectOrFail(other, bytesOf("x"));
    Bytes back;
    EXPECT_FALSE(protector.unprotect(blob, back));
    EXPECT_FALSE(fs::exists(keyFile));
}

TEST_F(DataProtectionTest, UnusableKeyFileIsNeverReplaced) {
    fs::create_directories(keyFile.parent_path());
    { std::ofstream(keyFile) << "short"; }
    Bytes blob;
    EXPECT_FALSE(protector.protect(bytesOf("x"), blob));
    EXPECT_TRUE(blob.empty());
    EXPECT_EQ(fs::file_size(keyFile), 5u);
}

TEST_F(DataProtectionTest, ConcurrentFirstUseAgreesOnOneKey) {
    constexpr int kThreads = 8;
    std::vector<Bytes> blobs(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { DataProtector(keyFile).protect(bytesOf("shared"), blobs[i]); });
    for (auto& t : threads) t.join();
    for (const Bytes& blob : blobs) {
        Bytes back;
        ASSERT_TRUE(protector.unprotect(blob, back));
        EXPECT_EQ(back, bytesOf("shared"));
    }
}

TEST(MachineKeyFile, FollowsTheEnvironment) {
    const char* saved = std::getenv("LINKHOLD_KEY_FILE");
    std::string keep = saved ? saved : "";
    ::setenv("LINKHOLD_KEY_FILE", "/somewhere/key.bin", 1);
    EXPECT_EQ(platform::crypt::machineKeyFile(), fs::path("/somewhere/key.bin"));
    ::setenv("PRINTER_ROOT", "/printer", 1);
    ::unsetenv("LINKHOLD_KEY_FILE");
    EXPECT_EQ(platform::crypt::machineKeyFile().parent_path(), fs::path("/printer"));
    ::unsetenv("PRINTER_ROOT");
    if (saved) ::setenv("LINKHOLD_KEY_FILE", keep.c_str(), 1);
}

TEST(Wipe, ZeroesAndKeepsLength) {
    std::string text = "hunter2";
    platform::crypt::wipe(text);
    EXPECT_EQ(text, std::string(7, '\0'));
}

}  // namespace
