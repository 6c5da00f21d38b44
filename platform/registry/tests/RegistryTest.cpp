#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/fs/tests/FileModes.h"

using namespace registry;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("registry-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        file_ = dir_ / "registry.db";
        db_ = Database::open(file_);
        ASSERT_TRUE(db_);
    }
    void TearDown() override {
        db_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::shared_ptr<Database> db_;
};

TEST_F(RegistryTest, EveryKindRoundTripsWithItsStoredBytes) {
    Key key;
    ASSERT_EQ(Key::create(db_, Hive::LocalMachine, L"Comm\\ETH1\\Parms\\TcpIp\\", key), Status::Ok);
    ASSERT_EQ(key.setDword(L"EnableDHCP", 0x01020304), Status::Ok);
    ASSERT_EQ(key.setString(L"IpAddress", L"198.51.100.7"), Status::Ok);
    ASSERT_EQ(key.setMultiString(L"DNS", {L"198.51.100.1", L"203.0.113.9"}), Status::Ok);
    ASSERT_EQ(key.setMultiString(L"Empty", {}), Status::Ok);
    const std::vector<std::uint8_t> blob{0, 1, 2, 0, 255};
    ASSERT_EQ(key.setBinary(L"Blob", blob), Status::Ok);
    ASSERT_EQ(key.setString(L"Name", L"Dr\u00fccker \u20ac"), Status::Ok);

    std::uint32_t dword = 0;
    std::wstring text;
    std::vector<std::wstring> multi;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(key.queryDword(L"EnableDHCP", dword), Status::Ok);
    EXPECT_EQ(dword, 0x01020304u);
    EXPECT_EQ(key.queryString(L"IpAddress", text), Status::Ok);
    EXPECT_EQ(text, L"198.51.100.7");
    EXPECT_EQ(key.queryString(L"Name", text), Status::Ok);
    EXPECT_EQ(text, L"Dr\u00fccker \u20ac");
    EXPECT_EQ(key.queryMultiString(L"DNS", multi), Status::Ok);
    EXPECT_EQ(multi, (std::vector<std::wstring>{L"198.51.100.1", L"203.0.113.9"}));
    EXPECT_EQ(key.queryMultiString(L"Empty", multi), Status::Ok);
    EXPECT_TRUE(multi.empty());
    EXPECT_EQ(key.queryBinary(L"Blob", bytes), Status::Ok);
    EXPECT_EQ(bytes, blob);

    Value raw;
    ASSERT_EQ(key.queryValue(L"EnableDHCP", raw), Status::Ok);
    EXPECT_EQ(raw.kind, ValueKind::Dword);
    EXPECT_EQ(raw.bytes, (std::vector<std::uint8_t>{4, 3, 2, 1}));
    ASSERT_EQ(key.queryValue(L"Empty", raw), Status::Ok);
    EXPECT_EQ(raw.bytes, (std::vector<std::uint8_t>{0}));  // a lone terminating NUL
    ASSERT_EQ(key.queryValue(L"IpAddress", raw), Status::Ok);
    EXPECT_EQ(raw.bytes.size(), 13u);
    EXPECT_EQ(raw.bytes.back(), 0);
}

TEST_F(RegistryTest, KeyAndValueNamesAreCaseInsensitiveAndKeepTheirFirstSpelling) {
    Key key;
    ASSERT_EQ(Key::create(db_, Hive::LocalMachine, L"Software\\Qel\\YGL", key), Status::Ok);
    ASSERT_EQ(key.setDword(L"Data", 1), Status::Ok);
    ASSERT_EQ(key.setDword(L"DATA", 2), Status::Ok);  // the same value
    ASSERT_EQ(key.setDword(L"\u00c4rger", 3), Status::Ok);

    Key again;
    ASSERT_EQ(Key::open(db_, Hive::LocalMachine, L"SOFTWARE\\qel\\ygl", Access::Read, again), Status::Ok);
    std::uint32_t v = 0;
    EXPECT_EQ(again.queryDword(L"data", v), Status::Ok);
    EXPECT_EQ(v, 2u);
    EXPECT_EQ(again.queryDword(L"\u00e4RGER", v), Status::Ok);
    EXPECT_EQ(v, 3u);

    std::vector<std::wstring> names;
    ASSERT_EQ(again.valueNames(names), Status::Ok);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Data", L"\u00c4rger"}));
    Key parent;
    ASSERT_EQ(Key::open(db_, Hive::LocalMachine, L"software", Access::Read, parent), Status::Ok);
    ASSERT_EQ(parent.subkeyNames(names), Status::Ok);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Qel"}));
}

