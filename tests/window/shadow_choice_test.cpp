// How the window picks its shadows when the player has not: the map's size for the window, the
// words the environment may hold, and the steps down while frames are slow.
// Built only with the window.
#include <gtest/gtest.h>

#if defined(STUNTWAY_UI_STYLE_TEST)

#include <vector>

#include "front/shadow_choice.h"

namespace sw::test {
namespace {

TEST(ShadowChoice, MapSizeFollowsTheWindowHeight) {
    struct Case {
        ShadowQuality q;
        int height, size;
    };
    const Case cases[] = {
        {ShadowQuality::Off, 1080, 0},   {ShadowQuality::Low, 720, 1024},
        {ShadowQuality::Low, 1080, 1536}, {ShadowQuality::High, 720, 2048},
        {ShadowQuality::High, 1080, 3072}, {ShadowQuality::Low, 100, 512},
        {ShadowQuality::Low, 4320, 2048}, {ShadowQuality::Low, 0, 512},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shadowMapSize(c.q, c.height), c.size)
            << static_cast<int>(c.q) << " at " << c.height;
}

TEST(ShadowChoice, WordsOfTheEnvironment) {
    EXPECT_EQ(parseShadowQuality("0"), ShadowQuality::Off);
    EXPECT_EQ(parseShadowQuality("off"), ShadowQuality::Off);
    EXPECT_EQ(parseShadowQuality("low"), ShadowQuality::Low);
    EXPECT_EQ(parseShadowQuality("high"), ShadowQuality::High);
    for (const char* w : {"", "1", "2", "on", "HIGH", "-1"})
        EXPECT_FALSE(parseShadowQuality(w)) << w;
}

// Feeds `ms` for every frame until the choice settles (or a bound passes) and returns the
// qualities it drew with, one per step.
std::vector<ShadowQuality> steps(const std::vector<double>& msAtQuality) {
    ShadowAutoChoice c;
    std::vector<ShadowQuality> seen{c.quality()};
    for (int frame = 0; frame < 1000 && !c.settled(); ++frame) {
        double ms = msAtQuality[static_cast<std::size_t>(c.quality())];
        // The first frames at a quality compile shaders: slow, and not counted.
        bool first = frame % (ShadowAutoChoice::kSkip + ShadowAutoChoice::kSample) <
                     ShadowAutoChoice::kSkip;
        ShadowQuality q = c.frame(first ? 500 : ms);
        if (q != seen.back()) seen.push_back(q);
    }
    EXPECT_TRUE(c.settled());
    return seen;
}

TEST(ShadowChoice, StepsDownOnlyWhileFramesMissTheBudget) {
    using Q = ShadowQuality;
    // Frame times at off, low, high.
    EXPECT_EQ(steps({2, 4, 6}), (std::vector<Q>{Q::High}));
    EXPECT_EQ(steps({2, 6, 20}), (std::vector<Q>{Q::High, Q::Low}));
    EXPECT_EQ(steps({5, 15, 20}), (std::vector<Q>{Q::High, Q::Low, Q::Off}));
    // Even off misses it: off it stays.
    EXPECT_EQ(steps({30, 40, 50}), (std::vector<Q>{Q::High, Q::Low, Q::Off}));
}

TEST(ShadowChoice, ASingleSlowFrameDoesNotCount) {
    ShadowAutoChoice c;
    for (int i = 0; i < ShadowAutoChoice::kSkip + ShadowAutoChoice::kSample; ++i)
        c.frame(i == ShadowAutoChoice::kSkip + 3 ? 200 : 3);
    EXPECT_TRUE(c.settled());
    EXPECT_EQ(c.quality(), ShadowQuality::High);
}

}  // namespace
}  // namespace sw::test

#endif
