// The demo session: it plays classic level 1 from a fresh install to the result panel, pays the
// cash and unlocks level 2, and the same seed gives the same timeline byte for byte, both as
// the built game run twice and as two sessions in one process.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/demo.h"
#include "app/session.h"
#include "platform/timeline.h"
#include "child_process.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// What a demo has to show: the level started and completed, the cash paid, level 2 unlocked.
void expectAWholeLevel(const std::string& timeline) {
    EXPECT_NE(timeline.find("] event mode1_level1\n"), std::string::npos);
    EXPECT_NE(timeline.find("] event mode1_complete_level1\n"), std::string::npos);
    EXPECT_NE(timeline.find("] pref cash = "), std::string::npos);
    EXPECT_NE(timeline.find("] pref levels = 1\n"), std::string::npos);
    EXPECT_EQ(timeline.find("failed_level"), std::string::npos);
    EXPECT_LT(timeline.find("event mode1_level1"), timeline.find("event mode1_complete_level1"));
}

std::string inProcess(std::uint64_t seed, int& exitCode) {
    timeline().clear();
    SessionOptions o;
    o.seed = seed;
    std::string out;
    {
        Session session(o);
        exitCode = runDemo(session);
    }
    for (const TimelineEntry& e : timeline().entries()) out += Timeline::format(e) + "\n";
    timeline().clear();
    return out;
}

TEST(Demo, PlaysALevelAndRepeatsItselfInOneProcess) {
    int first = -1, second = -1;
    const std::string a = inProcess(7, first);
    const std::string b = inProcess(7, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    expectAWholeLevel(a);
    EXPECT_TRUE(a == b) << "two sessions with one seed differ";
}

// ------------------------------------------------------------------ the built game

fs::path gameBinary() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self.parent_path().parent_path() / "stuntway";
}

struct GameRun {
    int exitCode = -1;
    std::string out;
};

// `stuntway --headless --demo --seed N`, no shell in between; stdout captured.
GameRun runDemoBinary(const fs::path& binary, const std::string& seed) {
    const fs::path outFile = fs::temp_directory_path() /
                             ("stuntway-demo-" + std::to_string(::getpid()) + "-" + seed + ".txt");
    GameRun r;
    int error = 0;
    pid_t pid = test::spawnProgram({binary.string(), "--headless", "--demo", "--seed", seed},
                                   {outFile, {}, {}, -1}, error);
    if (!pid) {
        ADD_FAILURE() << "cannot start " << binary;
        return r;
    }
    r.exitCode = test::waitExit(pid);
    std::ifstream f(outFile, std::ios::binary);
    r.out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove(outFile, ec);
    return r;
}

TEST(Demo, TheBuiltGamePrintsTheSameTimelineForTheSameSeed) {
    const fs::path binary = gameBinary();
    if (binary.empty() || !fs::exists(binary)) GTEST_SKIP() << "no game binary at " << binary;
    const GameRun a = runDemoBinary(binary, "42");
    const GameRun b = runDemoBinary(binary, "42");
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_EQ(b.exitCode, 0);
    expectAWholeLevel(a.out);
    EXPECT_TRUE(a.out == b.out) << "two runs with seed 42 differ";
}

}  // namespace
}  // namespace sw
