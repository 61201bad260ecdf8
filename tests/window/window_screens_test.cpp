// The game in a real window (Xvfb, llvmpipe): it plays a session, photographs each screen it
// reaches, and every photo must show something (not one flat colour) taken on the right
// screen. Skipped when the build has no window or there is no X server to be had.
//
// The PNGs stay in <build>/window_shots/<test>/ for a person to look at. Each run also prints
// the frame rate per screen at 1280x720 on this machine's renderer (a note, not a limit).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <glm/glm.hpp>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "window/png_read.h"
#include "window/window_run.h"
#include "window/x_input.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTimeout = 540;

class WindowScreens : public WindowTest {
  protected:
    GameRun playScript(const fs::path& file, const std::vector<Screen>& screens) {
        return play(scriptArgs(file), screens);
    }

    // `where`: the objects whose place in the picture each shot reports (shots_report.txt).
    GameRun play(std::vector<std::string> args, const std::vector<Screen>& screens,
                 const std::vector<std::string>& env = {}, const std::vector<std::string>& where = {}) {
        GameRun run = WindowedGame(display, folder, std::move(args), screens, env, where).finish(kTimeout);
        for (const std::string& f : run.frames) std::printf("[ window   ] %s\n", f.c_str());
        return run;
    }

    // Every screen photographed on its scene, and each photo has content.
    void expectScreens(const GameRun& run, const std::vector<Screen>& screens,
                       const std::vector<std::string>& scenes) {
        ASSERT_FALSE(run.timedOut) << "the game ran past " << kTimeout << " s";
        EXPECT_EQ(run.exitCode, 0) << run.end << "\n" << run.err;
        for (std::size_t i = 0; i < screens.size(); ++i) {
            const Screen& s = screens[i];
            auto it = run.shots.find(s.name);
            if (it == run.shots.end()) {
                ADD_FAILURE() << "never reached screen \"" << s.name << "\" (" << s.condition << ")\n" << run.end;
                continue;
            }
            EXPECT_NE(it->second.find(" ok "), std::string::npos) << it->second;
            EXPECT_NE(it->second.find("scene=\"" + scenes[i] + "\""), std::string::npos) << it->second;
            EXPECT_NE(it->second.find("size=1280x720"), std::string::npos) << it->second;
            RgbImage img;
            try {
                img = readPng(folder / (s.name + ".png"));
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            PixelStats st = pixelStats(img);
            EXPECT_GT(st.lumaStdDev, 12.0) << s.name << ": too flat to be a drawn screen";
            EXPECT_LT(st.commonShare, 0.6) << s.name << ": mostly one colour";
            EXPECT_GT(st.colours, 200u) << s.name << ": too few colours";
        }
    }
};

// The renderer on its own scene of every shape and pattern, not the game's: the sky above, the
// ground below, and left on screen is the world's -x (the red ball), right its +x (the yellow
// capsule and crate), so a mirrored or upside-down view shows.
TEST_F(WindowScreens, ShowcaseIsUprightAndNotMirrored) {
    std::vector<Screen> screens = {{"course", 2.5, "scene \"showcase\""}};
    GameRun run = play({"--data", (folder / "data").string()}, screens, {"STUNTWAY_SHOWCASE=1"});
    expectScreens(run, screens, {"showcase"});
    RgbImage img = readPng(folder / "course.png");
    ASSERT_EQ(img.width, 1280);
    auto at = [&](int x, int y) { return img.at(x, y); };
    const std::uint8_t* sky = at(640, 150);
    EXPECT_GT(sky[2], sky[0] + 40) << "no blue sky at the top";
    const std::uint8_t* ground = at(60, 420);
    EXPECT_GT(ground[1], ground[2]) << "no grass at the bottom left";
    auto red = [](int r, int g, int b) { return r > 120 && r > 2 * g && r > 2 * b; };
    auto yellow = [](int r, int g, int b) { return r > 120 && g > 100 && b < r / 2; };
    EXPECT_GT(rectShare(img, 0, 120, 640, 560, red), 10 * rectShare(img, 640, 120, 1280, 560, red))
        << "the red ball is not on the left";
    EXPECT_GT(rectShare(img, 640, 120, 1280, 560, yellow), rectShare(img, 0, 120, 640, 560, yellow))
        << "the capsule is not on the right";
}

const char* kLevelStart = R"(launch
set MainMenu.mode1 true
set MainMenu.levelNum 0
load "gameplay 1"
)";

// The demo as a player watches it: the splash, the menu (a fresh install opens the daily
// reward over it), the store, a classic level from its intro through driving and the finish to
// the celebration and the result panel.
TEST_F(WindowScreens, DemoSession) {
    std::vector<Screen> screens = {
        {"consent", 0.02, "active splash.privacyPanel"},
        {"splash", 1.0, "scene \"splash\""},
        {"menu", 0.8, "active MainMenu.mainPanel"},
        {"store", 0.8, "active MainMenu.storePanel"},
        {"intro", 1.0, "state Start"},
        {"driving", 4.0, "state Playing"},
        {"finish", 0.5, "active GamePlay.CompletedTxt"},
        {"celebration", 1.0, "active GamePlay.completeEffect"},
        {"result", 0.5, "active GamePlay.completePanel"},
    };
    GameRun run = play({"--demo"}, screens);
    expectScreens(run, screens,
                  {"splash", "splash", "mainmenu", "mainmenu", "gameplay 1", "gameplay 1", "gameplay 1", "gameplay 1", "gameplay 1"});
}

