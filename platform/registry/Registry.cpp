#include "platform/registry/Registry.h"

#include "platform/fs/PrinterFileSystem.h"
#include "platform/text/Conversions.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <map>
#include <system_error>

namespace registry {

namespace {

constexpr int kBusyTimeoutMs = 5000;

using platform::text::toUtf8;
using platform::text::toWide;

// Case folding for names: full Unicode lower case, independent of the process's locale.
std::string folded(std::wstring_view name) {
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    std::wstring lower(name);
    for (auto& c : lower)
        c = utf8 != static_cast<locale_t>(0) ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), utf8))
                                             : static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return toUtf8(lower);
}

std::vector<std::wstring> splitPath(std::wstring_view path) {
    std::vector<std::wstring> parts;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find(L'\\', pos);
        if (end == std::wstring_view::npos) end = path.size();
        if (end > pos) parts.emplace_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

// The hives are not rows: keys directly below one name its pseudo-id as their parent.
std::int64_t hiveId(Hive hive) {
    return hive == Hive::LocalMachine ? -1 : -2;
}

// One prepared statement, finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return ok_; }
    Statement& bind(int i, std::int64_t v) {
        ok_ = ok_ && sqlite3_bind_int64(stmt_, i, v) == SQLITE_OK;
        return *this;
    }
    Statement& bind(int i, const std::string& v) {
        ok_ = ok_ && sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Statement& bindBlob(int i, const std::vector<std::uint8_t>& v) {
        // An empty vector still binds a zero-length blob, never NULL.
        static const std::uint8_t none = 0;
        ok_ = ok_ && sqlite3_bind_blob(stmt_, i, v.empty() ? &none : v.data(), static_cast<int>(v.size()),
                                       SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }
    std::vector<std::uint8_t> blob(int col) const {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, col));
        return p ? std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(stmt_, col)) : std::vector<std::uint8_t>();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_key("
    "  id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL, folded TEXT NOT NULL,"
    "  UNIQUE(parent, folded));"
    "CREATE TABLE IF NOT EXISTS reg_value("
    "  key INTEGER NOT NULL, name TEXT NOT NULL, folded TEXT NOT NULL, kind INTEGER NOT NULL,"
    "  data BLOB NOT NULL, PRIMARY KEY(key, folded));";

// The copies in memory of files that cannot be written, by file, while a holder keeps one.
std::mutex& memoryCopiesLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::weak_ptr<Database>>& memoryCopies() {
    static std::map<std::string, std::weak_ptr<Database>> copies;
    return copies;
}

std::string copyName(const std::filesystem::path& file) {
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(file, ec);
    return ec ? file.lexically_normal().string() : canonical.string();
}

// Empty when the file can be written, else what cannot and why. The database also writes beside
// its file (the write-ahead log and its shared memory), so its folder must take new files too.
std::string whyUnwritable(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (!platform::fs::ensureParentFolder(file.string())) return folder.string() + ": " + std::strerror(errno);
    for (const auto& path : {folder, file}) {
        if (::access(path.c_str(), W_OK) == 0 || (path == file && errno == ENOENT)) continue;
        return path.string() + ": " + std::error_code(errno, std::generic_category()).message();
    }
    return {};
}

std::string fileUri(const std::filesystem::path& file, const char* parameters) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[static_cast<unsigned char>(c) >> 4];
            uri += hex[c & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?" + parameters;
}

// Copies the file's database into `memory`. Read-only first, which sees what a write-ahead log left
// behind holds; a log without its shared memory on storage that cannot take a new one is unreadable,
// and then the file alone is taken as it is (immutable).
bool copyFileInto(const std::filesystem::path& file, sqlite3* memory) {
    for (const char* parameters : {"mode=ro", "immutable=1"}) {
        sqlite3* source = nullptr;
        int rc = sqlite3_open_v2(fileUri(file, parameters).c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main");
            rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
            sqlite3_backup_finish(backup);
        }
        sqlite3_close(source);
        if (rc == SQLITE_DONE) return true;
    }
    return false;
}

std::vector<std::uint8_t> utf8z(std::wstring_view text) {
    const std::string s = toUtf8(text);
    std::vector<std::uint8_t> bytes(s.begin(), s.end());
    bytes.push_back(0);
    return bytes;
}

}  // namespace

const char* statusText(Status status) {
    switch (status) {
        case Status::Ok:
            return "ok";
        case Status::NotFound:
            return "not found";
        case Status::AccessDenied:
            return "access denied";
        case Status::WrongKind:
            return "value of another kind";
        case Status::InvalidArgument:
            return "invalid argument";
        case Status::StorageError:
            return "registry storage error";
    }
    return "unknown";
}

std::filesystem::path Database::defaultFile() {
    return std::filesystem::path(platform::fs::printerRoot()) / "registry.db";
}

std::shared_ptr<Database> Database::open(const std::filesystem::path& file, Status* status) {
    {
        std::lock_guard guard(memoryCopiesLock());
        const auto copy = memoryCopies().find(copyName(file));
        if (copy != memoryCopies().end())
            if (auto db = copy->second.lock()) {
                if (status) *status = Status::Ok;
                return db;
            }
    }
    return openFile(file, status);
}

std::shared_ptr<Database> Database::openOrInMemory(const std::filesystem::path& file, Status* status) {
    std::lock_guard guard(memoryCopiesLock());
    std::weak_ptr<Database>& copy = memoryCopies()[copyName(file)];
    if (auto db = copy.lock()) {
        if (status) *status = Status::Ok;
        return db;
    }
    std::string unwritable = whyUnwritable(file);
    if (unwritable.empty()) return openFile(file, status);
    auto db = copyToMemory(file, std::move(unwritable), status);
    copy = db;
    return db;
}

std::shared_ptr<Database> Database::copyToMemory(const std::filesystem::path& file, std::string unwritable,
                                                 Status* status) {
    sqlite3* db = nullptr;
    const bool ok =
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) ==
            SQLITE_OK &&
        // Only a file that is not there is an empty registry; one that cannot be
        // looked at now may hold every setting.
        (platform::fs::entryKind(file.string()) == platform::fs::EntryKind::Missing || copyFileInto(file, db)) &&
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (status) *status = ok ? Status::Ok : Status::StorageError;
    if (!ok) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::shared_ptr<Database>(new Database(db, std::move(unwritable)));
}

