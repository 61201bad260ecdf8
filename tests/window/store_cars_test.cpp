// The store in a real window shows each of the seven cars as its own model, standing where the
// showroom's turntable is and painted in its own colour.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "window/png_read.h"
#include "window/window_run.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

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
            const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                              static_cast<std::size_t>(x)) * 3];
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

TEST(StoreCars, EachCarIsDrawnOnTheTurntableInItsColour) {
    if (gameBinary().empty()) GTEST_SKIP() << "no game binary next to the tests";
    if (!buildHasWindow()) GTEST_SKIP() << "this build has no window";
    std::string why;
    auto display = TestDisplay::acquire(why);
    if (!display) GTEST_SKIP() << "no X server: " << why;
    const fs::path folder = gameBinary().parent_path() / "window_shots" / "StoreCars";
    fs::create_directories(folder);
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
    const fs::path script = folder.parent_path() / "store_cars.script";
    std::ofstream(script) << text;
    GameRun run = runWindowed(*display, folder,
                              {"--script", script.string(), "--data", (folder / "data").string()},
                              screens, 300, {});
    TestDisplay::release();
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.end << "\n" << run.err;
    const auto colours = carColours();
    ASSERT_EQ(colours.size(), 7u);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        RgbImage img = readPng(folder / ("car" + std::to_string(i) + ".png"));
        ASSERT_EQ(img.width, 1280);
        // The turntable's car fills the middle of the screen, below the name; the showroom
        // either side of it (between the browse arrows) does not wear the paint.
        double inside = paintShare(img, 440, 300, 840, 520, colours[i]);
        double outside = std::max(paintShare(img, 230, 300, 400, 520, colours[i]),
                                  paintShare(img, 880, 300, 1050, 520, colours[i]));
        EXPECT_GT(inside, 0.1) << "the car's paint is not where the car stands";
        EXPECT_LT(outside, 0.02) << "the paint is where the car is not";
    }
}

}  // namespace
}  // namespace sw::test
