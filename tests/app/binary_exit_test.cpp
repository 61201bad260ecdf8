// The built game run as a player's machine or CI would: `stuntway --headless --script FILE
// --data DIR`, checking exit codes and what it says on stderr. Skipped when the binary is not
// built next to the tests (<build>/stuntway beside <build>/tests/test_app).

#include <vector>

#include "app/app_fixture.h"
#include "child_process.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

fs::path gameBinary() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self.parent_path().parent_path() / "stuntway";
}

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

class BinaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        binary = gameBinary();
        if (binary.empty() || !fs::exists(binary)) GTEST_SKIP() << "no game binary at " << binary;
    }

    // Runs the game with these arguments, no shell in between.
    Outcome runGame(std::vector<std::string> args) {
        args.insert(args.begin(), binary.string());
        fs::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
        int error = 0;
        pid_t pid = spawnProgram(std::move(args), {outFile, errFile, {}, -1}, error);
        Outcome o;
        if (!pid) {
            ADD_FAILURE() << "cannot start " << binary;
            return o;
        }
        o.exitCode = waitExit(pid);
        o.out = readFile(outFile);
        o.err = readFile(errFile);
        return o;
    }

    Outcome runScriptFile(const std::string& name, const std::string& text) {
        fs::path script = dir / name;
        writeFile(script, text);
        return runGame(
            {"--headless", "--script", script.string(), "--data", (dir / "data").string()});
    }

    fs::path binary;
    TempDir dir;
};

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
    Outcome missing = runGame({"--headless", "--script", (dir / "none.script").string(), "--data",
                               (dir / "data").string()});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("none.script"), std::string::npos) << missing.err;
    Outcome option = runGame({"--headless", "--bogus"});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_NE(option.err.find("unknown option \"--bogus\""), std::string::npos) << option.err;
    Outcome seed = runGame({"--headless", "--seed", "12x"});
    EXPECT_EQ(seed.exitCode, 2);
}

TEST_F(BinaryTest, DamagedStoreDoesNotStopTheRun) {
    fs::create_directories(dir / "data");
    writeFile(dir / "data" / "prefs.sqlite3", std::string(4096, '\x5a'));
    Outcome o =
        runScriptFile("damaged.script", "launch\nexpect log \"moved\"\nexpect pref cash == 0\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
}

}  // namespace
}  // namespace sw::test