std::shared_ptr<Database> Database::openFile(const std::filesystem::path& file, Status* status) {
    auto fail = [&](Status s) {
        if (status) *status = s;
        return std::shared_ptr<Database>();
    };
    platform::fs::ensureParentFolder(file.string());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return fail(Status::StorageError);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // WAL lets other processes read while a writer holds its transaction open until the flush.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return fail(Status::StorageError);
    }
    if (status) *status = Status::Ok;
    return std::shared_ptr<Database>(new Database(db));
}

Database::Database(sqlite3* db, std::string unwritable) : db_(db), unwritable_(std::move(unwritable)) {}

Database::~Database() {
    if (inTransaction_) sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}

Status Database::flush() {
    std::lock_guard guard(lock_);
    if (!inTransaction_) return Status::Ok;
    if (sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) return Status::StorageError;
    inTransaction_ = false;
    return Status::Ok;
}

Status Database::beginWrite() {
    if (inTransaction_) return Status::Ok;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) return Status::StorageError;
    inTransaction_ = true;
    return Status::Ok;
}

Status Database::findKey(Hive hive, std::wstring_view path, bool create, std::int64_t& id) {
    std::lock_guard guard(lock_);
    std::int64_t parent = hiveId(hive);
    for (const auto& part : splitPath(path)) {
        Statement find(db_, "SELECT id FROM reg_key WHERE parent = ?1 AND folded = ?2;");
        find.bind(1, parent).bind(2, folded(part));
        const int rc = find.step();
        if (rc == SQLITE_ROW) {
            parent = find.integer(0);
            continue;
        }
        if (rc != SQLITE_DONE) return Status::StorageError;
        if (!create) return Status::NotFound;
        if (beginWrite() != Status::Ok) return Status::StorageError;
        Statement insert(db_, "INSERT INTO reg_key(parent, name, folded) VALUES(?1, ?2, ?3);");
        insert.bind(1, parent).bind(2, toUtf8(part)).bind(3, folded(part));
        if (insert.step() != SQLITE_DONE) return Status::StorageError;
        parent = sqlite3_last_insert_rowid(db_);
    }
    id = parent;
    return Status::Ok;
}

