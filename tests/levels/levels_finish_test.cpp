// Every shipped level can be finished: the gameplay scene loads the level with a car, the intro
// is skipped, the autopilot drives the level's racing line, and the level completes without a
// fall; a challenging level also inside its time limit.
//
// Each (level, car) pair is its own test so ctest runs them in parallel. All 175 pairs cost
// about 30 s of a 2-core run in Release and over 2 minutes under ASan, several times the rest of
// the suite, so CI drives every level with car 0 and with car `slot % 7` (the slot within its
// mode, so the 46 runs cover every car); STUNTWAY_ALL_CARS=1 drives all 175. The other pairs are
// listed and skipped, so ctest sees the same tests either way.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "car_report.h"
#include "play/gameplay.h"

namespace sw {
namespace {

constexpr int kCars = 7;

struct LevelRun {
    bool classic;
    int slot;  // 0-based index within the mode
    int car;
};

std::string nameOf(const ::testing::TestParamInfo<LevelRun>& info) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02d_car%d", info.param.classic ? "classic" : "challenging",
                  info.param.slot + 1, info.param.car);
    return buf;
}

void PrintTo(const LevelRun& r, std::ostream* os) { *os << nameOf({r, 0}); }

std::vector<LevelRun> allRuns() {
    std::vector<LevelRun> runs;
    for (bool classic : {true, false})
        for (int slot = 0; slot < (classic ? 15 : 10); ++slot)
            for (int car = 0; car < kCars; ++car) runs.push_back({classic, slot, car});
    return runs;
}

bool inCi(const LevelRun& r) { return r.car == 0 || r.car == r.slot % kCars; }

bool allCars() {
    const char* v = std::getenv("STUNTWAY_ALL_CARS");
    return v && std::string(v) == "1";
}

// Classic levels have no clock; this only bounds a run that went wrong.
constexpr int kClassicTimeout = 400;

std::string script(const LevelRun& r) {
    std::string s = "prefs set currentPlayer " + std::to_string(r.car) + "\nlaunch\n";
    if (r.classic)
        s += "set MainMenu.mode1 true\nset MainMenu.levelNum " + std::to_string(r.slot) + "\n";
    else
        s += "set MainMenu.mode2 true\nset MainMenu.levelNum2 " + std::to_string(r.slot) + "\n";
    s += "load \"gameplay 1\"\n"
         "wait 0.5\n"
         "expect state Start\n"
         "press StartingCams.Skip\n"
         "expect state Playing\n"
         "drive autopilot\n"
         "wait until state Complete timeout " +
         std::to_string(r.classic ? kClassicTimeout : 300) +
         "\n"
         "expect value GamePlay.respamCount == 0\n";
    if (!r.classic) s += "expect value GamePlay.time > 1\n";
    return s;
}

class LevelFinish : public ::testing::TestWithParam<LevelRun> {};

TEST_P(LevelFinish, TheAutopilotFinishesWithoutAFall) {
    const LevelRun r = GetParam();
    if (!allCars() && !inCi(r)) GTEST_SKIP() << "only with STUNTWAY_ALL_CARS=1";
    Session session({});
    RunResult result = runScript(parseScript(script(r), nameOf({r, 0})), session);

    // Where it went wrong, for tuning the course.
    std::string where = test::carReport(session);
    if (const GamePlay* gp = GamePlay::instance.get()) {
        where += ", state " + std::to_string(static_cast<int>(gp->state));
        if (!r.classic) where += ", time left " + std::to_string(gp->time);
    }
    EXPECT_EQ(result.exitCode, 0) << result.message << "\n" << where;
    if (result.exitCode == 0) RecordProperty("finish", where);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelFinish, ::testing::ValuesIn(allRuns()), nameOf);

}  // namespace
}  // namespace sw
