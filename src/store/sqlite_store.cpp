#include "store/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>

#include "platform/storage_status.h"
#include "platform/timeline.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMemory = ":memory:";

// An empty string_view may carry a null pointer, which SQLite would bind as NULL, not "".
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

std::string_view columnText(sqlite3_stmt* stmt, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    const int n = sqlite3_column_bytes(stmt, col);
    return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
}

void syncDir(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// SQLite would create the file with the umask's mode; a player's progress is theirs alone.
// The WAL and shared-memory files copy the database file's mode.
std::string createOwnerOnly(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return {};
        return "cannot create it: " + std::generic_category().message(errno);
    }
    ::fchmod(fd, 0600);  // the umask may have taken bits we wanted
    ::fsync(fd);
    ::close(fd);
    syncDir(path.parent_path());  // so the new name itself survives a power loss
    return {};
}

SqliteStore::OpenError classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return SqliteStore::OpenError::InUse;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return SqliteStore::OpenError::Damaged;
        default:
            return SqliteStore::OpenError::Unavailable;
    }
}

std::string describe(sqlite3* db, int rc) {
    std::string out = sqlite3_errmsg(db);
    out += " (code ";
    out += std::to_string(rc);
    out += ')';
    return out;
}

// One row's value as the cache holds it; false for a type this store never writes.
template <typename Value>
bool decode(sqlite3_stmt* stmt, int col, std::string_view key, const std::string& path,
            Value& out) {
    switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
            if (v < INT_MIN || v > INT_MAX) {
                const int clamped = v < INT_MIN ? INT_MIN : INT_MAX;
                std::string line = "prefs: stored \"";
                line += key;
                line += "\" in " + path + " = " + std::to_string(v) +
                        " does not fit an int, reading " + std::to_string(clamped);
                logError(line);
                out.template emplace<int>(clamped);
            } else {
                out.template emplace<int>(static_cast<int>(v));
            }
            return true;
        }
        case SQLITE_TEXT:
            out.template emplace<std::string>(columnText(stmt, col));
            return true;
        default: {
            std::string line = "prefs: stored \"";
            line += key;
            line += "\" in " + path + " is neither an int nor a text, reading it as absent";
            logError(line);
            return false;
        }
    }
}

}  // namespace

SqliteStore::Opened SqliteStore::open(const fs::path& path) {
    const std::string name = path.string();
    const bool inMemory = name == kMemory;
    if (!inMemory) {
        std::string err = createOwnerOnly(path);
        if (!err.empty()) return {nullptr, OpenError::Unavailable, err, SQLITE_CANTOPEN};
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db ? describe(db, rc) : std::string(sqlite3_errstr(rc));
        sqlite3_close(db);
        return {nullptr, classify(rc), reason, rc};
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, name));
    store->reports_ = !inMemory;
    sqlite3_extended_result_codes(db, 1);
    // Closing the last connection deletes the WAL and shared-memory files, even a damaged
    // file's: keep them until the file has passed its checks, so they can be moved aside too.
    int persistWal = 1;
    if (!inMemory) sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    // Another process of the game may hold a lock for a moment; waiting beats a failed write.
    sqlite3_busy_timeout(db, 2000);

    if (!inMemory && sqlite3_db_readonly(db, "main") == 1)
        return {nullptr, OpenError::Unavailable, "it can only be opened read-only",
                SQLITE_READONLY};

    // Nothing is changed before the file has passed its checks: a damaged file fails on its
    // first read, which is this one, and a healthy file of someone else's is left alone.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    std::string verdict;
    bool extraRows = false;
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        verdict = columnText(stmt, 0);
        extraRows = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return {nullptr, classify(rc), describe(db, rc), rc};
    if (verdict != "ok" || extraRows)
        return {nullptr, OpenError::Damaged, "quick_check says: " + verdict, SQLITE_CORRUPT};
    // A header from a newer file format (or a damaged one) makes SQLite treat the file as
    // read-only, which shows only once it has been read: every save would fail.
    if (!inMemory && sqlite3_db_readonly(db, "main") == 1)
        return {nullptr, OpenError::Unavailable, "its header only allows reading it",
                SQLITE_READONLY};

    rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    const bool hasSchema = rc == SQLITE_ROW && sqlite3_column_int64(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return {nullptr, classify(rc), describe(db, rc), rc};
    if (hasSchema) {
        rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs LIMIT 0", -1, &stmt, nullptr);
        const std::string why = rc == SQLITE_OK ? std::string() : describe(db, rc);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK)
            return {nullptr, classify(rc), "it is a database of another layout: " + why, rc};
    }

    // Only now that the file is known to be ours is it changed (to WAL, if it is not yet).
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string mode = rc == SQLITE_ROW ? std::string(columnText(stmt, 0)) : std::string();
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return {nullptr, classify(rc), describe(db, rc), rc};
    if (!inMemory && mode != "wal") {
        // Still durable with synchronous=FULL in rollback mode, only slower.
        logError("prefs: " + name + " could not switch to WAL (journal mode " + mode + ")");
    }

    // fullfsync matters where plain fsync does not reach the platter (Apple); a no-op elsewhere.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL; PRAGMA fullfsync=ON", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return {nullptr, classify(rc), describe(db, rc), rc};

    // No type on `value`: a text stays a text and an int an int, whatever they look like.
    rc = sqlite3_exec(db,
                      "CREATE TABLE IF NOT EXISTS prefs ("
                      "key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return {nullptr, classify(rc), describe(db, rc), rc};

    std::string reason;
    rc = store->prepare(reason);
    if (rc == SQLITE_OK) rc = store->load(reason);
    if (rc != SQLITE_OK) return {nullptr, classify(rc), reason, rc};
    persistWal = 0;
    if (!inMemory) sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    return {std::move(store), OpenError::None, {}, SQLITE_OK};
}