Status Database::readValue(std::int64_t key, std::wstring_view name, Value& out) {
    std::lock_guard guard(lock_);
    Statement q(db_, "SELECT kind, data FROM reg_value WHERE key = ?1 AND folded = ?2;");
    q.bind(1, key).bind(2, folded(name));
    const int rc = q.step();
    if (rc == SQLITE_DONE) return Status::NotFound;
    if (rc != SQLITE_ROW) return Status::StorageError;
    out.kind = static_cast<ValueKind>(q.integer(0));
    out.bytes = q.blob(1);
    return Status::Ok;
}

Status Database::writeValue(std::int64_t key, std::wstring_view name, const Value& value) {
    std::lock_guard guard(lock_);
    if (beginWrite() != Status::Ok) return Status::StorageError;
    // The first spelling of a value's name is kept, as the printer's registry keeps it.
    Statement q(db_,
                "INSERT INTO reg_value(key, name, folded, kind, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT(key, folded) DO UPDATE SET kind = excluded.kind, data = excluded.data;");
    q.bind(1, key).bind(2, toUtf8(name)).bind(3, folded(name));
    q.bind(4, static_cast<std::int64_t>(value.kind)).bindBlob(5, value.bytes);
    return q.step() == SQLITE_DONE ? Status::Ok : Status::StorageError;
}

Status Database::eraseValue(std::int64_t key, std::wstring_view name) {
    std::lock_guard guard(lock_);
    if (beginWrite() != Status::Ok) return Status::StorageError;
    Statement q(db_, "DELETE FROM reg_value WHERE key = ?1 AND folded = ?2;");
    q.bind(1, key).bind(2, folded(name));
    if (q.step() != SQLITE_DONE) return Status::StorageError;
    return sqlite3_changes(db_) > 0 ? Status::Ok : Status::NotFound;
}

Status Database::listNames(std::int64_t key, bool subkeys, std::vector<std::wstring>& out) {
    std::lock_guard guard(lock_);
    Statement q(db_, subkeys ? "SELECT name FROM reg_key WHERE parent = ?1 ORDER BY folded;"
                             : "SELECT name FROM reg_value WHERE key = ?1 ORDER BY folded;");
    q.bind(1, key);
    out.clear();
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) out.push_back(toWide(q.text(0)));
    return rc == SQLITE_DONE ? Status::Ok : Status::StorageError;
}

Status Key::open(const std::shared_ptr<Database>& db, Hive hive, std::wstring_view path, Access access, Key& out) {
    out.close();
    if (!db) return Status::InvalidArgument;
    std::int64_t id = 0;
    const Status s = db->findKey(hive, path, false, id);
    if (s != Status::Ok) return s;
    out.db_ = db;
    out.id_ = id;
    out.access_ = access;
    return Status::Ok;
}

Status Key::create(const std::shared_ptr<Database>& db, Hive hive, std::wstring_view path, Key& out) {
    out.close();
    if (!db) return Status::InvalidArgument;
    std::int64_t id = 0;
    const Status s = db->findKey(hive, path, true, id);
    if (s != Status::Ok) return s;
    out.db_ = db;
    out.id_ = id;
    out.access_ = Access::Write;
    return Status::Ok;
}

