// The preference store on SQLite. Every row is mirrored in memory at open, so reads are a hash
// lookup with no SQL and no allocation (getString still copies its result out: the face returns
// std::string). A write changes the cache at once and marks its key unsaved; a save writes every
// unsaved key in one committed transaction (WAL, synchronous=FULL: on disk when it returns).
// Outside a batch each write saves at once; inside one the outermost end saves. A failed save
// keeps the keys unsaved, so the next save carries them too, and tells the player.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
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
        InUse,        // another connection holds a lock: the file is fine, leave it where it is
        Damaged,      // not a database, or corrupt: the only reason to move a file aside
        Unavailable,  // anything else (permissions, a full disk, a folder in the way): keep it
    };

    struct Opened {
        std::unique_ptr<SqliteStore> store;  // null unless error == None
        OpenError error = OpenError::None;
        std::string reason;
        int code = 0;  // SQLite's result code behind the error
    };

    // A file path (created 0600 when missing) or ":memory:" for a private in-memory database.
    static Opened open(const std::filesystem::path& path);
    // An existing file, only read: its progress for a run that keeps everything in memory.
    // Saves fail with `whyNotSaving`.
    static Opened openToRead(const std::filesystem::path& path, std::string whyNotSaving);
    // An empty store that keeps everything in memory and fails every save with `whyNotSaving`.
    static std::unique_ptr<SqliteStore> memoryOnly(std::string whyNotSaving);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int getInt(std::string_view key) override;
    std::string getString(std::string_view key) override;
    bool hasKey(std::string_view key) override;
    bool setInt(std::string_view key, int value) override;
    bool setString(std::string_view key, std::string_view value) override;
    bool deleteKey(std::string_view key) override;
    void beginBatch() override { ++depth_; }
    bool endBatch() override;
    std::string saveError() const override { return error_; }

    // Writes every unsaved key; true when none is left.
    bool save();
    bool unsaved() const { return !dirty_.empty(); }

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

    // A write SQLite would refuse whatever the disk (a text past its length limit): logged,
    // never kept, or every later save would fail on it.
    bool refused(std::string_view key, std::size_t valueBytes);
    bool written(std::string_view key);  // marks the key unsaved and saves outside a batch
    int writeRow(const std::string& key);

    sqlite3* db_ = nullptr;
    std::string path_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    Cache cache_;
    std::set<std::string, std::less<>> dirty_;
    int depth_ = 0;
    std::string error_;
    std::string detached_;     // non-empty: nothing reaches a file, for this reason
    bool reports_ = false;     // a store on a file tells the player how saving goes
};

// The few words the warning strip uses for a SQLite error ("disk full").
std::string savingProblem(int sqliteCode);

}  // namespace sw
