// The gameplay scene as a player meets it, through session scripts: the selected level of each
// mode starts with its intro, hands the car over, and the test courses can be driven to the
// finish by the autopilot.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "content/level_loader.h"
#include "content/paths.h"

namespace sw {
namespace {

RunResult run(const std::string& text, const std::string& name) {
    Session session({});
    return runScript(parseScript(text, name), session);
}

// The script lines that launch the game and open the gameplay scene on level `slot` (from 0)
// of classic (mode 1) or challenging (mode 2).
std::string openLevel(bool classic, int slot) {
    const std::string num = classic ? "levelNum " : "levelNum2 ";
    return std::string("launch\nset MainMenu.") + (classic ? "mode1" : "mode2") +
           " true\nset MainMenu." + num + std::to_string(slot) + "\nload \"gameplay 1\"\n";
}

TEST(GameplaySceneScript, ClassicLevelZeroStartsWithItsIntroAndHandsOverTheCar) {
    RunResult r = run(openLevel(true, 0) + R"(wait 1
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

// The clock a shipped level's file names, in whole seconds.
int timeLimitOf(const std::string& file) {
    std::ifstream in(levelsDir() / file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "\"timeLimit\": ";
    const std::size_t at = text.find(key);
    return at == std::string::npos ? 0 : std::stoi(text.substr(at + key.size()));
}

std::string clock(int seconds) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

TEST(GameplaySceneScript, ChallengingLevelShowsItsTimerAndSkipsToTheCountdown) {
    const int limit = timeLimitOf("challenging_05.json");
    ASSERT_GT(limit, 3);
    RunResult r = run(openLevel(false, 4) + R"(wait 1
expect state Start
expect active GamePlay.levels_2nd_Mode[4]
expect inactive GamePlay.levels_2nd_Mode[0]
expect inactive GamePlay.levels[0]
expect text GamePlay.timerTxt == ")" + clock(limit) + R"("
expect value GamePlay.time == )" + std::to_string(limit) + R"(
press GamePlay.skipBtn
expect state Playing
expect inactive GamePlay.skipBtn
expect active GamePlay.timerTxt
wait 2.5
expect value GamePlay.time < )" + std::to_string(limit - 2) + R"(
expect text GamePlay.timerTxt == ")" + clock(limit - 3) + R"("
)",
                      "challenging_start");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

// A whole run of the first challenging course: intro, the autopilot to the finish, the
// celebration screen and the result panel.
TEST(GameplaySceneScript, TheFirstChallengingCourseIsDrivenToTheResultPanel) {
    RunResult r = run(openLevel(false, 0) + R"(wait until state Playing timeout 10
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

// A broken level stops the session as a data error naming the file and the JSON path.
TEST(GameplaySceneScript, ABrokenLevelFileIsADataError) {
    namespace fs = std::filesystem;
    const fs::path shipped = paths::dataRoot();
    const fs::path root = fs::temp_directory_path() / "stuntway_broken_levels";
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    fs::copy_file(shipped / "settings.json", root / "settings.json");
    fs::copy_file(shipped / "cars.json", root / "cars.json");
    std::string classic, challenging;
    for (int i = 0; i < 15; ++i) classic += std::string(i ? "," : "") + "\"classic_02.json\"";
    for (int i = 0; i < 10; ++i) challenging += std::string(i ? "," : "") + "\"classic_02.json\"";
    std::ofstream(root / "levels" / "index.json")
        << "{\"classic\": [" << classic << "], \"challenging\": [" << challenging << "]}";
    {
        std::ifstream in(shipped / "levels" / "classic_test_1.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text.replace(text.find("\"ramp\", \"position\""), 6, "\"cone\"");
        std::ofstream(root / "levels" / "classic_02.json") << text;
    }
    paths::setDataRoot(root);
    RunResult r = run(R"(
launch
set MainMenu.mode1 true
load "gameplay 1"
)",
                      "broken");
    paths::setDataRoot(shipped);
    clearLevelCache();
    fs::remove_all(root);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.message.find("broken:4: classic_02.json: objects["), std::string::npos)
        << r.message;
    EXPECT_NE(r.message.find("].type: unknown type \"cone\""), std::string::npos) << r.message;
}

}  // namespace
}  // namespace sw