Status Key::checkWritable() const {
    if (!db_ || access_ != Access::Write) return Status::AccessDenied;
    return Status::Ok;
}

Status Key::setValue(std::wstring_view name, const Value& value) {
    if (const Status s = checkWritable(); s != Status::Ok) return s;
    return db_->writeValue(id_, name, value);
}

Status Key::setDword(std::wstring_view name, std::uint32_t value) {
    Value v{ValueKind::Dword, {}};
    for (int i = 0; i < 4; ++i) v.bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return setValue(name, v);
}

Status Key::setString(std::wstring_view name, std::wstring_view value) {
    return setValue(name, Value{ValueKind::String, utf8z(value)});
}

Status Key::setMultiString(std::wstring_view name, const std::vector<std::wstring>& values) {
    Value v{ValueKind::MultiString, {}};
    for (const auto& s : values) {
        const auto bytes = utf8z(s);
        v.bytes.insert(v.bytes.end(), bytes.begin(), bytes.end());
    }
    v.bytes.push_back(0);
    return setValue(name, v);
}

Status Key::setBinary(std::wstring_view name, std::span<const std::uint8_t> bytes) {
    return setValue(name, Value{ValueKind::Binary, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

Status Key::queryValue(std::wstring_view name, Value& out) const {
    if (!db_) return Status::AccessDenied;
    return db_->readValue(id_, name, out);
}

Status Key::queryDword(std::wstring_view name, std::uint32_t& out) const {
    Value v;
    if (const Status s = queryValue(name, v); s != Status::Ok) return s;
    if (v.kind != ValueKind::Dword || v.bytes.size() != 4) return Status::WrongKind;
    out = 0;
    for (int i = 3; i >= 0; --i) out = (out << 8) | v.bytes[static_cast<std::size_t>(i)];
    return Status::Ok;
}

Status Key::queryString(std::wstring_view name, std::wstring& out) const {
    Value v;
    if (const Status s = queryValue(name, v); s != Status::Ok) return s;
    if (v.kind != ValueKind::String) return Status::WrongKind;
    std::string_view text(reinterpret_cast<const char*>(v.bytes.data()), v.bytes.size());
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    out = toWide(text);
    return Status::Ok;
}

Status Key::queryMultiString(std::wstring_view name, std::vector<std::wstring>& out) const {
    Value v;
    if (const Status s = queryValue(name, v); s != Status::Ok) return s;
    if (v.kind != ValueKind::MultiString) return Status::WrongKind;
    out.clear();
    std::string_view rest(reinterpret_cast<const char*>(v.bytes.data()), v.bytes.size());
    // Strings end at the first empty one: the final NUL.
    while (!rest.empty() && rest.front() != '\0') {
        const auto nul = rest.find('\0');
        out.push_back(toWide(rest.substr(0, nul)));
        rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    }
    return Status::Ok;
}

Status Key::queryBinary(std::wstring_view name, std::vector<std::uint8_t>& out) const {
    Value v;
    if (const Status s = queryValue(name, v); s != Status::Ok) return s;
    if (v.kind != ValueKind::Binary) return Status::WrongKind;
    out = std::move(v.bytes);
    return Status::Ok;
}

Status Key::deleteValue(std::wstring_view name) {
    if (const Status s = checkWritable(); s != Status::Ok) return s;
    return db_->eraseValue(id_, name);
}

Status Key::valueNames(std::vector<std::wstring>& out) const {
    if (!db_) return Status::AccessDenied;
    return db_->listNames(id_, false, out);
}

Status Key::subkeyNames(std::vector<std::wstring>& out) const {
    if (!db_) return Status::AccessDenied;
    return db_->listNames(id_, true, out);
}

Status Key::flush() {
    if (!db_) return Status::AccessDenied;
    return db_->flush();
}

}  // namespace registry
