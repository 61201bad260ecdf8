/*
 * Checks what openPrefStore returns, logs and leaves on disk when the folder is new, when the
 * database file is damaged, empty or locked, and when the data path is a plain file. Each test
 * prepares that state in its own temporary folder, opens a store with a fixed time, and in most
 * cases opens it again to see what was really saved. The log is read from the process-wide
 * timeline, so it has to be cleared before the open whose messages matter.
 */
#include "store/open_prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/storage_status.h"
#include "platform/timeline.h"
#include "store/sqlite_store.h"
#include "store/temp_dir.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr std::int64_t kNow = 1766484257;  // 2025-12-23 10:04:17 UTC
// The stamp in this name is kNow written in UTC, so the two constants have to change together.
constexpr const char* kMovedName = "prefs.sqlite3.corrupt-20251223T100417Z";

// A file that does not exist reads as an empty string; the damage cases rely on this when there is
// no -wal file.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opening for both in and out keeps the bytes outside the written range, but needs a file that
// already exists.
void overwrite(const fs::path& p, const std::string& bytes, std::streamoff at) {
    std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same size and seed give the same bytes again, so a test can recompute what a moved file
// should hold instead of keeping a copy.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xff);
    return out;
}

// Moved side files match too, since their names also contain the marker. Sorting is needed because
// a directory is listed in no particular order.
std::vector<std::string> corruptFiles(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class OpenPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        timeline().clear();
        storage::reset();
    }
    fs::path file() const { return dir / "prefs.sqlite3"; }
    TempDir dir;
};

TEST_F(OpenPrefsTest, CreatesAnOwnerOnlyFolderAndFileThatKeepValues) {
    test::UmaskGuard permissive(0);
    // Neither "xdg" nor "stuntway" exists yet, so the open has to create both levels.
    const fs::path data = dir / "xdg" / "stuntway";
    {
        auto store = openPrefStore(data, kNow);
        ASSERT_TRUE(store);
        store->setInt("levels", 4);
        store->setString("control", "tilt");
    }
    EXPECT_EQ(test::modeOf(data), 0700u);
    EXPECT_EQ(test::modeOf(data / "prefs.sqlite3"), 0600u);
    // The first store was closed at the end of its scope, so these values come from the file and
    // not from its memory.
    auto again = openPrefStore(data, kNow);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getInt("levels"), 4);
    EXPECT_EQ(again->getString("control"), "tilt");
    EXPECT_TRUE(corruptFiles(data).empty());
    EXPECT_FALSE(timeline().contains("log", "error"));
}