std::vector<std::array<float, 3>> carColours() {
    std::ifstream in(STUNTWAY_SOURCE_DIR "/data/cars.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::array<float, 3>> out;
    const nlohmann::json doc = nlohmann::json::parse(ss.str());
    for (const auto& c : doc["cars"])
        out.push_back({c["color"][0].get<float>(), c["color"][1].get<float>(),
                       c["color"][2].get<float>()});
    return out;
}

// Pixels in the rect whose colour is the paint's, lit or shaded: a saturated colour of the same
// hue (for a grey paint, a dark grey), which the showroom behind never is.
double paintShare(const RgbImage& img, int x0, int y0, int x1, int y1, std::array<float, 3> paint) {
    float pm = std::max({paint[0], paint[1], paint[2]});
    float pn = std::min({paint[0], paint[1], paint[2]});
    bool grey = pm - pn < 0.1f;
    long hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const std::uint8_t* p = img.at(x, y);
            float c[3] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
            float m = std::max({c[0], c[1], c[2]}), n = std::min({c[0], c[1], c[2]});
            if (grey) {
                hits += m < 0.3f && m - n < 0.08f && m > 0.03f ? 1 : 0;
                continue;
            }
            // Strongly coloured only: the showroom's sky is a pale blue.
            if (m - n < 0.5f * m) continue;
            // Compare the colours with their grey taken out, as directions.
            float a[3], b[3], la = 0, lb = 0, d = 0;
            for (int i = 0; i < 3; ++i) {
                a[i] = c[i] - n;
                b[i] = paint[static_cast<std::size_t>(i)] - pn;
                la += a[i] * a[i];
                lb += b[i] * b[i];
                d += a[i] * b[i];
            }
            hits += d / std::sqrt(la * lb + 1e-9f) > 0.95f ? 1 : 0;
        }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
}

// The store shows each of the seven cars as its own model on the turntable, painted in its
// colour: the paint is where the car stands and not on the showroom either side of it.
TEST_F(WindowScreens, StoreShowsEachCar) {
    std::string text = R"(prefs set once 1
prefs set policy 1
launch
wait until scene "mainmenu" timeout 30
frames 1
press MainMenu.OnPlayBtnClick
press MainMenu.Select_Mode1
press MainMenu.SelectLevel 0
wait 3
press MainMenu.OnLevelNextBtnClick
wait until active MainMenu.storePanel timeout 10
wait 4
)";
    std::vector<Screen> screens;
    for (int i = 0; i < 7; ++i) {
        // The first car waits out the interstitial shown on the way in.
        screens.push_back({"car" + std::to_string(i), i == 0 ? 3.5 : 0.4,
                           "active Store_Script.players[" + std::to_string(i) + "]"});
        if (i < 6) text += "wait 1\npress Store_Script.onNext\n";
    }
    text += "wait 1\n";
    GameRun run = playScript(script("store_cars", text), screens);
    expectScreens(run, screens, std::vector<std::string>(screens.size(), "mainmenu"));
    const auto colours = carColours();
    ASSERT_EQ(colours.size(), 7u);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        RgbImage img = readPng(folder / ("car" + std::to_string(i) + ".png"));
        ASSERT_EQ(img.width, 1280);
        // Between the browse arrows, under the name and the stats card.
        double inside = paintShare(img, 440, 250, 860, 480, colours[i]);
        double outside = std::max(paintShare(img, 220, 340, 420, 560, colours[i]),
                                  paintShare(img, 900, 340, 1040, 560, colours[i]));
        EXPECT_GT(inside, 0.1) << "the car's paint is not where the car stands";
        EXPECT_LT(outside, 0.02) << "the paint is where the car is not";
    }
}

// A returning player's way to a level, with no daily reward over the menus: the menu, the
// mode choice, the classic level select (after its interstitial) and the store.
TEST_F(WindowScreens, MenusOfAReturningPlayer) {
    std::vector<Screen> screens = {
        {"menu", 1.0, "active MainMenu.mainPanel"},
        {"mode", 1.0, "active MainMenu.modePanel"},
        {"levels", 4.7, "active MainMenu.levelsPanel"},
        {"store", 1.5, "active MainMenu.storePanel"},
    };
    fs::path s = script("menus", R"(prefs set once 1
prefs set control "btn"
prefs set cash 2500
launch
frames 2
press splash.Accept
wait until scene "mainmenu" timeout 30
wait 1.5
press MainMenu.OnPlayBtnClick
wait 1.5
press MainMenu.Select_Mode1
wait 1
press MainMenu.SelectLevel 0
wait 5
press MainMenu.OnLevelNextBtnClick
wait 2
)");
    GameRun run = playScript(s, screens);
    expectScreens(run, screens, std::vector<std::string>(screens.size(), "mainmenu"));
}

