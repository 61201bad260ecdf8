// The resolution scale in a real window: the scene drawn into fewer pixels and stretched over
// the window, the UI on top at full size, and the screenshot showing what the player sees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "window/png_read.h"
#include "window/window_run.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

double lumaAt(const RgbImage& img, int x, int y) {
    const std::uint8_t* p = img.at(x, y);
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

// Share of neighbouring pixel pairs (across and down) in the view below the HUD's rows and the
// start gantry's banner (its big flat squares stay hard-edged at any scale) whose luma steps by
// more than 40: a scene stretched from fewer pixels turns each hard edge into a ramp of two
// smaller steps.
double hardEdges(const RgbImage& img) {
    auto luma = [&](int x, int y) { return lumaAt(img, x, y); };
    long hard = 0, pairs = 0;
    for (int y = img.height * 40 / 100; y < img.height * 86 / 100; ++y)
        for (int x = 0; x + 1 < img.width; ++x) {
            hard += std::abs(luma(x + 1, y) - luma(x, y)) > 40 ? 1 : 0;
            hard += std::abs(luma(x, y + 1) - luma(x, y)) > 40 ? 1 : 0;
            pairs += 2;
        }
    return pairs ? static_cast<double>(hard) / static_cast<double>(pairs) : 0;
}

// The mean squared brightness step between neighbouring pixels over the same band: what a
// softer picture has less of, whatever the scene (a count of hard steps barely moves where
// long high-contrast edges cross the frame, as a kerbed road's do).
double edgeEnergy(const RgbImage& img) {
    auto luma = [&](int x, int y) { return lumaAt(img, x, y); };
    double sum = 0;
    long pairs = 0;
    for (int y = img.height * 40 / 100; y < img.height * 86 / 100; ++y)
        for (int x = 0; x + 1 < img.width; ++x) {
            const double dx = luma(x + 1, y) - luma(x, y), dy = luma(x, y + 1) - luma(x, y);
            sum += dx * dx + dy * dy;
            pairs += 2;
        }
    return pairs ? sum / static_cast<double>(pairs) : 0;
}

class WindowResolution : public WindowTest {};

TEST_F(WindowResolution, HalfScaleSoftensTheSceneAtTheWindowsSize) {
    // The same standing start drawn at full resolution, then at half.
    const fs::path s = script("resolution_scale", R"(launch
set MainMenu.mode1 true
set MainMenu.levelNum 0
load "gameplay 1"
wait until state Playing timeout 60
wait 2
prefs set resolutionScale 50
wait 2
)");
    std::vector<Screen> screens = {{"full", 0.5, "state Playing"},
                                   {"half", 1.0, "pref resolutionScale == 50"}};
    GameRun run = runWindowed(display, folder, scriptArgs(s), screens, 540);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.end << "\n" << run.err;
    ASSERT_EQ(run.shots.count("full"), 1u) << run.end;
    ASSERT_EQ(run.shots.count("half"), 1u) << run.end;
    RgbImage full = readPng(folder / "full.png"), half = readPng(folder / "half.png");
    // The shot is the window's size either way: the scene is stretched, not drawn small.
    EXPECT_EQ(half.width, full.width);
    EXPECT_EQ(half.height, full.height);
    PixelStats st = pixelStats(half);
    EXPECT_GT(st.lumaStdDev, 12.0) << "the scaled frame is flat";
    EXPECT_GT(st.colours, 200u) << "the scaled frame has too few colours";
    double edgesFull = hardEdges(full), edgesHalf = hardEdges(half);
    std::printf("[ window   ] hard edges full %.5f half %.5f\n", edgesFull, edgesHalf);
    EXPECT_GT(edgesFull, 0.0005) << "the full-scale frame shows too little to compare";
    double energyFull = edgeEnergy(full), energyHalf = edgeEnergy(half);
    std::printf("[ window   ] edge energy full %.2f half %.2f\n", energyFull, energyHalf);
    EXPECT_LT(energyHalf, 0.75 * energyFull) << "the half-scale frame is as sharp as the full one";
}

}  // namespace
}  // namespace sw::test
