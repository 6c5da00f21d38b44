#pragma once
// The printer's registry: a hierarchy of keys holding named, typed values, kept in one SQLite
// database under the printer root. Key paths and value names compare case-insensitively and keep
// the spelling they were created with.
//
// Writes are collected in one transaction on the database and made persistent by a flush (the
// platform's registry flush); closing the database commits what is still pending, so a clean end
// loses nothing. Several processes may share the file: the database waits up to five seconds for
// another writer before a write fails.
//
// A program that must run on a printer root it cannot write (read-only storage) opens the registry
// with openOrInMemory: a copy in memory of what the file holds takes every write and flush, and
// keeps them until the last holder lets it go; the file is never changed.
//
// Threading: a Database and the keys opened on it may be used from any thread; every operation
// takes the database's lock. A flush commits the pending writes of every key of the database.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace registry {

// Value kinds, numbered as the printer's registry numbers them.
enum class ValueKind : std::uint32_t { String = 1, Binary = 3, Dword = 4, MultiString = 7 };

enum class Hive { LocalMachine, CurrentUser };

enum class Access { Read, Write };

enum class Status {
    Ok,
    NotFound,         // the key or value does not exist
    AccessDenied,     // a write through a key opened for reading, or an operation on a closed key
    WrongKind,        // the value exists with another kind than the typed query asks for
    InvalidArgument,  // an empty path segment list where a key is needed, an empty value name
    StorageError,     // the database could not be opened, read or written
};

const char* statusText(Status status);

// A value as stored: DWORD as 4 bytes little-endian; String as UTF-8 followed by one NUL;
// MultiString as each string in UTF-8 followed by a NUL, then one final NUL; Binary unchanged.
struct Value {
    ValueKind kind = ValueKind::Binary;
    std::vector<std::uint8_t> bytes;
};

class Database {
public:
    // Opens (creating when missing) the database file and its folder. While a copy in memory of the
    // file lives (openOrInMemory), gives that copy, so a process sees one registry.
    static std::shared_ptr<Database> open(const std::filesystem::path& file, Status* status = nullptr);
    // As open when the file and its folder can be written; otherwise a copy in memory of what the
    // file holds (nothing when it is missing), one per file in the process.
    static std::shared_ptr<Database> openOrInMemory(const std::filesystem::path& file, Status* status = nullptr);
    // `<printer root>/registry.db`.
    static std::filesystem::path defaultFile();

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Commits the pending writes.
    Status flush();
    // Empty while the writes reach the file; for a copy in memory, what cannot be written and why
    // ("/printer-root: Read-only file system").
    const std::string& unwritable() const { return unwritable_; }

private:
    friend class Key;
    explicit Database(sqlite3* db, std::string unwritable = {});
    static std::shared_ptr<Database> openFile(const std::filesystem::path& file, Status* status);
    static std::shared_ptr<Database> copyToMemory(const std::filesystem::path& file, std::string unwritable,
                                                  Status* status);

    Status findKey(Hive hive, std::wstring_view path, bool create, std::int64_t& id);
    Status beginWrite();
    Status readValue(std::int64_t key, std::wstring_view name, Value& out);
    Status writeValue(std::int64_t key, std::wstring_view name, const Value& value);
    Status eraseValue(std::int64_t key, std::wstring_view name);
    Status listNames(std::int64_t key, bool subkeys, std::vector<std::wstring>& out);

    std::recursive_mutex lock_;
    sqlite3* db_;
    bool inTransaction_ = false;
    const std::string unwritable_;
};

class Key {
public:
    Key() = default;

    // Opens an existing key; a missing key (or any missing key on its path) gives NotFound.
    static Status open(const std::shared_ptr<Database>& db, Hive hive, std::wstring_view path, Access access, Key& out);
    // Opens a key for writing, creating it and the keys above it where they are missing.
    static Status create(const std::shared_ptr<Database>& db, Hive hive, std::wstring_view path, Key& out);

    bool isOpen() const { return db_ != nullptr; }
    void close() { db_.reset(); }

    Status setDword(std::wstring_view name, std::uint32_t value);
    Status setString(std::wstring_view name, std::wstring_view value);
    Status setMultiString(std::wstring_view name, const std::vector<std::wstring>& values);
    Status setBinary(std::wstring_view name, std::span<const std::uint8_t> bytes);
    Status setValue(std::wstring_view name, const Value& value);

    Status queryDword(std::wstring_view name, std::uint32_t& out) const;
    Status queryString(std::wstring_view name, std::wstring& out) const;
    Status queryMultiString(std::wstring_view name, std::vector<std::wstring>& out) const;
    Status queryBinary(std::wstring_view name, std::vector<std::uint8_t>& out) const;
    Status queryValue(std::wstring_view name, Value& out) const;

    Status deleteValue(std::wstring_view name);
    Status valueNames(std::vector<std::wstring>& out) const;
    Status subkeyNames(std::vector<std::wstring>& out) const;

    // Commits the pending writes of the database (the printer flushes the whole store).
    Status flush();

private:
    Status checkWritable() const;

    std::shared_ptr<Database> db_;
    std::int64_t id_ = 0;
    Access access_ = Access::Read;
};

}  // namespace registry
