// The first classic levels driven with a keyboard's hands: the autopilot may only press and
// let go of throttle, brake, left and right, each at most every 100 ms, through the held keys a
// player's keyboard sets. The car's own key steering has to turn those into a clean line: every
// level finishes without a fall.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "car_report.h"

namespace sw {
namespace {

class KeyDriven : public ::testing::TestWithParam<int> {};

TEST_P(KeyDriven, FinishesTheClassicLevelWithoutAFall) {
    const int slot = GetParam();
    const std::string text = "launch\nset MainMenu.mode1 true\nset MainMenu.levelNum " +
                             std::to_string(slot) +
                             "\nload \"gameplay 1\"\n"
                             "wait 0.5\n"
                             "press StartingCams.Skip\n"
                             "expect state Playing\n"
                             "drive keys\n"
                             "wait until state Complete timeout 400\n"
                             "expect value GamePlay.respamCount == 0\n";
    Session session({});
    RunResult result = runScript(parseScript(text, "keys" + std::to_string(slot + 1)), session);
    std::string where = test::carReport(session);
    EXPECT_EQ(result.exitCode, 0) << result.message << "\n" << where;
    std::printf("[ keys     ] classic %d: %s\n", slot + 1, where.c_str());
}

INSTANTIATE_TEST_SUITE_P(Classic, KeyDriven, ::testing::Range(0, 5),
                         [](const auto& info) { return "level" + std::to_string(info.param + 1); });

}  // namespace
}  // namespace sw
