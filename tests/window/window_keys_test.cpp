// A person's keyboard in a real window (Xvfb, llvmpipe, synthetic keys through XTest): a short
// tap corrects the car's line and a held key takes a tight bend, Escape and P pause and resume
// a level with the pause panel's effects, F11 on and off gives the window back its size, and
// the settings panel rebinds a key. Scripts mark their phases in a throwaway preference
// ("phase") that the screenshots wait for, so the test presses its keys at the right moment.
// Skipped when the build has no window or there is no X server or XTest to be had.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "window/window_run.h"
#include "window/x_input.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTimeout = 540;

// Classic level 1 started, the intro handed over, no interstitial over the pause panel.
constexpr const char* kLevelOne = R"(ads interstitial nofill
launch
set MainMenu.mode1 true
set MainMenu.levelNum 0
load "gameplay 1"
wait until state Playing timeout 60
)";

// A returning player at the main menu: the consent given, the first launch's screens seen.
constexpr const char* kMainMenu = R"(prefs set policy 1
prefs set once 1
launch
wait until scene "mainmenu" timeout 60
)";

class WindowKeys : public WindowTest {
  protected:
    WindowKeys() : WindowTest(Input::needed) {}

    // The game on `text`; `realClock`: game time is real time, so a key held for 0.3 s is held
    // for 0.3 s of the game's time whatever the frame rate.
    std::unique_ptr<WindowedGame> start(const std::string& text, const std::vector<Screen>& screens,
                                        bool realClock, const std::vector<std::string>& where = {}) {
        const fs::path p =
            script(::testing::UnitTest::GetInstance()->current_test_info()->name(), text);
        std::vector<std::string> env;
        if (realClock) env.push_back("STUNTWAY_FIXED_STEP=0");
        auto game =
            std::make_unique<WindowedGame>(display, folder, scriptArgs(p), screens, env, where);
        x->moveTo(640, 200);
        return game;
    }

    // Presses `key` until screen `next` is reached: a press can land between two frames that
    // the game spends elsewhere (loading, a fade).
    testing::AssertionResult pressUntil(WindowedGame& game, const char* key, const char* next) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            x->key(key);
            if (game.waitForShot(next, 6)) return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << key << " did not lead to " << next;
    }

    void expectCleanEnd(WindowedGame& game, int seconds = kTimeout) {
        GameRun run = game.finish(seconds);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.end << "\n" << run.err;
    }
};

// At about 40 km/h a 0.3 s tap of Right turns the car by 5 to 20 degrees and the wheels come
// back to straight; then Left held turns it by 45 degrees within the 24 m a 30 m radius takes
// (the course is too narrow for more; the whole bend is driven on open ground in the car
// tests). The script checks both: it ends well only if they held.
// It runs on the real clock, so a frame that a busy machine stretches past a tenth of a second
// lengthens the tap as the game sees it; CI leaves it out (the same turn is checked on the
// fixed step by KeySteering.*).
TEST_F(WindowKeys, ATapCorrectsTheLineAndAHeldKeyTakesABend) {
    const char* on = std::getenv("STUNTWAY_REAL_CLOCK");
    if (!on || std::string(on) != "1") GTEST_SKIP() << "only with STUNTWAY_REAL_CLOCK=1";
    std::vector<Screen> screens = {
        {"at40", 0.0, "pref phase == 1"},
        {"keyboard", 0.3, "pref phase == 2"},
    };
    // An eighth of a 30 m circle is 24 m: 2.2 s at the 40 km/h the car coasts at.
    auto game = start(std::string(kLevelOne) + R"(drive autopilot
wait until value CarController.speed > 40 timeout 60
drive off
set CarController.markHeading true
prefs set phase 1
wait until value CarController.steerInput > 0.02 timeout 120
wait until value CarController.steerInput == 0 timeout 20
wait 0.5
expect value CarController.turned >= 5
expect value CarController.turned <= 20
set CarController.markHeading true
prefs set phase 2
wait until value CarController.steerInput < -0.02 timeout 120
wait until value CarController.turned <= -45 timeout 2.2
expect value CarController.speed > 25
)",
                      screens, true);
    ASSERT_EQ(game->startError(), "");
    ASSERT_TRUE(game->waitForShot("at40", 240)) << "the car never reached 40 km/h";
    x->keyDown("Right");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x->keyUp("Right");
    ASSERT_TRUE(game->waitForShot("keyboard", 60)) << "the tap was missed or turned too far";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    x->keyDown("Left");
    GameRun run = game->finish(120);
    x->keyUp("Left");
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.end << "\n" << run.err;
}