// The stunt kit's showcase course driven by the autopilot, photographed in its half pipe, on
// its kicker, on its wall ride, high in its loop and up the wall of its corkscrew. The course is
// not a level slot: a copy of the game's data puts it in classic slot 1.
TEST_F(WindowScreens, StuntKitPieces) {
    const fs::path data = copyGameData("kit_gamedata", "kit_showcase.json");
    std::vector<Screen> screens = {
        {"kit_pipe", 0.2, "value GamePlay._rcc.x > 200"},
        {"kit_kicker", 0.1, "value GamePlay._rcc.x > 279"},
        {"kit_wallride", 0.2, "value GamePlay._rcc.z > 112"},
        {"kit_loop", 0.0, "value GamePlay._rcc.y > 18"},
        {"kit_corkscrew", 0.2, "value GamePlay._rcc.z > 466.5"},
    };
    fs::path s = script("kit", std::string(kLevelStart) + R"(wait 0.5
press StartingCams.Skip
drive autopilot
wait until state Complete timeout 120
)");
    GameRun run = play(scriptArgs(s), screens, {"STUNTWAY_GAME_DATA=" + data.string()});
    expectScreens(run, screens, std::vector<std::string>(screens.size(), "gameplay 1"));
}

// Three falls off the course: the continue panel with its ring.
TEST_F(WindowScreens, ContinuePanelAfterThreeFalls) {
    std::vector<Screen> screens = {{"continue", 0.5, "active GamePlay.continuePanel"}};
    fs::path s = script("continue", std::string(kLevelStart) + R"(wait until state Playing timeout 60
drive offtrack
wait until active GamePlay.continuePanel timeout 200
wait 1
)");
    GameRun run = playScript(s, screens);
    expectScreens(run, screens, {"gameplay 1"});
}

// A timed hazard as the player meets it: the pendulum swinging over the road ahead, on the
// timed-hazards course played in classic slot 1 of a copy of the game's data.
TEST_F(WindowScreens, PendulumSwingsOverTheRoadAhead) {
    const fs::path data = copyGameData("pendulum_game_data", "hazards_test.json");

    std::vector<Screen> screens = {{"pendulum", 0.0, "value GamePlay.players[0].z > 118"}};
    fs::path s = script("pendulum", std::string(kLevelStart) + R"(wait 0.5
press StartingCams.Skip
drive autopilot
wait until value GamePlay.players[0].z > 118 timeout 120
wait 1
)");
    GameRun run = play(scriptArgs(s), screens, {"STUNTWAY_GAME_DATA=" + data.string()});
    expectScreens(run, screens, {"gameplay 1"});
}

// The menus answer a person's mouse and keys: Play opens the mode choice, its Back returns,
// Escape on the menu asks to leave, and No stays. The script waits for each screen in turn,
// so it ends well only if every click and key reached the game.
TEST_F(WindowScreens, MouseAndKeysDriveTheMenus) {
    if (!openInput()) return;
    std::vector<Screen> screens = {
        {"menu", 0.3, "active MainMenu.mainPanel"},
        {"mode", 0.3, "active MainMenu.modePanel"},
        {"exit", 0.1, "active MainMenu.exitPanel"},
    };
    fs::path s = script("clicks", R"(prefs set once 1
prefs set control "btn"
launch
frames 2
press splash.Accept
wait until active MainMenu.mainPanel timeout 60
wait until active MainMenu.modePanel timeout 60
wait until active MainMenu.mainPanel timeout 60
wait until active MainMenu.exitPanel timeout 60
wait until active MainMenu.mainPanel timeout 60
wait 0.2
)");
    WindowedGame game(display, folder, scriptArgs(s), screens, {}, {"PlayBtn", "BackBtn", "NoBtn"});
    ASSERT_EQ(game.startError(), "");
    // Each press waits for the screen it leads to, trying again a few times: a press can land
    // while the panel is still being shown.
    auto pressUntil = [&](const char* object, const char* next) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            auto at = game.centreOf(object);
            if (!at) return testing::AssertionFailure() << "the game did not say where " << object << " is";
            x->click((*at)[0], (*at)[1]);
            if (game.waitForShot(next, 3)) return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "clicking " << object << " did not lead to " << next;
    };
    ASSERT_TRUE(game.waitForShot("menu", 120)) << "the menu never showed";
    EXPECT_TRUE(pressUntil("PlayBtn", "mode"));
    // Back on the mode panel: the menu again, then Escape asks to leave.
    if (auto at = game.centreOf("BackBtn")) x->click((*at)[0], (*at)[1]);
    bool asked = false;
    for (int attempt = 0; attempt < 10 && !asked; ++attempt) {
        x->key("Escape");
        asked = game.waitForShot("exit", 1.5);
    }
    EXPECT_TRUE(asked) << "Escape on the menu did not ask to leave";
    if (auto at = game.centreOf("NoBtn")) x->click((*at)[0], (*at)[1]);
    GameRun run = game.finish(kTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.end << "\n" << run.err;
}