SqliteStore::Opened SqliteStore::openToRead(const fs::path& path, std::string whyNotSaving) {
    const std::string name = path.string();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db ? describe(db, rc) : std::string(sqlite3_errstr(rc));
        sqlite3_close(db);
        return {nullptr, classify(rc), reason, rc};
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, name));
    sqlite3_extended_result_codes(db, 1);
    store->detached_ = std::move(whyNotSaving);
    store->error_ = store->detached_;
    std::string reason;
    rc = store->load(reason);
    if (rc != SQLITE_OK) return {nullptr, classify(rc), reason, rc};
    return {std::move(store), OpenError::None, {}, SQLITE_OK};
}

std::unique_ptr<SqliteStore> SqliteStore::memoryOnly(std::string whyNotSaving) {
    auto opened = open(std::string(kMemory));
    if (!opened.store) return nullptr;
    opened.store->detached_ = std::move(whyNotSaving);
    opened.store->error_ = opened.store->detached_;
    return std::move(opened.store);
}

SqliteStore::~SqliteStore() {
    if (!dirty_.empty()) save();  // a last try for writes a failed save left in memory
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_close(db_);
}

int SqliteStore::prepare(std::string& reason) {
    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } const statements[] = {
        {&upsert_,
         "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&remove_, "DELETE FROM prefs WHERE key = ?1"},
    };
    for (const auto& s : statements) {
        int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
        if (rc != SQLITE_OK) {
            reason = describe(db_, rc);
            return rc;
        }
    }
    return SQLITE_OK;
}

int SqliteStore::load(std::string& reason) {
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &all, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(all)) == SQLITE_ROW) {
        if (sqlite3_column_type(all, 0) != SQLITE_TEXT) {
            logError("prefs: " + path_ + " holds a row whose key is not a text, ignoring it");
            rc = SQLITE_OK;
            continue;
        }
        std::string key(columnText(all, 0));
        Value value;
        if (decode(all, 1, key, path_, value)) cache_.insert_or_assign(std::move(key), std::move(value));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) reason = describe(db_, rc);
    sqlite3_finalize(all);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int SqliteStore::getInt(std::string_view key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return 0;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

std::string SqliteStore::getString(std::string_view key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return {};
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

bool SqliteStore::hasKey(std::string_view key) { return cache_.find(key) != cache_.end(); }

bool SqliteStore::refused(std::string_view key, std::size_t valueBytes) {
    const auto limit = static_cast<std::size_t>(sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, -1));
    // The row holds both with a few bytes of header; keep well clear of the limit.
    if (key.size() + valueBytes + 64 <= limit) return false;
    std::string line = "prefs: writing \"";
    line += key.substr(0, 64);
    line += "\" in " + path_ + " refused: " + std::to_string(key.size() + valueBytes) +
            " bytes is more than one value may hold";
    error_ = "the value is too long to save";
    logError(line);
    return true;
}

bool SqliteStore::written(std::string_view key) {
    if (auto it = dirty_.find(key); it == dirty_.end()) dirty_.emplace(key);
    return depth_ > 0 || save();
}

bool SqliteStore::setInt(std::string_view key, int value) {
    if (refused(key, sizeof value)) return false;
    if (auto it = cache_.find(key); it != cache_.end())
        it->second.emplace<int>(value);
    else
        cache_.emplace(std::string(key), value);
    return written(key);
}

bool SqliteStore::setString(std::string_view key, std::string_view value) {
    if (refused(key, value.size())) return false;
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        cache_.emplace(std::string(key), std::string(value));
    } else if (auto* text = std::get_if<std::string>(&it->second)) {
        text->assign(value);
    } else {
        it->second.emplace<std::string>(value);
    }
    return written(key);
}

bool SqliteStore::deleteKey(std::string_view key) {
    if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    return written(key);
}

bool SqliteStore::endBatch() {
    if (depth_ > 0) --depth_;
    return depth_ > 0 || save();
}

int SqliteStore::writeRow(const std::string& key) {
    auto it = cache_.find(key);
    sqlite3_stmt* stmt = it == cache_.end() ? remove_ : upsert_;
    int rc = bindText(stmt, 1, key);
    if (rc == SQLITE_OK && it != cache_.end()) {
        if (const int* v = std::get_if<int>(&it->second))
            rc = sqlite3_bind_int(stmt, 2, *v);
        else
            rc = bindText(stmt, 2, std::get<std::string>(it->second));
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool SqliteStore::save() {
    if (!detached_.empty()) {
        error_ = detached_;
        return false;
    }
    if (dirty_.empty()) return true;
    // One transaction for every unsaved key: a game action lands whole or not at all.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) rc = writeRow(*it);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        dirty_.clear();
        error_.clear();
        if (reports_) storage::saved();
        return true;
    }
    error_ = describe(db_, rc);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    std::string detail = "cannot save progress to " + path_ + ": " + error_ + " (" +
                         std::to_string(dirty_.size()) +
                         " unsaved values are kept in memory and tried again with the next save)";
    if (reports_) {
        storage::problem(savingProblem(rc), detail);
    } else {
        logError("prefs: " + detail);
    }
    return false;
}

std::string savingProblem(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "disk full";
        case SQLITE_READONLY:
            return "the file is read-only";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "permission denied";
        case SQLITE_CANTOPEN:
            return "the file cannot be opened";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "the file is in use";
        case SQLITE_IOERR:
            return "disk error";
        case SQLITE_NOMEM:
            return "out of memory";
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return "the file is damaged";
        case SQLITE_ERROR:  // at the open: SQL that fits every file of ours failed on this one
            return "the file's layout is not this game's";
        default:
            return sqlite3_errstr(code);
    }
}

}  // namespace sw
