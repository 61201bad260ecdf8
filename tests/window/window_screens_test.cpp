// The game in a real window (Xvfb, llvmpipe): it plays a session, photographs each screen it
// reaches, and every photo must show something (not one flat colour) taken on the right
// screen. Skipped when the build has no window or there is no X server to be had.
//
// The PNGs stay in <build>/window_shots/<test>/ for a person to look at. Each run also prints
// the frame rate per screen at 1280x720 on this machine's renderer (a note, not a limit).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "window/png_read.h"
#include "window/window_run.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTimeout = 540;

class WindowScreens : public ::testing::Test {
protected:
    static void TearDownTestSuite() { TestDisplay::release(); }

    void SetUp() override {
        if (gameBinary().empty()) GTEST_SKIP() << "no game binary next to the tests";
        if (!buildHasWindow()) GTEST_SKIP() << "this build has no window (STUNTWAY_WINDOW=OFF)";
        std::string why;
        auto d = TestDisplay::acquire(why);
        if (!d) GTEST_SKIP() << "no X server: " << why;
        display = *d;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = gameBinary().parent_path() / "window_shots" / info->name();
    }

    // Scripts keep their progress in the run's folder, which every run starts afresh; never in
    // the player's own data folder.
    GameRun playScript(const fs::path& file, const std::vector<Screen>& screens) {
        return play({"--script", file.string(), "--data", (folder / "data").string()}, screens);
    }

    GameRun play(std::vector<std::string> args, const std::vector<Screen>& screens) {
        GameRun run = runWindowed(display, folder, std::move(args), screens, kTimeout);
        for (const std::string& f : run.frames) std::printf("[ window   ] %s\n", f.c_str());
        return run;
    }

    fs::path script(const std::string& name, const std::string& text) {
        fs::create_directories(folder.parent_path());
        fs::path p = folder.parent_path() / (name + ".script");
        std::ofstream(p) << text;
        return p;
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

    std::string display;
    fs::path folder;
};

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
                  {"splash", "mainmenu", "mainmenu", "gameplay 1", "gameplay 1", "gameplay 1", "gameplay 1", "gameplay 1"});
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

// A script that fails in the window fails the run, as it does headless.
TEST_F(WindowScreens, FailedExpectationEndsTheRunWithExitOne) {
    fs::path s = script("failing", "launch\nwait 0.5\nexpect scene \"nowhere\"\n");
    GameRun run = playScript(s, {});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("failing.script:3: expected scene \"nowhere\""), std::string::npos) << run.err;
    EXPECT_NE(run.end.find("end exit=1"), std::string::npos) << run.end;
}

}  // namespace
}  // namespace sw::test