// The arrow keys drive the player's car: holding Up takes it past 20 km/h, with nobody else
// at the wheel.
TEST_F(WindowScreens, ArrowKeysDriveTheCar) {
    if (!openInput()) return;
    std::vector<Screen> screens = {
        {"playing", 0.3, "state Playing"},
        {"moving", 0.0, "value CarController.speed > 20"},
    };
    fs::path s = script("keys", std::string(kLevelStart) + R"(wait until state Playing timeout 60
wait until value CarController.speed > 20 timeout 60
)");
    WindowedGame game(display, folder, scriptArgs(s), screens);
    ASSERT_EQ(game.startError(), "");
    ASSERT_TRUE(game.waitForShot("playing", 120)) << "the level never started";
    x->moveTo(640, 200);
    x->keyDown("Up");
    bool moving = game.waitForShot("moving", 60);
    x->keyUp("Up");
    EXPECT_TRUE(moving) << "holding Up did not get the car going";
    GameRun run = game.finish(kTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.end << "\n" << run.err;
}

// A player's records where they show: a timed level with its banner and the countdown clear
// of it, the result panel with time and stars, the level tiles with names and best times, and
// the store with a car's stats.
TEST_F(WindowScreens, RecordsAndStatsWhereTheyShow) {
    std::vector<Screen> screens = {
        {"challenging", 1.0, "state Playing"},
        {"result", 0.8, "active GamePlay.completePanel"},
        {"tiles", 4.5, "active MainMenu.levelsPanel"},
        {"stats", 1.0, "value Store_Script.num == 1"},
    };
    fs::path s = script("records", R"(prefs set once 1
prefs set policy 1
prefs set levels 3
prefs set best_ms_classic_0 48210
prefs set best_stars_classic_0 3
prefs set best_ms_classic_1 65300
prefs set best_stars_classic_1 2
launch
set MainMenu.mode2 true
set MainMenu.mode1 false
set MainMenu.levelNum2 0
load "gameplay 1"
wait until state Playing timeout 60
wait 1.5
drive autopilot
wait 4
# The finish as the finish volume makes it, a few seconds in.
set GamePlay.state 3
press GamePlay.OnComplete
wait until active GamePlay.completeEffect timeout 30
press GamePlay.completed
wait 1.5
launch
frames 2
wait until scene "mainmenu" timeout 30
wait 1.5
press MainMenu.OnPlayBtnClick
press MainMenu.Select_Mode1
wait 5
press MainMenu.SelectLevel 1
press MainMenu.OnLevelNextBtnClick
wait 3
press Store_Script.onNext
wait 1.5
)");
    WindowedGame game(display, folder, scriptArgs(s), screens, {},
                      {"TimerDisplay", "BannerBg", "ResultTimeTxt", "Level 2"});
    ASSERT_EQ(game.startError(), "");
    ASSERT_TRUE(game.waitForShot("challenging", 180)) << "the timed level never started";
    auto timer = game.rectOf("TimerDisplay");
    auto banner = game.rectOf("BannerBg");
    ASSERT_TRUE(timer && banner) << "the countdown and the banner's backdrop are drawn";
    const bool apart = (*timer)[1] >= (*banner)[3] || (*timer)[3] <= (*banner)[1] || (*timer)[0] >= (*banner)[2] ||
                       (*timer)[2] <= (*banner)[0];
    EXPECT_TRUE(apart) << "the countdown sits under the banner";
    GameRun run = game.finish(kTimeout);
    expectScreens(run, screens, {"gameplay 1", "gameplay 1", "mainmenu", "mainmenu"});
}

// A script that fails in the window fails the run, as it does headless.
TEST_F(WindowScreens, FailedExpectationEndsTheRunWithExitOne) {
    fs::path s = script("failing", "launch\nwait 0.5\nexpect scene \"nowhere\"\n");
    GameRun run = playScript(s, {});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("failing.script:3: expected scene \"nowhere\""), std::string::npos) << run.err;
    EXPECT_NE(run.end.find("end exit=1"), std::string::npos) << run.end;
}

