/*
 * Drives the store through its ordinary calls, then checks the result from outside it with raw
 * SQLite handles, file modes and copies of the database files. The parameterised tests write,
 * check the live instance or skip straight to reopened(), and so prove persistence only in the
 * file case; in memory the second look is at the same object. The file-only tests open their own
 * stores, because they must first arrange the umask, the free pages or foreign rows. Both fixtures
 * clear the shared timeline before a store is opened, since the log checks search everything it
 * has gathered since then.
 */
#include "store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/timeline.h"
#include "store/temp_dir.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The timeline is shared by the whole process, so an answer covers everything logged since the
// fixture last cleared it, including what the open itself logged.
bool logged(std::string_view part) { return timeline().contains("log", part); }

// A failed open is recorded without stopping the test and comes back as a null pointer, so callers
// assert on the result before they use it.
std::unique_ptr<SqliteStore> openOrFail(const fs::path& path) {
    auto opened = SqliteStore::open(path);
    EXPECT_TRUE(opened.store) << path << ": " << opened.reason;
    // The pointer is a member of a local, which a plain return would try to copy; a unique_ptr
    // cannot be copied, so the move has to be spelled out.
    return std::move(opened.store);
}

// Gives the first column of the first row as text, or an empty string when the statement does not
// compile or yields no row.
std::string pragma(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The column text belongs to the statement, so it is copied into out before this call frees
    // it. After a failed prepare the statement is null, and finalizing null does nothing.
    sqlite3_finalize(stmt);
    return out;
}

// The same tests against a file and against an in-memory database: one code path.
class StoreTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Clearing comes before the open, so a test that expects an empty timeline also proves
        // that opening a fresh store logs nothing.
        timeline().clear();
        store = openOrFail(GetParam() ? dir / "prefs.sqlite3" : fs::path(":memory:"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may
        // dereference store without checking it again.
        ASSERT_TRUE(store);
    }
    // For a file, a second instance on the same file; in memory, the same instance.
    SqliteStore& reopened() {
        if (!GetParam()) return *store;
        // The old instance closes before the new one opens, so what is read next comes from the
        // file. In the file case any reference from an earlier call is dead from here on.
        store.reset();
        store = openOrFail(dir / "prefs.sqlite3");
        return *store;
    }

    // Declared before store, and so destroyed after it: the database is closed by the time its
    // folder is removed.
    TempDir dir;
    std::unique_ptr<SqliteStore> store;
};

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_P(StoreTest, AbsentKeysReadZeroAndEmptyWithoutComplaint) {
    EXPECT_EQ(store->getInt("levels"), 0);
    EXPECT_EQ(store->getString("control"), "");
    EXPECT_FALSE(store->hasKey("levels"));
    // Deleting a key that has no row must be as quiet as reading one; the empty timeline below
    // covers both.
    store->deleteKey("never-written");
    EXPECT_FALSE(store->hasKey("never-written"));
    EXPECT_TRUE(timeline().entries().empty());
}

TEST_P(StoreTest, ValuesRoundTripAndOverwrite) {
    const std::vector<int> ints = {0, 1, -1, 14, 1499, INT_MAX, INT_MIN};
    // The string with a NUL inside needs its length of 10 spelled out, or the constructor would
    // stop after "nul". It fails the round trip if either direction treats text as NUL-terminated.
    const std::vector<std::string> texts = {
        "", "btn", "tilt", "2026-12-23T10:04:17.0000000Z", std::string(5000, 'x'),
        std::string("nul\0inside", 10), "it's \"quoted\"; DROP TABLE prefs; --", "é ü 日本"};
    for (std::size_t i = 0; i < ints.size(); ++i) {
        store->setInt("int" + std::to_string(i), -7);  // overwritten just below
        store->setInt("int" + std::to_string(i), ints[i]);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        store->setString("text" + std::to_string(i), "placeholder");
        store->setString("text" + std::to_string(i), texts[i]);
    }
    auto check = [&](SqliteStore& s) {
        for (std::size_t i = 0; i < ints.size(); ++i) {
            EXPECT_EQ(s.getInt("int" + std::to_string(i)), ints[i]) << i;
            EXPECT_TRUE(s.hasKey("int" + std::to_string(i)));
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(s.getString("text" + std::to_string(i)), texts[i]) << i;
            EXPECT_TRUE(s.hasKey("text" + std::to_string(i)));
        }
    };
    // The live instance is checked before reopened() destroys it in the file case.
    check(*store);
    check(reopened());
    EXPECT_FALSE(logged("error"));
}

TEST_P(StoreTest, DeleteRemovesTheKeyAndItCanComeBack) {
    store->setInt("cash", 1500);
    store->setString("control", "tilt");
    store->deleteKey("cash");
    store->deleteKey("control");
    // Looking only after the reopen means a delete that changed nothing but memory would show up
    // here as a key that came back.
    SqliteStore& s = reopened();
    EXPECT_FALSE(s.hasKey("cash"));
    EXPECT_FALSE(s.hasKey("control"));
    EXPECT_EQ(s.getInt("cash"), 0);
    EXPECT_EQ(s.getString("control"), "");
    s.setInt("cash", 3);
    // In the file case this call destroys the store that s refers to, so s must not be used
    // afterwards.
    EXPECT_EQ(reopened().getInt("cash"), 3);
}

