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
    // Opens (creating when missing) the database file and its folder.
    static std::shared_ptr<Database> open(const std::filesystem::path& file, Status* status = nullptr);
    // `<printer root>/registry.db`.
    static std::filesystem::path defaultFile();

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Commits the pending writes.
    Status flush();

private:
    friend class Key;
    explicit Database(sqlite3* db);

    Status findKey(Hive hive, std::wstring_view path, bool create, std::int64_t& id);
    Status beginWrite();
    Status readValue(std::int64_t key, std::wstring_view name, Value& out);
    Status writeValue(std::int64_t key, std::wstring_view name, const Value& value);
    Status eraseValue(std::int64_t key, std::wstring_view name);
    Status listNames(std::int64_t key, bool subkeys, std::vector<std::wstring>& out);

    std::recursive_mutex lock_;
    sqlite3* db_;
    bool inTransaction_ = false;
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
