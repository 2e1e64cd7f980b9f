#include "ProfileStore.h"

#include "FileRules.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace {

// Marks a database file as a store of ours: "VNDL" in the header's application id, and the
// layout's version in its user version. Any other file is refused.
constexpr long long ApplicationId = 0x564E444C;
constexpr long long LayoutVersion = 1;
constexpr int BusyTimeoutMs = 5000;

// seq keeps the order in which keys were first written: replacing a value keeps its row.
// Names and values are BLOBs so that they are stored and compared byte for byte.
constexpr const char* Layout = "CREATE TABLE entry ("
                               "  seq INTEGER PRIMARY KEY,"
                               "  section BLOB NOT NULL,"
                               "  key BLOB NOT NULL,"
                               "  value BLOB NOT NULL,"
                               "  UNIQUE (section, key));"
                               "PRAGMA application_id = 1447969868;"
                               "PRAGMA user_version = 1;";
static_assert(ApplicationId == 1447969868);

enum class FileState { Absent, Empty, Store, Refused };

// Looks at the file's header with plain reads, before SQLite sees it: a file that is not a store
// of ours is never handed to SQLite, which could roll a stray journal back into it.
FileState inspect(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) return FileState::Absent;
    if (error || status.type() != std::filesystem::file_type::regular) return FileState::Refused;
    std::ifstream in(file, std::ios::binary);
    if (!in) return FileState::Refused;
    std::array<unsigned char, 100> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (in.gcount() == 0 && in.eof()) return FileState::Empty;
    if (in.gcount() != static_cast<std::streamsize>(header.size())) return FileState::Refused;
    static constexpr char Magic[] = "SQLite format 3"; // with its zero: 16 bytes
    if (std::memcmp(header.data(), Magic, sizeof Magic) != 0) return FileState::Refused;
    const long long id = (static_cast<long long>(header[68]) << 24) | (header[69] << 16) |
                         (header[70] << 8) | header[71];
    return id == ApplicationId ? FileState::Store : FileState::Refused;
}

