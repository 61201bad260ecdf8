// The car's effects and the track pieces as a player sees them, in a real window (Xvfb,
// llvmpipe), on a short course of the test's own: a start gantry over the car, a boost pad on
// asphalt, a dirt run to a ramp and a jump onto more dirt. Each shot is checked where the thing
// should be: the gantry's red posts either side of the road and its checkered banner above,
// the flame's colours behind the car only while boosting, dust and the landing puff around the
// car after the jump and none on the asphalt. Skipped without a window build or an X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "window/png_read.h"
#include "window/window_run.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTimeout = 540;

// Straight along +z: asphalt with a boost pad at 20 m, dirt from 80 m, a ramp at 180 m rising
// 2 m over 12 m, a gap, and a dirt landing from 204 m to the finish at 300 m.
const char* const kCourse = R"({
  "name": "Effects test",
  "materials": [
    {"name": "asphalt", "color": [0.23, 0.23, 0.26, 1], "texture": "asphalt"},
    {"name": "boost", "color": [0.1, 0.9, 1.0, 1], "texture": "stripes"},
    {"name": "dirt", "color": [0.3, 0.2, 0.12, 1], "texture": "dirt"},
    {"name": "ramp", "color": [0.3, 0.3, 0.34, 1]},
    {"name": "water", "color": [0.15, 0.35, 0.6, 1]}
  ],
  "start": {"position": [0, 0.3, 0], "rotation": [0, 0, 0]},
  "objects": [
    {"name": "Asphalt", "position": [0, -0.5, 35], "size": [12, 1, 90], "material": "asphalt"},
    {"name": "BoostPad", "position": [0, 0.03, 20], "size": [6, 0.06, 4], "material": "boost", "solid": false,
     "children": [{"name": "BoostPadVolume", "type": "empty", "position": [0, 1, 0], "size": [6, 2.4, 4], "trigger": true,
                   "behaviours": [{"class": "BoostTrigger", "fields": {"canCam": true, "stopBoost_time": 2}}]}]},
    {"name": "DirtRun", "position": [0, -0.5, 130], "size": [12, 1, 100], "material": "dirt"},
    {"name": "Ramp", "type": "ramp", "position": [0, 1, 186], "size": [12, 2, 12], "material": "ramp"},
    {"name": "Landing", "position": [0, -0.5, 256], "size": [14, 1, 104], "material": "dirt"},
    {"name": "Water", "position": [0, -30, 150], "size": [400, 1, 700], "material": "water", "solid": false}
  ],
  "checkpoints": [{"position": [0, 0.3, 0], "size": [12, 6, 2]}],
  "fails": [{"name": "FallBelow", "position": [0, -20, 150], "size": [300, 10, 600]}],
  "finish": {"position": [0, 1.5, 300], "size": [12, 4, 4]},
  "intro": {"cameras": [{"position": [12, 4, 10], "rotation": [8, 240, 0], "time": 2},
                        {"position": [30, 25, 180], "rotation": [30, 270, 0], "time": 2},
                        {"position": [0, 3, -14], "rotation": [5, 0, 0], "time": 2}]},
  "racingLine": [{"point": [0, 0.6, 0], "speed": 90}, {"point": [0, 0.6, 100], "speed": 90},
                 {"point": [0, 0.6, 180], "speed": 90}, {"point": [0, 2.6, 192], "speed": 90},
                 {"point": [0, 0.6, 240], "speed": 70}, {"point": [0, 0.6, 310], "speed": 70}]
})";

// A flame's colours: bright, red well over blue, from yellow-white to orange.
bool flame(int r, int g, int b) { return r > 200 && g > 90 && r - b > 90 && g > b; }
// Dust over the dark dirt: light, warm, unsaturated.
bool dust(int r, int g, int b) { return r > 110 && r < 235 && r > b + 20 && g > b && r - b < 110; }
// The gantry's posts and beam.
bool postRed(int r, int g, int b) { return r > 110 && r > 3 * g && r > 3 * b; }
bool checkWhite(int r, int g, int b) { return r > 200 && g > 200 && b > 190; }
bool checkBlack(int r, int g, int b) { return r < 30 && g < 30 && b < 34; }

