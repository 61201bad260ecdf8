// Every way opening or writing the store can go wrong, and what comes of it: whether the file
// is kept or moved aside, what the player is told (the window's strip and a line on stderr),
// and that nothing healthy is reset. Only a damaged file goes aside; any other trouble keeps
// the file as it is and the run goes on in memory, saying that nothing is saved.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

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

// The timestamp is the Unix epoch because the test passes 0 as the time to openPrefStore, which
// makes the name predictable.
constexpr const char* kMoved = "prefs.sqlite3.corrupt-19700101T000000Z";

// A file that is missing or cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file written by another program, through plain SQL.
void rawFile(const fs::path& p, const char* sql) {
    // ASSERT_EQ returns from the enclosing function, so this helper has to be void. A failure ends
    // only the helper; the calling test records it and carries on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The player's progress as the game left it: a healthy file, closed.
void healthy(const fs::path& dir) {
    // The result owns the store, which closes when this function returns. The file is therefore at
    // rest before the test takes a snapshot of its bytes.
    auto opened = SqliteStore::open(dir / "prefs.sqlite3");
    ASSERT_TRUE(opened.store);
    opened.store->setInt("cash", 4200);
    opened.store->setInt("levels", 3);
    opened.store->setString("control", "tilt");
}

// Everything the strip and stderr got during one open and its run.
struct Told {
    std::string strip, stderrText;
};

// While an instance lives, the lines storage would print to stderr go to a temporary file, from
// which text() reads them back.
class Capture {
  public:
    Capture() : file_(std::tmpfile()) { storage::echoTo(file_); }
    // The echo is pointed back at stderr before the file is closed; the other order would leave
    // storage holding a closed stream.
    ~Capture() {
        storage::echoTo(stderr);
        if (file_) std::fclose(file_);
    }
    // A copy would close the same stream a second time.
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    // Flushes, reads from the start and stops at the end of the file, so each call returns
    // everything captured so far. If no temporary file could be made the text is empty.
    std::string text() {
        std::string out;
        if (!file_) return out;
        std::fflush(file_);
        std::rewind(file_);
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) out.append(buf, n);
        return out;
    }

  private:
    std::FILE* file_;
};

// One scenario, used in the order of its functions: prepare fills the folder, the open runs under
// faults, play uses the store once the faults are cleared, and nextLaunch reads the folder again
// without the shim. A null nextLaunch skips that last step.
struct Row {
    const char* name;
    std::function<void(const fs::path& dir)> prepare;  // the folder before the game starts
    ShimVfs::Faults faults;                            // how the disk behaves at the open
    std::function<void(PrefStore& store)> play;        // the run, with its own checks
    bool moved;                                        // the file went aside
    // False means only that the bytes are not compared, as in rows whose run is meant to save
    // something.
    bool untouched;                                    // the file's bytes are as they were
    const char* strip;                                 // the warning; "" for none
    const char* stderrPart;                            // in the stderr line; "" for no line
    std::function<void(PrefStore& next)> nextLaunch;   // what a healthy later launch reads
};

// The values are those healthy() writes. As a nextLaunch it also shows that the 9100 from
// writesStayInMemory never reached the disk.
void progressIntact(PrefStore& s) {
    EXPECT_EQ(s.getInt("cash"), 4200);
    EXPECT_EQ(s.getInt("levels"), 3);
    EXPECT_EQ(s.getString("control"), "tilt");
}

// The run keeps what it is given in memory, and says the write failed.
void writesStayInMemory(PrefStore& s) {
    EXPECT_FALSE(s.setInt("cash", 9100));
    EXPECT_EQ(s.getInt("cash"), 9100);
    EXPECT_NE(s.saveError(), "");
}