// A second run of a level that waited at the start: its ghost (the first run) ahead on the road
// with the gap at the checkpoint, then the result panel with the medal won and the next target.
// The first run is played headless into the same data folder: only the second needs a window.
TEST_F(WindowScreens, GhostAheadAndTheMedalWon) {
    std::vector<Screen> screens = {
        {"ghost_start", 1.5, "state Playing"},
        {"ghost", 0.2, "value GhostRun.gapMs > 0"},
        {"medal", 0.5, "active GamePlay.completePanel"},
    };
    const std::string start = classicLevelStart(1);
    const fs::path data = folder.parent_path() / "ghost_data";
    fs::remove_all(data);
    // The first run stays until its completion is saved: that is when it becomes the ghost.
    fs::path first = script("ghost_first", "prefs set policy 1\n" + start +
                                               "drive autopilot\nwait until state Complete timeout 200\n" +
                                               "wait until active GamePlay.completeEffect timeout 30\n" +
                                               "wait 3\n");
    ASSERT_TRUE(playHeadless(first, data));

    fs::path s = script("ghost", start + R"(wait 2
drive autopilot
wait until state Complete timeout 200
wait until active GamePlay.completeEffect timeout 30
press GamePlay.completed
wait until active GamePlay.completePanel timeout 10
expect active GhostRun.medalIcon
wait 1
)");
    GameRun run = play({"--script", s.string(), "--data", data.string()}, screens);
    expectScreens(run, screens, {"gameplay 1", "gameplay 1", "gameplay 1"});
    // Held at the start while the ghost pulls away, the player sees it just over the car's roof:
    // its pale blue, lighter and bluer than the grey road, over the band it covers and not
    // beside it.
    const RgbImage waiting = readPng(folder / "ghost_start.png");
    auto ghostTint = [](int r, int g, int b) {
        return r > 90 && r < 210 && g - r >= 20 && b - r >= 25;
    };
    const double over = rectShare(waiting, 590, 312, 690, 346, ghostTint);
    EXPECT_GT(over, 0.3) << "no ghost ahead of the car";
    EXPECT_GT(over, 3 * rectShare(waiting, 700, 312, 800, 346, ghostTint))
        << "the tint is not the ghost's";
}

// The replay viewer opened from the command line on a run recorded headless: the run's car on
// classic 1 behind the chase camera, and the time bar along the bottom, played from the left
// up to the knob (orange) and still to play on the right (grey).
TEST_F(WindowScreens, ReplayViewerWithItsTimeBar) {
    const fs::path data = folder.parent_path() / "replay_data";
    fs::remove_all(data);
    fs::path s = script("record", "prefs set policy 1\n" + classicLevelStart(0) + R"(drive autopilot
wait until state Complete timeout 300
wait 1
)");
    ASSERT_TRUE(playHeadless(s, data));
    const fs::path replay = data / "replays" / "last_classic_1.replay";
    ASSERT_TRUE(fs::exists(replay));

    std::vector<Screen> screens = {{"viewer", 0.5, "value ReplayView.timeMs > 4000"}};
    WindowedGame game(display, folder, {"--replay", replay.string()}, screens, {},
                      {"ReplayTimeBar", "ReplayPlayBtn"});
    ASSERT_EQ(game.startError(), "");
    ASSERT_TRUE(game.waitForShot("viewer", kTimeout)) << "the viewer never played 4 s";
    const auto bar = game.rectOf("ReplayTimeBar");
    const auto play = game.rectOf("ReplayPlayBtn");
    GameRun run = game.finish(60);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.end << "\n" << run.err;
    ASSERT_EQ(run.shots.count("viewer"), 1u);
    EXPECT_NE(run.shots["viewer"].find("scene=\"replay\""), std::string::npos) << run.shots["viewer"];
    ASSERT_TRUE(bar && play) << "the viewer's controls were not drawn";

    RgbImage img = readPng(folder / "viewer.png");
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    auto at = [&](int x, int y) { return img.at(x, y); };
    // Across the bottom, below the picture's middle; the play button under it.
    const auto [l, t, r, b] = *bar;
    EXPECT_GT(t, 600);
    EXPECT_LT(b, 720);
    EXPECT_LT(l, 60);
    EXPECT_GT(r, 1220);
    EXPECT_GT((*play)[1], b);
    EXPECT_LT((*play)[3], 720);
    // Along its middle row: orange from the left, then the knob, then grey to the right.
    auto orange = [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 100 && p[1] < 200 && p[2] < 100; };
    auto grey = [](const std::uint8_t* p) {
        return std::abs(p[0] - 70) < 20 && std::abs(p[1] - 78) < 20 && std::abs(p[2] - 96) < 20;
    };
    const int y = static_cast<int>((t + b) / 2);
    int lastOrange = -1, firstGrey = -1, oranges = 0, greys = 0;
    for (int x = static_cast<int>(l) + 10; x < static_cast<int>(r) - 10; ++x) {
        if (orange(at(x, y))) {
            ++oranges;
            lastOrange = x;
        }
        if (grey(at(x, y))) {
            ++greys;
            if (firstGrey < 0) firstGrey = x;
        }
    }
    const double span = r - l;
    // About 4 s of the run's 28 s played.
    EXPECT_GT(oranges, span * 0.08) << "played part of the bar";
    EXPECT_LT(oranges, span * 0.35) << "played part of the bar";
    EXPECT_GT(greys, span * 0.5) << "part still to play";
    EXPECT_LT(lastOrange, firstGrey) << "the played part is left of the rest";
    // The car in the middle of the picture, in front of the chase camera: not sky, not one flat
    // colour.
    RgbImage middle;
    middle.width = 240;
    middle.height = 160;
    for (int yy = 300; yy < 460; ++yy)
        for (int xx = 520; xx < 760; ++xx) middle.rgb.insert(middle.rgb.end(), at(xx, yy), at(xx, yy) + 3);
    PixelStats st = pixelStats(middle);
    EXPECT_GT(st.lumaStdDev, 12.0) << "nothing drawn where the car should be";
    EXPECT_LT(st.commonShare, 0.6);
}