// Escape pauses the level as its pause button does (time stops, the pause panel, the rectangle
// banner 1.5 s later) and resumes it; P does the same.
TEST_F(WindowKeys, EscapeAndPPauseAndResumeTheLevel) {
    // Each key waits for the phase its state change starts, so a slow frame is never pressed
    // twice; the checks of a phase run before the next one is announced.
    std::vector<Screen> screens = {
        {"playing", 0.5, "pref phase == 1"}, {"paused", 0.0, "pref phase == 2"},
        {"banner", 0.2, "pref phase == 3"},  {"resumed", 0.0, "pref phase == 4"},
        {"pausedByP", 0.0, "pref phase == 5"},
    };
    auto game = start(std::string(kLevelOne) + R"(prefs set phase 1
wait until state Pause timeout 120
prefs set phase 2
expect active GamePlay.pausePanel
expect inactive GamePlay.gamePlayPanel
expect value CarController.canControl == false
wait 1.6
expect active GamePlay.RectBG
prefs set phase 3
wait until state Playing timeout 120
prefs set phase 4
expect active GamePlay.gamePlayPanel
expect inactive GamePlay.pausePanel
expect inactive GamePlay.RectBG
wait until state Pause timeout 120
prefs set phase 5
expect active GamePlay.pausePanel
wait until state Playing timeout 120
expect inactive GamePlay.pausePanel
)",
                      screens, false);
    ASSERT_EQ(game->startError(), "");
    ASSERT_TRUE(game->waitForShot("playing", 240)) << "the level never started";
    EXPECT_TRUE(pressUntil(*game, "Escape", "paused"));
    ASSERT_TRUE(game->waitForShot("banner", 120)) << "the pause panel's checks failed";
    EXPECT_TRUE(pressUntil(*game, "Escape", "resumed"));
    EXPECT_TRUE(pressUntil(*game, "p", "pausedByP"));
    x->key("p");
    expectCleanEnd(*game);
}

// F11 to full screen and back: the window has its size again, and the picture fills it.
TEST_F(WindowKeys, FullScreenAndBackRestoresTheWindow) {
    std::vector<Screen> screens = {
        {"menu", 0.5, "pref phase == 1"},
        {"full", 0.0, "pref fullscreen == 1"},
        {"restored", 0.5, "pref phase == 2"},
    };
    auto game = start(std::string(kMainMenu) + R"(prefs set phase 1
wait until pref fullscreen == 1 timeout 120
wait until pref fullscreen == 0 timeout 120
prefs set phase 2
wait 1
)",
                      screens, false);
    ASSERT_EQ(game->startError(), "");
    ASSERT_TRUE(game->waitForShot("menu", 240)) << "the menu never showed";
    EXPECT_TRUE(pressUntil(*game, "F11", "full"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    x->key("F11");
    GameRun run = game->finish(kTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.end << "\n" << run.err;
    ASSERT_EQ(run.shots.count("restored"), 1u) << run.end;
    EXPECT_NE(run.shots["restored"].find("size=1280x720"), std::string::npos)
        << run.shots["restored"];
}

// The settings panel and its key page, photographed; a click on Throttle's first key and a
// press of I binds I, kept in the data folder.
TEST_F(WindowKeys, SettingsRebindAKey) {
    std::vector<Screen> screens = {
        {"menu", 0.5, "active MainMenu.mainPanel"},
        {"settings", 0.5, "active MainMenu.settingPanel"},
        {"keys", 0.5, "active Setting_Script.keysPanel"},
        {"listening", 0.1, "value Setting_Script.listening == \"throttle 1\""},
    };
    auto game = start(std::string(kMainMenu) +
                          R"(wait until active MainMenu.settingPanel timeout 120
wait 0.6
press Setting_Script.OpenKeys
wait until pref bind_throttle_1 == "I" timeout 120
wait 0.3
)",
                      screens, false, {"SettingsBtn", "Bind_throttle_1"});
    ASSERT_EQ(game->startError(), "");
    // Rects are reported with each shot: the menu's before Settings, the key page's before a key.
    auto clickUntil = [&](const char* object, const char* next) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            auto at = game->centreOf(object);
            if (at) x->click((*at)[0], (*at)[1]);
            if (game->waitForShot(next, 3)) return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "clicking " << object << " did not lead to " << next;
    };
    ASSERT_TRUE(game->waitForShot("menu", 240)) << "the menu never showed";
    EXPECT_TRUE(clickUntil("SettingsBtn", "settings"));
    ASSERT_TRUE(game->waitForShot("keys", 60));
    EXPECT_TRUE(clickUntil("Bind_throttle_1", "listening"));
    x->key("i");
    expectCleanEnd(*game);
}

}  // namespace
}  // namespace sw::test