// Each way a file can be damaged; every one is moved aside, bytes intact, with a log line
// naming both paths, and a fresh store that saves takes its place.
TEST_F(OpenPrefsTest, DamagedFilesAreMovedAsideAndAFreshStoreSaves) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> spoil;
    };
    // The last case writes 15 bytes, one short of SQLite's 16-byte file signature, which ends in a
    // zero byte.
    const Case cases[] = {
        {"random bytes", [](const fs::path& f) { writeAll(f, randomBytes(8192, 1)); }},
        {"random bytes with side files",
         [](const fs::path& f) {
             writeAll(f, randomBytes(8192, 2));
             // += changes a path in place, so it is applied to a temporary copy and f keeps naming
             // the database itself.
             writeAll(fs::path(f) += "-wal", randomBytes(5000, 3));
             writeAll(fs::path(f) += "-shm", randomBytes(32768, 4));
         }},
        {"valid header, damaged pages",
         [](const fs::path& f) {
             {
                 // The inner scope closes the store before the damage is done, so closing it
                 // cannot write good pages over the random ones.
                 auto s = SqliteStore::open(f);
                 for (int i = 0; i < 300; ++i) s.store->setInt("key" + std::to_string(i), i);
             }
             // Bytes 0 to 4095, with the SQLite header, stay valid; the random bytes replace 4096
             // to 8191.
             overwrite(f, randomBytes(4096, 5), 4096);
         }},
        {"short file", [](const fs::path& f) { writeAll(f, "SQLite format 3"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        const fs::path f = data / "prefs.sqlite3";
        c.spoil(f);
        // Both files are read before the open, because the open moves them away.
        const std::string before = readAll(f);
        const std::string wal = readAll(fs::path(f) += "-wal");
        timeline().clear();

        auto store = openPrefStore(data.path(), kNow);
        ASSERT_TRUE(store);
        const fs::path moved = data / kMovedName;
        EXPECT_TRUE(timeline().contains("log", "error: prefs: " + f.string()));
        EXPECT_TRUE(timeline().contains("log", "moved it to " + moved.string()));
        ASSERT_TRUE(fs::exists(moved));
        // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of random bytes.
        EXPECT_TRUE(readAll(moved) == before);
        if (!wal.empty()) {
            EXPECT_TRUE(readAll(fs::path(moved) += "-wal") == wal);
        }

        // In the damaged pages case key1 had been saved as 1, so 0 and a missing key show that the
        // new store starts empty.
        EXPECT_EQ(store->getInt("key1"), 0);
        EXPECT_FALSE(store->hasKey("key1"));
        store->setInt("cash", 1000);
        store.reset();
        timeline().clear();
        // One second later, a wrongly repeated move would get a name ending in 18Z, which the
        // prefix check below would catch.
        auto again = openPrefStore(data.path(), kNow + 1);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->getInt("cash"), 1000);
        EXPECT_FALSE(timeline().contains("log", "error"));
        for (const std::string& name : corruptFiles(data.path()))  // nothing moved the 2nd time
            EXPECT_EQ(name.rfind(kMovedName, 0), 0u) << name;
    }
}

// Two bad files in the same second: the second move must not overwrite the first.
TEST_F(OpenPrefsTest, ASecondMoveInTheSameSecondKeepsTheFirst) {
    writeAll(file(), randomBytes(4096, 6));
    // The returned store is a temporary, closed at the end of this statement, before the file is
    // overwritten again.
    ASSERT_TRUE(openPrefStore(dir.path(), kNow));
    writeAll(file(), randomBytes(4096, 7));
    ASSERT_TRUE(openPrefStore(dir.path(), kNow));
    EXPECT_EQ(corruptFiles(dir.path()),
              (std::vector<std::string>{kMovedName, std::string(kMovedName) + "-2"}));
    EXPECT_TRUE(readAll(dir / kMovedName) == randomBytes(4096, 6));
    EXPECT_TRUE(readAll(dir / (std::string(kMovedName) + "-2")) == randomBytes(4096, 7));
}

TEST_F(OpenPrefsTest, AnEmptyFileIsAFreshStoreNotACorruptOne) {
    // SQLite takes a file of zero length for a new, empty database.
    writeAll(file(), "");
    auto store = openPrefStore(dir.path(), kNow);
    ASSERT_TRUE(store);
    store->setInt("once", 1);
    EXPECT_TRUE(corruptFiles(dir.path()).empty());
    EXPECT_FALSE(timeline().contains("log", "error"));
}

// A healthy file locked by another process is no reason to move the player's progress away.
TEST_F(OpenPrefsTest, AFileHeldByAnotherProcessStaysWhereItIs) {
    openPrefStore(dir.path(), kNow)->setInt("cash", 5);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // A second connection stands in for the other process. Its update to 6 is left uncommitted, so
    // it holds the lock and the rollback below brings back 5.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "UPDATE prefs SET value = 6 WHERE key = 'cash'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    auto store = openPrefStore(dir.path(), kNow);
    ASSERT_TRUE(store);
    EXPECT_TRUE(timeline().contains("log", "is held by another process"));
    EXPECT_TRUE(corruptFiles(dir.path()).empty());
    store->setInt("levels", 2);  // the run goes on, in memory
    EXPECT_EQ(store->getInt("levels"), 2);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The in-memory store is dropped and the lock released before the file is opened again, so the
    // 5 read next comes from the untouched file.
    store.reset();
    auto after = openPrefStore(dir.path(), kNow);
    EXPECT_EQ(after->getInt("cash"), 5);
}

TEST_F(OpenPrefsTest, ADataPathThatIsAFileGivesAnInMemoryStore) {
    writeAll(dir / "data", "not a folder");
    auto store = openPrefStore(dir / "data", kNow);
    ASSERT_TRUE(store);
    EXPECT_TRUE(timeline().contains("log", "is not a folder"));
    store->setInt("cash", 9);
    EXPECT_EQ(store->getInt("cash"), 9);
    EXPECT_EQ(readAll(dir / "data"), "not a folder");
}

}  // namespace
}  // namespace sw