TEST_F(RegistryTest, MissingKeysAndValuesAndWrongKindsAreRefused) {
    Key key;
    EXPECT_EQ(Key::open(db_, Hive::LocalMachine, L"Ident", Access::Write, key), Status::NotFound);
    EXPECT_FALSE(key.isOpen());
    EXPECT_EQ(key.setDword(L"x", 1), Status::AccessDenied);

    ASSERT_EQ(Key::create(db_, Hive::LocalMachine, L"Comm\\A", key), Status::Ok);
    Key other;
    EXPECT_EQ(Key::open(db_, Hive::CurrentUser, L"Comm\\A", Access::Read, other), Status::NotFound);
    EXPECT_EQ(Key::open(db_, Hive::LocalMachine, L"Comm\\A\\B", Access::Read, other), Status::NotFound);

    std::uint32_t dword = 0;
    std::wstring text;
    EXPECT_EQ(key.queryDword(L"Missing", dword), Status::NotFound);
    ASSERT_EQ(key.setString(L"S", L"1"), Status::Ok);
    EXPECT_EQ(key.queryDword(L"S", dword), Status::WrongKind);
    EXPECT_EQ(key.deleteValue(L"s"), Status::Ok);
    EXPECT_EQ(key.queryString(L"S", text), Status::NotFound);
    EXPECT_EQ(key.deleteValue(L"S"), Status::NotFound);

    Key readOnly;
    ASSERT_EQ(Key::open(db_, Hive::LocalMachine, L"Comm\\A", Access::Read, readOnly), Status::Ok);
    EXPECT_EQ(readOnly.setDword(L"x", 1), Status::AccessDenied);
}

TEST_F(RegistryTest, AFlushCommitsWritesThatAnotherConnectionThenSeesAndReopeningKeeps) {
    Key key;
    ASSERT_EQ(Key::create(db_, Hive::LocalMachine, L"Ident", key), Status::Ok);
    ASSERT_EQ(key.setString(L"Name", L"printer-7"), Status::Ok);

    auto reader = Database::open(file_);
    ASSERT_TRUE(reader);
    Key seen;
    EXPECT_EQ(Key::open(reader, Hive::LocalMachine, L"Ident", Access::Read, seen), Status::NotFound);

    ASSERT_EQ(key.flush(), Status::Ok);
    ASSERT_EQ(Key::open(reader, Hive::LocalMachine, L"Ident", Access::Read, seen), Status::Ok);
    std::wstring name;
    EXPECT_EQ(seen.queryString(L"Name", name), Status::Ok);
    EXPECT_EQ(name, L"printer-7");

    // Unflushed writes are committed when the database closes.
    ASSERT_EQ(key.setDword(L"Late", 9), Status::Ok);
    key.close();
    seen.close();
    reader.reset();
    db_.reset();
    db_ = Database::open(file_);
    ASSERT_TRUE(db_);
    ASSERT_EQ(Key::open(db_, Hive::LocalMachine, L"ident", Access::Read, seen), Status::Ok);
    std::uint32_t late = 0;
    EXPECT_EQ(seen.queryDword(L"late", late), Status::Ok);
    EXPECT_EQ(late, 9u);
}

// The folder made read-only by a bind mount of itself while the object lives; unmounted also when
// the test fails.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            why_ = std::string("a bind mount needs root: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            why_ = std::string("cannot remount read-only: ") + std::strerror(errno);
    }
    ~ReadOnlyFolder() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Empty when the folder is read-only.
    const std::string& why() const { return why_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string why_;
};