// Mean colour (0..1) of the pixels in [x0, x1) x [y0, y1).
glm::vec3 meanColour(const RgbImage& img, int x0, int y0, int x1, int y1) {
    glm::dvec3 sum(0);
    long n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, img.height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, img.width); ++x) {
            const std::uint8_t* p = img.at(x, y);
            sum += glm::dvec3(p[0], p[1], p[2]);
            ++n;
        }
    return n ? glm::vec3(sum / (255.0 * static_cast<double>(n))) : glm::vec3(0);
}

glm::vec3 colourOf(const nlohmann::json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

// A level of each world while driving: classic slots 1-5 of a copy of the game's data play
// classic level 1 set in each world in turn, in one run, shot 3 s in, the car past the start
// gantry that hides the sky at first. Each shot's sky (over the horizon,
// right of the banner) is nearest to its own world's sky colours of the five, and the ground
// left of the road (the level's floor, short of the fog) differs from every other world's.
TEST_F(WindowScreens, EachWorldWhileDriving) {
    const fs::path data = copyGameData("worlds_game_data");
    auto readJson = [](const fs::path& p) {
        std::ifstream in(p);
        return nlohmann::json::parse(in);
    };
    nlohmann::json level = readJson(data / "levels" / "classic_01.json");
    nlohmann::json index = readJson(data / "levels" / "index.json");
    const nlohmann::json worlds = readJson(data / "worlds.json")["worlds"];
    std::vector<Screen> screens;
    std::string text = "launch\nset MainMenu.mode1 true\n";
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        const std::string id = worlds[i]["id"];
        level["world"] = id;
        std::ofstream(data / "levels" / ("world_" + id + ".json")) << level.dump();
        index["classic"][i] = "world_" + id + ".json";
        screens.push_back({"world_" + id, 3.0, "value MainMenu.levelNum == " + std::to_string(i)});
        text += "set MainMenu.levelNum " + std::to_string(i) +
                "\nload \"gameplay 1\"\nframes 2\npress StartingCams.Skip\ndrive autopilot\nwait 3.3\n";
    }
    std::ofstream(data / "levels" / "index.json", std::ios::trunc) << index.dump();
    // Slot 1 is picked from the start: its shot waits for the drive.
    screens[0] = {screens[0].name, 2.8, "state Playing"};
    GameRun run =
        play(scriptArgs(script("worlds", text)), screens, {"STUNTWAY_GAME_DATA=" + data.string()});
    expectScreens(run, screens, std::vector<std::string>(screens.size(), "gameplay 1"));

    auto nearest = [&](glm::vec3 seen, const std::function<glm::vec3(const nlohmann::json&)>& of) {
        std::size_t best = 0;
        for (std::size_t k = 1; k < worlds.size(); ++k)
            if (glm::length(seen - of(worlds[k])) < glm::length(seen - of(worlds[best]))) best = k;
        return worlds[best]["id"].get<std::string>();
    };
    std::vector<glm::vec3> grounds;
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        const std::string id = worlds[i]["id"];
        RgbImage img;
        try {
            img = readPng(folder / ("world_" + id + ".png"));
        } catch (const std::exception&) {
            continue;  // reported above
        }
        glm::vec3 sky = meanColour(img, 720, 150, 1220, 200);
        glm::vec3 ground = meanColour(img, 0, 330, 150, 440);
        EXPECT_EQ(nearest(sky,
                          [](const nlohmann::json& w) {
                              return 0.5f * (colourOf(w["sky"]["horizon"]) + colourOf(w["sky"]["zenith"]));
                          }),
                  id)
            << id << " sky " << sky.r << " " << sky.g << " " << sky.b;
        grounds.push_back(ground);
        for (std::size_t k = 0; k + 1 < grounds.size(); ++k)
            EXPECT_GT(glm::length(ground - grounds[k]), 0.1f)
                << id << "'s ground looks like " << worlds[k]["id"].get<std::string>() << "'s";
    }
}

// What each shot's report says about the `where` objects: shot name -> object -> its rect.
std::map<std::string, std::map<std::string, std::array<double, 4>>> placesInShots(
    const fs::path& report) {
    std::map<std::string, std::map<std::string, std::array<double, 4>>> out;
    std::istringstream lines(readText(report));
    std::string line, shot;
    while (std::getline(lines, line)) {
        // "shot NAME ..." or "where OBJECT L T R B"; an object's name may hold spaces.
        std::istringstream w(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(w), {}};
        if (words.size() >= 2 && words[0] == "shot") shot = words[1];
        if (words.size() < 6 || words[0] != "where" || shot.empty()) continue;
        std::string name = words[1];
        for (std::size_t k = 2; k + 4 < words.size(); ++k) name += " " + words[k];
        std::array<double, 4> r{};
        for (std::size_t k = 0; k < 4; ++k) r[k] = std::atof(words[words.size() - 4 + k].c_str());
        out[shot][name] = r;
    }
    return out;
}

