// The gameplay scene as a player meets it, through session scripts: the selected level of each
// mode starts with its intro, hands the car over, and the test courses can be driven to the
// finish by the autopilot.
#include <gtest/gtest.h>

#include <string>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"

namespace sw {
namespace {

RunResult run(const std::string& text, const std::string& name) {
    Session session({});
    return runScript(parseScript(text, name), session);
}

TEST(GameplaySceneScript, ClassicLevelZeroStartsWithItsIntroAndHandsOverTheCar) {
    RunResult r = run(R"(
launch
set MainMenu.mode1 true
set MainMenu.levelNum 0
load "gameplay 1"
wait 1
expect state Start
expect active GamePlay.levels[0]
expect inactive GamePlay.levels[1]
expect inactive GamePlay.levels_2nd_Mode[0]
expect active GamePlay.skipBtn
expect inactive GamePlay.gamePlayPanel
expect active GamePlay.players[0]
expect inactive GamePlay.players[1]
wait until state Playing timeout 10
expect active GamePlay.gamePlayPanel
expect inactive GamePlay.skipBtn
expect value GamePlay.startTime == true
expect value StartingCams.time1 == 2
)",
                      "classic_start");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST(GameplaySceneScript, ChallengingLevelShowsItsTimerAndSkipsToTheCountdown) {
    RunResult r = run(R"(
launch
set MainMenu.mode2 true
set MainMenu.levelNum2 4
load "gameplay 1"
wait 1
expect state Start
expect active GamePlay.levels_2nd_Mode[4]
expect inactive GamePlay.levels_2nd_Mode[0]
expect inactive GamePlay.levels[0]
expect text GamePlay.timerTxt == "2:30"
expect value GamePlay.time == 150
press GamePlay.skipBtn
expect state Playing
expect inactive GamePlay.skipBtn
expect active GamePlay.timerTxt
wait 2
expect value GamePlay.time < 149
expect text GamePlay.timerTxt == "2:28"
)",
                      "challenging_start");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

// A whole run of the first challenging course: intro, the autopilot to the finish, the
// celebration screen and the result panel.
TEST(GameplaySceneScript, TheFirstChallengingCourseIsDrivenToTheResultPanel) {
    RunResult r = run(R"(
launch
set MainMenu.mode2 true
set MainMenu.levelNum2 0
load "gameplay 1"
wait until state Playing timeout 10
drive autopilot
wait until state Complete timeout 90
expect value GamePlay.time > 1
expect value GamePlay.respamCount == 0
wait until active GamePlay.completeEffect timeout 10
press GamePlay.completed
expect active GamePlay.completePanel
)",
                      "challenging_run");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

}  // namespace
}  // namespace sw