// The type of the last write decides; a text that looks like a number is still a text.
TEST_P(StoreTest, TypeOfLastWriteIsKept) {
    // One row describes up to two writes. The field that textLast does not select is the earlier
    // write, and 0 or null there means there was none: "int-then-text" writes 7, then "x", and
    // must read back as 0 and "x".
    struct Case {
        const char* key;
        bool textLast;
        int number;
        const char* text;
    };
    // "zero-int" and "empty-text" hold the same values an absent key reads as, so hasKey alone can
    // tell that they were stored.
    const Case cases[] = {
        {"int-only", false, 5, nullptr},
        {"text-only", true, 0, "btn"},
        {"numeric-text", true, 0, "42"},
        {"negative-text", true, 0, "-3"},
        {"int-then-text", true, 7, "x"},
        {"text-then-int", false, 9, "y"},
        {"zero-int", false, 0, nullptr},
        {"empty-text", true, 0, ""},
    };
    for (const Case& c : cases) {
        if (c.textLast) {
            if (c.number) store->setInt(c.key, c.number);
            store->setString(c.key, c.text);
        } else {
            if (c.text) store->setString(c.key, c.text);
            store->setInt(c.key, c.number);
        }
    }
    auto check = [&](SqliteStore& s) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_TRUE(s.hasKey(c.key));
            // Reading by the wrong type gives the default and never converts: "42" written as text
            // reads as the number 0.
            EXPECT_EQ(s.getInt(c.key), c.textLast ? 0 : c.number);
            EXPECT_EQ(s.getString(c.key), c.textLast ? c.text : "");
        }
    };
    check(*store);
    check(reopened());
}

// Keys reach SQLite only as bound parameters: quotes and semicolons are just characters.
TEST_P(StoreTest, KeysAreOpaqueBytes) {
    // The keys include pairs that a loose comparison would merge: different case, a trailing
    // space, the pattern characters % and _, and two 7-byte keys that differ only after their NUL.
    const std::vector<std::string> keys = {
        "levels", "Levels", "LEVELS", "levels ", "'", "\"", "''", "a'b\"c",
        "x'); DROP TABLE prefs; --", "\"; DELETE FROM prefs; SELECT \"", ";", "--", "%", "_",
        "m1_level3", "m1_level%", std::string("nul\0key", 7), std::string("nul\0kez", 7),
        "", "é", std::string(3000, 'k')};
    // Values start at 1, so a lost key, which would read as 0, cannot pass for the first one.
    for (std::size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int>(i) + 1);
    store->setString(std::string_view(), "empty view");  // a null-data view is the empty key too

    SqliteStore& s = reopened();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The empty key was rewritten as text after the loop, so it no longer holds its number and
        // is checked separately.
        if (keys[i].empty()) continue;
        EXPECT_EQ(s.getInt(keys[i]), static_cast<int>(i) + 1) << '[' << keys[i] << ']';
    }
    EXPECT_EQ(s.getString(""), "empty view");
    EXPECT_EQ(s.getInt("LEVELs"), 0);

    // Reading each key back would not reveal a surplus row. The count must equal the list's size,
    // which also shows that the null-data view reused the empty key's row.
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(s.connection(), "SELECT count(*) FROM prefs", -1, &count,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), static_cast<int>(keys.size()));
    sqlite3_finalize(count);
    EXPECT_FALSE(logged("error"));
}

class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override { timeline().clear(); }
    fs::path file() const { return dir / "prefs.sqlite3"; }
    TempDir dir;
};

