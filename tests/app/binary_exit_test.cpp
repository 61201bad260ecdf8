// The built game run as a player's machine or CI would: `stuntway --headless --script FILE
// --data DIR`, plain `stuntway` with no display, the demo; checking exit codes, what it says on
// stderr and which folders it writes. Skipped when the binary is not built next to the tests
// (<build>/stuntway beside <build>/tests/test_app).

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "app/game_binary.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, so nothing saved by one test reaches another, while
// several runs inside one test can share progress.
class BinaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        binary = gameBinary();
        // A skip raised in SetUp also keeps the test body from running, so the tests can use
        // `binary` without checking it.
        if (binary.empty() || !fs::exists(binary)) GTEST_SKIP() << "no game binary at " << binary;
    }

    // Runs the game with these arguments, no shell in between.
    Outcome runGame(std::vector<std::string> args, std::vector<std::string> env = {}) {
        // The program's own path goes in front as argument zero, so callers pass only the options.
        args.insert(args.begin(), binary.string());
        return runProgram(std::move(args), dir.path(), std::move(env));
    }

    // The script name matters because error messages quote it. The data folder is the same for
    // each call within a test, so a later run sees what an earlier one saved.
    Outcome runScriptFile(const std::string& name, const std::string& text) {
        fs::path script = dir / name;
        writeFile(script, text);
        return runGame(
            {"--headless", "--script", script.string(), "--data", (dir / "data").string()});
    }

    fs::path binary;
    TempDir dir;
};

// Covers the three exit codes: 0 when the script holds, 1 when an expectation fails, 2 when the
// script cannot be understood. The order of runs matters, as the later ones read the cash saved by
// the first.
TEST_F(BinaryTest, ExitCodesEndToEnd) {
    Outcome ok = runScriptFile("set.script",
                               "prefs set cash 1234\nprefs set control \"tilt\"\nlaunch\nwait 1\n");
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.sqlite3"));

    Outcome next = runScriptFile(
        "check.script", "launch\nexpect pref cash == 1234\nexpect pref control == \"tilt\"\n");
    EXPECT_EQ(next.exitCode, 0) << "a second process reads what the first wrote: " << next.err;

    Outcome failed = runScriptFile(
        "fail.script", "launch\n# the expectation below does not hold\nexpect pref cash == 1\n");
    EXPECT_EQ(failed.exitCode, 1) << failed.err;
    EXPECT_NE(failed.err.find("fail.script:3: expected pref cash == 1, found \"cash\" = 1234"),
              std::string::npos)
        << failed.err;

    Outcome bad = runScriptFile("bad.script", "launch\nwait 1\nfly to the moon\n");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("bad.script:3: unknown command \"fly\""), std::string::npos) << bad.err;
}

TEST_F(BinaryTest, UnreadableScriptAndBadCommandLineAreExitTwo) {
    fs::create_directories(dir / "folder.script");
    writeFile(dir / "locked.script", "launch\n");
    // Replaces all permissions with none, so an ordinary user cannot open the file. Root can read
    // it regardless, which is why this case is added only for other users.
    fs::permissions(dir / "locked.script", fs::perms::none);
    struct Unreadable {
        std::string script;
        const char* says;
    };
    std::vector<Unreadable> cases = {
        {"none.script", "none.script: cannot read the script file: no such file"},
        // A folder reads as an empty script, which would run nothing and pass.
        {"folder.script", "folder.script: cannot read the script file: is a folder"},
    };
    if (::geteuid() != 0) cases.push_back({"locked.script", "locked.script:0: cannot read"});
    // The cases share one data folder that must never appear, so the check after each case also
    // relies on the earlier ones having written nothing.
    for (const auto& c : cases) {
        Outcome o = runGame({"--headless", "--script", (dir / c.script).string(), "--data",
                             (dir / "data").string()});
        EXPECT_EQ(o.exitCode, 2) << c.script;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(dir / "data")) << c.script << ": nothing ran, nothing was written";
    }
    Outcome option = runGame({"--headless", "--bogus"});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_NE(option.err.find("unknown option \"--bogus\""), std::string::npos) << option.err;
    // A number with text after it is refused, not read as 12.
    Outcome seed = runGame({"--headless", "--seed", "12x"});
    EXPECT_EQ(seed.exitCode, 2);
}

// Every file under a folder with its bytes; nullopt when the folder is absent.
std::optional<std::map<std::string, std::string>> contents(const fs::path& dir) {
    // An absent folder and an empty one give different results, nullopt against an empty map, so
    // merely creating the folder shows up as a change.
    if (!fs::exists(dir)) return std::nullopt;
    std::map<std::string, std::string> files;
    // Folders are recorded too, with "/" in place of bytes, so a new empty subfolder also changes
    // the result.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        files[fs::relative(e.path(), dir).string()] =
            e.is_regular_file() ? readFile(e.path()) : "/";
    return files;
}

