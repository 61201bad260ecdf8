// Game actions that write several keys save them as one: nothing reaches the file before the
// batch ends, everything does at its end, and a save that fails fails whole, shows as failed,
// stays in memory and goes out with the next save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/prefs.h"
#include "platform/storage_status.h"
#include "platform/timeline.h"
#include "store/open_prefs.h"
#include "store/shim_vfs.h"
#include "store/sqlite_store.h"
#include "store/temp_dir.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::ShimVfs;
using test::TempDir;

// What another process opening the file now would read.
std::string onDisk(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::string out = "(absent)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

std::vector<std::string> prefLines() {
    std::vector<std::string> out;
    for (const auto& e : timeline().entries())
        if (e.kind == "pref") out.push_back(e.text);
    return out;
}

class BatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        timeline().clear();
        storage::reset();
        storage::echoTo(nullptr);
        prefs::install(openPrefStore(dir.path(), 0));
        ASSERT_TRUE(prefs::store());
    }
    void TearDown() override {
        prefs::install(nullptr);
        storage::reset();
        storage::echoTo(stderr);
    }
    fs::path file() const { return dir / "prefs.sqlite3"; }
    TempDir dir;
};

TEST_F(BatchTest, WritesReachTheFileTogetherAtTheEndOfTheOutermostScope) {
    prefs::setInt("cash", 10000);
    {
        prefs::Batch purchase;
        prefs::setInt("car1", 1);
        EXPECT_EQ(prefs::getInt("car1"), 1);  // reads inside see the batch's own writes
        {
            prefs::Batch inner;  // joins the outer one
            prefs::setInt("cash", prefs::getInt("cash") - 5000);
        }
        EXPECT_EQ(onDisk(file(), "cash"), "10000") << "the inner scope saved on its own";
        prefs::setInt("currentPlayer", 1);
        prefs::deleteKey("DebugTime");
        EXPECT_EQ(onDisk(file(), "car1"), "(absent)");
    }
    EXPECT_EQ(onDisk(file(), "car1"), "1");
    EXPECT_EQ(onDisk(file(), "cash"), "5000");
    EXPECT_EQ(onDisk(file(), "currentPlayer"), "1");
    // Each write shows when it is made, in order, as if no batch were there.
    EXPECT_EQ(prefLines(), (std::vector<std::string>{"cash = 10000", "car1 = 1", "cash = 5000",
                                                     "currentPlayer = 1", "DebugTime deleted"}));
}

// A save that fails is the whole batch failing: none of it is on disk, each of its writes
// shows as failed, the game goes on with them in memory and the strip says so; the next write
// saves them all, and the strip goes away.
TEST_F(BatchTest, AFailedSaveFailsWholeIsShownAndGoesOutWithTheNextWrite) {
    prefs::install(nullptr);
    ShimVfs::Use shim;
    prefs::install(openPrefStore(dir.path(), 0));
    prefs::setInt("cash", 10000);
    timeline().clear();

    ShimVfs::faults().failWrites = SQLITE_FULL;
    {
        prefs::Batch purchase;
        prefs::setInt("car2", 1);
        prefs::setInt("cash", 0);
    }
    EXPECT_EQ(prefLines(),
              (std::vector<std::string>{"car2 = 1", "cash = 0",
                                        "car2 = 1 failed: database or disk is full (code 13)",
                                        "cash = 0 failed: database or disk is full (code 13)"}));
    EXPECT_EQ(storage::warning(), "Progress is not being saved: disk full");
    EXPECT_EQ(prefs::getInt("car2"), 1);
    EXPECT_EQ(prefs::getInt("cash"), 0);

    // Still full: a single write fails as such, and is never shown as done.
    timeline().clear();
    prefs::setInt("sound", 1);
    EXPECT_EQ(prefLines(),
              (std::vector<std::string>{"sound = 1 failed: database or disk is full (code 13)"}));

    ShimVfs::faults().failWrites = 0;
    EXPECT_EQ(onDisk(file(), "car2"), "(absent)");
    EXPECT_EQ(onDisk(file(), "cash"), "10000");
    timeline().clear();
    prefs::setInt("levels", 1);
    EXPECT_EQ(prefLines(), (std::vector<std::string>{"levels = 1"}));
    EXPECT_EQ(storage::warning(), "");
    EXPECT_EQ(onDisk(file(), "car2"), "1");
    EXPECT_EQ(onDisk(file(), "cash"), "0");
    EXPECT_EQ(onDisk(file(), "sound"), "1");
    EXPECT_EQ(onDisk(file(), "levels"), "1");
    prefs::install(nullptr);  // closed before the shim goes
}

// A store replaced while a batch is open (a new session in a test) must not be touched by the
// old batch's end.
TEST_F(BatchTest, ABatchOpenWhenTheStoreIsReplacedEndsQuietly) {
    {
        prefs::Batch batch;
        prefs::setInt("cash", 3);
        prefs::install(SqliteStore::open(":memory:").store);
        prefs::setInt("levels", 2);  // no batch on the new store: saved at once
    }
    EXPECT_EQ(prefs::getInt("levels"), 2);
    prefs::Batch next;  // and batches work on it as usual
    prefs::setInt("cash", 4);
    EXPECT_EQ(prefs::getInt("cash"), 4);
}

}  // namespace
}  // namespace sw