class WindowEffects : public WindowTest {};

TEST_F(WindowEffects, GantryBoostFlameAndTheJumpsDustAndPuff) {
    // A copy of the game's data with the course in classic slot 1.
    const fs::path data = copyGameData("effects_gamedata", "effects_test.json");
    std::ofstream(data / "levels" / "effects_test.json", std::ios::trunc) << kCourse;
    const std::vector<Screen> screens = {
        {"gantry", 0.3, "state Playing"},
        {"asphalt", 0.0, "value GamePlay._rcc.z > 10"},
        {"boost", 0.3, "value BoostTrigger.boost == true"},
        {"jump", 0.0, "value GamePlay._rcc.z > 226"},
    };
    const fs::path s = script("effects", R"(launch
set MainMenu.mode1 true
set MainMenu.levelNum 0
load "gameplay 1"
wait 0.5
press StartingCams.Skip
wait until state Playing timeout 60
wait 0.5
drive autopilot
wait until value GamePlay._rcc.z > 240 timeout 120
wait 0.5
)");
    // Shadows off: the car's own shadow is its blob, and the dust is not under a shadow map.
    GameRun run = runWindowed(display, folder, scriptArgs(s), screens, kTimeout,
                              {"STUNTWAY_GAME_DATA=" + data.string(), "STUNTWAY_SHADOWS=off"});
    ASSERT_FALSE(run.timedOut) << "the game ran past " << kTimeout << " s";
    ASSERT_EQ(run.exitCode, 0) << run.end << "\n" << run.err;
    for (const Screen& s : screens)
        ASSERT_TRUE(run.shots.count(s.name)) << "never reached " << s.name;
    auto shot = [&](const char* name) {
        RgbImage img = readPng(folder / (std::string(name) + ".png"));
        EXPECT_EQ(img.width, 1280);
        return img;
    };

    // The start gantry stands over the car: a red post on each side of the road, the
    // checkered banner across the top between them.
    const RgbImage gantry = shot("gantry");
    EXPECT_GT(rectShare(gantry, 0, 100, 400, 560, postRed), 0.01) << "no post on the left";
    EXPECT_GT(rectShare(gantry, 880, 100, 1280, 560, postRed), 0.01) << "no post on the right";
    EXPECT_GT(rectShare(gantry, 300, 0, 980, 360, checkWhite), 0.01) << "no banner's white squares";
    EXPECT_GT(rectShare(gantry, 300, 0, 980, 360, checkBlack), 0.01) << "no banner's black squares";

    // Behind the car, where the exhaust is: flame only while boosting.
    const int cx0 = 500, cy0 = 380, cx1 = 780, cy1 = 560;
    const double flameBoost = rectShare(shot("boost"), cx0, cy0, cx1, cy1, flame);
    const double flameAsphalt = rectShare(shot("asphalt"), cx0, cy0, cx1, cy1, flame);
    EXPECT_GT(flameBoost, 0.01) << "no flame behind the boosting car";
    EXPECT_LT(flameAsphalt, 0.002) << "flame colours behind a car that is not boosting";
    EXPECT_GT(flameBoost, 10 * flameAsphalt);

    // Around the car just after it landed on the dirt: dust and the puff; on the asphalt none.
    const double dustJump = rectShare(shot("jump"), 300, 300, 980, 620, dust);
    const double dustAsphalt = rectShare(shot("asphalt"), 300, 300, 980, 620, dust);
    EXPECT_GT(dustJump, 0.04) << "no dust or landing puff around the car";
    EXPECT_LT(dustAsphalt, 0.01) << "dust on the asphalt";
}

}  // namespace
}  // namespace sw::test