TEST(StorageErrors, EachKeepsOrMovesTheFileTellsThePlayerAndResetsNothingHealthy) {
    const bool root = ::geteuid() == 0;
    // 5 << 20 is 5242880 bytes. The rows capture the string by reference, so it is declared before
    // them and outlives them.
    const std::string big(5 << 20, 'q');
    const Row rows[] = {
        {"disk fills up mid-run",
         healthy,
         {},
         [](PrefStore& s) {
             // Set here and not in the row's faults, because the open has to succeed and only
             // later writes may fail.
             ShimVfs::faults().failWrites = SQLITE_FULL;
             writesStayInMemory(s);
             EXPECT_FALSE(s.setInt("levels", 4));
             ShimVfs::faults().failWrites = 0;
             // The disk already has room again, yet the warning stands: it goes away with a save
             // that succeeds, not when the fault ends.
             EXPECT_EQ(storage::warning(), "Progress is not being saved: disk full");
             EXPECT_TRUE(s.setInt("sound", 1));  // room again: everything held goes out
             EXPECT_EQ(storage::warning(), "");
         },
         false,
         false,
         "",
         "database or disk is full",
         [](PrefStore& s) {
             // The first two values come from writes that reported failure; they reached the file
             // together with "sound".
             EXPECT_EQ(s.getInt("cash"), 9100);
             EXPECT_EQ(s.getInt("levels"), 4);
             EXPECT_EQ(s.getInt("sound"), 1);
         }},
        {"read-only file",
         healthy,
         {.readOnly = true},
         [](PrefStore& s) {
             // The saved values must still be readable from a file that cannot be written.
             progressIntact(s);
             writesStayInMemory(s);
         },
         false,
         true,
         "Progress is not being saved: the file is read-only",
         "can only be opened read-only",
         progressIntact},
        {"permission denied",
         healthy,
         {.denyOpen = true},
         writesStayInMemory,
         false,
         true,
         "Progress is not being saved: the file cannot be opened",
         "unable to open database file",
         progressIntact},
        {"no read or write permission on the file (not as root, whom nothing stops)",
         [](const fs::path& dir) {
             // The file is created normally first, so there is saved progress behind the missing
             // permissions for the next launch to find.
             healthy(dir);
             ::chmod((dir / "prefs.sqlite3").c_str(), 0);
         },
         {},
         writesStayInMemory,
         false,
         true,
         "Progress is not being saved: the file cannot be opened",
         "unable to open database file",
         progressIntact},
        {"a folder in place of the file",
         [](const fs::path& dir) {
             fs::create_directory(dir / "prefs.sqlite3");
             // The file inside shows that the folder was neither emptied nor replaced.
             writeAll(dir / "prefs.sqlite3" / "mine.txt", "keep me");
         },
         {},
         [](PrefStore& s) {
             EXPECT_EQ(s.getInt("cash"), 0);
             writesStayInMemory(s);
         },
         false,
         true,
         "Progress is not being saved: the file cannot be opened",
         "prefs.sqlite3",
         nullptr},
        {"zero-length file",
         [](const fs::path& dir) { writeAll(dir / "prefs.sqlite3", ""); },
         {},
         [](PrefStore& s) { EXPECT_TRUE(s.setInt("cash", 10)); },
         false,
         false,
         "",
         "",
         [](PrefStore& s) { EXPECT_EQ(s.getInt("cash"), 10); }},
        {"a database laid out by someone else",
         [](const fs::path& dir) {
             // This is a sound database whose table merely has the right name and the wrong
             // columns, so it must stay where it is and not be treated as damage.
             rawFile(dir / "prefs.sqlite3",
                     "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2)");
         },
         {},
         writesStayInMemory,
         false,
         true,
         "Progress is not being saved: the file's layout is not this game's",
         "another layout",
         nullptr},
        {"REAL, BLOB and NULL values",
         [](const fs::path& dir) {
             // The layout here is one the store accepts, and its value column allows NULL, so only
             // the three odd values are at issue.
             rawFile(dir / "prefs.sqlite3",
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                     "INSERT INTO prefs VALUES ('real', 1.5), ('blob', x'00ff'), ('null', NULL),"
                     "('cash', 4200), ('levels', 3), ('control', 'tilt')");
         },
         {},
         [](PrefStore& s) {
             progressIntact(s);
             for (const char* key : {"real", "blob", "null"}) EXPECT_FALSE(s.hasKey(key)) << key;
             EXPECT_TRUE(s.setInt("real", 2));
         },
         false,
         false,
         "",
         "",
         progressIntact},
        {"64-bit values",
         [](const fs::path& dir) {
             healthy(dir);
             rawFile(dir / "prefs.sqlite3",
                     "INSERT INTO prefs VALUES ('huge', 1099511627776), ('tiny', "
                     "-9223372036854775808)");
         },
         {},
         [](PrefStore& s) {
             // Clamping happens on reading alone. The row is marked untouched, so the 64-bit
             // numbers have to be in the file unchanged afterwards.
             EXPECT_EQ(s.getInt("huge"), INT_MAX);
             EXPECT_EQ(s.getInt("tiny"), INT_MIN);
             progressIntact(s);
         },
         false,
         true,
         "",
         "",
         progressIntact},
        {"very long strings",
         [&big](const fs::path& dir) {
             healthy(dir);
             auto opened = SqliteStore::open(dir / "prefs.sqlite3");
             ASSERT_TRUE(opened.store);
             opened.store->setString("long", big);
         },
         {},
         [&big](PrefStore& s) {
             // Read before the limit below drops to 1 MiB, which is less than the 5 MiB this value
             // takes.
             EXPECT_EQ(s.getString("long"), big);
             // Past what SQLite takes in one value: refused, and it blocks no later save.
             sqlite3_limit(dynamic_cast<SqliteStore&>(s).connection(), SQLITE_LIMIT_LENGTH,
                           1 << 20);
             EXPECT_FALSE(s.setString("control", std::string(2 << 20, 'x')));
             // Unlike a write refused by a full disk, an oversized value is not held in memory:
             // the old one stays, so there is nothing left over to fail again with the next save.
             EXPECT_EQ(s.getString("control"), "tilt");
             EXPECT_TRUE(timeline().contains("log", "is more than one value may hold"));
             EXPECT_TRUE(s.setInt("levels", 5));
             EXPECT_EQ(storage::warning(), "");
         },
         false,
         false,
         "",
         "",
         [&big](PrefStore& s) {
             EXPECT_EQ(s.getString("long"), big);
             EXPECT_EQ(s.getString("control"), "tilt");
             EXPECT_EQ(s.getInt("levels"), 5);
         }},
        {"a damaged file",
         [](const fs::path& dir) { writeAll(dir / "prefs.sqlite3", std::string(8192, '\x5a')); },
         {},
         [](PrefStore& s) { EXPECT_TRUE(s.setInt("cash", 1)); },
         true,
         false,
         "saved progress was damaged; it was set aside as prefs.sqlite3.corrupt-19700101T000000Z "
         "and a fresh start made",
         "file is not a database",
         [](PrefStore& s) { EXPECT_EQ(s.getInt("cash"), 1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Root passes permission checks, so a file with mode 0 would open and the row would fail
        // for no fault of the store.
        if (root && std::string_view(row.name).find("not as root") != std::string_view::npos)
            continue;
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite3";
        row.prepare(dir.path());
        // Taken after prepare, so it holds the bytes the game is about to meet. A folder in place
        // of the file has none, and is checked through mine.txt instead.
        const std::string before = fs::is_regular_file(file) ? readAll(file) : "";
        // The timeline and the storage status are shared by the process, and prepare may have
        // opened stores of its own. Both are cleared here so that the checks see this row's open
        // and run alone.
        timeline().clear();
        storage::reset();
        Told told;
        {
            // Declared ahead of the store, so the shim is still in place when the store closes.
            ShimVfs::Use shim;
            ShimVfs::faults() = row.faults;
            Capture capture;
            auto store = openPrefStore(dir.path(), 0);
            ASSERT_TRUE(store);
            // The row's faults apply to the open only. A run that needs a failing disk sets its
            // own fault in play.
            ShimVfs::faults() = {};
            if (row.play) row.play(*store);
            // Collected before the extra write below, so that its output is not counted as part of
            // the run.
            told.strip = storage::warning();
            told.stderrText = capture.text();
            if (row.faults.readOnly || row.faults.denyOpen) {
                // Still not saving after the open: the strip stays as long as the run does.
                EXPECT_FALSE(store->setInt("once", 1));
                EXPECT_EQ(storage::warning(), row.strip);
            }
            store.reset();
        }
        EXPECT_EQ(told.strip, row.strip);
        // An empty stderrPart demands complete silence. Otherwise the output must contain both the
        // reason and the folder, so the player can find the file.
        if (*row.stderrPart) {
            EXPECT_NE(told.stderrText.find(row.stderrPart), std::string::npos) << told.stderrText;
            EXPECT_NE(told.stderrText.find(dir.path().string()), std::string::npos)
                << told.stderrText;
        } else {
            EXPECT_EQ(told.stderrText, "");
        }
        EXPECT_EQ(fs::exists(dir / kMoved), row.moved);
        if (row.untouched) {
            if (fs::is_directory(file))
                EXPECT_EQ(readAll(file / "mine.txt"), "keep me");
            else
                EXPECT_TRUE(readAll(file) == before) << "the file was changed";
        }
        // Gives the file with mode 0 its permissions back, so that the next launch can open it.
        if (fs::is_regular_file(file)) ::chmod(file.c_str(), 0600);
        if (row.nextLaunch) {
            // Drops the warning left by the faulty run; the empty warning expected below must come
            // from the new open.
            storage::reset();
            auto next = openPrefStore(dir.path(), 0);
            ASSERT_TRUE(next);
            EXPECT_EQ(storage::warning(), "");
            row.nextLaunch(*next);
        }
    }
    // Leaves no warning behind for tests that run later in the same process.
    storage::reset();
}

}  // namespace
}  // namespace sw