// The rollback journal is created beside the file, so its folder must be writable to us.
bool folderWritable(const std::filesystem::path& folder) {
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The full check reads every page and compares every index with its table; the store is a few
// kilobytes, so it costs little. SQLite's quick check would miss a damaged index, through which
// a write can be reported done and then read back as the default.
bool intact(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* result = sqlite3_column_text(statement, 0);
        ok = result && std::strcmp(reinterpret_cast<const char*>(result), "ok") == 0;
    }
    sqlite3_finalize(statement);
    return ok;
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<long long> pragmaValue(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::optional<long long> value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// Writes the layout into an empty file. Two programs may create the file at the same moment:
// the write lock decides which one lays it out, the other finds it done.
bool layOut(sqlite3* db) {
    if (!exec(db, "BEGIN IMMEDIATE")) return false;
    const auto id = pragmaValue(db, "PRAGMA application_id");
    const bool done = id && (*id != 0 || exec(db, Layout)) && exec(db, "COMMIT");
    if (!done) exec(db, "ROLLBACK");
    return done;
}

// Binds a call's arguments to a prepared statement and resets the statement when the call ends.
class Call {
public:
    explicit Call(sqlite3_stmt* statement) : statement_(statement) {}
    ~Call() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // An empty value is bound as an empty BLOB, never as NULL (a null pointer would be NULL).
    Call& bind(int index, std::string_view bytes) {
        const char* data = bytes.empty() ? "" : bytes.data();
        if (sqlite3_bind_blob(statement_, index, data, static_cast<int>(bytes.size()),
                              SQLITE_STATIC) != SQLITE_OK)
            bound_ = false;
        return *this;
    }
    int step() { return bound_ ? sqlite3_step(statement_) : SQLITE_MISUSE; }
    std::string_view column() const {
        const void* data = sqlite3_column_blob(statement_, 0);
        const int size = sqlite3_column_bytes(statement_, 0);
        return data ? std::string_view(static_cast<const char*>(data), size) : std::string_view();
    }

private:
    sqlite3_stmt* statement_;
    bool bound_ = true;
};

std::size_t copyCut(std::string_view text, char* buffer, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t count = std::min(text.size(), size - 1);
    if (count > 0) std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return count;
}

long leadingInteger(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

std::unique_ptr<ProfileStore> ProfileStore::Open(const std::string& path) {
    if (path.empty()) return nullptr;
    std::error_code error;
    // Absolute, so that a name is bound to the current directory now and is never taken for
    // one of SQLite's special names (":memory:", "file:").
    const std::filesystem::path file = std::filesystem::absolute(path, error);
    if (error || !folderWritable(file.parent_path())) return nullptr;
    const FileState state = inspect(file);
    if (state == FileState::Refused) return nullptr;
    if (state != FileState::Absent && IsReadOnlyFile(file)) return nullptr; // root included

    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<ProfileStore> store(new ProfileStore(db)); // closes db on every way out
    if (opened != SQLITE_OK || sqlite3_db_readonly(db, "main") != 0) return nullptr;
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    // A rollback journal (SQLite's default: the file alone holds the store between calls) and
    // full syncing, whatever this SQLite was built with: a write is on disk when it returns, and
    // a crash of the system leaves the store whole.
    if (!exec(db, "PRAGMA synchronous = FULL")) return nullptr;
    // A damaged store is refused before anything is written to it, and left as it is.
    if (state == FileState::Store && !intact(db)) return nullptr;
    if (state != FileState::Store && !layOut(db)) return nullptr;
    if (pragmaValue(db, "PRAGMA application_id") != ApplicationId ||
        pragmaValue(db, "PRAGMA user_version") != LayoutVersion || !store->prepare())
        return nullptr;
    return store;
}

ProfileStore::~ProfileStore() {
    for (sqlite3_stmt* statement : {selectValue_, selectKeys_, upsert_, remove_})
        sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

bool ProfileStore::prepare() {
    const auto prepareOne = [this](const char* sql, sqlite3_stmt*& statement) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) ==
               SQLITE_OK;
    };
    return prepareOne("SELECT value FROM entry WHERE section = ?1 AND key = ?2", selectValue_) &&
           prepareOne("SELECT key FROM entry WHERE section = ?1 ORDER BY seq", selectKeys_) &&
           prepareOne("INSERT INTO entry (section, key, value) VALUES (?1, ?2, ?3)"
                      " ON CONFLICT (section, key) DO UPDATE SET value = excluded.value",
                      upsert_) &&
           prepareOne("DELETE FROM entry WHERE section = ?1 AND key = ?2", remove_);
}

std::size_t ProfileStore::QueryString(std::string_view section, std::string_view key,
                                      std::string_view def, char* buffer, std::size_t size) {
    Call call(selectValue_);
    if (call.bind(1, section).bind(2, key).step() == SQLITE_ROW)
        return copyCut(call.column(), buffer, size);
    return copyCut(def, buffer, size);
}

long ProfileStore::QueryInt(std::string_view section, std::string_view key, long def) {
    Call call(selectValue_);
    if (call.bind(1, section).bind(2, key).step() == SQLITE_ROW)
        return leadingInteger(call.column());
    return def;
}

bool ProfileStore::QueryKeyListSize(std::string_view section, std::size_t& size) {
    Call call(selectKeys_);
    call.bind(1, section);
    std::size_t total = 0;
    int rc;
    while ((rc = call.step()) == SQLITE_ROW)
        total += call.column().size() + 1;
    if (rc != SQLITE_DONE) return false;
    size = total == 0 ? 0 : total + 1;
    return true;
}

std::size_t ProfileStore::QueryKeyList(std::string_view section, char* buffer, std::size_t size) {
    Call call(selectKeys_);
    call.bind(1, section);
    std::size_t used = 0;
    while (used < size && call.step() == SQLITE_ROW) {
        const std::string_view name = call.column();
        const std::size_t count = std::min(name.size(), size - used);
        if (count > 0) std::memcpy(buffer + used, name.data(), count);
        used += count;
        if (used < size) buffer[used++] = '\0';
    }
    if (used < size) buffer[used++] = '\0'; // the empty name that ends the list
    return used;
}

bool ProfileStore::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
    Call call(upsert_);
    return call.bind(1, section).bind(2, key).bind(3, value).step() == SQLITE_DONE;
}

bool ProfileStore::DeleteKey(std::string_view section, std::string_view key) {
    Call call(remove_);
    return call.bind(1, section).bind(2, key).step() == SQLITE_DONE;
}
