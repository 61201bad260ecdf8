// The main menu's Replays list in a real window (Xvfb, llvmpipe): a run recorded headless into
// the data folder shows as a row with its Watch button, and Watch opens the viewer on it.
// Skipped when the build has no window or there is no X server to be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "window/png_read.h"
#include "window/window_run.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTimeout = 540;

class WindowReplays : public ::testing::Test {
  protected:
    static void TearDownTestSuite() { TestDisplay::release(); }
};

TEST_F(WindowReplays, TheListShowsTheRecordedRunAndWatchOpensIt) {
    if (gameBinary().empty()) GTEST_SKIP() << "no game binary next to the tests";
    if (!buildHasWindow()) GTEST_SKIP() << "this build has no window (STUNTWAY_WINDOW=OFF)";
    std::string why;
    auto display = TestDisplay::acquire(why);
    if (!display) GTEST_SKIP() << "no X server: " << why;
    const fs::path folder = gameBinary().parent_path() / "window_shots" / "ReplaysList";
    const fs::path data = folder.parent_path() / "replays_list_data";
    fs::remove_all(data);
    auto script = [&](const std::string& name, const std::string& text) {
        fs::create_directories(folder.parent_path());
        fs::path p = folder.parent_path() / (name + ".script");
        std::ofstream(p) << text;
        return p;
    };

    const fs::path record = script("replays_record", "prefs set policy 1\nprefs set once 1\n" +
                                                         classicLevelStart(0) + R"(drive autopilot
wait until state Complete timeout 300
wait until active GamePlay.completeEffect timeout 10
press GhostRun.OnSaveReplay
)");
    ASSERT_TRUE(playHeadless(record, data));
    ASSERT_TRUE(fs::exists(data / "replays" / "classic_1_1.replay"));

    const fs::path watch = script("replays_watch", R"(launch
wait until scene "mainmenu" timeout 30
wait 1
press MainMenu.OnReplaysBtnClick
wait 1.5
press ReplaysPanel.OnWatch 0
wait until scene "replay" timeout 30
wait 1.5
)");
    const std::vector<Screen> screens = {{"list", 1.0, "active MainMenu.replaysPanel"},
                                         {"viewer", 0.5, "value ReplayView.timeMs > 500"}};
    WindowedGame game(*display, folder, {"--script", watch.string(), "--data", data.string()},
                      screens, {}, {"WatchBtn", "RowText", "BackBtn"});
    ASSERT_EQ(game.startError(), "");
    ASSERT_TRUE(game.waitForShot("list", kTimeout)) << "the Replays list never showed";
    const auto button = game.rectOf("WatchBtn");
    const auto row = game.rectOf("RowText");
    GameRun run = game.finish(kTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.end << "\n" << run.err;
    ASSERT_EQ(run.shots.count("viewer"), 1u) << "Watch did not open the viewer";
    EXPECT_NE(run.shots["viewer"].find("scene=\"replay\""), std::string::npos);
    ASSERT_TRUE(button && row) << "the list's rows were not drawn";

    RgbImage img = readPng(folder / "list.png");
    ASSERT_EQ(img.width, 1280);
    const PixelStats st = pixelStats(img);
    EXPECT_GT(st.lumaStdDev, 12.0);
    EXPECT_GT(st.colours, 200u);
    // The row's text on the left, its Watch button at the right end of the same line.
    const auto [bl, bt, br, bb] = *button;
    const auto [rl, rt, rr, rb] = *row;
    EXPECT_GT(bl, rr - 5);
    EXPECT_LT(std::abs((bt + bb) / 2 - (rt + rb) / 2), 4.0);
    // Some bright pixels (the caption) where the row's text is, on the card's dark ground.
    int bright = 0;
    for (int y = static_cast<int>(rt); y < static_cast<int>(rb); ++y)
        for (int x = static_cast<int>(rl); x < static_cast<int>(rr); ++x) {
            const std::uint8_t* p =
                &img.rgb[(static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 3];
            bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    EXPECT_GT(bright, 200) << "no text in the row";
}

}  // namespace
}  // namespace sw::test