// Distance from `c` to the nearest blend of a sky's horizon and zenith colours.
float offSky(glm::vec3 c, glm::vec3 horizon, glm::vec3 zenith) {
    const glm::vec3 d = zenith - horizon;
    const float t =
        glm::clamp(glm::dot(c - horizon, d) / std::max(1e-6f, glm::dot(d, d)), 0.0f, 1.0f);
    return glm::length(c - (horizon + t * d));
}

// Every level of a world at its set piece, in one run per world. A level's file names its
// signature: the piece (an object of the level), the point of the racing line where it starts
// and an approach on level road before it. A copy of the game's data starts each level on its
// approach; the autopilot drives in, and the shot is taken as the car passes 10 m short of the
// piece (the run fails when it never gets there). Each shot must show the car (its own body
// colour round where it is seen), the level's world (the sky over the horizon nearest to its
// world's of the five) and the piece ahead of the car in the picture.
class LevelSignatures : public WindowScreens, public ::testing::WithParamInterface<const char*> {
  protected:
    void shootWorld(const std::string& world) {
        const fs::path data = folder.parent_path() / (world + "_signatures_game_data");
        fs::remove_all(data);
        fs::create_directories(data.parent_path());
        fs::copy(fs::canonical(gameBinary().parent_path() / "data"), data,
                 fs::copy_options::recursive);
        auto readJson = [](const fs::path& p) {
            std::ifstream in(p);
            return nlohmann::json::parse(in);
        };
        nlohmann::json index = readJson(data / "levels" / "index.json");
        const nlohmann::json worlds = readJson(data / "worlds.json")["worlds"];
        const nlohmann::json car = readJson(data / "cars.json")["cars"][0];
        const std::string carName = car["name"];
        const glm::vec3 body = colourOf(car["color"]);

        struct Expected {
            std::string shot, piece, world;
        };
        std::vector<Expected> expected;
        std::vector<Screen> screens;
        std::vector<std::string> where = {carName};
        std::string text = "launch\n";
        for (const std::string mode : {"classic", "challenging"})
            for (std::size_t i = 0; i < index[mode].size(); ++i) {
                const bool classic = mode == "classic";
                const std::string file = index[mode][i];
                nlohmann::json level = readJson(data / "levels" / file);
                if (level.value("world", "") != world) continue;
                ASSERT_TRUE(level.contains("signature") && level["signature"].contains("approach"))
                    << file;
                const nlohmann::json& sig = level["signature"];
                level["start"] = sig["approach"];
                level["checkpoints"][0]["position"] = sig["approach"]["position"];
                level["checkpoints"][0]["rotation"] = sig["approach"]["rotation"];
                std::ofstream(data / "levels" / ("signature_" + file)) << level.dump();
                index[mode][i] = "signature_" + file;

                // The plane the car crosses 10 m short of the piece, across the road's way there.
                const float heading = glm::radians(sig["rotation"][1].get<float>());
                const glm::vec2 way(std::sin(heading), std::cos(heading));
                const glm::vec2 at =
                    glm::vec2(sig["position"][0].get<float>(), sig["position"][2].get<float>()) -
                    10.0f * way;
                const bool alongX = std::abs(way.x) >= std::abs(way.y);
                const float ahead = alongX ? way.x : way.y;
                char crossed[96];
                std::snprintf(crossed, sizeof crossed, "value GamePlay.players[0].%s %s %.2f",
                              alongX ? "x" : "z", ahead > 0 ? ">" : "<",
                              static_cast<double>(alongX ? at.x : at.y));

                const std::string shot = file.substr(0, file.find('.'));
                const std::string piece = std::string(classic ? "Classic " : "Challenging ") +
                                          std::to_string(i + 1) + "/" +
                                          sig["piece"].get<std::string>();
                expected.push_back({shot, piece, world});
                where.push_back(piece);
                // The marker: a number nothing reads while driving.
                const std::string mark = std::to_string(expected.size());
                screens.push_back({shot, 0.0, "value MainMenu.rewardNum == " + mark});
                text += std::string("set MainMenu.mode1 ") + (classic ? "true" : "false") +
                        "\nset MainMenu.mode2 " + (classic ? "false" : "true") + "\nset MainMenu." +
                        (classic ? "levelNum " : "levelNum2 ") + std::to_string(i) +
                        "\nload \"gameplay 1\"\nframes 2\npress StartingCams.Skip\ndrive "
                        "autopilot\nwait until " +
                        crossed + " timeout 15\nset MainMenu.rewardNum " + mark + "\nframes 2\n";
            }
        ASSERT_FALSE(expected.empty()) << "no level is set in " << world;
        std::ofstream(data / "levels" / "index.json", std::ios::trunc) << index.dump();
        GameRun run = play({"--script", script(world + "_signatures", text).string(), "--data",
                            (folder / "data").string()},
                           screens, {"STUNTWAY_GAME_DATA=" + data.string()}, where);
        expectScreens(run, screens, std::vector<std::string>(screens.size(), "gameplay 1"));

        struct Sky {
            std::string world;
            glm::vec3 horizon, zenith;
        };
        std::vector<Sky> skies;
        for (const nlohmann::json& w : worlds)
            skies.push_back({w["id"], colourOf(w["sky"]["horizon"]), colourOf(w["sky"]["zenith"])});
        const auto places = placesInShots(folder / "shots_report.txt");
        for (const Expected& e : expected) {
            RgbImage img;
            try {
                img = readPng(folder / (e.shot + ".png"));
            } catch (const std::exception&) {
                continue;  // reported above
            }
            auto seen = places.find(e.shot);
            if (seen == places.end() || img.width != 1280 || img.height != 720)
                continue;  // reported above
            auto carAt = seen->second.find(carName);
            if (carAt == seen->second.end()) {
                ADD_FAILURE() << e.shot << ": the car is behind the camera";
                continue;
            }
            const int cx = static_cast<int>(carAt->second[0]),
                      cy = static_cast<int>(carAt->second[1]);
            const bool middle = cx > 440 && cx < 840 && cy > 300 && cy < 650;
            EXPECT_TRUE(middle) << e.shot << ": the car is seen at " << cx << ", " << cy
                                << ", not in the middle below the horizon";
            // The chase camera looks at the car from behind and above: over its origin the
            // picture leans further towards the car's own colour than the road just below it
            // does. (Its tint, not the colour itself: a dusky world's light darkens and
            // reddens it; and not beside it, where a world's kerbs may share its colour.)
            const glm::vec3 tint = glm::normalize(body - glm::vec3((body.r + body.g + body.b) / 3));
            auto lean = [&](int x0, int y0, int x1, int y1) {
                const glm::vec3 m = meanColour(img, x0, y0, x1, y1);
                return glm::dot(m - glm::vec3((m.r + m.g + m.b) / 3), tint);
            };
            if (middle) {
                const float car = lean(cx - 80, cy - 120, cx + 80, cy);
                const float road = lean(cx - 100, cy + 50, cx + 100, cy + 150);
                EXPECT_GT(car - road, 0.02f)
                    << e.shot << ": the car's colour is not where the car is (" << car
                    << " against " << road << " on the road below it)";
            }

            auto pieceAt = seen->second.find(e.piece);
            if (pieceAt == seen->second.end()) {
                ADD_FAILURE() << e.shot << ": " << e.piece << " is behind the camera or missing";
            } else {
                const double px = pieceAt->second[0], py = pieceAt->second[1];
                EXPECT_TRUE(px >= 0 && px < img.width && py >= 0 && py < cy)
                    << e.shot << ": " << e.piece << " is seen at " << px << ", " << py
                    << ", not in the picture ahead of the car (" << cx << ", " << cy << ")";
            }

            // Each pixel of the band over the horizon votes for the world whose sky it is
            // nearest to, if it is close to one at all (scenery and pieces in front of the sky
            // mostly are not): the level's own world must win, on a good part of the band.
            std::map<std::string, long> votes;
            long pixels = 0;
            for (int y = 150; y < 260; ++y)
                for (int x = 0; x < img.width; ++x, ++pixels) {
                    const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) *
                                                          static_cast<std::size_t>(img.width) +
                                                      static_cast<std::size_t>(x)) *
                                                     3];
                    const glm::vec3 c = glm::vec3(p[0], p[1], p[2]) / 255.0f;
                    float nearest = 0.06f;
                    const Sky* pick = nullptr;
                    for (const Sky& sky : skies) {
                        const float d = offSky(c, sky.horizon, sky.zenith);
                        if (d < nearest) nearest = d, pick = &sky;
                    }
                    if (pick) ++votes[pick->world];
                }
            std::string tally;
            std::string winner;
            for (const auto& [id, n] : votes) {
                tally += " " + id + "=" + std::to_string(n);
                if (winner.empty() || n > votes[winner]) winner = id;
            }
            EXPECT_EQ(winner, e.world) << e.shot << ": the sky's pixels by world:" << tally;
            EXPECT_GT(votes[e.world], pixels * 15 / 100)
                << e.shot << ": too little sky of its world:" << tally;
        }
    }
};

TEST_P(LevelSignatures, EachLevelAtItsSetPiece) { shootWorld(GetParam()); }

// The worlds of data/worlds.json; one run each keeps a run short on a busy machine. Named with
// the other window tests, so `-R WindowScreens` picks them all.
INSTANTIATE_TEST_SUITE_P(WindowScreens, LevelSignatures,
                         ::testing::Values("meadow", "canyon", "alpine", "harbour", "volcano"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace sw::test