TEST_F(StoreFileTest, FileIsOwnerOnlyWithWalAndFullSync) {
    // Set before the open because a file gets its mode when it is created. With nothing masked
    // out, 0600 can only come from the store.
    test::UmaskGuard permissive(0);
    auto store = openOrFail(file());
    ASSERT_TRUE(store);
    store->setInt("policy", 1);
    EXPECT_EQ(pragma(store->connection(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragma(store->connection(), "PRAGMA synchronous"), "2");  // FULL
    // Checked while the store is open, since closing the last connection normally removes the -wal
    // and -shm files. A missing file would give mode 0 and fail.
    for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal", "prefs.sqlite3-shm"})
        EXPECT_EQ(test::modeOf(dir / name), 0600u) << name;
}

// What a killed process leaves behind: the files as they are while the store is still open,
// with the writes only in the WAL. A copy of them must hold every write that returned.
TEST_F(StoreFileTest, WritesThatReturnedAreInTheFilesWithoutAClose) {
    auto store = openOrFail(file());
    ASSERT_TRUE(store);
    store->setInt("cash", 2200);
    store->setString("LastRewardTime", "2026-12-23T10:04:17.0000000Z");
    store->setInt("levels", 1);
    // The second write to the same key shows that recovery ends with the latest value, not the
    // first one in the log.
    store->setInt("levels", 2);
    // Without content in the WAL the copy below would prove nothing about recovering from it.
    ASSERT_GT(fs::file_size(dir / "prefs.sqlite3-wal"), 0u);

    // The copy goes to another folder so that it is opened as a separate database, without the
    // locks and shared memory of the store that is still running.
    TempDir crashed;
    for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal", "prefs.sqlite3-shm"})
        fs::copy_file(dir / name, crashed / name);
    auto after = openOrFail(crashed / "prefs.sqlite3");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->getInt("cash"), 2200);
    EXPECT_EQ(after->getString("LastRewardTime"), "2026-12-23T10:04:17.0000000Z");
    EXPECT_EQ(after->getInt("levels"), 2);
}

// A write the disk refuses is logged as failed, kept in memory for the rest of the run and
// saved with the next write that finds room; what is on disk meanwhile stays as it was.
TEST_F(StoreFileTest, RefusedWriteIsKeptInMemoryAndSavedWhenThereIsRoom) {
    auto store = openOrFail(file());
    ASSERT_TRUE(store);
    store->setString("control", "btn");
    store->setInt("cash", 700);
    // No room for one more page: what a full disk looks like to SQLite.
    sqlite3* db = store->connection();
    // Capping the file at its present size makes any write that needs a new page fail with
    // SQLITE_FULL. The 200000-byte value needs about 49 pages at SQLite's default of 4096 bytes.
    const std::string pages = pragma(db, "PRAGMA page_count");
    ASSERT_EQ(sqlite3_exec(db, ("PRAGMA max_page_count=" + pages).c_str(), nullptr, nullptr,
                           nullptr),
              SQLITE_OK);

    const std::string big(200000, 'z');
    EXPECT_FALSE(store->setString("control", big));
    EXPECT_TRUE(logged("cannot save progress to " + file().string()));
    EXPECT_NE(store->saveError().find("full"), std::string::npos) << store->saveError();
    EXPECT_EQ(store->getString("control"), big);
    EXPECT_TRUE(store->unsaved());
    // A second refused write to another key shows that the store holds more than one pending
    // value.
    EXPECT_FALSE(store->setString("LastRewardTime", big));
    EXPECT_EQ(store->getString("LastRewardTime"), big);

    {
        auto onDisk = openOrFail(file());  // a second look at the file meanwhile
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->getString("control"), "btn");
        EXPECT_EQ(onDisk->getInt("cash"), 700);
        EXPECT_FALSE(onDisk->hasKey("LastRewardTime"));
    }

    // The page limit belongs to the connection, so it has to be raised on the store's own handle.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count=1000000", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(store->setInt("levels", 3));  // room again: this save carries the others too
    EXPECT_FALSE(store->unsaved());
    // Closing first means the values below are read from the file and not from what this instance
    // held in memory.
    store.reset();
    auto after = openOrFail(file());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->getString("control"), big);
    EXPECT_EQ(after->getString("LastRewardTime"), big);
    EXPECT_EQ(after->getInt("levels"), 3);
    EXPECT_EQ(after->getInt("cash"), 700);
}

// Rows the game never writes (another tool, an old build) are outside input too.
TEST_F(StoreFileTest, StoredValuesOfOtherShapesAreReadSafely) {
    openOrFail(file()).reset();  // creates the table
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &raw), SQLITE_OK);
    // The insert names no columns, so it relies on the table having exactly a key and a value, in
    // that order.
    ASSERT_EQ(sqlite3_exec(raw,
                           "INSERT INTO prefs VALUES ('huge', 1099511627776), "
                           "('tiny', -1099511627776), ('real', 1.5), ('blob', x'00ff'), "
                           "('cash', 40)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    auto store = openOrFail(file());
    ASSERT_TRUE(store);
    // 1099511627776 is 2 to the 40th, far beyond an int. Such values are clamped to the nearer
    // limit, where cutting off the high bits would have given 0.
    EXPECT_EQ(store->getInt("huge"), INT_MAX);
    EXPECT_EQ(store->getInt("tiny"), INT_MIN);
    EXPECT_TRUE(logged("\"huge\""));
    // A value that is neither integer nor text counts as absent and is logged with its key, while
    // the rows beside it stay readable.
    EXPECT_FALSE(store->hasKey("real"));
    EXPECT_FALSE(store->hasKey("blob"));
    EXPECT_TRUE(logged("\"real\""));
    EXPECT_TRUE(logged("\"blob\""));
    EXPECT_EQ(store->getInt("cash"), 40);
    // An unreadable row does not block its key: an ordinary write replaces it.
    store->setInt("real", 3);
    EXPECT_EQ(store->getInt("real"), 3);
}

}  // namespace
}  // namespace sw
