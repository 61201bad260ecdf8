// The preference store on SQLite. Every row is mirrored in memory at open, so reads are a hash
// lookup with no SQL and no allocation (getString still copies its result out: the face returns
// std::string). Writes go to the database first, each in its own committed transaction (WAL,
// synchronous=FULL: on disk when the call returns), and reach the cache only once committed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "platform/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sw {

class SqliteStore final : public PrefStore {
public:
    enum class OpenError {
        None,
        InUse,     // another connection holds a lock: the file is fine, leave it where it is
        Unusable,  // cannot be opened for writing, not a database, or damaged
    };

    struct Opened {
        std::unique_ptr<SqliteStore> store;  // null unless error == None
        OpenError error = OpenError::None;
        std::string reason;
    };

    // A file path (created 0600 when missing) or ":memory:" for a private in-memory database.
    static Opened open(const std::filesystem::path& path);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int getInt(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    std::string getString(std::string_view key) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    bool hasKey(std::string_view key) override;

    const std::string& path() const { return path_; }
    // The raw connection, for tests that need to reach under the cache (e.g. to fill the disk).
    sqlite3* connection() { return db_; }

private:
    using Value = std::variant<int, std::string>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

    // Each returns SQLITE_OK, or an error code with `reason` saying what went wrong.
    int prepare(std::string& reason);
    int load(std::string& reason);

    // Runs a bound write; true once committed. A failure is logged and the key re-read.
    bool finish(sqlite3_stmt* stmt, int rc, std::string_view what, std::string_view key);
    // After a failed write, what is on disk is the truth: re-read the key into the cache.
    void resync(std::string_view key);

    sqlite3* db_ = nullptr;
    std::string path_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* selectOne_ = nullptr;
    Cache cache_;
};

}  // namespace sw
