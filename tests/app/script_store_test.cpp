// Scripts against a real data folder: what one run writes the next run reads, and a damaged
// preference file is moved aside so the run goes on with fresh values.
#include <random>

#include "app/app_fixture.h"
#include "platform/prefs.h"
#include "progress/keys.h"

namespace sw::test {
namespace {

class StoreScriptTest : public ScriptTest {
  protected:
    StoreScriptTest() { session.reset(); }  // each test opens its own sessions on `dir`
    // Options that put the preferences on disk in `dir`. Two sessions made from them share one
    // store, provided the first is gone before the second opens.
    SessionOptions onDisk() {
        SessionOptions o;
        o.dataDir = dir.path();
        return o;
    }
    TempDir dir;
};

TEST_F(StoreScriptTest, PreferencesSetInOneRunHoldInTheNext) {
    {
        // The inner block ends this session before the next one opens the same folder, so the
        // values below can only come from the disk.
        Session first(onDisk());
        RunResult r =
            run(first, "prefs set cash 1234\nprefs set control \"tilt\"\nlaunch\nwait 0.5\n");
        ASSERT_EQ(r.exitCode, 0) << r.message;
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3"));
    Session second(onDisk());
    RunResult r =
        run(second, "launch\nexpect pref cash == 1234\nexpect pref control == \"tilt\"\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    // A failed expectation gives exit code 1, and its message shows the value that was found. The
    // session can still run further scripts afterwards.
    r = run(second, "expect pref cash == 1000");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.message, "test.script:1: expected pref cash == 1000, found \"cash\" = 1234");
    r = run(second, "expect pref control == \"btn\"");
    EXPECT_EQ(r.message,
              "test.script:1: expected pref control == \"btn\", found \"control\" = \"tilt\"");
}

TEST_F(StoreScriptTest, DamagedStoreIsMovedAsideAndTheRunGoesOnFresh) {
    {
        Session first(onDisk());
        ASSERT_EQ(run(first, "prefs set cash 77").exitCode, 0);
    }
    // The fixed seed gives the same junk bytes on every run, so a failure can be repeated.
    std::mt19937 gen(20270101);
    std::string junk(8192, '\0');
    for (auto& c : junk) c = static_cast<char>(gen() & 0xff);
    writeFile(dir / "prefs.sqlite3", junk);
    // SQLite reads these side files along with the database, so leftovers of the first session
    // could bring its content back. Removing a file that doesn't exist is no error here.
    std::filesystem::remove(dir / "prefs.sqlite3-wal");
    std::filesystem::remove(dir / "prefs.sqlite3-shm");

    // Cleared before the session opens, so the "moved" entry the script expects must come from
    // this opening of the store.
    timeline().clear();
    Session s(onDisk());
    // The stored 77 is gone, so cash reads 0. Setting and reading 5 shows that the new store takes
    // values as well.
    RunResult r = run(s,
                      "launch\nexpect log \"moved\"\nexpect pref cash == 0\nprefs set cash 5\n"
                      "expect pref cash == 5\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    int moved = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        // The damaged database may be moved together with its side files, so names with "-wal" or
        // "-shm" are left out and just the main file is counted.
        if (name.rfind("prefs.sqlite3.corrupt-", 0) == 0 &&
            name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
            ++moved;
            EXPECT_EQ(readFile(entry.path()), junk) << "the damaged file is kept as it was";
        }
    }
    EXPECT_EQ(moved, 1);
}

TEST_F(StoreScriptTest, InMemorySessionStartsEmptyEveryTime) {
    {
        // Options without a data folder keep the preferences in memory, so the 9 ends with this
        // session.
        Session first{SessionOptions{}};
        ASSERT_EQ(run(first, "prefs set cash 9").exitCode, 0);
    }
    Session second{SessionOptions{}};
    EXPECT_EQ(run(second, "expect pref cash == 0").exitCode, 0);
}

// Stored values used as indexes are outside input: checked, logged and clamped.
struct IndexCase {
    const char* name;
    const char* key;
    int stored;
    // The reader under test: a plain function that fetches the value behind `key` and limits it.
    int (*read)();
    int expected;
    bool logged;
};
class StoredIndexTest : public ScriptTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(StoredIndexTest, OutOfRangeIsLoggedAndClamped) {
    const IndexCase& c = GetParam();
    prefs::setInt(c.key, c.stored);
    // Drops what was logged before, so the checks below see just what this one read writes.
    timeline().clear();
    EXPECT_EQ(c.read(), c.expected);
    // Compared with the flag rather than expected true, so a value within its range must also
    // leave no log entry that quotes its key.
    EXPECT_EQ(timeline().contains("log", std::string("\"") + c.key + "\""), c.logged);
    if (c.logged) {
        EXPECT_TRUE(timeline().contains("log", "using " + std::to_string(c.expected)));
    }
    EXPECT_EQ(prefs::getInt(c.key), c.stored) << "reading does not rewrite the stored value";
}

// The limits are the last indexes of the scene's arrays: 14 for 15 classic levels, 9 for 10
// challenging ones and 6 for 7 cars. Both the limit itself and the value next to it are tried. The
// lowest int is written as -2147483647 - 1 because 2147483648 doesn't fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredIndexTest,
    ::testing::Values(
        IndexCase{"levels_99", keys::kLevels, 99, keys::unlockedClassic, 14, true},
        IndexCase{"levels_minus_1", keys::kLevels, -1, keys::unlockedClassic, 0, true},
        IndexCase{"levels_15", keys::kLevels, 15, keys::unlockedClassic, 14, true},
        IndexCase{"levels_14", keys::kLevels, 14, keys::unlockedClassic, 14, false},
        IndexCase{"levels_0", keys::kLevels, 0, keys::unlockedClassic, 0, false},
        IndexCase{"levels2_10", keys::kLevels2, 10, keys::unlockedChallenging, 9, true},
        IndexCase{"levels2_min", keys::kLevels2, -2147483647 - 1, keys::unlockedChallenging, 0,
                  true},
        IndexCase{"car_9", keys::kCurrentPlayer, 9, keys::currentCar, 6, true},
        IndexCase{"car_minus_3", keys::kCurrentPlayer, -3, keys::currentCar, 0, true},
        IndexCase{"car_6", keys::kCurrentPlayer, 6, keys::currentCar, 6, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