// A player's account in the temp folder: the default data folder is $XDG_DATA_HOME/stuntway,
// else ~/.local/share/stuntway, and the run sees no display unless a case names one.
class PlayerHomeTest : public BinaryTest {
  protected:
    void SetUp() override {
        // A skip in the base SetUp returns only from that function, so the lines below still run.
        // They create both folders because `fs::is_empty` in `homeIsEmpty` throws on a missing
        // path.
        BinaryTest::SetUp();
        fs::create_directories(home);
        fs::create_directories(xdg);
    }
    std::vector<std::string> env(std::vector<std::string> more = {}) const {
        std::vector<std::string> changes = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                            "STUNTWAY_GAME_DATA"};
        changes.push_back("HOME=" + home.string());
        changes.push_back("XDG_DATA_HOME=" + xdg.string());
        // The case's own entries go last, so a "DISPLAY=:987" comes after the bare "DISPLAY" in
        // the list above.
        changes.insert(changes.end(), more.begin(), more.end());
        return environmentWith(changes);
    }
    // Both places a default data folder could be, as they are now.
    auto homeContents() const { return std::make_pair(contents(home), contents(xdg)); }
    bool homeIsEmpty() const { return fs::is_empty(home) && fs::is_empty(xdg); }

    // Initialised from `dir`, which belongs to the base class and is therefore already
    // constructed.
    fs::path home = dir / "home", xdg = dir / "xdg";
};

// Ends in a newline because one check below compares it with the whole of stderr.
constexpr const char* kNoDisplay = "no display: use --demo, --script FILE, or set DISPLAY\n";

// Goes through the cases twice, first with both home folders empty and then with saved progress in
// place, since refusing to start must neither create a folder nor alter an existing one.
TEST_F(PlayerHomeTest, NoWindowToShowIsExitTwoAndTouchesNoDataFolder) {
    struct Case {
        const char* what;
        std::vector<std::string> env, args;
        const char* says;
    };
    const Case cases[] = {
        {"no display at all", {}, {}, kNoDisplay},
        // SDL would fall back to its offscreen driver here: a window nobody sees.
        {"an X display with no server", {"DISPLAY=:987"}, {}, kNoDisplay},
        {"a Wayland display that is not there", {"WAYLAND_DISPLAY=stuntway-none"}, {}, kNoDisplay},
        {"headless with nothing to run", {}, {"--headless"}, "--headless needs --demo or --script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome fresh = runGame(c.args, env(c.env));
        EXPECT_EQ(fresh.exitCode, 2);
        EXPECT_NE(fresh.err.find(c.says), std::string::npos) << fresh.err;
        EXPECT_TRUE(homeIsEmpty()) << "no data folder made";
    }
    Outcome plain = runGame({}, env());
    EXPECT_EQ(plain.err, kNoDisplay) << "one line, nothing else";
    Outcome dead = runGame({}, env({"DISPLAY=:987"}));
    EXPECT_NE(dead.err.find("cannot open DISPLAY=\":987\""), std::string::npos) << dead.err;

    // A player's saved progress stays byte for byte as it was.
    writeFile(dir / "save.script", "prefs set cash 4321\nlaunch\nwait 1\n");
    // Runs without `--data`, so the progress goes to the default folder, here under XDG_DATA_HOME.
    Outcome saved = runGame({"--headless", "--script", (dir / "save.script").string()}, env());
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    auto before = homeContents();
    // Makes sure there really is a saved file first; otherwise the comparisons below could pass on
    // two empty folders.
    ASSERT_TRUE(before.second && before.second->count("stuntway/prefs.sqlite3"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runGame(c.args, env(c.env)).exitCode, 2);
        // Compared inside EXPECT_TRUE, so a failure does not print the database bytes as EXPECT_EQ
        // would.
        EXPECT_TRUE(homeContents() == before);
    }
}

TEST_F(PlayerHomeTest, TheDemoKeepsProgressOnlyWhereToldAndSaysWhere) {
    // Lies outside both `home` and `xdg`, so the case that writes here can still expect those two
    // to be empty.
    const fs::path kept = dir / "kept";
    struct Case {
        const char* what;
        std::vector<std::string> env, args;
        std::vector<std::string> says;
    };
    // The dead display that ends in exit 2 without `--demo` is no obstacle here: the demo reports
    // it, carries on headless and exits 0.
    const Case cases[] = {
        {"headless", {}, {"--headless", "--demo"}, {"demo: progress stays in memory"}},
        {"a dead display",
         {"DISPLAY=:987"},
         {"--demo"},
         {"cannot open DISPLAY=\":987\"", "running headless", "demo: progress stays in memory"}},
        {"a folder given",
         {},
         {"--headless", "--demo", "--data", kept.string()},
         {"demo: progress in " + kept.string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = runGame(c.args, env(c.env));
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_NE(o.out, "") << "the timeline";
        // Each fragment is looked for on its own, so their order and any text between them do not
        // matter.
        for (const auto& line : c.says) EXPECT_NE(o.err.find(line), std::string::npos) << o.err;
        EXPECT_TRUE(homeIsEmpty()) << "the default data folder is never made";
    }
    // Only the last case names this folder, so the file shows that `--data` was followed.
    EXPECT_TRUE(fs::exists(kept / "prefs.sqlite3"));
}

TEST_F(BinaryTest, DamagedStoreDoesNotStopTheRun) {
    // Made by hand because the damaged file has to be there before the game first starts, and
    // `writeFile` does not create folders.
    fs::create_directories(dir / "data");
    // 4096 bytes of 0x5a lack the header that SQLite files begin with, so this cannot be opened as
    // a database.
    writeFile(dir / "data" / "prefs.sqlite3", std::string(4096, '\x5a'));
    // A failed expectation would give exit code 1, so 0 shows that the log contains "moved" and
    // that cash reads 0.
    Outcome o =
        runScriptFile("damaged.script", "launch\nexpect log \"moved\"\nexpect pref cash == 0\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
}

}  // namespace
}  // namespace sw::test