std::uint32_t storedDword(const std::shared_ptr<Database>& db, const wchar_t* name) {
    Key key;
    std::uint32_t value = 0;
    if (Key::open(db, Hive::LocalMachine, L"Comm\\ETH1", Access::Read, key) != Status::Ok ||
        key.queryDword(name, value) != Status::Ok)
        return 0;
    return value;
}

// On a folder that cannot be written the registry holds what the file held, takes writes and
// flushes in memory, shows them to every opener in the process, and leaves the file as it was.
TEST_F(RegistryTest, OnAReadOnlyFolderWritesAreKeptInMemory) {
    {
        Key key;
        ASSERT_EQ(Key::create(db_, Hive::LocalMachine, L"Comm\\ETH1", key), Status::Ok);
        ASSERT_EQ(key.setDword(L"stored", 7), Status::Ok);
        ASSERT_EQ(db_->flush(), Status::Ok);
    }
    db_.reset();  // a clean end: no write-ahead log left beside the file
    const auto missing = dir_ / "missing" / "registry.db";
    for (const auto& file : {file_, missing}) {
        SCOPED_TRACE(file.string());
        const bool stored = file == file_;
        ReadOnlyFolder readOnly(dir_);
        if (!readOnly.why().empty()) GTEST_SKIP() << readOnly.why();

        EXPECT_FALSE(Database::open(file));
        Status status = Status::StorageError;
        auto db = Database::openOrInMemory(file, &status);
        ASSERT_TRUE(db);
        EXPECT_EQ(status, Status::Ok);
        EXPECT_EQ(db->unwritable(), (stored ? dir_ : missing.parent_path()).string() + ": Read-only file system");
        EXPECT_EQ(storedDword(db, L"stored"), stored ? 7u : 0u);

        Key key;
        ASSERT_EQ(Key::create(db, Hive::LocalMachine, L"Comm\\ETH1", key), Status::Ok);
        ASSERT_EQ(key.setDword(L"set", 9), Status::Ok);
        ASSERT_EQ(key.flush(), Status::Ok);
        EXPECT_EQ(storedDword(Database::open(file), L"set"), 9u);
        EXPECT_EQ(storedDword(Database::openOrInMemory(file), L"set"), 9u);
    }
    auto file = Database::open(file_);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->unwritable().empty());
    EXPECT_EQ(storedDword(file, L"stored"), 7u);
    EXPECT_EQ(storedDword(file, L"set"), 0u);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// A registry file that is there but cannot be looked at is no empty registry: taking it for one
// would serve, and later write, a registry without any setting.
TEST_F(RegistryTest, AFileThatCannotBeLookedAtIsNeverAnEmptyRegistry) {
    db_.reset();
    const auto looped = dir_ / "looped.db";
    std::filesystem::create_symlink(looped, looped);  // stat fails with ELOOP, not ENOENT
    Status status = Status::Ok;
    EXPECT_FALSE(Database::openOrInMemory(looped, &status));
    EXPECT_EQ(status, Status::StorageError);
}

// What decides the next start is changed by its owner alone, whatever the umask (the process's:
// nothing else of this program runs meanwhile).
TEST_F(RegistryTest, FileAndFolderAreOwnerWritableOnlyUnderAnOpenUmask) {
    using platform::fs::testing::modeOf;
    const platform::fs::testing::ScopedUmask open(0);
    const auto file = dir_ / "made" / "registry.db";
    {
        auto db = Database::open(file);
        ASSERT_TRUE(db);
        Key key;
        ASSERT_EQ(Key::create(db, Hive::LocalMachine, L"Comm\\ETH1", key), Status::Ok);
        ASSERT_EQ(key.setDword(L"set", 9), Status::Ok);
        EXPECT_EQ(modeOf((dir_ / "made").string()), 0755u);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const std::string path = file.string() + suffix;
            if (std::filesystem::exists(path)) {
                EXPECT_EQ(modeOf(path), 0644u) << path;
            }
        }
        ASSERT_EQ(db->flush(), Status::Ok);
    }
    EXPECT_EQ(modeOf(file.string()), 0644u);
}

}  // namespace
